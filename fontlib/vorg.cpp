// VORG codec and the helpers behind the list fix-up.
#include "fontlib/vorg.h"

#include <cstdlib>

#include "fontlib/basics.h"
#include "fontlib/reader.h"

// Reads, writes and frees the vertical origin list, and offers two steps that tidy it. Parsing
// keeps the records in file order, duplicates included; for one record per glyph, sort the array
// with SfntVorgCompare, then call SfntVorgUnique. Building writes the list as it stands, so
// tidying has to come first.
SfntStatus SfntExtIntVorg(const uint8_t* data, VorgTable** out, uint32_t length) {
  SfntReader r(data, length);
  if (!r.has(0, 8)) return SFNT_ERR_BAD_DATA;
  // Read by offset, which leaves the cursor at the start for the header reads below. The count is
  // needed early to check the length: 3 records need 8 + 3 * 4 = 20 bytes.
  const uint16_t count = r.u16(6);
  if (!r.hasArray(8, count, 4)) return SFNT_ERR_BAD_DATA;

  auto* v = static_cast<VorgTable*>(vyrmalloc(sizeof(VorgTable)));
  if (!v) {
    *out = nullptr;
    return SFNT_ERR_NO_MEMORY;
  }
  v->majorVersion = r.next16();
  v->minorVersion = r.next16();
  v->defaultVerticalOrigin = r.nextS16();
  v->numVertOriginYMetrics = r.next16();
  if (count) {
    v->vertOriginYMetrics = static_cast<VorgMetric*>(vyrmalloc(int32_t(sizeof(VorgMetric) * count)));
    if (!v->vertOriginYMetrics) {
      std::free(v);
      *out = nullptr;
      return SFNT_ERR_NO_MEMORY;
    }
    for (uint32_t i = 0; i < count; ++i) {
      v->vertOriginYMetrics[i].glyphIndex = r.next16();
      v->vertOriginYMetrics[i].vertOriginY = r.nextS16();
    }
  }
  *out = v;
  return SFNT_OK;
}

SfntStatus SfntIntExtVorg(const VorgTable* v, uint8_t** out, uint32_t* length) {
  *out = nullptr;
  *length = 0;
  if (!v || (v->numVertOriginYMetrics && !v->vertOriginYMetrics)) return SFNT_ERR_BAD_DATA;
  SfntWriter w(8 + 4 * size_t(v->numVertOriginYMetrics));
  w.put16(v->majorVersion);
  w.put16(v->minorVersion);
  w.put16(uint16_t(v->defaultVerticalOrigin));
  w.put16(v->numVertOriginYMetrics);
  for (uint32_t i = 0; i < v->numVertOriginYMetrics; ++i) {
    w.put16(v->vertOriginYMetrics[i].glyphIndex);
    w.put16(uint16_t(v->vertOriginYMetrics[i].vertOriginY));
  }
  return w.finish(out, length);
}

void SfntFreeVorg(VorgTable** vorg) {
  if (!vorg || !*vorg) return;
  std::free((*vorg)->vertOriginYMetrics);
  std::free(*vorg);
  *vorg = nullptr;
}

int SfntVorgCompare(const void* a, const void* b) {
  const auto ga = static_cast<const VorgMetric*>(a)->glyphIndex;
  const auto gb = static_cast<const VorgMetric*>(b)->glyphIndex;
  // Both 16-bit values widen to int, so the difference stays within -65535 to 65535 and cannot
  // overflow.
  return int(ga) - int(gb);
}

SfntStatus SfntVorgUnique(VorgTable* vorg) {
  if (!vorg || !vorg->vertOriginYMetrics || vorg->numVertOriginYMetrics == 0) return SFNT_OK;
  VorgMetric* m = vorg->vertOriginYMetrics;
  // m[kept - 1] is the last record retained. With glyphs 5, 5, 9 the second 5 is skipped, 9 moves
  // to slot 1 and kept ends at 2.
  uint32_t kept = 1;
  for (uint32_t i = 1; i < vorg->numVertOriginYMetrics; ++i)
    if (m[i].glyphIndex != m[kept - 1].glyphIndex) m[kept++] = m[i];
  vorg->numVertOriginYMetrics = uint16_t(kept);
  return SFNT_OK;
}
