// The font header (head): its record and the parse, build and free routines.
#pragma once

#include <cstdint>

#include "fontlib/status.h"

struct HeadTable {
  int32_t version;       // Fixed
  int32_t fontRevision;  // Fixed
  uint32_t checkSumAdjustment;
  uint32_t magicNumber;
  uint16_t flags;
  uint16_t unitsPerEm;
  uint64_t created;   // LONGDATETIME: seconds since 1904, both halves
  uint64_t modified;  // LONGDATETIME
  int16_t xMin;
  int16_t yMin;
  int16_t xMax;
  int16_t yMax;
  uint16_t macStyle;
  uint16_t lowestRecPPEM;
  int16_t fontDirectionHint;
  int16_t indexToLocFormat;
  int16_t glyphDataFormat;
};

constexpr uint32_t SFNT_HEAD_LENGTH = 54;

// Parses the 54 bytes of head out of a table of length bytes. A shorter table
// gives SFNT_ERR_BAD_DATA with *out untouched; SFNT_ERR_NO_MEMORY nulls *out.
// Neither version nor magicNumber is checked.
SfntStatus SfntExtIntHead(const uint8_t* data, HeadTable** out, uint32_t length);

// Builds the 54-byte table in a 56-byte zero-filled buffer. On failure *out is
// null and *length 0.
SfntStatus SfntIntExtHead(const HeadTable* head, uint8_t** out, uint32_t* length);

void SfntFreeHead(HeadTable** head);
