// The TrueType source of the glyph repository: the copied 'glyf' bytes and
// checked 'loca' offsets, each glyph's data, and glyph data drawn into an
// outline buffer with components transformed and nesting bounded.
#include "document/grxglyf.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "document/grx.h"
#include "fontlib/glyf.h"
#include "fontlib/status.h"
#include "outline/glyfbridge.h"
#include "outline/kxbpath.h"

// On success the caller owns *out and releases it with grxGlyfSourceFree. The glyf bytes are
// copied, so the caller's buffer need not outlive the call. Once the arguments are accepted, *out
// stays null on failure.
int grxGlyfSourceNew(const uint8_t* glyf, uint32_t glyfLength, const uint8_t* loca, uint32_t locaLength,
                     int16_t format, uint16_t unitsPerEm, GRXGlyfSource** out) {
  if (!out || (!glyf && glyfLength > 0) || !loca || locaLength == 0) return 1;
  *out = nullptr;
  auto* s = static_cast<GRXGlyfSource*>(std::calloc(1, sizeof(GRXGlyfSource)));
  if (!s) return 1;
  s->unitsPerEm = unitsPerEm ? unitsPerEm : 2048;
  const SfntStatus st = SfntExtIntLoca(&s->loca, loca, locaLength, format);
  // A loca size warning still leaves offsets to work with, so only other statuses end the load.
  if (st != SFNT_OK && st != SFNT_WARN_LOCA_SIZE) {
    std::free(s);
    return int(st);
  }
  if (glyfLength > 0) {
    s->glyf = static_cast<uint8_t*>(std::malloc(glyfLength));
    if (!s->glyf) {
      SfntFreeLoca(&s->loca);
      std::free(s);
      return 7002;
    }
    std::memcpy(s->glyf, glyf, glyfLength);
    s->glyfLength = glyfLength;
  }
  // Offsets that decrease or pass the glyf bytes make their glyph empty.
  bool warned = false;
  // Written as i + 1 < count so that a count of 0 does not wrap. The loop only reports, and only
  // the first misfit; the offsets stay as read, and grxGlyfSourceGlyphData makes such glyphs
  // empty.
  for (uint32_t i = 0; i + 1 < s->loca.count; ++i) {
    uint32_t& a = s->loca.offsets[i];
    uint32_t& b = s->loca.offsets[i + 1];
    if (b < a || b > s->glyfLength || a > s->glyfLength) {
      if (!warned)
        std::printf("[WARNING] 'loca' offsets of glyph %u (%u, %u) do not fit the 'glyf' length %u: glyph taken as empty.\n",
                    i, a, b, s->glyfLength);
      warned = true;
    }
  }
  *out = s;
  return 0;
}

void grxGlyfSourceFree(GRXGlyfSource** ps) {
  if (!ps || !*ps) return;
  SfntFreeLoca(&(*ps)->loca);
  std::free((*ps)->glyf);
  std::free(*ps);
  *ps = nullptr;
}

int32_t grxGlyfSourceGlyphCount(const GRXGlyfSource* s) {
  // The last offset only closes the last glyph: four offsets describe three glyphs.
  return s && s->loca.count > 0 ? int32_t(s->loca.count - 1) : 0;
}

int32_t grxGlyfSourceUnitsPerEm(const GRXGlyfSource* s) { return s ? s->unitsPerEm : 2048; }

// Returns 1 for a glyph index out of range, but 0 with null data for an empty glyph, so callers
// must test data as well. The data points into the source's own copy and is good until
// grxGlyfSourceFree. Offsets 100 and 160 give 60 bytes.
int grxGlyfSourceGlyphData(GRXGlyfSource* s, int32_t gid, const uint8_t** data, uint32_t* length, uint32_t* offset) {
  if (data) *data = nullptr;
  if (length) *length = 0;
  if (offset) *offset = 0;
  if (!s || gid < 0 || gid >= grxGlyfSourceGlyphCount(s)) return 1;
  const uint32_t a = s->loca.offsets[gid], b = s->loca.offsets[gid + 1];
  if (offset) *offset = a;
  // With b above a and within the length, a is within it too.
  if (b <= a || b > s->glyfLength) return 0;
  if (data) *data = s->glyf + a;
  if (length) *length = b - a;
  return 0;
}

