// The TrueType source of the glyph repository: the copied 'glyf' bytes and
// checked 'loca' offsets, each glyph's data, and glyph data drawn into an
// outline buffer with components transformed and nesting bounded.
#include "grx/grxglyf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <functional>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/glyf.h"
#include "fontlib/gvar.h"
#include "fontlib/status.h"
#include "grx/grx.h"
#include "grx/grxshared.h"
#include "outline/autohint.h"
#include "outline/glyfbridge.h"
#include "outline/kxbconvert.h"
#include "outline/kxbpath.h"

int grxGlyfSourceNew(const uint8_t* glyf, uint32_t glyfLength, const uint8_t* loca, uint32_t locaLength,
                     int16_t format, uint16_t unitsPerEm, GRXGlyfSource** out) {
  if (!out || (!glyf && glyfLength > 0) || !loca || locaLength == 0) return 1;
  *out = nullptr;
  auto* s = static_cast<GRXGlyfSource*>(std::calloc(1, sizeof(GRXGlyfSource)));
  if (!s) return 1;
  s->unitsPerEm = unitsPerEm ? unitsPerEm : 2048;
  SfntStatus st = SfntExtIntLoca(&s->loca, loca, locaLength, format);
  if (st == SFNT_ERR_BAD_DATA && (format == 0 || format == 1)) {
    // Offsets that decrease are taken as they stand: the check below makes
    // just those glyphs empty.
    const uint32_t size = format ? 4 : 2;
    const uint32_t count = std::min<uint32_t>(locaLength / size, 65536);
    if (count >= 1) {
      s->loca.offsets = static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t)));
      if (!s->loca.offsets) {
        std::free(s);
        return 1;
      }
      for (uint32_t i = 0; i < count; ++i)
        s->loca.offsets[i] = format ? uint32_t(loca[4 * i]) << 24 | uint32_t(loca[4 * i + 1]) << 16 |
                                          uint32_t(loca[4 * i + 2]) << 8 | loca[4 * i + 3]
                                    : 2u * (uint32_t(loca[2 * i]) << 8 | loca[2 * i + 1]);
      s->loca.count = count;
      s->loca.format = format;
      st = SFNT_OK;
    }
  }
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
  delete (*ps)->nesting;
  SfntFreeLoca(&(*ps)->loca);
  std::free((*ps)->glyf);
  std::free(*ps);
  *ps = nullptr;
}

int32_t grxGlyfSourceGlyphCount(const GRXGlyfSource* s) {
  return s && s->loca.count > 0 ? int32_t(s->loca.count - 1) : 0;
}

int32_t grxGlyfSourceUnitsPerEm(const GRXGlyfSource* s) { return s ? s->unitsPerEm : 2048; }

int grxGlyfSourceGlyphData(GRXGlyfSource* s, int32_t gid, const uint8_t** data, uint32_t* length, uint32_t* offset) {
  if (data) *data = nullptr;
  if (length) *length = 0;
  if (offset) *offset = 0;
  if (!s || gid < 0 || gid >= grxGlyfSourceGlyphCount(s)) return 1;
  const uint32_t a = s->loca.offsets[gid], b = s->loca.offsets[gid + 1];
  if (offset) *offset = a;
  if (b <= a || b > s->glyfLength) return 0;
  if (data) *data = s->glyf + a;
  if (length) *length = b - a;
  return 0;
}

