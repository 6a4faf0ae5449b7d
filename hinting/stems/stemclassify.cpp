// Extremum and segment classification of the stem recogniser.
#include "hinting/stems/stemclassify.h"

#include <cmath>

#include "hinting/stems/stemgeometry.h"

namespace {

// The point b at walk position i of a contour first..last, with its
// neighbours a and n; the closing point stands for the first point.
struct Walk {
  int32_t a, b, n;
};
Walk walkAt(int32_t i, int32_t first, int32_t last) {
  if (i == first) return {last - 1, last, first + 1};
  if (i == first + 1) return {last, first + 1, first + 2};
  return {i - 1, i, i + 1};
}

// The first point takes the closing point's flags (without its type).
void syncStartFlags(stem_points& p, int32_t first, int32_t last) {
  p.flags[first] = (p.flags[last] & ~uint32_t(STEM_PT_TYPE_BITS)) | STEM_PT_START;
}

uint32_t sideBits(uint32_t flags, double dx1, double dy1, double dx2, double dy2, double s) {
  // Per extremum kind: the coordinate that turns (u), the one that runs on
  // (v, times s), the signs of the counter-clockwise case, and its bits.
  struct Rule {
    uint32_t kind;
    bool alongX;  // u is x
    int su1, sv1, su2, sv2;
    uint32_t ccw, other;
  };
  static const Rule rules[4] = {
      {STEM_PT_X_EXTREMUM_A, true, -1, -1, +1, -1, STEM_PT_X_SIDE_B, STEM_PT_X_SIDE_A},
      {STEM_PT_Y_EXTREMUM_B, false, +1, -1, -1, -1, STEM_PT_Y_SIDE_B, STEM_PT_Y_SIDE_A},
      {STEM_PT_X_EXTREMUM_B, true, +1, +1, -1, +1, STEM_PT_X_SIDE_A, STEM_PT_X_SIDE_B},
      {STEM_PT_Y_EXTREMUM_A, false, -1, +1, +1, +1, STEM_PT_Y_SIDE_A, STEM_PT_Y_SIDE_B},
  };
  auto sign = [](double v, int want) { return want > 0 ? v > 0 : v < 0; };
  for (const Rule& r : rules) {
    if (!(flags & r.kind)) continue;
    const double u1 = r.alongX ? dx1 : dy1, u2 = r.alongX ? dx2 : dy2;
    const double v1 = s * (r.alongX ? dy1 : dx1), v2 = s * (r.alongX ? dy2 : dx2);
    if (sign(u1, r.su1) && sign(v1, r.sv1) && sign(u2, r.su2) && sign(v2, r.sv2))
      return STEM_PT_SIDE_B | r.ccw;
    uint32_t bits = r.other;
    if (sign(u1, r.su1) && sign(v1, -r.sv1) && sign(u2, r.su2) && sign(v2, -r.sv2)) bits |= STEM_PT_SIDE_A;
    return bits;
  }
  return 0;
}

// A corner between a curve and a straight piece where the contour turns
// back in x (y), the curve arriving or leaving steeply (its step at least
// twice as long in y as in x; for y the other way round) and the straight
// piece level or running on the way the curve runs: the end of a bowl's
// side, an extremum of its own. A level piece counts as running on the
// curve's way for the side bits.
void cornerExtremum(stem_points& p, const Walk& w, double s, stem_group_counts* counts) {
  const bool curveBefore = p.flags[w.a] & STEM_PT_CURVE, curveAfter = p.flags[w.n] & STEM_PT_CURVE;
  if (curveBefore == curveAfter) return;
  double d1[2] = {p.x[w.b] - p.x[w.a], p.y[w.b] - p.y[w.a]};
  double d2[2] = {p.x[w.n] - p.x[w.b], p.y[w.n] - p.y[w.b]};
  // u turns back, v runs on.
  const int u = d1[0] * d2[0] < 0 ? 0 : d1[1] * d2[1] < 0 ? 1 : -1;
  if (u < 0) return;
  const int v = 1 - u;
  const double* curve = curveBefore ? d1 : d2;
  if (!(std::fabs(curve[v]) >= 2 * std::fabs(curve[u]))) return;
  if (curveBefore && d2[v] == 0) d2[v] = d1[v] * 1e-6;
  if (curveAfter && d1[v] == 0) d1[v] = d2[v] * 1e-6;
  if (!(d1[v] * d2[v] > 0)) return;
  const double dx1 = d1[0], dy1 = d1[1], dx2 = d2[0], dy2 = d2[1];
  const bool rising = (dx1 > 0 && dy1 > 0) || (dx2 < 0 && dy2 < 0);
  if (u == 0) {
    ++counts->x_extrema;
    p.flags[w.b] |= rising ? STEM_PT_X_EXTREMUM_B : STEM_PT_X_EXTREMUM_A;
  } else {
    ++counts->y_extrema;
    p.flags[w.b] |= rising ? STEM_PT_Y_EXTREMUM_B : STEM_PT_Y_EXTREMUM_A;
  }
  p.flags[w.b] |= sideBits(p.flags[w.b], dx1, dy1, dx2, dy2, s);
}

}  // namespace

