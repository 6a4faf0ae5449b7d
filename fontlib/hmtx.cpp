// hmtx codec: long metrics (advance, side bearing) followed by the side
// bearings of the glyphs that share the last advance.
#include "fontlib/hmtx.h"

#include <cstdlib>

#include "fontlib/basics.h"
#include "fontlib/reader.h"

// Expands the two-part metrics table into one record per glyph and packs such records again.
// Parser and builder both start with this test of the counts, because the size formula and the
// lookup of the last long metric rely on it. The caller owns the parsed array until the free
// routine releases it.
static bool countsValid(uint16_t numGlyphs, uint16_t numberLongMetrics) {
  return numberLongMetrics != 0 && numberLongMetrics <= numGlyphs;
}

// Four bytes per long metric plus two per remaining glyph, simplified: 5 glyphs with 3 long
// metrics take 6 + 10 = 16 bytes, the same as 3 * 4 + 2 * 2.
static uint64_t hmtxLength(uint16_t numGlyphs, uint16_t numberLongMetrics) {
  return 2ull * numberLongMetrics + 2ull * numGlyphs;
}

SfntStatus SfntExtIntHmtx(const uint8_t* data, uint16_t numGlyphs, uint16_t numberLongMetrics, HmtxMetric** out,
                          uint32_t length) {
  if (!countsValid(numGlyphs, numberLongMetrics)) return SFNT_ERR_BAD_DATA;
  SfntReader r(data, length);
  if (!r.has(0, hmtxLength(numGlyphs, numberLongMetrics))) return SFNT_ERR_BAD_DATA;
  auto* m = static_cast<HmtxMetric*>(vyrmalloc(int32_t(sizeof(HmtxMetric) * numGlyphs)));
  if (!m) {
    *out = nullptr;
    return SFNT_ERR_NO_MEMORY;
  }
  uint32_t i = 0;
  for (; i < numberLongMetrics; ++i) {
    m[i].advanceWidth = r.next16();
    m[i].leftSideBearing = r.nextS16();
  }
  // The index cannot fall below 0, since a count of 0 was refused above.
  const uint16_t lastAdvance = m[numberLongMetrics - 1].advanceWidth;
  for (; i < numGlyphs; ++i) {
    m[i].advanceWidth = lastAdvance;
    m[i].leftSideBearing = r.nextS16();
  }
  *out = m;
  return SFNT_OK;
}

SfntStatus SfntIntExtHmtx(const HmtxMetric* m, uint16_t numGlyphs, uint16_t numberLongMetrics, uint8_t** out,
                          uint32_t* length) {
  *out = nullptr;
  *length = 0;
  if (!countsValid(numGlyphs, numberLongMetrics) || !m) return SFNT_ERR_BAD_DATA;
  SfntWriter w(size_t(hmtxLength(numGlyphs, numberLongMetrics)));
  uint32_t i = 0;
  for (; i < numberLongMetrics; ++i) {
    w.put16(m[i].advanceWidth);
    w.put16(uint16_t(m[i].leftSideBearing));
  }
  // The advances of these records are not written, so one that differs from the last long metric's
  // is lost when the table is parsed again.
  for (; i < numGlyphs; ++i) w.put16(uint16_t(m[i].leftSideBearing));
  return w.finish(out, length);
}

void SfntFreeHmtx(HmtxMetric** metrics) {
  if (!metrics || !*metrics) return;
  std::free(*metrics);
  *metrics = nullptr;
}