namespace {

// Where a drawing gets each glyph's data: (gid, bytes it may keep them in,
// out data, out length) -> status.
using GlyphDataFetch = std::function<int(int32_t, std::vector<uint8_t>&, const uint8_t**, uint32_t*)>;

// Draws glyph gid; *points gets the buffer index of each of its TrueType
// points (a drawn contour repeats its start point at its end, which has no
// TrueType number).
struct DrawWalk {
  GlyphDataFetch fetch;
  std::vector<uint8_t> onPath;  // glyphs being drawn, by index
  int components = 0;           // components drawn so far, nested ones too
};

int drawGlyph(int32_t gid, kxb* b, int depth, DrawWalk& walk, std::vector<int32_t>* points) {
  std::vector<uint8_t>& onPath = walk.onPath;
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  std::vector<uint8_t> kept;
  if (int st = walk.fetch(gid, kept, &data, &length)) return st;
  if (!data || length == 0) return 0;
  SfntGlyfGlyph* glyph = nullptr;
  if (SfntNewGlyfGlyph(data, length, &glyph) != SFNT_OK || !glyph) return SFNT_ERR_BAD_DATA;
  int status = 0;
  if (glyph->numberOfContours >= 0) {
    if (const auto* simple = static_cast<const SfntGlyfSimple*>(glyph->data)) {
      int32_t at = kxb_get_point_count(b);
      status = kxb_draw_glyf_simple(b, simple);
      for (uint16_t c = 0; c < simple->numberOfContours && simple->Contours && simple->Points; ++c) {
        const SfntGlyfContour& r = simple->Contours[c];
        if (r.first > r.last || r.last >= simple->numberOfPoints) break;
        for (uint32_t i = r.first; i <= r.last; ++i) points->push_back(at++);
        ++at;  // the closing point
      }
    }
  } else if (auto* comp = static_cast<const SfntGlyfComposite*>(glyph->data)) {
    onPath[size_t(gid)] = 1;
    for (uint16_t i = 0; i < comp->numberOfParts && !status; ++i) {
      const SfntGlyfComponent& c = comp->Components[i];
      if (c.glyphindex >= onPath.size() || onPath[c.glyphindex] || depth + 1 > GRX_GLYF_MAX_DEPTH) {
        std::printf("[WARNING] Component %u of glyph %d refers back to a glyph being drawn or nests deeper than %d: "
                    "left out.\n",
                    unsigned(c.glyphindex), int(gid), GRX_GLYF_MAX_DEPTH);
        continue;
      }
      if (++walk.components > GRX_GLYF_MAX_COMPONENTS) {
        if (walk.components == GRX_GLYF_MAX_COMPONENTS + 1)
          std::printf("[WARNING] Glyph %d draws more than %d components in all: the rest are left out.\n", int(gid),
                      GRX_GLYF_MAX_COMPONENTS);
        break;
      }
      float ta, tb, tc, td, te, tf;
      kxb_glyf_component_transform(&c, &ta, &tb, &tc, &td, &te, &tf);
      const int32_t before = kxb_get_point_count(b);
      std::vector<int32_t> own;
      status = drawGlyph(c.glyphindex, b, depth + 1, walk, &own);
      const int32_t after = kxb_get_point_count(b);
      if (status || after <= before) continue;
      if (!(c.flags & SFNT_COMP_ARGS_ARE_XY)) {
        // Placed by point numbers: the component's point argument2 (after
        // its linear transform) goes onto the composite's point argument1.
        kxb_transform_range(b, before, after - 1, 0, ta, tb, tc, td, 0, 0);
        // Point numbers are unsigned; byte arguments were read sign-extended.
        const bool words = c.flags & SFNT_COMP_ARGS_ARE_WORDS;
        const uint16_t parent = words ? uint16_t(c.argument1) : uint8_t(c.argument1);
        const uint16_t child = words ? uint16_t(c.argument2) : uint8_t(c.argument2);
        if (parent < points->size() && child < own.size()) {
          const int32_t p = (*points)[parent], q = own[child];
          te = kxb_get_x(b)[p] - kxb_get_x(b)[q];
          tf = kxb_get_y(b)[p] - kxb_get_y(b)[q];
        } else {
          std::printf("[WARNING] Component %u of glyph %d matches points %u and %u that do not exist: placed "
                      "unshifted.\n",
                      unsigned(c.glyphindex), int(gid), unsigned(parent), unsigned(child));
          te = tf = 0;
        }
        kxb_translate_range(b, before, after - 1, 0, te, tf);
      } else {
        kxb_transform_range(b, before, after - 1, 0, ta, tb, tc, td, te, tf);
      }
      points->insert(points->end(), own.begin(), own.end());
    }
    onPath[size_t(gid)] = 0;
  }
  SfntDeleteGlyfGlyph(&glyph);
  return status ? status : kxb_get_status(b);
}

}  // namespace

int grxGlyfSourceRefusal(GRXGlyfSource* s, int32_t gid) {
  if (!s || gid < 0 || gid >= grxGlyfSourceGlyphCount(s)) return 0;
  if (!s->nesting) {
    try {
      s->nesting = new SfntGlyfNesting(uint32_t(grxGlyfSourceGlyphCount(s)),
                                       [s](uint32_t g, const uint8_t** data, uint32_t* length) {
                                         grxGlyfSourceGlyphData(s, int32_t(g), data, length, nullptr);
                                       });
    } catch (const std::bad_alloc&) {
      return 0;  // the draw's own bounds still hold
    }
  }
  // Cycles are drawn with the component that refers back left out.
  const int refusal = SfntGlyfNestingRefusal(s->nesting->measure(uint32_t(gid)), false);
  if (refusal && s->nesting->firstReport(uint32_t(gid))) {
    if (refusal == 1)
      std::printf("[ERROR] Glyph %d nests its components deeper than %d levels: not drawn.\n", int(gid),
                  GRX_GLYF_MAX_DEPTH);
    else
      std::printf("[ERROR] Glyph %d draws more than %d components in all: not drawn.\n", int(gid),
                  GRX_GLYF_MAX_COMPONENTS);
  }
  return refusal;
}

int grxGlyfSourceDraw(GRXGlyfSource* s, int32_t gid, kxb* b) {
  if (!s || !b) return 1;
  if (grxGlyfSourceRefusal(s, gid)) return SFNT_ERR_BAD_DATA;
  DrawWalk walk;
  walk.fetch = [s](int32_t k, std::vector<uint8_t>&, const uint8_t** data, uint32_t* length) {
    return grxGlyfSourceGlyphData(s, k, data, length, nullptr);
  };
  walk.onPath.assign(size_t(grxGlyfSourceGlyphCount(s)), 0);
  std::vector<int32_t> points;
  return drawGlyph(gid, b, 0, walk, &points);
}

GRXGlyfSource* grxIndexGlyfSource(GRX* g, int32_t index) {
  GRXSource* s = grxIndexSource(g, index);
  return s && s->kind == GRX_SOURCE_GLYF ? static_cast<GRXGlyfSource*>(s->data) : nullptr;
}

int grxGlyfEntryBox(GRX* g, int32_t index, int32_t* xMin, int32_t* yMin, int32_t* xMax, int32_t* yMax) {
  // The header alone: the glyph is not parsed for its box.
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  if (grxIndexGlyfData(g, index, 1, &data, &length, nullptr)) return 1;
  *xMin = *yMin = *xMax = *yMax = 0;
  if (data && length >= 10) SfntGetGlyphBBox(data, length, xMin, yMin, xMax, yMax);
  return 0;
}

