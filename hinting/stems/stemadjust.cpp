// Serif regularisation and moves, coordinate remapping and interpolation
// between anchors.
#include "hinting/stems/stemadjust.h"

#include <cmath>

#include "hinting/stems/stemcandidates.h"
#include "hinting/stems/stemgeometry.h"

namespace {

// The contour's cycle: points first + 1 .. last; first names last.
struct RunCycle {
  int32_t first, last;
  int32_t n() const { return last - first; }
  // Moves one place round the cycle for d of 1 or -1. The first point is read as the last before
  // stepping, so it is not returned: with points 0 to 4, step(4, 1) and step(0, 1) both give 1,
  // and step(1, -1) gives 4.
  int32_t step(int32_t i, int d) const {
    i = (i <= first ? last : i) + d;
    if (i > last) return first + 1;
    if (i <= first) return last;
    return i;
  }
};

bool has(const stem_points* p, int32_t i, uint32_t bits) { return (p->flags[i] & bits) != 0; }

// Serifs of a contour in scan order: f(root, tip, d) until it fails.
template <class F>
int16_t forSerifs(const stem_points* p, const int32_t r[2], F&& f) {
  int32_t from = r[0] + 1, to = r[1];
  if (r[1] - r[0] < 1) return STEM_OK;
  // When the closing point is a root whose serif runs on past the seam, the scan enters at its
  // twin r[0] and stops before r[1]. Root and tip then come up one after the other, and the shared
  // point is not met twice.
  if (has(p, r[1], STEM_PT_SERIF_ROOT) && has(p, r[0] + 1, STEM_PT_IN_SERIF)) from = r[0], to = r[1] - 1;
  int32_t pending = -1;
  bool pendingRoot = false;
  for (int32_t i = from; i <= to; ++i) {
    const bool root = has(p, i, STEM_PT_SERIF_ROOT), tip = has(p, i, STEM_PT_SERIF_TIP);
    if (!root && !tip) continue;
    if (pending < 0) {
      pending = i;
      pendingRoot = root;
      continue;
    }
    // Ends pair up as root and tip in either order. Two of one kind in a row mean the pairing is
    // lost, so the contour is given up; a single end left over after the scan is ignored.
    if (root == pendingRoot) return STEM_TWO_SERIF_ENDS;
    const int32_t q = root ? i : pending, t = root ? pending : i;
    pending = -1;
    if (const int16_t s = f(q, t, t < q ? -1 : 1)) return s;
  }
  return STEM_OK;
}

// Moves point i in x, its contour-start twin with it.
void moveX(stem_points* p, const int32_t r[2], int32_t i, double dx) {
  p->x[i] += dx;
  if (i == r[1]) p->x[r[0]] = p->x[i];
  else if (i == r[0]) p->x[r[1]] = p->x[i];
}

}  // namespace

// Moves the tip by the excess towards the root: with root x 100, tip x 160 and excess 10, dd is
// -10 and the tip lands on 150. The run is walked from b in direction d, and y stays as it is.
void stem_shift_serif(stem_points* p, const int32_t r[2], int32_t tip, int32_t b, int d, double excess, int32_t root) {
  const RunCycle cy{r[0], r[1]};
  const double dd = p->x[tip] > p->x[root] ? -excess : excess;
  const double xb = p->x[b], span = std::fabs(xb - p->x[tip]);
  int32_t f = b;
  for (int32_t steps = 0; f != tip && has(p, f, STEM_PT_CURVE) && steps < cy.n(); ++steps) {
    // Curve points take a share of the shift by their x distance from b, so the curve stretches
    // evenly. With b at 100, the tip at 160 and dd -10, a point at 130 moves by -5.
    if (span != 0) moveX(p, r, f, dd * std::fabs(xb - p->x[f]) / span);
    f = cy.step(f, d);
  }
  // A tangent point reached here keeps its place; the full shift begins with the point after it.
  if (f != tip && has(p, f, STEM_PT_TANGENT)) f = cy.step(f, d);
  for (int32_t steps = 0; steps < cy.n(); ++steps) {
    moveX(p, r, f, dd);
    // The cycle steps onto the last point, not the first, so a tip named by its twin must also end
    // the walk.
    if (f == tip || (f == r[0] && tip == r[1]) || (f == r[1] && tip == r[0])) break;
    f = cy.step(f, d);
  }
}

