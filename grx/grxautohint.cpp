// The repository's autohinting decisions and parameters, Type 1 hinted
// outlines and stems, and the glyph statistics.
#include "grx/grxautohint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "fontlib/glyf.h"
#include "fontlib/glyfnesting.h"
#include "fontlib/maxpstats.h"
#include "fontlib/status.h"
#include "grx/grx.h"
#include "grx/grxcff.h"
#include "grx/grxcffwrite.h"
#include "grx/grxglyf.h"
#include "grx/grxshared.h"
#include "outline/autohint.h"
#include "outline/autohintwidths.h"
#include "outline/kxbconvert.h"
#include "outline/kxbpath.h"

// ---- decisions and parameters ------------------------------------------------------------

int grxIndexIsHinted(GRX* g, int32_t index) {
  GRXGlyph* e = grxGlyph(g, index);
  if (!e || e->edited || !e->source) return 0;
  if (int32_t(e->source->kind) != grxTargetKind(g)) return 0;
  if (grxIndexOutlineKind(g, index) != grxTargetOutlineKind(g)) return 0;
  if (grxIndexUnitsPerEm(g, index) != grxTargetUnitsPerEm(g)) return 0;
  switch (e->source->kind) {
    case GRX_SOURCE_GLYF: return grxIndexHasInstructions(g, index);
    case GRX_SOURCE_CFF:
    case GRX_SOURCE_CID: return grxCffHasStems(static_cast<GRXCff*>(e->source->data), e->key);
    default: return 0;
  }
}

namespace {

// An unedited composite that the write takes over as it stands (same kind
// and units per em, composites allowed) stays a composite: its components
// carry the hints, and the rasteriser places each on whole pixels, so that
// a stem keeps one hinted width in every glyph that uses it.
bool keptComposite(GRX* g, int32_t index, const GRXGlyph* e) {
  return !e->edited && e->source && e->source->kind == uint32_t(grxTargetKind(g)) &&
         grxIndexUnitsPerEm(g, index) == grxTargetUnitsPerEm(g) && !(g->options & GRX_OPT_NOCOMPOSITE) &&
         grxIndexIsComposite(g, index);
}

}  // namespace

int grxNeedsAutohint(GRX* g, int32_t index) {
  GRXGlyph* e = grxGlyph(g, index);
  if (!e || (g->options & GRX_OPT_NOHINTS)) return 0;
  if (e->edited && kxb_get_autohint_flag(e->edited)) return 1;
  if (keptComposite(g, index, e)) return 0;
  // The font's variations address the stored points of a glyph nobody
  // edited: it is written as it is.
  if (g->variedOutlines && !e->edited) return 0;
  return (g->options & GRX_OPT_AUTOHINT) && !grxIndexIsHinted(g, index) ? 1 : 0;
}

int32_t grxAutohintKeptOutCount(GRX* g, uint32_t options) {
  if (!g || !g->variedOutlines) return 0;
  const uint32_t before = g->options;
  g->options = options;
  int32_t count = 0;
  for (int32_t i = 0; i < grxGlyphCount(g); ++i) count += grxAutohintKeptOut(g, i);
  g->options = before;
  return count;
}

int grxAutohintKeptOut(GRX* g, int32_t index) {
  GRXGlyph* e = grxGlyph(g, index);
  if (!e || !g->variedOutlines || (g->options & GRX_OPT_NOHINTS) || grxTargetOutlineKind(g) != KXB_KIND_QQ) return 0;
  if (e->edited) return grxIndexAutohintWithheld(g, index);
  return (g->options & GRX_OPT_AUTOHINT) && !keptComposite(g, index, e) && !grxIndexIsHinted(g, index) ? 1 : 0;
}

int grxAnyAutohintFlag(GRX* g) {
  for (int32_t i = 0; i < grxGlyphCount(g); ++i)
    if (kxb* o = grxIndexEditedOutline(g, i); o && kxb_get_autohint_flag(o)) return 1;
  return 0;
}

void grxSetAutohintParameters(GRX* g, double em, uint32_t flags, double stemTolerance, double stemLength,
                              double bodySize) {
  if (!g) return;
  const double f = bodySize >= 1 ? em / bodySize : 1.0;
  g->autohint.flags = flags;
  g->autohint.stem_tolerance = float(stemTolerance * f);
  g->autohint.stem_length = float(stemLength * f);
  g->autohint.body_size = float(em);
  g->autohintWidthState = GRX::kWidthsNotFound;
}