int grxIndexIsComposite(GRX* g, int32_t index) {
  GRXGlyfSource* s = grxIndexGlyfSource(g, index);
  if (!s || grxIndexEditedOutline(g, index)) return 0;
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  if (grxGlyfSourceGlyphData(s, grxIndexSourceKey(g, index), &data, &length, nullptr) || !data || length < 10) return 0;
  return (data[0] & 0x80) ? 1 : 0;
}

namespace {

// The scratch block takes over bytes (malloc'd); the previous block goes.
void setScratch(GRX* g, uint8_t* bytes, uint32_t length) {
  if (!g->scratchBorrowed) std::free(g->scratch);
  g->scratch = bytes;
  g->scratchSize = length;
  g->scratchBorrowed = 0;
}

// The autohinter's control record in the font's units: the zones (the
// control values the glyph programs address) from the guidelines, the
// single widths scaled; cut-ins and minimum distances are in pixels.
void zoneValues(const autohint_params* params, float f, int16_t values[AUTOHINT_ZONE_COUNT]) {
  double heights[AUTOHINT_ZONE_COUNT];
  autohint_zone_heights(params, double(f), heights);
  for (int z = 0; z < AUTOHINT_ZONE_COUNT; ++z) values[z] = ik_round_to<int16_t>(heights[z]);
}

void scaleControlRecord(hint_pair_lists* lists, const autohint_params* params, float f) {
  hint_pair_list& zones = lists->lists[1];
  int16_t values[AUTOHINT_ZONE_COUNT];
  zoneValues(params, f, values);
  for (int z = 0; z < zones.count && z < AUTOHINT_ZONE_COUNT; ++z) zones.first[z] = values[z];
  hint_pair_list& widths = lists->lists[0];
  for (int k = widths.count; k < widths.count + 2 && k < widths.capacity; ++k)
    widths.first[k] = ik_round_to<int16_t>(double(widths.first[k]) * f);
}

}  // namespace

namespace {

// True for an unedited glyph of a glyf source that the composite bounds
// refuse.
bool refusedSourceGlyph(GRX* g, int32_t index) {
  GRXGlyph* e = grxGlyph(g, index);
  GRXGlyfSource* s = e && !e->edited ? grxIndexGlyfSource(g, index) : nullptr;
  return s && grxGlyfSourceRefusal(s, e->key) != 0;
}

}  // namespace

void grxIndexKxbDataQqHintsFree(hint_pair_lists** lists, ik_char** record) { kxb_hint_data_free(lists, record); }

void grxAutohintZoneValues(GRX* g, int16_t values[AUTOHINT_ZONE_COUNT]) {
  zoneValues(&g->autohint, float(grxTargetUnitsPerEm(g)) / 15000.0f, values);
}

namespace {

// Where the font's variations address a glyph's points by number, its
// edited outline is written with the points of its stored data. The
// editor's outline made the implied on-curve points of the stored data
// explicit; while its points follow the stored ones label for label,
// exactly those go again where they still stand where they were made (a
// control beside them may have moved) or halfway between their controls.
// One the user moved elsewhere is a point of its own, and every other point
// stays, an on-curve point halfway between two controls too. An outline
// whose labels do not follow the stored ones loses its implied points as
// any quadratic outline does.
int keepStoredPoints(GRX* g, int32_t index, kxb* b) {
  kxb* stored = kxb_get_kind(b) == KXB_KIND_QQ ? grxIndexStoredOutline(g, index, 0) : nullptr;
  // Per point of the editor's outline: 1 when implied, with where it was made.
  std::vector<uint8_t> implied;
  std::vector<float> madeX, madeY;
  if (stored && kxb_get_kind(stored) == KXB_KIND_QQ) {
    // Each stored point numbered by its x: the points the clean-up puts
    // between two of them lie halfway, at a number and a half.
    const int32_t before = kxb_get_point_count(stored);
    float* x = kxb_get_x(stored);
    const std::vector<float> realX(x, x + before);
    for (int32_t k = 0; k < before; ++k) x[k] = float(k);
    const int32_t n = kxb_get_point_count(b);
    if (kxb_qq_cleanup(stored) == 0 && kxb_get_point_count(stored) == n) {
      const int16_t* mine = kxb_get_labels(b);
      const int16_t* theirs = kxb_get_labels(stored);
      if (mine && theirs && std::equal(mine, mine + n, theirs)) {
        implied.assign(size_t(n), 0);
        madeX.assign(size_t(n), 0);
        madeY.assign(size_t(n), 0);
        for (int32_t k = 0; k < n; ++k) {
          const float coded = kxb_get_x(stored)[k];
          const int32_t at = int32_t(std::floor(coded));
          if (coded == float(at) || at < 0 || at + 1 >= before) continue;
          implied[size_t(k)] = 1;
          madeX[size_t(k)] = float((double(realX[size_t(at)]) + double(realX[size_t(at) + 1])) / 2);
          madeY[size_t(k)] = kxb_get_y(stored)[k];
        }
      }
    }
  }
  kxb_delete(&stored);
  if (implied.empty()) return kxb_qq_prepare(b);
  const int32_t n = kxb_get_point_count(b);
  int16_t* labels = kxb_get_labels(b);
  float* x = kxb_get_x(b);
  float* y = kxb_get_y(b);
  int32_t m = 0;
  for (int32_t k = 0; k < n; ++k) {
    if (implied[size_t(k)]) {
      const bool made = std::fabs(x[k] - madeX[size_t(k)]) < 0.5f && std::fabs(y[k] - madeY[size_t(k)]) < 0.5f;
      const bool halfway = k > 0 && k + 1 < n &&
                           std::fabs(double(x[k]) - (double(x[k - 1]) + double(x[k + 1])) / 2) <= 1 &&
                           std::fabs(double(y[k]) - (double(y[k - 1]) + double(y[k + 1])) / 2) <= 1;
      if (made || halfway) continue;
    }
    labels[m] = labels[k];
    x[m] = x[k];
    y[m] = y[k];
    ++m;
  }
  b->point_count = m;
  return kxb_update_header(b, 0, 1);
}

// grxIndexKxbDataQqHintsAlloc; *autohinted: the records carry the
// autohinter's work.
int qqHintsAlloc(GRX* g, int32_t index, int force, hint_pair_lists** lists, ik_char** record, bool* autohinted);

}  // namespace

