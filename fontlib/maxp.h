// The maximum profile (maxp): its record in both forms, the short one of
// version 0.5 (version and glyph count only) and the full one of version 1.0,
// with the parse, build and free routines.
#pragma once

#include <cstdint>

#include "fontlib/status.h"

// The form is chosen by the length the table was parsed with, not by its
// version: a 6-byte table holds only version and numGlyphs, whatever its
// version says, and any other length is the 32-byte form.
struct MaxpTable {
  int32_t version;  // Fixed
  uint16_t numGlyphs;
  uint16_t maxPoints;
  uint16_t maxContours;
  uint16_t maxCompositePoints;
  uint16_t maxCompositeContours;
  uint16_t maxZones;
  uint16_t maxTwilightPoints;
  uint16_t maxStorage;
  uint16_t maxFunctionDefs;
  uint16_t maxInstructionDefs;
  uint16_t maxStackElements;
  uint16_t maxSizeOfInstructions;
  uint16_t maxComponentElements;
  uint16_t maxComponentDepth;
  uint32_t tableLength;  // length parsed from; 6 marks the short form
};

constexpr uint32_t SFNT_MAXP_SHORT_LENGTH = 6;
constexpr uint32_t SFNT_MAXP_FULL_LENGTH = 32;

// Parses length bytes of maxp. A length of 6 reads the short form, any other
// length the full form, which needs 32 bytes: less gives SFNT_ERR_BAD_DATA
// with *out untouched. On SFNT_ERR_NO_MEMORY *out is null.
SfntStatus SfntExtIntMaxp(const uint8_t* data, MaxpTable** out, uint32_t length);

// Builds maxp with the given glyph count in place of the record's own:
// 6 bytes for a record of the short form, else 32. The buffer is rounded up to
// 4 bytes and zero-filled; *length is the exact table length. On failure
// *out is null and *length 0.
SfntStatus SfntIntExtMaxp(const MaxpTable* maxp, uint16_t numGlyphs, uint8_t** out, uint32_t* length);

// Releases the record and nulls the pointer; a null record is ignored.
void SfntFreeMaxp(MaxpTable** maxp);
