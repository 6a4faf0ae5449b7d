// Vertical metrics (vmtx): the long metrics (advance height, top side
// bearing) and the extra top side bearings of the glyphs after them, parsed
// with the glyph count of maxp and the long-metric count of vhea.
#pragma once

#include <cstdint>

#include "fontlib/status.h"

// An array of no entries is null.
struct VmtxTable {
  uint16_t* advanceHeight;       // numberOfLongVerMetrics entries
  int16_t* topSideBearing;       // numberOfLongVerMetrics entries
  int16_t* extraTopSideBearing;  // numGlyphs - numberOfLongVerMetrics entries
};

// Parses vmtx. A numberOfLongVerMetrics of 0 is accepted (every glyph then has
// an extra side bearing); one above numGlyphs, or a table shorter than the
// counts need, gives SFNT_ERR_BAD_DATA with *out untouched. SFNT_ERR_NO_MEMORY
// releases whatever was allocated and nulls *out.
SfntStatus SfntExtIntVmtx(const uint8_t* data, VmtxTable** out, uint16_t numGlyphs, uint16_t numberOfLongVerMetrics,
                          uint32_t length);

// Builds vmtx: numberOfLongVerMetrics pairs, then the extra side bearings.
// A count above numGlyphs, or a missing array that the counts need, gives
// SFNT_ERR_BAD_DATA. On failure *out is null and *length 0.
SfntStatus SfntIntExtVmtx(const VmtxTable* vmtx, uint16_t numGlyphs, uint16_t numberOfLongVerMetrics, uint8_t** out,
                          uint32_t* length);

void SfntFreeVmtx(VmtxTable** vmtx);
