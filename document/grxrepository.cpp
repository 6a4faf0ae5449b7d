// The glyph repository's autohinting parameters and guidelines, and the
// component relation of 'glyf' glyphs.
#include "document/grxrepository.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "document/grxglyf.h"
#include "fontlib/glyf.h"

namespace {

// State of one search for a component, shared by each level of the recursion. onPath has one entry
// per glyph of the glyf source, and visits adds up over the whole search, so the limit also holds
// for wide trees that are not deep.
struct ComponentWalk {
  GRXGlyfSource* s;
  uint16_t target;
  std::vector<uint8_t> onPath;  // glyphs being walked, to stop at cycles
  int32_t visits = 0;
};

// Searches depth first and stops at the first match. Running into the depth or visit limit counts
// as not found. A glyph without data, shorter than the 10-byte glyf header or with a contour count
// of zero or more has no components, so the search ends there.
bool refersTo(ComponentWalk& w, uint16_t glyph, int depth) {
  if (depth > GRX_GLYF_MAX_DEPTH || ++w.visits > SFNT_GLYF_MAX_VISITS) return false;
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  if (grxGlyfSourceGlyphData(w.s, glyph, &data, &length, nullptr) || !data || length < 10 || SfntGetShort(data) >= 0)
    return false;
  w.onPath[glyph] = 1;
  bool found = false;
  for (const uint8_t* c = SfntGetComponent(data, length, 0); c && !found; c = SfntNextComponent(data, length, c)) {
    const uint16_t g = SfntGetComponentGlyph(c);
    // The target is compared before the path check, so a reference to a glyph already on the path
    // still counts when that glyph is the target.
    if (g == w.target) found = true;
    else if (g < w.onPath.size() && !w.onPath[g]) found = refersTo(w, g, depth + 1);
  }
  // The mark covers the current path only. A component shared by two branches is walked again in
  // the second, and the visit limit bounds that repetition.
  w.onPath[glyph] = 0;
  return found;
}

}  // namespace

bool grxUsesComponent(GRX* r, int a, int b) {
  const int count = grxGlyphCount(r);
  if (a < 0 || b < 0 || a >= count || b >= count) return false;
  // Components live in the source glyph bytes; an edited outline has none.
  GRXGlyfSource* s = grxIndexGlyfSource(r, a);
  if (!s || grxIndexEditedOutline(r, a)) return false;
  const int32_t key = grxIndexSourceKey(r, a);
  // The key becomes a 16-bit glyph id below, so a larger one would be cut to some other glyph.
  if (key < 0 || key > 0xFFFF) return false;
  ComponentWalk w{s, uint16_t(b), std::vector<uint8_t>(size_t(grxGlyfSourceGlyphCount(s)), 0)};
  return refersTo(w, uint16_t(key), 0);
}

bool grxAnyAutohintFlag(GRX* r) {
  // Looks at edited outlines only; an unedited glyph has no influence on the answer.
  for (int32_t i = 0; i < grxGlyphCount(r); ++i)
    if (kxb* o = grxIndexEditedOutline(r, i); o && kxb_get_autohint_flag(o)) return true;
  return false;
}

void grxSetAutohintParameters(GRX* r, double targetEm, uint32_t flags, double stemTolerance, double stemLength,
                              double bodySize) {
  if (!r) return;
  // Scales both stem values from the body size to the target em: with targetEm 1000 and bodySize
  // 2000 the factor is 0.5, and a tolerance of 40 is stored as 20. A body size below 1 leaves them
  // unscaled.
  const double factor = bodySize >= 1 ? targetEm / bodySize : 1.0;
  r->autohint.flags = flags;
  r->autohint.stem_tolerance = float(stemTolerance * factor);
  r->autohint.stem_length = float(stemLength * factor);
  r->autohint.body_size = float(targetEm);
}

void grxEvalAutohintingGuidelines(GRX* r, double bodySize, const int32_t gids[11], float heights[11]) {
  const double em = grxTargetUnitsPerEm(r);
  for (int slot = 0; slot < 11; ++slot) {
    // A slot without a valid glyph reports 0 to the caller, while the guideline stored in the
    // repository keeps its earlier value.
    heights[slot] = 0;
    if (!r || gids[slot] < 0 || gids[slot] >= grxGlyphCount(r)) continue;
    kxb* outline = grxIndexOutline(r, gids[slot], 0);
    float height = 0;
    const int32_t n = kxb_get_point_count(outline);
    if (n > 0) {
      // Slots 0, 1 and 10 are bottoms (baseline, its overshoot, descender),
      // the others tops.
      const float* y = kxb_get_y(outline);
      const bool bottom = slot <= 1 || slot == 10;
      height = bottom ? *std::min_element(y, y + n) : *std::max_element(y, y + n);
    }
    grxIndexReleaseOutline(r, gids[slot], &outline);
    // For an em of 1000 and a bodySize of 500, a height of 700 becomes 350. The fallback divisor
    // avoids dividing by zero.
    if (bodySize > 0) height = float(height * bodySize / (em > 0 ? em : 15000.0));
    heights[slot] = height;
    r->autohint.guidelines[slot] = height;
  }
  static int calls = 0;
  std::printf("grxEvalAutohintingGuidelines() was called %d times.\n", ++calls);
  std::fflush(stdout);
}