const autohint_standard_widths* grxAutohintStandardWidths(GRX* g, int32_t* tolerance) {
  if (!g) return nullptr;
  const int32_t upm = grxTargetUnitsPerEm(g);
  // 1.5 % of the em: the upper and lower case stems of a face fall together.
  if (tolerance) *tolerance = std::max<int32_t>(1, int32_t(std::lround(upm * 0.015)));
  // A sample glyph being autohinted asks again: it gets no widths.
  if (g->autohintWidthState == GRX::kWidthsBeingFound) return nullptr;
  if (g->autohintWidthState == GRX::kWidthsFound) return &g->autohintWidths;
  g->autohintWidthState = GRX::kWidthsBeingFound;
  AutohintWidthTally tally;
  try {
    // About 400 glyphs spread over the font speak for all of them.
    // Only quadratic outlines carry the links the widths come from.
    const int32_t n = grxTargetOutlineKind(g) == KXB_KIND_QQ ? grxGlyphCount(g) : 0;
    const int32_t step = std::max<int32_t>(1, n / 400);
    for (int32_t i = 0; i < n; i += step) {
      if (!grxNeedsAutohint(g, i)) continue;
      hint_pair_lists* lists = nullptr;
      ik_char* record = nullptr;
      if (grxIndexKxbDataQqHintsAlloc(g, i, 1, &lists, &record) == 0) tally.add(record);
      grxIndexKxbDataQqHintsFree(&lists, &record);
    }
    g->autohintWidths = tally.standardWidths(tolerance ? *tolerance : 1);
  } catch (const std::bad_alloc&) {
    g->autohintWidths = autohint_standard_widths{};
  }
  g->autohintWidthState = GRX::kWidthsFound;
  return &g->autohintWidths;
}

int32_t grxAutohintControlValues(GRX* g, int16_t* values, int32_t capacity) {
  if (!g || !values) return 0;
  int32_t count = 0;
  auto put = [&](int16_t v) {
    if (count < capacity) values[count++] = v;
  };
  if (!(g->autohint.flags & AUTOHINT_IGNORE_BASELINES)) {
    int16_t zones[AUTOHINT_ZONE_COUNT];
    grxAutohintZoneValues(g, zones);
    for (int16_t z : zones) put(z);
  }
  if (const autohint_standard_widths* w = grxAutohintStandardWidths(g, nullptr)) {
    for (int32_t k = 0; k < w->count[AUTOHINT_WIDTH_Y]; ++k) put(w->values[AUTOHINT_WIDTH_Y][k]);
    for (int32_t k = 0; k < w->count[AUTOHINT_WIDTH_X]; ++k) put(w->values[AUTOHINT_WIDTH_X][k]);
  }
  return count;
}

void grxEvalAutohintingGuidelines(GRX* g, double bodySize, const int32_t gids[11], float heights[11]) {
  for (int slot = 0; slot < 11; ++slot) {
    heights[slot] = 0;
    // A slot without a key glyph in this font has no guideline until it
    // is measured from the font's own letters: never a previous font's.
    if (g && (gids[slot] < 0 || gids[slot] >= grxGlyphCount(g))) g->autohint.guidelines[slot] = 0;
    if (!g || gids[slot] < 0 || gids[slot] >= grxGlyphCount(g)) continue;
    kxb* outline = grxIndexOutline(g, gids[slot], 0);
    float height = 0;
    const int32_t n = kxb_get_point_count(outline);
    if (n > 0) {
      // Slots 0, 1 and 10 are bottoms (baseline, its overshoot, descender),
      // the others tops.
      const float* y = kxb_get_y(outline);
      const bool bottom = slot <= 1 || slot == 10;
      height = bottom ? *std::min_element(y, y + n) : *std::max_element(y, y + n);
    }
    if (bodySize > 0) height = float(height * bodySize / kxb_get_units_per_em(outline, 15000));
    grxIndexReleaseOutline(g, gids[slot], &outline);
    heights[slot] = height;
    g->autohint.guidelines[slot] = height;
  }
  static int calls = 0;
  std::printf("grxEvalAutohintingGuidelines() was called %d times.\n", ++calls);
  std::fflush(stdout);
}