int grxIndexKxbDataQqHintsAlloc(GRX* g, int32_t index, int force, hint_pair_lists** lists, ik_char** record) {
  bool autohinted = false;
  return qqHintsAlloc(g, index, force, lists, record, &autohinted);
}

namespace {

int qqHintsAlloc(GRX* g, int32_t index, int force, hint_pair_lists** lists, ik_char** record, bool* autohinted) {
  *autohinted = false;
  if (lists) *lists = nullptr;
  if (record) *record = nullptr;
  GRXGlyph* e = grxGlyph(g, index);
  if (!e) return 1;
  if (!e->edited && !force) return 0;
  const bool autohint = grxTargetOutlineKind(g) == KXB_KIND_QQ && grxNeedsAutohint(g, index);
  if (!e->edited && e->source && e->source->kind == uint32_t(grxTargetKind(g)) &&
      grxIndexUnitsPerEm(g, index) == grxTargetUnitsPerEm(g) &&
      !((g->options & GRX_OPT_NOCOMPOSITE) && grxIndexIsComposite(g, index)) && !autohint)
    return 0;
  // A glyph over the composite bounds is not drawn: it is not made anew
  // from an empty outline either.
  if (!e->edited && refusedSourceGlyph(g, index)) return 1;
  kxb* b = e->edited ? kxb_duplicate(e->edited) : grxIndexOutline(g, index, 1);
  if (!b) return 1;
  if (autohint)
    std::printf(e->edited ? "single glyph or font autohinting for glyph %u, iktot = %ld\n"
                          : "font autohinting for glyph %u, iktot = %ld\n",
                unsigned(index), long(kxb_get_point_count(b)));
  int status = kxb_set_lsb(b, grxGlyfWrittenBearing(b)) ? 2 : 0;
  bool hinted = false;
  if (!status && autohint && kxb_get_point_count(b) > 0) {
    const int32_t upm = kxb_get_units_per_em(b, 15000);
    kxb* work = kxb_duplicate(b);
    if (!work || kxb_convert(work, 15000, kxb_get_kind(work))) {
      status = 3;
    } else {
      static int calls = 0;
      grxPrintAutohintCall("autohintqq", index, ++calls, g->autohint);
      const int st = autohintqq(kxb_get_header(work), kxb_get_contour_dir(work), *kxb_get_contour_dir_size(work),
                                kxb_get_labels(work), kxb_get_x(work), kxb_get_y(work), 15000.0f, &g->autohint,
                                lists, record);
      if (st == 0 && record && *record) {
        // Back from the autohinter's em to the outline's units.
        const float f = float(upm) / 15000.0f;
        ik_char* r = *record;
        for (float* v : {&r->advance_width, &r->lsb, &r->bbox_width, &r->rsb, &r->xmin, &r->xmax, &r->ymin, &r->ymax})
          *v *= f;
        // Points as the encoder rounds them (it rounds each the same way),
        // so that the zone of an anchored point is found by its height.
        for (int32_t k = 0; k < r->points.count; ++k) {
          r->points.x[k] = float(ik_round(double(r->points.x[k]) * f));
          r->points.y[k] = float(ik_round(double(r->points.y[k]) * f));
        }
        if (lists && *lists) scaleControlRecord(*lists, &g->autohint, f);
        // Links of a standard width address its control value.
        int32_t tolerance = 0;
        if (lists && *lists)
          if (const autohint_standard_widths* widths = grxAutohintStandardWidths(g, &tolerance))
            autohint_apply_standard_widths(*lists, r, widths, tolerance);
        if (autohint_own_zones(r, lists ? *lists : nullptr) == 0) hinted = true;
        else kxb_hint_data_free(lists, record);
      } else {
        // Autohinting never stops a write: the glyph goes unhinted.
        std::printf("[WARNING] autohintqq() failed with error code %d for glyph %u: written without hints.\n", st,
                    unsigned(index));
        kxb_hint_data_free(lists, record);
      }
    }
    kxb_delete(&work);
  }
  if (!status && !hinted) {
    // Where the font's variations address the points by number, an edited
    // glyph keeps the points it was stored with.
    if (g->variedOutlines && e->edited ? keepStoredPoints(g, index, b) != 0 : kxb_qq_prepare(b) != 0) status = 3;
    else if (kxb_hint_data_alloc(b, lists, record)) status = 5;
  }
  if (status) kxb_hint_data_free(lists, record);
  else *autohinted = hinted;
  if (b != e->edited) kxb_delete(&b);
  return status;
}

}  // namespace

