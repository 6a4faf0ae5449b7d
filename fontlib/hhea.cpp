// hhea codec: a Fixed version followed by sixteen 16-bit fields.
#include "fontlib/hhea.h"

#include <cstdlib>

#include "fontlib/basics.h"
#include "fontlib/reader.h"

// Converts the horizontal header between file bytes and a record in memory. The parser reads front
// to back with one cursor, so its assignments must stay in file order; a single length check
// before the allocation covers them all. The builder writes that order back, and the free routine
// releases a parsed record.
SfntStatus SfntExtIntHhea(const uint8_t* data, HheaTable** out, uint32_t length) {
  SfntReader r(data, length);
  if (!r.has(0, SFNT_HHEA_LENGTH)) return SFNT_ERR_BAD_DATA;
  auto* h = static_cast<HheaTable*>(vyrmalloc(sizeof(HheaTable)));
  if (!h) {
    *out = nullptr;
    return SFNT_ERR_NO_MEMORY;
  }
  h->version = r.nextS32();
  h->ascender = r.nextS16();
  h->descender = r.nextS16();
  h->lineGap = r.nextS16();
  h->advanceWidthMax = r.next16();
  h->minLeftSideBearing = r.nextS16();
  h->minRightSideBearing = r.nextS16();
  h->xMaxExtent = r.nextS16();
  h->caretSlopeRise = r.nextS16();
  h->caretSlopeRun = r.nextS16();
  h->maxInterCharExpansion = r.nextS16();
  h->maxInterCharCompression = r.nextS16();
  h->spaceCharMax = r.nextS16();
  h->spaceCharMin = r.nextS16();
  h->slopRatio = r.next16();
  h->metricDataFormat = r.nextS16();
  h->numberLongMetrics = r.next16();
  *out = h;
  return SFNT_OK;
}

SfntStatus SfntIntExtHhea(const HheaTable* h, uint8_t** out, uint32_t* length) {
  *out = nullptr;
  *length = 0;
  if (!h) return SFNT_ERR_BAD_DATA;
  SfntWriter w(SFNT_HHEA_LENGTH);
  w.put32(uint32_t(h->version));
  // List order is file order: 16 values after the 4-byte version make 36 bytes. The casts give the
  // list one element type, and the bits survive the way back: 65535 becomes -1, then 65535 again.
  for (int16_t v : {h->ascender, h->descender, h->lineGap, int16_t(h->advanceWidthMax), h->minLeftSideBearing,
                    h->minRightSideBearing, h->xMaxExtent, h->caretSlopeRise, h->caretSlopeRun,
                    h->maxInterCharExpansion, h->maxInterCharCompression, h->spaceCharMax, h->spaceCharMin,
                    int16_t(h->slopRatio), h->metricDataFormat, int16_t(h->numberLongMetrics)})
    w.put16(uint16_t(v));
  return w.finish(out, length);
}

void SfntFreeHhea(HheaTable** hhea) {
  if (!hhea || !*hhea) return;
  std::free(*hhea);
  *hhea = nullptr;
}