int16_t stem_regularise_serif(stem_glyph* g, const int32_t r[2], const stem_params* params, int d,
                              const stem_snap_table* widths, int32_t tip, int32_t root, double length,
                              stem_value_list* values) {
  const RunCycle cy{r[0], r[1]};
  stem_points* p = &g->points;
  int32_t b = cy.step(root, d);
  // If the root is followed by a curve point, the shift starts two points further on.
  if (has(p, b, STEM_PT_CURVE)) b = cy.step(cy.step(b, d), d);
  int32_t n = 0;
  // The status can be ignored because n is set whether or not a table width matches. Without a
  // match and at scale 1, length 63 with unit 20 gives n 3, a standard of 60 and an excess of 3.
  stem_width_units(widths, length, params->x_unit, &n, params->flags, 1);
  const double standard = n * params->x_unit;
  if (params->flags & 0x1000)
    if (const int16_t s = stem_value_push(values, standard, g->glyph_tag)) return s;
  // Comes after the push, so a list that cannot grow leaves this serif unmoved.
  stem_shift_serif(p, r, tip, b, d, length - standard, root);
  return STEM_OK;
}

int16_t stem_regularise_serifs(stem_glyph* g, const stem_params* params, stem_value_list* values,
                               const stem_snap_table* widths) {
  stem_points* p = &g->points;
  for (int32_t c = 0; c < g->contour_count; ++c) {
    int32_t r[2];
    stem_contour_range(g->contour_last_point, c, r);
    const RunCycle cy{r[0], r[1]};
    const int16_t s = forSerifs(p, r, [&](int32_t q, int32_t t, int d) -> int16_t {
      // The serif's length is the x extent of the whole walk from root to tip, so a bulge beyond
      // either end counts too.
      double lo = p->x[q], hi = p->x[q];
      for (int32_t v = q, steps = 0; v != t && steps < cy.n(); ++steps) {
        v = cy.step(v, d);
        lo = std::fmin(lo, p->x[v]);
        hi = std::fmax(hi, p->x[v]);
      }
      return stem_regularise_serif(g, r, params, d, widths, t, q, hi - lo, values);
    });
    if (s) return s;
  }
  return STEM_OK;
}

// Works in two modes that are meant to follow each other. Without y, the points after start get
// their old x plus dx; with y, start is included, dx is added to the x target already there, and y
// is set from the old y.
void stem_shift_run(const stem_points* p, stem_targets* t, int32_t tip, const int32_t r[2], int d, double dx,
                    double dy, int32_t start, bool withY) {
  const RunCycle cy{r[0], r[1]};
  int32_t g = withY ? start : cy.step(start, d);
  // With start already at the tip, stepping on first would pass it and shift the rest of the
  // contour.
  if (!withY && start == tip) return;
  for (int32_t steps = 0; steps <= cy.n(); ++steps) {
    t->x[g] = (withY ? t->x[g] : p->x[g]) + dx;
    if (withY) t->y[g] = p->y[g] + dy;
    const int32_t twin = g == r[1] ? r[0] : g == r[0] ? r[1] : -1;
    if (twin >= 0) {
      t->x[twin] = t->x[g];
      if (withY) t->y[twin] = t->y[g];
    }
    if (g == tip || twin == tip) break;
    g = cy.step(g, d);
  }
}