bool grxLetterExtremes(GRX* g, int32_t index, GRXLetterExtremes* out) {
  if (!g || !out || index < 0 || index >= grxGlyphCount(g)) return false;
  kxb* outline = grxIndexOutline(g, index, 0);
  const int32_t n = kxb_get_point_count(outline);
  bool found = false;
  if (n > 0) {
    const float* x = kxb_get_x(outline);
    const float* y = kxb_get_y(outline);
    const int16_t* labels = kxb_get_labels(outline);
    const double f = 15000.0 / kxb_get_units_per_em(outline, 15000);
    float top = 0, bottom = 0;
    bool flatTop = false, flatBottom = false;
    // Each contour from its start label; a point is flat where an on-curve
    // neighbour of its contour lies at its height (beside it: a contour may
    // close on a repeat of its first point).
    for (int32_t first = 0; first < n;) {
      int32_t end = first + 1;
      while (end < n && labels[end] != KXB_START) ++end;
      for (int32_t i = first; i < end; ++i) {
        if (labels[i] == KXB_CONTROL) continue;
        const int32_t before = i > first ? i - 1 : end - 1, after = i + 1 < end ? i + 1 : first;
        auto flatWith = [&](int32_t k) { return k != i && labels[k] != KXB_CONTROL && y[k] == y[i] && x[k] != x[i]; };
        const bool flat = flatWith(before) || flatWith(after);
        if (!found || y[i] > top) top = y[i], flatTop = flat;
        else if (y[i] == top) flatTop |= flat;
        if (!found || y[i] < bottom) bottom = y[i], flatBottom = flat;
        else if (y[i] == bottom) flatBottom |= flat;
        found = true;
      }
      first = end;
    }
    *out = {float(top * f), float(bottom * f), flatTop, flatBottom};
  }
  grxIndexReleaseOutline(g, index, &outline);
  return found;
}

namespace {

// The most frequent of the values (each within a two-hundredth of the em
// of the first of its cluster): the middle value of the largest cluster,
// when at least `least` values share it.
bool mostFrequent(std::vector<float> values, size_t least, float* out) {
  std::sort(values.begin(), values.end());
  size_t best = 0, bestCount = 0;
  for (size_t i = 0; i < values.size();) {
    size_t j = i;
    while (j < values.size() && values[j] - values[i] <= 15000.0f / 200) ++j;
    if (j - i > bestCount) best = (i + j) / 2, bestCount = j - i;
    i = j;
  }
  if (bestCount == 0 || bestCount < least) return false;
  *out = values[best];
  return true;
}

}  // namespace

void grxMeasureAutohintGuidelines(float guidelines[11], float xHeight, float capHeight,
                                  const std::vector<GRXLetterExtremes>& letters,
                                  const std::vector<GRXLetterExtremes>& ascenders) {
  // Heights in the 15000-unit em: an overshoot lies within 3 % of the em
  // beyond its zone, an ascender or cap height more than a tenth above the
  // x height, a descender more than a twentieth below the baseline.
  constexpr float kNear = 450, kAbove = 1500, kBelow = -750;
  const size_t least = std::max<size_t>(2, letters.size() / 20);
  auto pick = [&](auto take, float* out) {
    std::vector<float> values;
    for (const GRXLetterExtremes& l : letters)
      if (const float v = take(l); !std::isnan(v)) values.push_back(v);
    return mostFrequent(values, least, out);
  };
  const float none = std::nanf("");
  auto fill = [&](int slot, bool known, float value) {
    if (guidelines[slot] == 0 && known) guidelines[slot] = value;
  };
  float v = 0;
  // x height: the font's own figure, else its letters' most frequent flat top.
  if (guidelines[4] == 0) {
    if (xHeight > 0) guidelines[4] = xHeight;
    else fill(4, pick([&](const GRXLetterExtremes& l) { return l.flatTop ? l.top : none; }, &v), v);
  }
  const float x = guidelines[4];
  if (guidelines[6] == 0) {
    if (capHeight > 0) guidelines[6] = capHeight;
    else if (x > 0)
      fill(6, pick([&](const GRXLetterExtremes& l) { return l.flatTop && l.top > x + kAbove ? l.top : none; }, &v), v);
  }
  const float cap = guidelines[6];
  // Ascender: the tallest of the lowercase ascender letters; in a font
  // without them, the most frequent top well above the x height that is
  // not the cap height.
  if (guidelines[2] == 0 && !ascenders.empty()) {
    float tallest = ascenders.front().top;
    for (const GRXLetterExtremes& l : ascenders) tallest = std::max(tallest, l.top);
    guidelines[2] = tallest;
  } else if (guidelines[2] == 0 && x > 0) {
    fill(2, pick([&](const GRXLetterExtremes& l) {
           return l.top > x + kAbove && (cap == 0 || std::fabs(l.top - cap) > kNear) ? l.top : none;
         }, &v), v);
  }
  // Round overshoots: the most frequent round top or bottom just beyond
  // its zone.
  auto overshoot = [&](int slot, float zone, bool top) {
    if (guidelines[slot] != 0 || (top && zone == 0)) return;
    fill(slot, pick([&](const GRXLetterExtremes& l) {
           if (top) return !l.flatTop && l.top > zone && l.top <= zone + kNear ? l.top : none;
           return !l.flatBottom && l.bottom < zone && l.bottom >= zone - kNear ? l.bottom : none;
         }, &v), v);
  };
  overshoot(1, 0, false);
  overshoot(5, x, true);
  overshoot(7, cap, true);
  overshoot(3, guidelines[2], true);
  if (guidelines[10] == 0)
    fill(10, pick([&](const GRXLetterExtremes& l) { return l.bottom < kBelow ? l.bottom : none; }, &v), v);
}