struct GRXEncodeCache {
  struct Glyph {
    bool kept = false;
    uint32_t key = 0;
    int status = 0;
    bool encoded = false;  // false: the glyph is taken over, not encoded
    // Encoded without its autohinting, which would have changed the points
    // the font's variations address.
    bool withheld = false;
    std::vector<uint8_t> bytes;
  };
  std::vector<Glyph> glyphs;
};

GRXEncodeScope::GRXEncodeScope(GRX* g) : grx(g), outermost(g && !g->encodeCache) {
  if (!outermost) return;
  try {
    g->encodeCache = new GRXEncodeCache;
    g->encodeCache->glyphs.resize(size_t(std::max(grxGlyphCount(g), 0)));
  } catch (const std::bad_alloc&) {
    delete g->encodeCache;
    g->encodeCache = nullptr;
    outermost = false;
  }
}

GRXEncodeScope::~GRXEncodeScope() {
  if (!outermost) return;
  delete grx->encodeCache;
  grx->encodeCache = nullptr;
}

namespace {

// The options that shape a glyph's encoded data, and whether unedited
// glyphs were asked for.
uint32_t encodeKey(GRX* g, int force) {
  return (g->options & (GRX_OPT_NOHINTS | GRX_OPT_AUTOHINT | GRX_OPT_NOCOMPOSITE)) | (force ? 0x80000000u : 0);
}

}  // namespace

namespace {

int glyfDataOnce(GRX* g, int32_t index, int force, const uint8_t** data, uint32_t* length, uint32_t* offset);
int glyfDataComposed(GRX* g, int32_t index, int force, const uint8_t** data, uint32_t* length, uint32_t* offset);

}  // namespace

int grxIndexGlyfData(GRX* g, int32_t index, int force, const uint8_t** data, uint32_t* length, uint32_t* offset) {
  // Within a scope the warning below goes out once per glyph.
  const GRXEncodeCache::Glyph* kept =
      g && g->encodeCache && index >= 0 && size_t(index) < g->encodeCache->glyphs.size()
          ? &g->encodeCache->glyphs[size_t(index)]
          : nullptr;
  const bool seen = kept && kept->kept && kept->key == encodeKey(g, force);
  int status = glyfDataComposed(g, index, force, data, length, offset);
  if (!status || !g || grxTargetOutlineKind(g) != KXB_KIND_QQ || !grxNeedsAutohint(g, index)) return status;
  // Autohinting never stops a write: a glyph whose hinted data cannot be
  // made goes unhinted.
  const uint32_t options = g->options;
  g->options |= GRX_OPT_NOHINTS;
  const int unhinted = glyfDataComposed(g, index, force, data, length, offset);
  g->options = options;
  // A glyph the composite bounds refuse had its message when it was drawn.
  if (!unhinted && !seen && !refusedSourceGlyph(g, index))
    std::printf("[WARNING] Glyph %d cannot be written with its autohinting (error code %d: %s): written without "
                "hints.\n",
                int(index), status, SfntStatusText(SfntStatus(status)));
  return unhinted;
}

