// vmtx codec: long metrics into two parallel arrays, the remaining glyphs'
// top side bearings into a third.
#include "fontlib/vmtx.h"

#include <cstdlib>

#include "fontlib/basics.h"
#include "fontlib/reader.h"

// Splits the vertical metrics into separate arrays and interleaves them again on building. Both
// directions work out the glyphs left without a long metric from the two counts passed in, which
// the record does not store, so a caller must keep them with it. The table's size comes from the
// same counts: 5 glyphs with 3 long metrics take 4 * 3 + 2 * 2 = 16 bytes.
static uint64_t vmtxLength(uint16_t numGlyphs, uint16_t numberOfLongVerMetrics) {
  return 4ull * numberOfLongVerMetrics + 2ull * (numGlyphs - numberOfLongVerMetrics);
}

SfntStatus SfntExtIntVmtx(const uint8_t* data, VmtxTable** out, uint16_t numGlyphs, uint16_t numberOfLongVerMetrics,
                          uint32_t length) {
  // Must precede the subtraction for extra, which is unsigned: 3 glyphs with 5 long metrics would
  // wrap to 4294967294.
  if (numberOfLongVerMetrics > numGlyphs) return SFNT_ERR_BAD_DATA;
  SfntReader r(data, length);
  if (!r.has(0, vmtxLength(numGlyphs, numberOfLongVerMetrics))) return SFNT_ERR_BAD_DATA;

  auto* v = static_cast<VmtxTable*>(vyrmalloc(sizeof(VmtxTable)));
  if (!v) {
    *out = nullptr;
    return SFNT_ERR_NO_MEMORY;
  }
  const uint32_t extra = uint32_t(numGlyphs) - numberOfLongVerMetrics;
  // An array with a zero count is not assigned here, so SfntFreeVmtx relies on vyrmalloc handing
  // back a zeroed record.
  if (numberOfLongVerMetrics) {
    v->advanceHeight = static_cast<uint16_t*>(vyrmalloc(int32_t(2 * numberOfLongVerMetrics)));
    v->topSideBearing = static_cast<int16_t*>(vyrmalloc(int32_t(2 * numberOfLongVerMetrics)));
  }
  if (extra) v->extraTopSideBearing = static_cast<int16_t*>(vyrmalloc(int32_t(2 * extra)));
  // One array may have failed while another succeeded; SfntFreeVmtx releases whichever exist, as
  // free ignores null.
  if ((numberOfLongVerMetrics && (!v->advanceHeight || !v->topSideBearing)) || (extra && !v->extraTopSideBearing)) {
    SfntFreeVmtx(&v);
    *out = nullptr;
    return SFNT_ERR_NO_MEMORY;
  }
  for (uint32_t i = 0; i < numberOfLongVerMetrics; ++i) {
    v->advanceHeight[i] = r.next16();
    v->topSideBearing[i] = r.nextS16();
  }
  for (uint32_t i = 0; i < extra; ++i) v->extraTopSideBearing[i] = r.nextS16();
  *out = v;
  return SFNT_OK;
}

SfntStatus SfntIntExtVmtx(const VmtxTable* v, uint16_t numGlyphs, uint16_t numberOfLongVerMetrics, uint8_t** out,
                          uint32_t* length) {
  *out = nullptr;
  *length = 0;
  if (!v || numberOfLongVerMetrics > numGlyphs) return SFNT_ERR_BAD_DATA;
  const uint32_t extra = uint32_t(numGlyphs) - numberOfLongVerMetrics;
  if ((numberOfLongVerMetrics && (!v->advanceHeight || !v->topSideBearing)) || (extra && !v->extraTopSideBearing))
    return SFNT_ERR_BAD_DATA;
  SfntWriter w(size_t(vmtxLength(numGlyphs, numberOfLongVerMetrics)));
  for (uint32_t i = 0; i < numberOfLongVerMetrics; ++i) {
    w.put16(v->advanceHeight[i]);
    w.put16(uint16_t(v->topSideBearing[i]));
  }
  for (uint32_t i = 0; i < extra; ++i) w.put16(uint16_t(v->extraTopSideBearing[i]));
  return w.finish(out, length);
}

void SfntFreeVmtx(VmtxTable** vmtx) {
  if (!vmtx || !*vmtx) return;
  std::free((*vmtx)->advanceHeight);
  std::free((*vmtx)->topSideBearing);
  std::free((*vmtx)->extraTopSideBearing);
  std::free(*vmtx);
  *vmtx = nullptr;
}