// ---- Type 1 hinted outlines and stems --------------------------------------------------------

namespace {

// The value of sorted nearest v when it lies within a thousandth of a unit
// (a float's last bits after scaling to another em and back), else v.
float nearestOf(const std::vector<float>& sorted, float v) {
  constexpr float kReach = 1e-3f;
  auto at = std::lower_bound(sorted.begin(), sorted.end(), v - kReach);
  float best = v, gap = kReach;
  for (; at != sorted.end() && *at <= v + kReach; ++at)
    if (std::fabs(*at - v) <= gap) {
      gap = std::fabs(*at - v);
      best = *at;
    }
  return best;
}

// The hinter sorts the contours, so the points come back in another order:
// each coordinate takes the value it had before the trip (a whole unit
// stays whole, a fraction keeps its digits); a point the hinter moved
// keeps where it went.
// The advance and bearing likewise.
void restoreCoordinates(kxb* b, const std::vector<float>& xs, const std::vector<float>& ys, double advance,
                        double lsb) {
  const int32_t n = kxb_get_point_count(b);
  float* x = kxb_get_x(b);
  float* y = kxb_get_y(b);
  if (n <= 0 || !x || !y || xs.empty()) return;
  for (int32_t i = 0; i < n; ++i) {
    x[i] = nearestOf(xs, x[i]);
    y[i] = nearestOf(ys, y[i]);
  }
  kxb_update_header(b, 0, 0);
  auto same = [](double now, double was) { return std::fabs(now - was) <= 1e-3 ? was : now; };
  kxb_set_hmetrics(b, kxb_get_char_number(b), same(kxb_get_advance_width(b), advance), same(kxb_get_lsb(b), lsb));
}

}  // namespace

int grxIndexKxbDataT1HintsAlloc(GRX* g, int32_t index, kxb** outline, t1hints** hints) {
  GRXGlyph* e = grxGlyph(g, index);
  if (outline) *outline = e ? e->edited : nullptr;
  if (hints) *hints = nullptr;
  if (!e || !outline || !hints) return 0;
  if (grxTargetOutlineKind(g) != KXB_KIND_BE || !grxNeedsAutohint(g, index)) return 0;
  int status = 0;
  t1hints* h = t1hints_alloc();
  kxb* b = nullptr;
  if (!h) status = 1;
  if (!status) {
    b = e->edited ? kxb_duplicate(e->edited) : grxIndexOutline(g, index, 1);
    std::printf(e->edited ? "single glyph or font autohinting for glyph %u, iktot = %ld\n"
                          : "font autohinting for glyph %u, iktot = %ld\n",
                unsigned(index), long(kxb_get_point_count(b)));
    if (!b) status = 2;
  }
  const int32_t upm = kxb_get_units_per_em(b, 15000);
  // The coordinates as they stand before the trip through the hinter's em,
  // each axis sorted: the trip back gives them again.
  std::vector<float> xs, ys;
  const double advance = b ? kxb_get_advance_width(b) : 0, lsb = b ? kxb_get_lsb(b) : 0;
  if (!status && kxb_get_point_count(b) > 0) {
    const int32_t n = kxb_get_point_count(b);
    xs.assign(kxb_get_x(b), kxb_get_x(b) + n);
    ys.assign(kxb_get_y(b), kxb_get_y(b) + n);
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
  }
  if (!status && kxb_convert(b, 15000, kxb_get_kind(b))) status = 3;
  if (!status) {
    static int calls = 0;
    grxPrintAutohintCall("autohint", index, ++calls, g->autohint);
    if (kxb_get_point_count(b) > 0) {
      if (autohint(kxb_get_header(b), kxb_get_contour_dir(b), *kxb_get_contour_dir_size(b), kxb_get_labels(b),
                   kxb_get_x(b), kxb_get_y(b), 15000.0f, &g->autohint, h))
        status = 4;
      if (!status) {
        std::printf("autohint(%u) : (*ppah)->hint_count = %ld\n", unsigned(index), long(h->hint_count));
        if (kxb_convert(b, upm, kxb_get_kind(b))) status = 5;
        else restoreCoordinates(b, xs, ys, advance, lsb);
      }
    }
  }
  if (status) {
    t1hints_free(&h);
    if (b != e->edited) kxb_delete(&b);
    *outline = e->edited;
    std::printf("[WARNING] grxIndexKxbDataT1HintsAlloc(pgrx,index=%u) failed with error code %d.\n", unsigned(index),
                status);
    return status;
  }
  *outline = b;
  *hints = h;
  return 0;
}