namespace {

// The glyph encoded without hints (malloc'd, the caller's).
int plainGlyfData(GRX* g, int32_t index, int force, uint8_t** bytes, uint32_t* length) {
  *bytes = nullptr;
  *length = 0;
  const uint32_t options = g->options;
  g->options |= GRX_OPT_NOHINTS;
  hint_pair_lists* lists = nullptr;
  ik_char* record = nullptr;
  bool autohinted = false;
  int status = qqHintsAlloc(g, index, force, &lists, &record, &autohinted);
  if (!status && record) status = kxb_glyf_encode_hint_data(lists, record, bytes, length);
  else if (!status) status = 1;
  kxb_hint_data_free(&lists, &record);
  g->options = options;
  return status;
}

int glyfDataOnce(GRX* g, int32_t index, int force, const uint8_t** data, uint32_t* length, uint32_t* offset) {
  if (data) *data = nullptr;
  if (length) *length = 0;
  if (offset) *offset = 0;
  GRXGlyph* e = grxGlyph(g, index);
  if (!e) return 1;
  GRXEncodeCache::Glyph* kept = nullptr;
  if (g->encodeCache && size_t(index) < g->encodeCache->glyphs.size()) {
    kept = &g->encodeCache->glyphs[size_t(index)];
    if (kept->kept && kept->key == encodeKey(g, force)) {
      if (kept->status || !kept->encoded) {
        if (kept->status) return kept->status;
        kept = nullptr;  // taken over: the source's bytes below
      } else {
        if (data) *data = kept->bytes.data();
        if (length) *length = uint32_t(kept->bytes.size());
        return 0;
      }
    }
  }
  hint_pair_lists* lists = nullptr;
  ik_char* record = nullptr;
  bool autohinted = false;
  int status = qqHintsAlloc(g, index, force, &lists, &record, &autohinted);
  if (kept) {
    kept->kept = true;
    kept->key = encodeKey(g, force);
    kept->status = status;
    kept->encoded = false;
    kept->withheld = false;
  }
  if (status) return status;
  if (record) {
    uint8_t* bytes = nullptr;
    uint32_t n = 0;
    status = kxb_glyf_encode_hint_data(lists, record, &bytes, &n);
    if (!status && autohinted && g->variedOutlines) {
      // The autohinted glyph is taken only where its points are numbered
      // as the glyph's own, which the font's variations address.
      uint8_t* own = nullptr;
      uint32_t ownLength = 0;
      if (plainGlyfData(g, index, force, &own, &ownLength) == 0 &&
          !SfntGlyfSamePointNumbers(bytes, n, own, ownLength)) {
        std::free(bytes);
        bytes = own;
        n = ownLength;
        if (kept) kept->withheld = true;
      } else {
        std::free(own);
      }
    }
    if (!status && kept) {
      try {
        kept->bytes.assign(bytes, bytes + n);
        kept->encoded = true;
      } catch (const std::bad_alloc&) {
        kept->kept = false;
      }
    } else if (status && kept) {
      kept->status = status;
    }
    if (!status && kept && kept->encoded) {
      std::free(bytes);
      if (data) *data = kept->bytes.data();
      if (length) *length = n;
    } else if (!status) {
      setScratch(g, bytes, n);
      if (data) *data = g->scratch;
      if (length) *length = n;
    }
  } else if (GRXGlyfSource* s = grxIndexGlyfSource(g, index)) {
    const uint8_t* bytes = nullptr;
    uint32_t n = 0, at = 0;
    if (grxGlyfSourceGlyphData(s, e->key, &bytes, &n, &at)) {
      status = 1;
    } else if ((g->options & GRX_OPT_NOHINTS) && n > 0) {
      auto* copy = static_cast<uint8_t*>(std::malloc(size_t(n) + 1));
      if (!copy) {
        status = 1;
      } else {
        std::memcpy(copy, bytes, n);
        // A glyph whose instructions run past its end keeps its bytes.
        SfntStripGlyphInstructions(copy, &n);
        setScratch(g, copy, n);
        if (data) *data = g->scratch;
        if (length) *length = n;
      }
    } else {
      if (data) *data = bytes;
      if (length) *length = n;
      if (offset) *offset = at;
    }
  }
  kxb_hint_data_free(&lists, &record);
  return status;
}

// Whether a composite glyph of a glyf source draws other points now than in
// its source: a component glyph of the repository that is edited, comes
// from elsewhere, or is such a composite itself.
bool componentsChanged(GRX* g, const GRXGlyph& e, GRXGlyfSource* s, int32_t gid, int depth,
                       std::vector<uint8_t>& seen) {
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  if (depth > GRX_GLYF_MAX_DEPTH || grxGlyfSourceGlyphData(s, gid, &data, &length, nullptr) || !data ||
      length < 12 || !(data[0] & 0x80))
    return false;
  for (const uint8_t* c = SfntGetComponent(data, length, 0); c; c = SfntNextComponent(data, length, c)) {
    const uint16_t kid = SfntGetComponentGlyph(c);
    const GRXGlyph* k = grxGlyph(g, kid);
    if (!k || kid >= seen.size() || seen[kid]) continue;
    seen[kid] = 1;
    if (k->edited || k->source != e.source || k->key != kid) return true;
    if (componentsChanged(g, e, s, kid, depth + 1, seen)) return true;
  }
  return false;
}

// The glyph's data with the box of a taken-over composite brought up to
// date.
int glyfDataComposed(GRX* g, int32_t index, int force, const uint8_t** data, uint32_t* length, uint32_t* offset) {
  // A composite taken over whose components changed keeps its records; its
  // box follows the points it draws now. (Measured first: drawing replaces
  // the scratch block that the data may be in.)
  int32_t box[4];
  const bool composed = grxIndexIsComposite(g, index) && grxIndexGlyfComposedBox(g, index, box);
  const uint8_t* bytes = nullptr;
  uint32_t n = 0, at = 0;
  const int status = glyfDataOnce(g, index, force, &bytes, &n, &at);
  if (!status && composed && bytes && n >= 10 && (bytes[0] & 0x80)) {
    int32_t old[4];
    SfntGetGlyphBBox(bytes, n, &old[0], &old[1], &old[2], &old[3]);
    if (!std::equal(box, box + 4, old)) {
      auto* copy = static_cast<uint8_t*>(std::malloc(n));
      if (!copy) return 1;
      std::memcpy(copy, bytes, n);
      for (int k = 0; k < 4; ++k) SfntPutUShort(uint16_t(int16_t(box[k])), copy + 2 + 2 * k);
      setScratch(g, copy, n);
      bytes = g->scratch;
      at = 0;
    }
  }
  if (data) *data = bytes;
  if (length) *length = n;
  if (offset) *offset = at;
  return status;
}

}  // namespace

int grxIndexAutohintWithheld(GRX* g, int32_t index) {
  if (!g || !g->encodeCache || index < 0 || size_t(index) >= g->encodeCache->glyphs.size()) return 0;
  const GRXEncodeCache::Glyph& kept = g->encodeCache->glyphs[size_t(index)];
  return kept.kept && kept.key == encodeKey(g, 1) && kept.withheld ? 1 : 0;
}

