// Horizontal metrics (hmtx): one advance and left side bearing per glyph,
// parsed with the glyph count of maxp and the long-metric count of hhea.
#pragma once

#include <cstdint>

#include "fontlib/status.h"

struct HmtxMetric {
  uint16_t advanceWidth;
  int16_t leftSideBearing;
};

// Parses hmtx into an array of numGlyphs records. Glyphs from
// numberLongMetrics on have only a side bearing in the file; they get the
// advance of the last long metric. A numberLongMetrics of 0 or above
// numGlyphs, or a table shorter than the counts need, gives SFNT_ERR_BAD_DATA
// with *out untouched; SFNT_ERR_NO_MEMORY nulls *out.
SfntStatus SfntExtIntHmtx(const uint8_t* data, uint16_t numGlyphs, uint16_t numberLongMetrics, HmtxMetric** out,
                          uint32_t length);

// Builds hmtx from numGlyphs records: numberLongMetrics pairs, then the side
// bearings of the other glyphs. The counts the parse refuses (0, or above
// numGlyphs) give SFNT_ERR_BAD_DATA. On failure *out is null and *length 0.
SfntStatus SfntIntExtHmtx(const HmtxMetric* metrics, uint16_t numGlyphs, uint16_t numberLongMetrics, uint8_t** out,
                          uint32_t* length);

void SfntFreeHmtx(HmtxMetric** metrics);