void grxIndexKxbDataT1HintsFree(GRX* g, int32_t index, kxb** outline, t1hints** hints) {
  if (hints) t1hints_free(hints);
  if (outline && *outline) {
    // An edited outline handed out stays with its glyph.
    if (grxIndexEditedOutline(g, index) == *outline) *outline = nullptr;
    else kxb_delete(outline);
  }
}

int grxIndexStems(GRX* g, int32_t index, GRXStems** stems) {
  if (!stems) return 1;
  *stems = nullptr;
  GRXGlyph* e = grxGlyph(g, index);
  if (!e) return 1;
  kxb* b = nullptr;
  t1hints* h = nullptr;
  if (grxIndexKxbDataT1HintsAlloc(g, index, &b, &h)) return 1;
  int status = 0;
  if (!b) {
    if (e->source && (e->source->kind == GRX_SOURCE_CFF || e->source->kind == GRX_SOURCE_CID)) {
      if (grxCffGlyphStems(static_cast<GRXCff*>(e->source->data), e->key, stems)) status = 7;
    }
  } else if (h) {
    status = grxStemsFromOutline(b, h, stems);
  }
  grxIndexKxbDataT1HintsFree(g, index, &b, &h);
  if (status) grxStemsDelete(stems);
  return status;
}

// ---- statistics ---------------------------------------------------------------------------

namespace {

// The box of a simple glyph's points read straight from its bytes (every
// read inside length); false for a composite or malformed data.
bool simpleGlyphPointBox(const uint8_t* data, uint32_t length, int32_t* box) {
  if (!data || length < 10) return false;
  const int16_t contours = SfntGetShort(data);
  if (contours <= 0) return false;
  uint64_t at = 10 + 2ull * uint64_t(contours);
  if (at + 2 > length) return false;
  const uint32_t points = uint32_t((data[at - 2] << 8) | data[at - 1]) + 1;
  at += 2 + ((uint32_t(data[at]) << 8) | data[at + 1]);
  // Flags with their repeats expanded; the buffers serve every glyph.
  static thread_local std::vector<uint8_t> flags;
  static thread_local std::vector<int32_t> xs, ys;
  flags.clear();
  while (flags.size() < points) {
    if (at >= length) return false;
    const uint8_t flag = data[at++];
    uint32_t repeat = 1;
    if (flag & 0x08) {
      if (at >= length) return false;
      repeat += data[at++];
    }
    for (uint32_t k = 0; k < repeat && flags.size() < points; ++k) flags.push_back(flag);
  }
  xs.resize(points);
  ys.resize(points);
  for (int axis = 0; axis < 2; ++axis) {
    const uint8_t shortBit = axis ? 0x04 : 0x02, sameBit = axis ? 0x20 : 0x10;
    std::vector<int32_t>& v = axis ? ys : xs;
    int32_t value = 0;
    for (uint32_t k = 0; k < points; ++k) {
      if (flags[k] & shortBit) {
        if (at >= length) return false;
        value += (flags[k] & sameBit) ? int32_t(data[at]) : -int32_t(data[at]);
        at += 1;
      } else if (!(flags[k] & sameBit)) {
        if (at + 2 > length) return false;
        value += int16_t((data[at] << 8) | data[at + 1]);
        at += 2;
      }
      v[k] = value;
    }
  }
  box[0] = *std::min_element(xs.begin(), xs.end());
  box[1] = *std::min_element(ys.begin(), ys.end());
  box[2] = *std::max_element(xs.begin(), xs.end());
  box[3] = *std::max_element(ys.begin(), ys.end());
  return true;
}

// written: the glyph's data as they will be written. Only data taken over
// from a glyf source as they stand are measured there again; data encoded
// anew (edited, scaled from other units, converted) carry a fresh box.
void pointBox(GRX* g, int32_t index, const uint8_t* written, int32_t* box) {
  GRXGlyph* e = grxGlyph(g, index);
  GRXGlyfSource* s = grxIndexGlyfSource(g, index);
  const uintptr_t at = reinterpret_cast<uintptr_t>(written), from = reinterpret_cast<uintptr_t>(s ? s->glyf : nullptr);
  if (!e || !s || !s->glyf || at < from || at >= from + s->glyfLength) return;
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  if (!grxGlyfSourceGlyphData(s, e->key, &data, &length, nullptr) && simpleGlyphPointBox(data, length, box)) return;
  // One buffer serves every glyph: a new one per glyph costs more in
  // zero-filled arrays than the drawing itself.
  static thread_local KxbPtr work;
  kxb* b = work.get();
  if (!b) return;
  kxb_clear(b);
  kxb_path_begin(b);
  kxb_set_kind(b, KXB_KIND_QQ);
  const int st = grxGlyfSourceDraw(s, e->key, b);
  kxb_path_end(b);
  if (!st) grxGlyfPointBox(b, box);
}

// The component lists of a repository's glyf glyphs, read once per walk
// (an edited glyph's data are encoded for it).
std::vector<int32_t> componentsOf(GRX* g, int32_t index) {
  std::vector<int32_t> kids;
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  if (grxIndexGlyfData(g, index, 1, &data, &length, nullptr) || !data || length < 12 || SfntGetShort(data) >= 0)
    return kids;
  for (const uint8_t* c = SfntGetComponent(data, length, 0); c; c = SfntNextComponent(data, length, c))
    kids.push_back(SfntGetComponentGlyph(c));
  return kids;
}

// The nesting of the repository's glyphs as they would be written: a
// glyph over the composite bounds is left out of the statistics.
SfntGlyfNesting repositoryNesting(GRX* g) {
  return SfntGlyfNesting(uint32_t(std::max(grxGlyphCount(g), 0)),
                         [g](uint32_t index, const uint8_t** data, uint32_t* length) {
                           grxIndexGlyfData(g, int32_t(index), 1, data, length, nullptr);
                         });
}

// Points, contours, composites and levels of each glyph with its
// components, computed once per glyph in a walk over all glyphs. Glyphs
// within the composite bounds are walked at most 16 levels deep, so the
// recursion stays short; a component that refers back to a glyph on the
// way down is left out, as a draw leaves it out.
class GlyfTotals {
 public:
  struct Totals {
    // components: direct ones walked; expanded: all drawn, nested ones too.
    int32_t contours = 0, points = 0, composites = 0, levels = 0, components = 0, expanded = 0;
  };
  explicit GlyfTotals(GRX* repository) : g(repository), memo(size_t(std::max(grxGlyphCount(g), 0))) {}