int grxIndexGlyfComposedBox(GRX* g, int32_t index, int32_t box[4]) {
  GRXGlyph* e = grxGlyph(g, index);
  GRXGlyfSource* s = grxIndexGlyfSource(g, index);
  if (!e || !s || e->edited) return 0;
  // A composite refused for its nesting, or one that draws very many
  // components, keeps the box it stores: the box is measured again only
  // where drawing it costs little.
  constexpr uint32_t kMeasuredComponents = 4096;
  if (grxGlyfSourceRefusal(s, e->key) || !s->nesting ||
      s->nesting->measure(uint32_t(e->key)).components > kMeasuredComponents)
    return 0;
  std::vector<uint8_t> seen(size_t(grxGlyphCount(g)), 0);
  if (!componentsChanged(g, *e, s, e->key, 0, seen)) return 0;
  KxbPtr b;
  if (!b) return 0;
  kxb_path_begin(b.get());
  kxb_set_kind(b.get(), KXB_KIND_QQ);
  // The composite's own records from its source; every glyph below it as
  // the repository will write it.
  DrawWalk walk;
  walk.fetch = [g, s, e](int32_t k, std::vector<uint8_t>& kept, const uint8_t** data, uint32_t* length) {
    if (k == e->key) return grxGlyfSourceGlyphData(s, k, data, length, nullptr);
    const uint8_t* bytes = nullptr;
    uint32_t n = 0;
    if (int st = glyfDataOnce(g, k, 1, &bytes, &n, nullptr)) return st;
    kept.assign(bytes, bytes + n);
    *data = kept.data();
    *length = n;
    return 0;
  };
  walk.onPath.assign(size_t(std::max(grxGlyphCount(g), grxGlyfSourceGlyphCount(s))), 0);
  std::vector<int32_t> points;
  const int st = drawGlyph(e->key, b.get(), 0, walk, &points);
  kxb_path_end(b.get());
  return !st && grxGlyfPointBox(b.get(), box) ? 1 : 0;
}

bool grxGlyfPointBox(kxb* b, int32_t box[4]) {
  const int32_t n = kxb_get_point_count(b);
  if (n <= 0) return false;
  const float* x = kxb_get_x(b);
  const float* y = kxb_get_y(b);
  float x0 = x[0], x1 = x[0], y0 = y[0], y1 = y[0];
  for (int32_t k = 1; k < n; ++k) {
    x0 = std::min(x0, x[k]);
    x1 = std::max(x1, x[k]);
    y0 = std::min(y0, y[k]);
    y1 = std::max(y1, y[k]);
  }
  // Rounded as font compilers round a glyph's box.
  auto round = [](float v) { return int32_t(std::floor(double(v) + 0.5)); };
  box[0] = round(x0), box[1] = round(y0), box[2] = round(x1), box[3] = round(y1);
  return true;
}


const char* grxGlyfDataFailureText(int status) {
  switch (status) {
    case 1: return "the glyph has no outline";
    case 2: return "its side bearing cannot be set";
    case 3: return "its outline cannot be converted to quadratic contours";
    case 5: return "its hint records cannot be made";
    default: return SfntStatusText(SfntStatus(status));
  }
}

int grxIndexGlyfLength(GRX* g, int32_t index, uint32_t* offset, uint32_t* length) {
  return grxIndexGlyfData(g, index, 1, nullptr, length, offset);
}

int grxIndexGlyfHeader(GRX* g, int32_t index, SfntGlyfGlyph* glyph) {
  if (!glyph) return 1;
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  if (int st = grxIndexGlyfData(g, index, 1, &data, &length, nullptr)) return st;
  std::memset(glyph, 0, sizeof *glyph);
  if (!data || length == 0) return 0;
  return int(SfntExtIntGlyfGlyph(glyph, data, length));
}

namespace {

bool hasInstructions(GRXGlyfSource* s, int32_t gid, int depth, std::vector<uint8_t>& onPath) {
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  if (grxGlyfSourceGlyphData(s, gid, &data, &length, nullptr) || !data || length < 10) return false;
  if (!(data[0] & 0x80)) {
    uint16_t n = 0;
    SfntGetGlyphInstructions(data, length, &n);
    return n > 0;
  }
  if (depth > GRX_GLYF_MAX_DEPTH) return false;
  // A glyph is looked at once per question: one found without
  // instructions need not be walked again (fan-outs repeat glyphs).
  onPath[size_t(gid)] = 1;
  bool found = false;
  for (const uint8_t* c = SfntGetComponent(data, length, 0); c && !found; c = SfntNextComponent(data, length, c)) {
    const uint16_t child = SfntGetComponentGlyph(c);
    if (SfntComponentFlags(c) & 0x0100) found = true;
    else if (child < onPath.size() && !onPath[child]) found = hasInstructions(s, child, depth + 1, onPath);
  }
  return found;
}

}  // namespace

int grxIndexHasInstructions(GRX* g, int32_t index) {
  GRXGlyph* e = grxGlyph(g, index);
  if (!e) return 0;
  if (e->edited) {
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    if (grxIndexGlyfData(g, index, 0, &data, &length, nullptr) || !data || length < 10) return 0;
    uint16_t n = 0;
    SfntGetGlyphInstructions(data, length, &n);
    return n > 0 ? 1 : 0;
  }
  GRXGlyfSource* s = grxIndexGlyfSource(g, index);
  if (!s) return 0;
  std::vector<uint8_t> onPath(size_t(grxGlyfSourceGlyphCount(s)), 0);
  return hasInstructions(s, e->key, 0, onPath) ? 1 : 0;
}

