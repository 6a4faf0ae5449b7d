// The horizontal header (hhea): its record and the parse, build and free
// routines. numberLongMetrics is the count of long metrics in hmtx.
#pragma once

#include <cstdint>

#include "fontlib/status.h"

struct HheaTable {
  int32_t version;  // Fixed
  int16_t ascender;
  int16_t descender;
  int16_t lineGap;
  uint16_t advanceWidthMax;
  int16_t minLeftSideBearing;
  int16_t minRightSideBearing;
  int16_t xMaxExtent;
  int16_t caretSlopeRise;
  int16_t caretSlopeRun;
  // Offsets 22 to 30: kept and written back as they are.
  int16_t maxInterCharExpansion;
  int16_t maxInterCharCompression;
  int16_t spaceCharMax;
  int16_t spaceCharMin;
  uint16_t slopRatio;
  int16_t metricDataFormat;
  uint16_t numberLongMetrics;
};

constexpr uint32_t SFNT_HHEA_LENGTH = 36;

// Parses the 36 bytes of hhea out of a table of length bytes. A shorter table
// gives SFNT_ERR_BAD_DATA with *out untouched; SFNT_ERR_NO_MEMORY nulls *out.
SfntStatus SfntExtIntHhea(const uint8_t* data, HheaTable** out, uint32_t length);

// Builds the 36-byte table. On failure *out is null and *length 0.
SfntStatus SfntIntExtHhea(const HheaTable* hhea, uint8_t** out, uint32_t* length);

void SfntFreeHhea(HheaTable** hhea);