  const Totals& of(int32_t index, int depth = 0) {
    Entry& e = memo[size_t(index)];
    if (e.state == kDone) return e.totals;
    e.state = kOpen;
    Totals t;
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    if (!grxIndexGlyfData(g, index, 1, &data, &length, nullptr) && data && length >= 12) {
      if (SfntGetShort(data) >= 0) {
        t.contours = SfntGetShort(data);
        t.points = int32_t(SfntGetPointCount(data, length));
      } else {
        t.composites = 1;
        // The data go with the next call of grxIndexGlyfData.
        const std::vector<int32_t> kids = componentsOf(g, index);
        int32_t deepest = 0;
        for (int32_t kid : kids) {
          if (kid >= int32_t(memo.size()) || memo[size_t(kid)].state == kOpen || depth + 1 > GRX_GLYF_MAX_DEPTH)
            continue;
          const Totals& k = of(kid, depth + 1);
          t.contours = saturated(int64_t(t.contours) + k.contours);
          t.points = saturated(int64_t(t.points) + k.points);
          t.composites = saturated(int64_t(t.composites) + k.composites);
          deepest = std::max(deepest, k.levels);
          ++t.components;
          t.expanded = saturated(int64_t(t.expanded) + 1 + k.expanded);
        }
        t.levels = deepest + 1;
      }
    }
    e.totals = t;
    e.state = kDone;
    return e.totals;
  }

