// Glyph ranges pasted into the glyph repository from another font's 'glyf'
// or 'CFF ' table: each becomes a further source, its glyphs new entries
// with metrics scaled to the target's units per em.
#include "grx/grx.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "grx/grxcff.h"
#include "grx/grxshared.h"

namespace {

constexpr int32_t kMaxGlyphs = 65535;

// Inserts n entries of the last source at min(index, count) with scaled
// metrics from the records; key i + keyBase.
int insertPasted(GRX* g, int32_t index, int32_t n, int32_t keyBase, const uint8_t* metrics, int32_t metricsCount) {
  GRXSource* source = &g->sources[g->sourceCount - 1];
  const double f = grxSourceScale(g, source);
  const int32_t at = std::min<int32_t>(index < 0 ? int32_t(g->glyphCount) : index, int32_t(g->glyphCount));
  if (n <= 0) {
    grxUpdateSortState(g);
    return 0;
  }
  if (grxInsertGlyphs(g, at, n)) return 1;
  for (int32_t i = 0; i < n; ++i) {
    GRXGlyph& e = g->glyphs[at + i];
    grxInitGlyph(&e, source, i + keyBase);
    if (metrics && i < metricsCount) {
      uint16_t aw = 0, ah = 0;
      int16_t lsb = 0, tsb = 0;
      grxGlyphEntryMetrics(metrics, i, &aw, &lsb, &ah, &tsb);
      e.advanceWidth = uint16_t(int32_t(aw * f + 0.5));
      e.lsb = int16_t(std::floor(lsb * f));
      e.advanceHeight = uint16_t(int32_t(ah * f + 0.5));
      e.tsb = int16_t(std::floor(tsb * f));
    }
  }
  grxUpdateSortState(g);
  return 0;
}

}  // namespace

int grxPasteGlyf(GRX* g, int32_t index, const uint8_t* glyf, uint32_t glyfLength, const uint8_t* loca,
                 uint32_t locaLength, int16_t locaFormat, uint16_t unitsPerEm, const uint8_t* metrics,
                 int32_t metricsCount) {
  if (!g || (!glyf && glyfLength > 0) || !loca) return 0;
  GRXGlyfSource* s = nullptr;
  if (int st = grxGlyfSourceNew(glyf, glyfLength, loca, locaLength, locaFormat, unitsPerEm, &s)) return st;
  const int32_t n = grxGlyfSourceGlyphCount(s);
  if (int64_t(g->glyphCount) + n > kMaxGlyphs) {
    grxGlyfSourceFree(&s);
    return GRX_PASTE_TOO_MANY;
  }
  if (grxAddSource(g, s, GRX_SOURCE_GLYF)) {
    grxGlyfSourceFree(&s);
    return 1;
  }
  return insertPasted(g, index, n, 0, metrics, metricsCount);
}

int grxPasteCff(GRX* g, int32_t index, const uint8_t* cff, uint32_t length, const uint8_t* metrics,
                int32_t metricsCount) {
  if (!g || !cff || length == 0) return 0;
  auto* copy = static_cast<uint8_t*>(std::malloc(length));
  if (!copy) return 1;
  std::memcpy(copy, cff, length);
  GRXCff* context = nullptr;
  if (grxCffNew(copy, length, &context)) {
    std::free(copy);
    return 2;
  }
  // The source owns the copy from here on.
  const char* borrowed = nullptr;
  char* owned = nullptr;
  size_t len = 0;
  cffBufferDetach(&context->streams.source, &borrowed, &owned, &len);
  context->streams.source.owned = reinterpret_cast<char*>(copy);
  context->streams.source.length = len;
  context->streams.source.capacity = len;
  const int32_t n = grxCffGlyphCount(context) - 1;
  if (int64_t(g->glyphCount) + std::max(n, 0) > kMaxGlyphs) {
    grxCffFree(&context);
    return GRX_PASTE_TOO_MANY;
  }
  if (grxAddSource(g, context, grxCffIsCid(context) ? GRX_SOURCE_CID : GRX_SOURCE_CFF)) {
    grxCffFree(&context);
    return 1;
  }
  return insertPasted(g, index, n, 1, metrics, metricsCount);
}
