// The glyph repository of a font: edited outlines over the target font's
// glyphs, component relations of 'glyf' glyphs and the autohinting
// guidelines.
#include "document/grxrepository.h"

#include <algorithm>
#include <cstdio>

#include "fontlib/glyf.h"

bool GrxOutline::operator==(const GrxOutline& o) const {
  return x == o.x && y == o.y && labels == o.labels && advanceWidth == o.advanceWidth &&
         leftSideBearing == o.leftSideBearing && advanceHeight == o.advanceHeight &&
         topSideBearing == o.topSideBearing && kxb_get_flags(buffer.get()) == kxb_get_flags(o.buffer.get());
}

GrxGlyphEntry* grxIndexEntry(GrxRepository* r, int index) {
  if (!r || index < 0 || size_t(index) >= r->glyphs.size()) return nullptr;
  return &r->glyphs[size_t(index)];
}

const GrxOutline* grxIndexEditedOutline(GrxRepository* r, int index) {
  GrxGlyphEntry* e = grxIndexEntry(r, index);
  return e ? e->edited.get() : nullptr;
}

bool grxIndexIsUnchanged(GrxRepository* r, int index) {
  GrxGlyphEntry* e = grxIndexEntry(r, index);
  return e && !e->edited && index < r->originalCount;
}

bool grxIndexGlyphInfo(GrxRepository* r, int index, int* charNumber) {
  if (charNumber) *charNumber = -1;
  if (!grxIndexEntry(r, index)) return false;
  if (charNumber) *charNumber = index;
  return true;
}

int grxIndexSetKxb(GrxRepository* r, int index, const GrxOutline& outline) {
  GrxGlyphEntry* e = grxIndexEntry(r, index);
  if (!e) return 1;
  if (e->edited && *e->edited == outline) return -1;
  e->edited = std::make_unique<GrxOutline>(outline);
  r->edited.insert(index);
  return 0;
}

int grxIndexRevertGlyph(GrxRepository* r, int index) {
  GrxGlyphEntry* e = grxIndexEntry(r, index);
  if (!e) return 1;
  e->edited.reset();
  r->edited.erase(index);
  return 0;
}

bool grxIndexOutline(GrxRepository* r, int index, GrxOutline* outline) {
  GrxGlyphEntry* e = grxIndexEntry(r, index);
  if (!e || !outline) return false;
  if (e->edited) {
    *outline = *e->edited;
    return true;
  }
  if (index >= r->originalCount || !r->reader) return false;
  *outline = GrxOutline();
  return r->reader(r->readerContext, index, outline);
}

// ---- components ------------------------------------------------------------------

namespace {

struct ComponentWalk {
  const GrxRepository* r;
  uint16_t target;
  std::vector<uint8_t> onPath;  // glyphs being walked, to stop at cycles
  int32_t visits = 0;
};

bool refersTo(ComponentWalk& w, uint16_t glyph, int depth) {
  if (depth > SFNT_GLYF_MAX_DEPTH || ++w.visits > SFNT_GLYF_MAX_VISITS) return false;
  const uint32_t count = uint32_t(w.r->offsets.size());
  uint32_t length = 0;
  const uint8_t* data =
      SfntGetGlyphData(w.r->glyf.data(), uint32_t(w.r->glyf.size()), w.r->offsets.data(), count, glyph, &length);
  if (!data || SfntGetShort(data) >= 0) return false;
  w.onPath[glyph] = 1;
  bool found = false;
  for (const uint8_t* c = SfntGetComponent(data, length, 0); c && !found; c = SfntNextComponent(data, length, c)) {
    const uint16_t g = SfntGetComponentGlyph(c);
    if (g == w.target) found = true;
    else if (g < w.onPath.size() && !w.onPath[g]) found = refersTo(w, g, depth + 1);
  }
  w.onPath[glyph] = 0;
  return found;
}

}  // namespace

bool grxUsesComponent(GrxRepository* r, int a, int b) {
  if (!r || r->sourceKind != GRX_SOURCE_TRUETYPE) return false;
  const int count = int(r->glyphs.size());
  if (a < 0 || b < 0 || a >= count || b >= count) return false;
  // Components live in the stored glyph bytes; an edited outline has none.
  if (grxIndexEditedOutline(r, a) || r->offsets.size() < 2 || a >= int(r->offsets.size()) - 1) return false;
  ComponentWalk w{r, uint16_t(b), std::vector<uint8_t>(r->offsets.size(), 0)};
  return refersTo(w, uint16_t(a), 0);
}

// ---- autohinting -----------------------------------------------------------------

bool grxAnyAutohintFlag(GrxRepository* r) {
  if (!r) return false;
  return std::any_of(r->edited.begin(), r->edited.end(), [r](int index) {
    const GrxOutline* o = grxIndexEditedOutline(r, index);
    return o && kxb_get_autohint_flag(o->buffer.get());
  });
}

void grxSetAutohintParameters(GrxRepository* r, double targetEm, uint32_t flags, double stemTolerance,
                              double stemLength, double bodySize) {
  if (!r) return;
  const double factor = bodySize >= 1 ? targetEm / bodySize : 1.0;
  r->autohint.flags = flags;
  r->autohint.stemTolerance = stemTolerance * factor;
  r->autohint.stemLength = stemLength * factor;
  r->autohint.targetEm = targetEm;
}

void grxEvalAutohintingGuidelines(GrxRepository* r, double bodySize, const int32_t gids[11], float heights[11]) {
  for (int slot = 0; slot < 11; ++slot) {
    heights[slot] = 0;
    if (!r || gids[slot] < 0) continue;
    GrxOutline outline;
    float height = 0;
    if (grxIndexOutline(r, gids[slot], &outline) && outline.count() > 0) {
      // Slots 0, 1 and 10 are bottoms (baseline, its overshoot, descender),
      // the others tops.
      const bool bottom = slot <= 1 || slot == 10;
      height = bottom ? *std::min_element(outline.y.begin(), outline.y.end())
                      : *std::max_element(outline.y.begin(), outline.y.end());
    }
    if (bodySize > 0) height = float(height * bodySize / (r->unitsPerEm > 0 ? r->unitsPerEm : 15000.0));
    heights[slot] = height;
    r->autohint.heights[slot] = height;
  }
  static int calls = 0;
  std::printf("grxEvalAutohintingGuidelines() was called %d times.\n", ++calls);
  std::fflush(stdout);
}