int stem_contour_sign(int16_t f) {
  return ((f & 0x4) && (f & 0x1)) || ((f & 0x8) && (f & 0x2)) ? 1 : -1;
}

void stem_classify_extrema(stem_glyph* g, const stem_params* params, stem_group_counts* counts) {
  const bool corners = params && (params->flags & STEM_PARAM_CORNER_EXTREMA);
  stem_points& p = g->points;
  bool inRun = false;
  for (int32_t c = 0; c < g->contour_count; ++c) {
    int32_t range[2];
    stem_contour_range(g->contour_last_point, c, range);
    const int32_t first = range[0], last = range[1];
    if (last <= first) continue;
    const double s = stem_contour_sign(g->contour_flags[c]);
    for (int32_t i = first; i < last; ++i) {
      const Walk w = walkAt(i, first, last);
      if (!(p.flags[w.b] & STEM_PT_CURVE)) {
        inRun = false;
        if (corners && (p.flags[w.b] & STEM_PT_CORNER)) cornerExtremum(p, w, s, counts);
        continue;
      }
      if (!inRun) {
        ++counts->curve_runs;
        inRun = true;
      }
      const double dx1 = p.x[w.b] - p.x[w.a], dy1 = p.y[w.b] - p.y[w.a];
      const double dx2 = p.x[w.n] - p.x[w.b], dy2 = p.y[w.n] - p.y[w.b];
      const bool rising = (dx1 > 0 && dy1 > 0) || (dx2 < 0 && dy2 < 0);
      uint32_t kind = 0;
      if (dx1 * dx2 < 0 && dy1 * dy2 > 0) {
        ++counts->x_extrema;
        kind = rising ? STEM_PT_X_EXTREMUM_B : STEM_PT_X_EXTREMUM_A;
      } else if (dy1 * dy2 < 0 && dx1 * dx2 > 0) {
        ++counts->y_extrema;
        kind = rising ? STEM_PT_Y_EXTREMUM_B : STEM_PT_Y_EXTREMUM_A;
      } else {
        continue;
      }
      p.flags[w.b] |= kind;
      p.flags[w.b] |= sideBits(p.flags[w.b], dx1, dy1, dx2, dy2, s);
    }
    syncStartFlags(p, first, last);
  }
}

void stem_classify_segments(stem_glyph* g, stem_group_counts* counts, const stem_params* params) {
  stem_points& p = g->points;
  const double t = params->tolerance;
  for (int32_t c = 0; c < g->contour_count; ++c) {
    int32_t range[2];
    stem_contour_range(g->contour_last_point, c, range);
    const int32_t first = range[0], last = range[1];
    if (last <= first) continue;
    for (int32_t i = first; i < last; ++i) {
      const int32_t a = i == first ? last : i, b = i == first ? first + 1 : i + 1;
      if ((p.flags[a] | p.flags[b]) & STEM_PT_CURVE) continue;
      uint32_t bit;
      if (std::fabs(p.x[a] - p.x[b]) <= t) {
        bit = STEM_PT_VERTICAL;
        ++counts->vertical_segments;
      } else if (std::fabs(p.y[a] - p.y[b]) <= t) {
        bit = STEM_PT_HORIZONTAL;
        ++counts->horizontal_segments;
      } else {
        bit = STEM_PT_DIAGONAL;
        ++counts->diagonal_segments;
      }
      p.flags[a] |= bit;
      p.flags[b] |= bit;
    }
    syncStartFlags(p, first, last);
  }
}