 private:
  static constexpr uint8_t kOpen = 1, kDone = 2;
  struct Entry {
    Totals totals;
    uint8_t state = 0;
  };
  static int32_t saturated(int64_t v) { return int32_t(std::min<int64_t>(v, INT32_MAX)); }
  GRX* g;
  std::vector<Entry> memo;
};

// The glyph's own box and instruction count: a stored box may be stale, so
// an unedited glyph's box is measured from its points (its components' for
// a composite), rounded, as font compilers do.
// Composites are drawn for their box within a budget of components per
// walk over all glyphs; past it (only fonts built to fan out get there) a
// composite keeps the box it stores.
constexpr int64_t kBoxDrawBudget = int64_t(1) << 20;

void topOfGlyph(GRX* g, int32_t index, int32_t components, int64_t* drawBudget, int32_t* box, int32_t* instructions) {
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  if (grxIndexGlyfData(g, index, 1, &data, &length, nullptr) || !data || length < 12) return;
  SfntGetGlyphBBox(data, length, &box[0], &box[1], &box[2], &box[3]);
  uint16_t n = 0;
  SfntGetGlyphInstructions(data, length, &n);
  if (instructions) *instructions += n;
  if (components > *drawBudget) return;
  *drawBudget -= components;
  pointBox(g, index, data, box);
}

int glyfStatistics(GRX* g, GlyfTotals& totals, int64_t* drawBudget, int32_t index, int32_t* contours, int32_t* points,
                   int32_t* instructions, int32_t* components, int32_t* composites, int32_t* levels, int32_t* xMin,
                   int32_t* yMin, int32_t* xMax, int32_t* yMax) {
  if (grxGlyphCount(g) == 0 || !grxGlyph(g, index)) return SFNT_ERR_BAD_DATA;
  int32_t box[4] = {0, 0, 0, 0};
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  if (int st = grxIndexGlyfData(g, index, 1, &data, &length, nullptr)) return st;
  if (length > 0 && length < 12) return SFNT_ERR_BAD_DATA;
  if (data && length) {
    const GlyfTotals::Totals& t = totals.of(index);
    topOfGlyph(g, index, t.expanded, drawBudget, box, instructions);
    if (contours) *contours += t.contours;
    if (points) *points += t.points;
    if (composites) *composites += t.composites;
    if (components && t.composites) *components = t.components;
    if (levels) *levels = t.levels;
  }
  if (xMin) *xMin = box[0];
  if (yMin) *yMin = box[1];
  if (xMax) *xMax = box[2];
  if (yMax) *yMax = box[3];
  return 0;
}

}  // namespace

int grxIndexGlyfStatistics(GRX* g, int32_t index, uint8_t*, int32_t* contours, int32_t* points,
                           int32_t* instructions, int32_t* components, int32_t* composites, int32_t* xMin,
                           int32_t* yMin, int32_t* xMax, int32_t* yMax) {
  if (grxGlyphCount(g) == 0 || !grxGlyph(g, index)) return SFNT_ERR_BAD_DATA;
  GRXEncodeScope scope(g);
  SfntGlyfNesting nesting = repositoryNesting(g);
  if (SfntGlyfNestingRefusal(nesting.measure(uint32_t(index)), false)) return SFNT_ERR_BAD_DATA;
  GlyfTotals totals(g);
  int64_t drawBudget = kBoxDrawBudget;
  return glyfStatistics(g, totals, &drawBudget, index, contours, points, instructions, components, composites, nullptr, xMin, yMin,
                        xMax, yMax);
}

int grxIndexOutlineStatistics(GRX* g, int32_t index, int32_t* contours, int32_t* points, int32_t* xMin,
                              int32_t* yMin, int32_t* xMax, int32_t* yMax) {
  if (!grxGlyph(g, index)) return 1;
  if (xMin || yMin || xMax || yMax)
    grxIndexGlyphInfo(g, index, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, xMin, yMin, xMax, yMax);
  if (contours || points) {
    kxb* b = grxIndexOutline(g, index, 1);
    if (contours) *contours = kxb_contour_count(b);
    if (points) *points = kxb_get_point_count(b);
    grxIndexReleaseOutline(g, index, &b);
  }
  return 0;
}

int grxIndexUsesGlyph(GRX* g, int32_t a, int32_t b) {
  const int32_t n = grxGlyphCount(g);
  if (grxTargetKind(g) != GRX_SOURCE_GLYF || a < 0 || b < 0 || a >= n || b >= n) return 0;
  // Every glyph below a, each looked at once; a glyph is its own component
  // only through a reference back to it.
  GRXEncodeScope scope(g);
  std::vector<uint8_t> seen(size_t(n), 0);
  std::vector<int32_t> todo = componentsOf(g, a);
  while (!todo.empty()) {
    const int32_t kid = todo.back();
    todo.pop_back();
    if (kid < 0 || kid >= n || seen[size_t(kid)]) continue;
    if (kid == b) return 1;
    seen[size_t(kid)] = 1;
    const std::vector<int32_t> below = componentsOf(g, kid);
    todo.insert(todo.end(), below.begin(), below.end());
  }
  return 0;
}

