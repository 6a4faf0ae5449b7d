// The glyph location table: byte offsets of every glyph into glyf, read in
// the short (offset / 2, 16-bit) or long (32-bit) format, checked, detected,
// and built again in the smallest format that holds the offsets.
#pragma once

#include <cstdint>

#include "fontlib/status.h"

// count offsets (numGlyphs + 1); glyph g spans offsets[g] .. offsets[g + 1].
// format: 0 short, 1 long; on input to the parse any other value asks for
// detection.
struct SfntLoca {
  uint32_t count;
  uint32_t* offsets;
  int16_t format;
};

// Fills the record from loca bytes; more than 65536 entries keep the first
// 65536 and give SFNT_WARN_LOCA_SIZE. An error leaves the record cleared.
SfntStatus SfntExtIntLoca(SfntLoca* loca, const uint8_t* bytes, uint32_t length, int16_t format);
// New bytes (rounded up to 4, zero-filled; *length unrounded). The record's
// format becomes 1 when the offsets need it; the font's indexToLocFormat is
// taken from it.
SfntStatus SfntIntExtLoca(SfntLoca* loca, uint8_t** bytes, uint32_t* length);
// Frees the offsets and clears the record (count 0, format 0).
void SfntFreeLoca(SfntLoca* loca);
SfntStatus SfntNewLoca(const uint8_t* bytes, uint32_t length, int16_t format, SfntLoca** out);
void SfntDeleteLoca(SfntLoca** loca);

// Checks the bytes against one format (0 or 1): entries must not decrease
// (a short table's last entry may be padding). *numGlyphs gets the count.
SfntStatus SfntLocaCheck(const uint8_t* bytes, uint32_t length, int16_t format, uint16_t* numGlyphs);
// Tries the short format, then the long one.
SfntStatus SfntLocaDetect(const uint8_t* bytes, uint32_t length, uint16_t* numGlyphs, int16_t* format);
// True when some offset is odd or at least 0x20000.
bool SfntLocaNeedsLong(const SfntLoca* loca);