int16_t stem_move_serifs(stem_glyph* g, stem_targets* t, int32_t from, int32_t to, const stem_params* params) {
  const stem_points* p = &g->points;
  for (int32_t c = std::max(from, 0); c <= to && c < g->contour_count; ++c) {
    int32_t r[2];
    stem_contour_range(g->contour_last_point, c, r);
    const RunCycle cy{r[0], r[1]};
    const int16_t s = forSerifs(p, r, [&](int32_t R, int32_t T, int d) -> int16_t {
      // The neighbour on the far side of the root from the serif gives the direction of the stem's
      // side.
      const int32_t e = cy.step(R, -d);
      double len, ux, uy;
      stem_unit_direction(p->x[R], p->y[R], p->x[e], p->y[e], &len, &ux, &uy);
      stem_shift_run(p, t, T, r, d, t->x[R] - p->x[R], 0, R, false);
      // The tip's link holds a zone as 65535 minus its index, so 65533 means zone 2. Other links
      // fall outside the zone list and give no y shift.
      const int32_t z = 65535 - p->link[T];
      // A tip without a zone link, or a stem side without rise, moves
      // only with its root.
      const double dz = z >= 0 && z < params->zones.count
                            ? params->zones.entries[z].target - params->zones.entries[z].value
                            : 0;
      // Slides the root along the stem's side to its new height, so the side keeps its slope. If
      // the root must rise by 5 and ux / uy is 0.2, x changes by 1.
      const double f = uy != 0 ? stem_pass_through((p->y[R] + dz - t->y[R]) * ux / uy) : 0;
      stem_shift_run(p, t, T, r, d, f, dz, R, true);
      return STEM_OK;
    });
    if (s) return s;
    // Written back only after all serifs of the contour, since the shifts above read the old
    // coordinates. Every point is copied, so the targets must be filled for the whole contour
    // beforehand.
    for (int32_t k = r[0]; k <= r[1]; ++k) {
      g->points.x[k] = t->x[k];
      g->points.y[k] = t->y[k];
    }
  }
  return STEM_OK;
}

// ---- Remapping and interpolation ----

void stem_remap_coordinates(const double* old, const double* other, const stem_edge_table* table, double* out,
                            int32_t from, int32_t to) {
  const int32_t m = table->count;
  auto E = [&](int32_t j, int f) { return table->entries[9 * size_t(j) + size_t(f)]; };
  for (int32_t i = from; i <= to; ++i) {
    const double v = old[i];
    if (m <= 0) {
      out[i] = v;
      continue;
    }
    // Outside the table a value moves with the nearest end edge; between edges it is interpolated.
    // With edges 0 to 0 and 100 to 110, 50 becomes 55 and 120 becomes 130.
    if (v < E(0, 0)) {
      out[i] = v - E(0, 0) + E(0, 1);
    } else if (v >= E(m - 1, 0)) {
      out[i] = v - E(m - 1, 0) + E(m - 1, 1);
    } else {
      for (int32_t j = 1; j < m; ++j)
        if (E(j - 1, 0) <= v && v < E(j, 0)) {
          out[i] = E(j - 1, 1) + stem_pass_through((v - E(j - 1, 0)) * (E(j, 1) - E(j - 1, 1))) / (E(j, 0) - E(j - 1, 0));
          break;
        }
    }
    // A point lying on an edge and matching one of its two end points takes that edge's new value
    // exactly. This separates edges that share an old coordinate but move differently; the first
    // match wins.
    for (int32_t j = 0; j < m; ++j)
      if (v == E(j, 0) && (other[i] == E(j, 6) || other[i] == E(j, 7))) {
        out[i] = E(j, 1);
        break;
      }
  }
}

// A contour with any point off a curve passes. An all-curve contour fails if two neighbours share
// an x or y, or if fewer than four points carry a bit of 0x78.
int16_t stem_curve_contour_check(const stem_glyph* g, const int32_t r[2]) {
  const stem_points* p = &g->points;
  for (int32_t k = r[0] + 1; k <= r[1]; ++k)
    if (!has(p, k, STEM_PT_CURVE)) return STEM_OK;
  for (int32_t k = r[0]; k < r[1]; ++k)
    if (p->x[k] == p->x[k + 1] || p->y[k] == p->y[k + 1]) return STEM_NOT_INTERPOLABLE;
  int32_t extrema = 0;
  for (int32_t k = r[0]; k < r[1]; ++k) extrema += has(p, k, 0x78);
  return extrema > 3 ? int16_t(STEM_OK) : STEM_NOT_INTERPOLABLE;
}

void stem_next_anchor(int step, const uint32_t* flags, int32_t a[2], const int32_t r[2], int16_t axis) {
  const RunCycle cy{r[0], r[1]};
  const int32_t s = a[0];
  int32_t k = cy.step(s, step);
  const int32_t start = k;
  const int32_t limit = std::min(1000, std::max(cy.n(), 1));
  for (int32_t steps = 0; steps < limit; ++steps) {
    const uint32_t f = flags[k];
    // An anchor is a point off the curves, a serif point or an extremum of the wanted axis. If
    // none turns up within the limit, the start itself is returned, which callers read as no
    // progress.
    if (!(f & STEM_PT_CURVE) || (f & STEM_PT_IN_SERIF) || stem_point_is_extremum(f, axis)) {
      a[1] = k;
      return;
    }
    k = cy.step(k, step);
    if (k == start) break;
  }
  a[1] = s;
}