int grxStatistics(GRX* g, uint32_t options, int32_t* values, int32_t* gids) {
  if (!values || !gids) return 1;
  MaxpStatisticsInit(values, gids);
  const int32_t n = grxGlyphCount(g);
  if (n == 0) return 0;
  g->options = options;
  const int32_t kind = grxTargetKind(g);
  // Each glyph's data are read (an edited one encoded) once for the walk.
  GRXEncodeScope scope(g);
  std::unique_ptr<SfntGlyfNesting> nesting;
  std::unique_ptr<GlyfTotals> totals;
  try {
    if (kind == GRX_SOURCE_GLYF) {
      nesting = std::make_unique<SfntGlyfNesting>(repositoryNesting(g));
      totals = std::make_unique<GlyfTotals>(g);
    }
  } catch (const std::bad_alloc&) {
    g->options = 0;
    return 1;
  }
  int32_t refused = 0, firstRefused = -1;
  int64_t drawBudget = kBoxDrawBudget;
  for (int32_t i = 0; i < n; ++i) {
    int32_t contours = 0, points = 0, instructions = 0, components = 0, composites = 0, levels = 0;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (kind == GRX_SOURCE_GLYF) {
      if (SfntGlyfNestingRefusal(nesting->measure(uint32_t(i)), false)) {
        if (refused++ == 0) firstRefused = i;
      } else {
        glyfStatistics(g, *totals, &drawBudget, i, &contours, &points, &instructions, &components, &composites, &levels, &x0, &y0,
                       &x1, &y1);
      }
    } else if (kind == GRX_SOURCE_CFF || kind == GRX_SOURCE_CID)
      grxIndexOutlineStatistics(g, i, &contours, &points, &x0, &y0, &x1, &y1);
    if (composites > 0) {
      MaxpStatisticsMax(values, gids, MAXPSTAT_MAX_COMPOSITE_POINTS, points, i);
      MaxpStatisticsMax(values, gids, MAXPSTAT_MAX_COMPOSITE_CONTOURS, contours, i);
      MaxpStatisticsMax(values, gids, MAXPSTAT_MAX_COMPONENTS, components, i);
      // The depth of nesting, not the number of composites met on the way:
      // two composites side by side below a third are two levels.
      MaxpStatisticsMax(values, gids, MAXPSTAT_MAX_COMPONENT_RECURSION, levels, i);
    } else {
      MaxpStatisticsMax(values, gids, MAXPSTAT_MAX_POINTS, points, i);
      MaxpStatisticsMax(values, gids, MAXPSTAT_MAX_CONTOURS, contours, i);
    }
    MaxpStatisticsMax(values, gids, MAXPSTAT_MAX_SIZE_OF_INSTRUCTIONS, instructions, i);
    const GRXGlyph& e = g->glyphs[i];
    MaxpStatisticsMax(values, gids, MAXPSTAT_ADVANCE_WIDTH_MAX, e.advanceWidth, i);
    MaxpStatisticsMax(values, gids, MAXPSTAT_ADVANCE_HEIGHT_MAX, e.advanceHeight, i);
    // A glyph without outline has an advance but no box, bearing or extent.
    if (contours == 0 && points == 0) continue;
    MaxpStatisticsMin(values, gids, MAXPSTAT_X_MIN, x0, i);
    MaxpStatisticsMin(values, gids, MAXPSTAT_Y_MIN, y0, i);
    MaxpStatisticsMax(values, gids, MAXPSTAT_X_MAX, x1, i);
    MaxpStatisticsMax(values, gids, MAXPSTAT_Y_MAX, y1, i);
    MaxpStatisticsMin(values, gids, MAXPSTAT_MIN_LEFT_SIDE_BEARING, e.lsb, i);
    MaxpStatisticsMin(values, gids, MAXPSTAT_MIN_RIGHT_SIDE_BEARING, e.advanceWidth + x0 - e.lsb - x1, i);
    MaxpStatisticsMax(values, gids, MAXPSTAT_X_MAX_EXTENT, e.lsb + x1 - x0, i);
    MaxpStatisticsMin(values, gids, MAXPSTAT_MIN_TOP_SIDE_BEARING, e.tsb, i);
    MaxpStatisticsMin(values, gids, MAXPSTAT_MIN_BOTTOM_SIDE_BEARING, e.advanceHeight + y0 - e.tsb - y1, i);
    MaxpStatisticsMax(values, gids, MAXPSTAT_Y_MAX_EXTENT, e.tsb + y1 - y0, i);
  }
  if (refused)
    std::printf("[WARNING] %d glyph(s) from glyph %d on nest their components deeper than %d levels or draw more "
                "than %d components: left out of the statistics.\n",
                int(refused), int(firstRefused), GRX_GLYF_MAX_DEPTH, GRX_GLYF_MAX_COMPONENTS);
  g->options = 0;
  return 0;
}

void grxPrintAutohintCall(const char* routine, int32_t index, int calls, const autohint_params& p) {
  std::printf("%s(%u) was called %d times.\n", routine, unsigned(index), calls);
  std::printf("flags = 0x%08x, stemtol = %g, stemlen = %g, bodysize = %g\nguidelines: ", p.flags,
              double(p.stem_tolerance), double(p.stem_length), double(p.body_size));
  for (float v : p.guidelines) std::printf("%g ", double(v));
  std::printf("\n");
}