int grxWriteGlyfLoca(GRX* g, int32_t count, const int32_t* indices, uint32_t options, uint8_t** glyf,
                     uint32_t* glyfLength, uint8_t** loca, uint32_t* locaLength, int16_t* format,
                     uint16_t* unitsPerEm) {
  if (glyf) *glyf = nullptr;
  if (glyfLength) *glyfLength = 0;
  if (loca) *loca = nullptr;
  if (locaLength) *locaLength = 0;
  if (format) *format = -1;
  if (unitsPerEm) *unitsPerEm = 0;
  if (!g || !glyf || !glyfLength || !loca || !locaLength) return 1;
  if (indices && count == 0) return 0;
  const int32_t n = indices ? count : grxGlyphCount(g);
  if (n < 0) return 1;
  g->options = options;
  // Both passes take each glyph's data from one encoding.
  GRXEncodeScope scope(g);
  auto glyphAt = [&](int32_t k) { return indices ? indices[k] : k; };
  int status = 0;
  // First pass: the lengths.
  uint64_t total = 0;
  for (int32_t k = 0; k < n && !status; ++k) {
    uint32_t length = 0;
    status = grxIndexGlyfData(g, glyphAt(k), 1, nullptr, &length, nullptr);
    if (status)
      std::printf("evaluate glyph data size : grxIndexGlyfData(pgrx,%u,...) failed with error code %d (%s)\n",
                  unsigned(glyphAt(k)), status, grxGlyfDataFailureText(status));
    total += length;
  }
  if (!status && total > 0xFFFFFFFFull) status = 2;
  uint8_t* block = nullptr;
  SfntLoca rec{};
  if (!status) {
    // Zero-padded to whole 32-bit words, which the table checksum reads.
    block = static_cast<uint8_t*>(std::calloc(size_t((total + 3) & ~uint64_t(3)) + 4, 1));
    if (!block) status = 2;
  }
  if (!status) {
    rec.offsets = static_cast<uint32_t*>(std::calloc(size_t(n) + 1, sizeof(uint32_t)));
    if (!rec.offsets) status = 3;
    rec.count = uint32_t(n) + 1;
    rec.format = (options & GRX_OPT_LONGLOCA) ? 1 : 0;
  }
  // Second pass: the bytes.
  uint64_t at = 0;
  for (int32_t k = 0; k < n && !status; ++k) {
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    status = grxIndexGlyfData(g, glyphAt(k), 1, &data, &length, nullptr);
    if (status) {
      std::printf("write 'glyf' and 'loca' : grxIndexGlyfData(pgrx,%u,...) failed with error code %d (%s)\n",
                  unsigned(glyphAt(k)), status, grxGlyfDataFailureText(status));
    } else if (at + length > total) {
      status = 2;  // the two passes must agree
    } else {
      if (length) std::memcpy(block + at, data, length);
      at += length;
      rec.offsets[k + 1] = uint32_t(at);
    }
  }
  uint8_t* locaBytes = nullptr;
  uint32_t locaSize = 0;
  if (!status) status = int(SfntIntExtLoca(&rec, &locaBytes, &locaSize));
  if (status) {
    std::free(block);
    std::free(locaBytes);
  } else {
    *glyf = block;
    *glyfLength = uint32_t(at);
    *loca = locaBytes;
    *locaLength = locaSize;
    if (format) *format = rec.format;
    if (unitsPerEm) *unitsPerEm = uint16_t(grxTargetUnitsPerEm(g));
  }
  std::free(rec.offsets);
  g->options = 0;
  return status;
}

int grxWriteGlyfTable(GRX* g, uint32_t options, uint8_t** glyf, uint32_t* glyfLength, uint8_t** loca,
                      uint32_t* locaLength, int16_t* format, uint16_t* unitsPerEm) {
  return grxWriteGlyfLoca(g, 0, nullptr, options, glyf, glyfLength, loca, locaLength, format, unitsPerEm);
}

int grxReadGlyfTable(const uint8_t* glyf, uint32_t glyfLength, const uint8_t* loca, uint32_t locaLength,
                     int16_t indexToLocFormat, uint16_t unitsPerEm, GRX** out) {
  if (!out) return 1;
  *out = nullptr;
  GRX* g = grxNew();
  if (!g) return 1;
  *out = g;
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
      e.key = i;
      e.source = &g->sources[0];
      e.fd = -1;
    }
  }
  grxUpdateSortState(g);
  return 0;
}

int grxKxbDrawGlyfDataGlyph(GRX* g, int32_t index, kxb* b) {
  GRXGlyph* e = grxGlyph(g, index);
  if (!e || !b) return 1;
  if (!e->edited) {
    GRXGlyfSource* s = grxIndexGlyfSource(g, index);
    return s ? grxGlyfSourceDraw(s, e->key, b) : 0;
  }
  // An edited glyph is drawn from its data as they would be written.
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  if (int st = grxIndexGlyfData(g, index, 0, &data, &length, nullptr)) return st;
  if (!data || length == 0) return 0;
  SfntGlyfGlyph* glyph = nullptr;
  if (SfntNewGlyfGlyph(data, length, &glyph) != SFNT_OK || !glyph) return SFNT_ERR_BAD_DATA;
  int status = 0;
  if (glyph->numberOfContours >= 0 && glyph->data)
    status = kxb_draw_glyf_simple(b, static_cast<const SfntGlyfSimple*>(glyph->data));
  SfntDeleteGlyfGlyph(&glyph);
  return status ? status : kxb_get_status(b);
}
