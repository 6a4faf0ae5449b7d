// vhea codec: a Fixed version followed by sixteen 16-bit fields.
#include "fontlib/vhea.h"

#include <cstdlib>

#include "fontlib/basics.h"
#include "fontlib/reader.h"

// Turns the 36 bytes of the vertical header into a heap record and back. Parsing and building go
// through the fields in the same file order, so a field moved in one must move in the other. The
// caller owns the parsed record until SfntFreeVhea.
SfntStatus SfntExtIntVhea(const uint8_t* data, VheaTable** out, uint32_t length) {
  SfntReader r(data, length);
  // One check covers every read below: 4 bytes of version and 16 fields of 2 make 36. Failing here
  // leaves nothing to free.
  if (!r.has(0, SFNT_VHEA_LENGTH)) return SFNT_ERR_BAD_DATA;
  auto* v = static_cast<VheaTable*>(vyrmalloc(sizeof(VheaTable)));
  if (!v) {
    *out = nullptr;
    return SFNT_ERR_NO_MEMORY;
  }
  v->version = r.nextS32();
  v->ascender = r.nextS16();
  v->descender = r.nextS16();
  v->lineGap = r.nextS16();
  v->advanceHeightMax = r.nextS16();
  v->minTopSideBearing = r.nextS16();
  v->minBottomSideBearing = r.nextS16();
  v->yMaxExtent = r.nextS16();
  v->caretSlopeRise = r.nextS16();
  v->caretSlopeRun = r.nextS16();
  v->caretOffset = r.nextS16();
  v->reserved0 = r.nextS16();
  v->reserved1 = r.nextS16();
  v->reserved2 = r.nextS16();
  v->reserved3 = r.nextS16();
  v->metricDataFormat = r.nextS16();
  v->numberOfLongVerMetrics = r.next16();
  *out = v;
  return SFNT_OK;
}

SfntStatus SfntIntExtVhea(const VheaTable* v, uint8_t** out, uint32_t* length) {
  *out = nullptr;
  *length = 0;
  if (!v) return SFNT_ERR_BAD_DATA;
  SfntWriter w(SFNT_VHEA_LENGTH);
  w.put32(uint32_t(v->version));
  // The braced list needs one element type, so the unsigned count passes through int16_t and the
  // cast in put16 restores it: 40000 becomes -25536, then 40000.
  for (int16_t f : {v->ascender, v->descender, v->lineGap, v->advanceHeightMax, v->minTopSideBearing,
                    v->minBottomSideBearing, v->yMaxExtent, v->caretSlopeRise, v->caretSlopeRun, v->caretOffset,
                    v->reserved0, v->reserved1, v->reserved2, v->reserved3, v->metricDataFormat,
                    int16_t(v->numberOfLongVerMetrics)})
    w.put16(uint16_t(f));
  return w.finish(out, length);
}

void SfntFreeVhea(VheaTable** vhea) {
  if (!vhea || !*vhea) return;
  std::free(*vhea);
  *vhea = nullptr;
}