// Fills only the points strictly between the anchors, whose own targets must be set. With anchors
// 0 to 10 and 100 to 130, a point at 50 goes to 70. The anchors' old coordinates must differ, or
// the division fails.
void stem_interpolate_run(const stem_points* p, stem_targets* t, const int32_t r[2], const int32_t a[2],
                          int16_t axis) {
  const int32_t a0 = a[0], a1 = a[1];
  if (a0 == a1 || a0 < 0 || a1 < 0) return;
  const double* c = axis ? p->x : p->y;
  double* ct = axis ? t->x : t->y;
  const RunCycle cy{r[0], r[1]};
  int32_t k = cy.step(a0, 1);
  for (int32_t steps = 0; steps < cy.n() && k != a1 && !(a1 == r[0] && k == r[1]); ++steps) {
    ct[k] = ct[a0] + stem_pass_through((c[k] - c[a0]) * (ct[a0] - ct[a1])) / (c[a0] - c[a1]);
    if (k == r[1]) ct[r[0]] = ct[k];
    k = cy.step(k, 1);
  }
}

int16_t stem_interpolate_between_anchors(const stem_glyph* g, stem_targets* t, int16_t axis, int32_t from,
                                         int32_t to) {
  const stem_points* p = &g->points;
  for (int32_t c = std::max(from, 0); c <= to && c < g->contour_count; ++c) {
    int32_t r[2];
    stem_contour_range(g->contour_last_point, c, r);
    const int32_t first = r[0], last = r[1];
    if (last - first < 2) continue;
    if (stem_curve_contour_check(g, r) == STEM_NOT_INTERPOLABLE) continue;
    auto freeCurve = [&](int32_t k) { return has(p, k, STEM_PT_CURVE) && !has(p, k, STEM_PT_IN_SERIF); };
    if (last - first == 4 && freeCurve(first + 1) && freeCurve(first + 2) && freeCurve(first + 3) &&
        !freeCurve(first + 4))
      continue;
    // The point before the next free curve point from k on (up to
    // last - 1), or -1.
    auto beforeCurve = [&](int32_t k) {
      for (; k <= last - 1; ++k)
        if (freeCurve(k)) return k - 1;
      return int32_t(-1);
    };
    int32_t start = -1, stop = -1;
    if (!has(p, first, 0x78)) {
      start = beforeCurve(first + 1);
      if (start < 0) continue;
    } else if (stem_point_is_extremum(p->flags[last], axis)) {
      start = first;
    } else {
      // The first point has an extremum bit but the last is no extremum of this axis, so a run may
      // cross the seam. The walk starts at an inner extremum and goes round until it meets it
      // again.
      for (int32_t k = last - 1; k > first && start < 0; --k)
        if (stem_point_is_extremum(p->flags[k], axis)) start = k;
      if (start < 0) continue;
      stop = start;
    }
    const double* cc = axis ? p->x : p->y;
    for (int32_t anchors = 0; anchors <= last - first; ++anchors) {
      int32_t a[2] = {start, start};
      stem_next_anchor(1, p->flags, a, r, axis);
      const int32_t end = a[1];
      // An end at or before the start means the walk has wrapped or stalled. That is expected only
      // when it began inside the contour and must pass the seam.
      if (start >= end && !(stop > first && stop < last)) break;
      // Anchors level on this axis give no scale to interpolate with, and their run is left alone.
      if (std::fabs(cc[a[0]] - cc[a[1]]) >= 1e-7) stem_interpolate_run(p, t, r, a, axis);
      start = end;
      // An extremum closes one run and opens the next. Another kind of anchor may begin a straight
      // stretch, so the walk jumps to the point before the next free curve point.
      if (has(p, end, 0x78)) {
        if (end == stop || end == last) break;
      } else {
        start = beforeCurve(end + 1);
        if (start < 0) break;
      }
    }
  }
  return STEM_OK;
}
