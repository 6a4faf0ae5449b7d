// The vertical header (vhea): its record and the parse, build and free
// routines. numberOfLongVerMetrics is the count of long metrics in vmtx.
#pragma once

#include <cstdint>

#include "fontlib/status.h"

struct VheaTable {
  int32_t version;  // Fixed
  int16_t ascender;
  int16_t descender;
  int16_t lineGap;
  int16_t advanceHeightMax;
  int16_t minTopSideBearing;
  int16_t minBottomSideBearing;
  int16_t yMaxExtent;
  int16_t caretSlopeRise;
  int16_t caretSlopeRun;
  int16_t caretOffset;
  int16_t reserved0;
  int16_t reserved1;
  int16_t reserved2;
  int16_t reserved3;
  int16_t metricDataFormat;
  uint16_t numberOfLongVerMetrics;
};

constexpr uint32_t SFNT_VHEA_LENGTH = 36;

// Parses the 36 bytes of vhea out of a table of length bytes. A shorter table
// gives SFNT_ERR_BAD_DATA with *out untouched; SFNT_ERR_NO_MEMORY nulls *out.
SfntStatus SfntExtIntVhea(const uint8_t* data, VheaTable** out, uint32_t length);

// Builds the 36-byte table. On failure *out is null and *length 0.
SfntStatus SfntIntExtVhea(const VheaTable* vhea, uint8_t** out, uint32_t* length);

void SfntFreeVhea(VheaTable** vhea);