namespace {

// Draws depth first, appending points to b. onPath marks the composites now being drawn, from the
// outermost glyph down to this one, and is what stops a cycle of components.
int drawGlyph(GRXGlyfSource* s, int32_t gid, kxb* b, int depth, std::vector<uint8_t>& onPath) {
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  // This also refuses a gid out of range before onPath is indexed with it.
  if (int st = grxGlyfSourceGlyphData(s, gid, &data, &length, nullptr)) return st;
  if (!data || length == 0) return 0;
  SfntGlyfGlyph* glyph = nullptr;
  if (SfntNewGlyfGlyph(data, length, &glyph) != SFNT_OK || !glyph) return SFNT_ERR_BAD_DATA;
  int status = 0;
  if (glyph->numberOfContours >= 0) {
    if (glyph->data) status = kxb_draw_glyf_simple(b, static_cast<const SfntGlyfSimple*>(glyph->data));
  } else if (auto* comp = static_cast<const SfntGlyfComposite*>(glyph->data)) {
    onPath[size_t(gid)] = 1;
    for (uint16_t i = 0; i < comp->numberOfParts && !status; ++i) {
      const SfntGlyfComponent& c = comp->Components[i];
      // The size test must come first, as it guards the onPath lookup. A component left out does
      // not fail the glyph; the others are still drawn.
      if (c.glyphindex >= onPath.size() || onPath[c.glyphindex] || depth + 1 > GRX_GLYF_MAX_DEPTH) {
        std::printf("[WARNING] Component %u of glyph %d refers back to a glyph being drawn or nests deeper than %d: "
                    "left out.\n",
                    unsigned(c.glyphindex), int(gid), GRX_GLYF_MAX_DEPTH);
        continue;
      }
      if (!(c.flags & SFNT_COMP_ARGS_ARE_XY))
        std::printf("grxKxbDrawGlyfDataGlyph(pgrx,index=%u,0,pkxb) : point number arguments in components not yet "
                    "supported.\n",
                    unsigned(gid));
      float ta, tb, tc, td, te, tf;
      kxb_glyf_component_transform(&c, &ta, &tb, &tc, &td, &te, &tf);
      // The counts around the recursive call mark the points this component added: 12 before and
      // 20 after means points 12 to 19 are transformed. Nested components were already transformed
      // by their own parent, so the transforms combine from the inside out.
      const int32_t before = kxb_get_point_count(b);
      status = drawGlyph(s, c.glyphindex, b, depth + 1, onPath);
      const int32_t after = kxb_get_point_count(b);
      if (!status && after > before) kxb_transform_range(b, before, after - 1, 0, ta, tb, tc, td, te, tf);
    }
    // Cleared again so that the same composite may be used more than once side by side; only a
    // glyph inside itself is refused.
    onPath[size_t(gid)] = 0;
  }
  // Reached on drawing errors too, since the loop stops on status instead of returning.
  SfntDeleteGlyfGlyph(&glyph);
  return status ? status : kxb_get_status(b);
}

}  // namespace

int grxGlyfSourceDraw(GRXGlyfSource* s, int32_t gid, kxb* b) {
  if (!s || !b) return 1;
  std::vector<uint8_t> onPath(size_t(grxGlyfSourceGlyphCount(s)), 0);
  return drawGlyph(s, gid, b, 0, onPath);
}

GRXGlyfSource* grxIndexGlyfSource(GRX* g, int32_t index) {
  GRXSource* s = grxIndexSource(g, index);
  return s && s->kind == GRX_SOURCE_GLYF ? static_cast<GRXGlyfSource*>(s->data) : nullptr;
}

int grxGlyfEntryBox(GRX* g, int32_t index, int32_t* xMin, int32_t* yMin, int32_t* xMax, int32_t* yMax) {
  GRXGlyfSource* s = grxIndexGlyfSource(g, index);
  // An edited outline makes the box in the source bytes out of date, so none is reported.
  if (!s || grxIndexEditedOutline(g, index)) return 1;
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  if (grxGlyfSourceGlyphData(s, grxIndexSourceKey(g, index), &data, &length, nullptr)) return 1;
  *xMin = *yMin = *xMax = *yMax = 0;
  // The glyph header is 10 bytes: the contour count and four box values of two bytes each. A
  // shorter or empty glyph keeps the zero box.
  if (data && length >= 10) SfntGetGlyphBBox(data, length, xMin, yMin, xMax, yMax);
  return 0;
}

// *out receives the repository before the remaining steps, so after a later failure the caller
// still holds it and has to release it.
int grxReadGlyfTable(const uint8_t* glyf, uint32_t glyfLength, const uint8_t* loca, uint32_t locaLength,
                     int16_t indexToLocFormat, uint16_t unitsPerEm, GRX** out) {
  if (!out) return 1;
  *out = nullptr;
  GRX* g = grxNew();
  if (!g) return 1;
  *out = g;
  // The slot starts as GRX_SOURCE_NONE and becomes a glyf source only once the data is loaded, so
  // a failed load leaves no kind without its data.
  if (grxAddSource(g, nullptr, GRX_SOURCE_NONE)) return 1;
  GRXGlyfSource* s = nullptr;
  if (int st = grxGlyfSourceNew(glyf, glyfLength, loca, locaLength, indexToLocFormat, unitsPerEm, &s)) return st;
  g->sources[0].kind = GRX_SOURCE_GLYF;
  g->sources[0].data = s;
  const int32_t n = grxGlyfSourceGlyphCount(s);
  if (n > 0) {
    if (grxInsertGlyphs(g, 0, n)) return 1;
    for (int32_t i = 0; i < n; ++i) {
      GRXGlyph& e = g->glyphs[i];
      e.reserved = -1;
      // Each entry starts as the source glyph of the same number.
      e.key = i;
      e.source = &g->sources[0];
      e.fd = -1;
      cffInitGlyphInfo(&e.info);
    }
  }
  grxUpdateSortState(g);
  return 0;
}

int grxKxbDrawGlyfDataGlyph(GRX* g, int32_t index, kxb* b) {
  GRXGlyfSource* s = grxIndexGlyfSource(g, index);
  if (!s) return 1;
  return grxGlyfSourceDraw(s, grxIndexSourceKey(g, index), b);
}
