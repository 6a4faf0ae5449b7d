// The PostScript table ('post'): parse, build and free, and the version 2.0
// glyph name list in the form the post nodes edit row by row: one name index
// per glyph, the 258 standard names built in, and a list of custom names.
#pragma once

#include <cstdint>

#include "fontlib/status.h"

struct SfntPostNames {
  uint16_t numberOfGlyphs;   // entries in glyphNameIndex
  uint16_t* glyphNameIndex;  // per glyph: 0..257 a standard name, 258 + k custom name k
  uint32_t count;            // number of custom names
  // The custom names, owned, NUL-terminated. The array has room for the
  // next power of two at or above count (appends stay linear), so it is
  // made and grown only by the routines here.
  char** names;
};

struct SfntPost {
  uint32_t formatType;  // 16.16: 0x00010000, 0x00020000, 0x00025000, 0x00030000 or other
  int32_t italicAngle;  // Fixed
  int16_t underlinePosition;
  int16_t underlineThickness;
  uint32_t isFixedPitch;
  uint32_t minMemType42;
  uint32_t maxMemType42;
  uint32_t minMemType1;
  uint32_t maxMemType1;
  SfntPostNames names;  // filled for formatType 0x00020000 only
  uint32_t rawLength;   // bytes after the 32-byte header, kept for every other formatType
  uint8_t* raw;
};

enum : uint32_t { SFNT_POST_V2 = 0x00020000u, SFNT_POST_V25 = 0x00025000u };

// ---- table ------------------------------------------------------------------

// Parses length bytes into a new record (*out). No bytes give an empty record.
SfntStatus SfntExtIntPost(const uint8_t* data, uint32_t length, SfntPost** out);
// Builds the table: a block rounded up to 4 bytes, zero-filled, exact length in *length.
SfntStatus SfntIntExtPost(const SfntPost* post, uint8_t** out, uint32_t* length);
void SfntFreePost(SfntPost** post);
uint32_t SfntPostGetVersion(const SfntPost* post);
SfntPostNames* SfntPostGetNames(SfntPost* post);
// Fills a name list from whole post bytes (header included).
SfntStatus SfntExtIntPostNames(SfntPostNames* list, const uint8_t* data, uint32_t length);
void SfntFreePostNames(SfntPostNames* list);

// ---- name list ----------------------------------------------------------------

int SfntPostNamesCount(const SfntPostNames* list);
uint16_t* SfntPostNamesIndexArray(SfntPostNames* list);
// The glyph's name index, -1 for a null list or a glyph out of range.
int SfntPostNamesGetIndex(const SfntPostNames* list, int glyph);
// The text of a name index, else fallback.
const char* SfntPostNameString(const SfntPostNames* list, int index, const char* fallback);
// The name of a glyph, null when it has none.
const char* SfntPostGlyphName(const SfntPostNames* list, int glyph);
// Inserts count glyphs with name index 0 at position, or deletes -count there.
SfntStatus SfntPostNamesResize(SfntPostNames* list, int position, int count);
// Sets a glyph's name: the given index when its text equals name, else the
// index found (or added) for name; a null name keeps the index if it has a text.
SfntStatus SfntPostNamesSetName(SfntPostNames* list, int glyph, int index, const char* name);
// The name index of name, trying the candidate index first; with add set an
// unknown name is appended. -1 when not found (or not added).
int SfntPostNamesFind(SfntPostNames* list, const char* name, int candidate, bool add);
SfntStatus SfntPostNamesAddString(SfntPostNames* list, const char* name);
// Every index beyond the custom names becomes 0.
void SfntPostNamesValidate(SfntPostNames* list);
// Moves glyphs to standard indices where their custom name matches and drops
// custom names no glyph uses.
SfntStatus SfntPostNamesCompact(SfntPostNames* list);

// ---- name blocks (length-prefixed strings, one after another) ---------------------

uint32_t SfntPostNamesBlockSize(const SfntPostNames* list, int first, int last);
void SfntPostNamesToBlock(const SfntPostNames* list, int first, int last, uint8_t* buffer, uint32_t size);
// The text of string number n of a block in a static buffer that the next
// call overwrites; null when the block ends first.
const char* SfntBlockStringAt(int n, const uint8_t* block, uint32_t size);
SfntStatus SfntPostNamesInsertBlock(SfntPostNames* list, int position, int count, const uint8_t* block,
                                    uint32_t size);
