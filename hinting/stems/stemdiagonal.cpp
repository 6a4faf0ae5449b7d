// Diagonal stem stage of the stem recogniser.
#include "hinting/stems/stemdiagonal.h"

#include <algorithm>
#include <cmath>

#include "hinting/stems/stemgeometry.h"
#include "hinting/stems/stemsetup.h"

// Finds pairs of slanted outline segments that bound a diagonal stroke and records each pair as a
// four-point stem. The stage collects segments group by group, pairs them using the per-group
// counts to find each group's slice, then renumbers the stored points of flagged contours. Pairing
// tests share one outline copy with 1-based numbers, which the stage marks current only while
// pairing runs. When collecting, a contour's first segment takes flags and position from the
// closing point but is stored under the first index. Segments beyond the capacity are dropped
// uncounted, so counts and arrays stay in step.
void stem_collect_diagonal_segments(const stem_glyph* g, stem_diagonals* d) {
  const stem_points& p = g->points;
  int32_t n = 0;
  int32_t firstContour = 0;
  for (int32_t grp = 0; grp < g->group_count; ++grp) {
    d->group_seg_count[grp] = 0;
    const int32_t lastContour = std::min(g->group_last_contour[grp], g->contour_count - 1);
    for (int32_t c = firstContour; c <= lastContour; ++c) {
      int32_t r[2];
      stem_contour_range(g->contour_last_point, c, r);
      const int32_t first = r[0], last = r[1];
      for (int32_t i = first; i < last; ++i) {
        const int32_t a = i == first ? last : i, b = i == first ? first + 1 : i + 1;
        if (!(p.flags[a] & p.flags[b] & STEM_PT_DIAGONAL)) continue;
        if (p.x[a] == p.x[b] || p.y[a] == p.y[b]) continue;
        if (n >= d->segment_capacity) continue;
        d->seg_from[n] = i == first ? first : a;
        d->seg_to[n] = b;
        d->seg_contour[n] = c;
        ++n;
        ++d->group_seg_count[grp];
      }
    }
    firstContour = lastContour + 1;
  }
}

int16_t stem_count_rung_crossings(stem_outline_copy* c, int32_t a1, int32_t a2, int32_t b1, int32_t b2,
                                  int32_t* crossings) {
  *crossings = 0;
  const float pi = 3.1415f;
  const float angleA = std::atan2(c->y[a2] - c->y[a1], c->x[a2] - c->x[a1]) * 180 / pi;
  const float angleB = std::atan2(c->y[b2] - c->y[b1], c->x[b2] - c->x[b1]) * 180 / pi;
  const float diff = angleA - angleB;
  // Edges running against each other, say at 60 and -120 degrees, differ by 180, so B is turned
  // round. Otherwise rungs would join the start of A to the far end of B and cross one another.
  if ((diff >= 0 && diff > 90) || (diff < 0 && diff < -90)) std::swap(b1, b2);
  float f = 0;
  for (int k = 2; k <= 10; ++k) {
    // Over the nine passes f runs from 0.1 to 0.9, so no rung lies on the segment ends, where the
    // adjoining outline meets the edges.
    f += 1.0f / (9 + 1);
    const float ax = c->x[a1] + f * (c->x[a2] - c->x[a1]), ay = c->y[a1] + f * (c->y[a2] - c->y[a1]);
    const float bx = c->x[b1] + f * (c->x[b2] - c->x[b1]), by = c->y[b1] + f * (c->y[b2] - c->y[b1]);
    for (int32_t k2 = 1; k2 <= c->contour_count; ++k2)
      *crossings += stem_line_crossings_in_box(c, c->contour_first[k2], c->contour_last[k2], ax, ay, bx, by);
  }
  return STEM_OK;
}

int16_t stem_diagonal_crossing_test(const stem_glyph* g, const stem_point_work* w, int32_t a1, int32_t a2,
                                    int32_t b1, int32_t b2, int32_t* crossings) {
  *crossings = 0;
  stem_outline_copy& c = stem_outline_copy_state();
  // The stage marks the copy current after building it; a call made while it is not current has to
  // build one first.
  if (!c.current)
    if (const int16_t s = stem_outline_copy_build(g, w)) return s;
  c.side[0] = a1 + 1, c.side[1] = a2 + 1, c.side[2] = b1 + 1, c.side[3] = b2 + 1;
  return stem_count_rung_crossings(&c, a1 + 1, a2 + 1, b1 + 1, b2 + 1, crossings);
}

namespace {

int diagonalSign(const stem_glyph* g, int32_t contour) { return (g->contour_flags[contour] & 0x2) ? 1 : -1; }

// Appends one diagonal stem, growing the stem arrays when they are full.
int16_t appendStem(stem_glyph* g, stem_diagonals* d, int32_t p1, int32_t p2, int32_t p3, int32_t p4) {
  if (d->count >= d->capacity)
    if (const int16_t s = stem_diagonals_reserve(d, d->count + 1)) return s;
  const stem_points& p = g->points;
  const int32_t k = d->count++;
  d->p1[k] = p1, d->p2[k] = p2, d->p3[k] = p3, d->p4[k] = p4;
  // The coordinates are those at the time of pairing. stem_unmirror_diagonal_stems later changes
  // only the point numbers, not these.
  d->x1[k] = p.x[p1], d->y1[k] = p.y[p1];
  d->x2[k] = p.x[p2], d->y2[k] = p.y[p2];
  d->x3[k] = p.x[p3], d->y3[k] = p.y[p3];
  d->x4[k] = p.x[p4], d->y4[k] = p.y[p4];
  return STEM_OK;
}

}  // namespace

// Tries each segment against the later ones of its group, so a pair is met once. A segment may end
// up in several stems; each stays in the list, but a point's link holds only the last partner
// written.
int16_t stem_pair_diagonal_segments(stem_glyph* g, const stem_point_work* w, stem_diagonals* d) {
  d->count = 0;
  stem_points& p = g->points;
  int32_t start = 0;
  for (int32_t grp = 0; grp < g->group_count; ++grp) {
    const int32_t end = start + d->group_seg_count[grp];
    for (int32_t s = start; s < end; ++s) {
      const int32_t s1 = d->seg_from[s], s2 = d->seg_to[s];
      double ls, usx, usy;
      stem_unit_direction_single(&p.x[s1], &p.y[s1], &p.x[s2], &p.y[s2], &ls, &usx, &usy);
      if (ls < d->min_length) continue;
      const int gs = diagonalSign(g, d->seg_contour[s]);
      for (int32_t t = s + 1; t < end; ++t) {
        const int32_t t1 = d->seg_from[t], t2 = d->seg_to[t];
        double lt, utx, uty;
        stem_unit_direction_single(&p.x[t1], &p.y[t1], &p.x[t2], &p.y[t2], &lt, &utx, &uty);
        if (lt < d->min_length) continue;
        const int gt = diagonalSign(g, d->seg_contour[t]);
        const double dot = usx * utx + usy * uty, cross = usx * uty - usy * utx;
        // Taking absolute values folds the angle into 0 to 90 degrees, so segments running in
        // opposite directions count as parallel too.
        if (std::atan2(std::fabs(cross), std::fabs(dot)) > d->max_angle) continue;
        d->near_limit = 0.66 * (ls + lt);
        const double d1 = (p.y[s1] - p.y[t1]) * utx - (p.x[s1] - p.x[t1]) * uty;
        const double d2 = (p.y[s2] - p.y[t1]) * utx - (p.x[s2] - p.x[t1]) * uty;
        const double e3 = (p.y[t1] - p.y[s1]) * usx - (p.x[t1] - p.x[s1]) * usy;
        const double e4 = (p.y[t2] - p.y[s1]) * usx - (p.x[t2] - p.x[s1]) * usy;
        // d1 and d2 are signed distances of s's ends from the line through t, e3 and e4 those of
        // t's ends from the line through s. Equal signs mean that neither segment touches or
        // crosses the other's line.
        if (!(d1 * d2 > 0 && e3 * e4 > 0)) continue;
        if ((d1 > -0.5 && d1 < 0.5) || (d2 > -0.5 && d2 < 0.5)) continue;
        const double nl = d->near_limit;
        // Too far apart only when all four distances exceed the limit. Lengths 300 and 200 give
        // 0.66 * 500 = 330, and a single distance of 330 or less keeps the pair.
        if (std::fabs(d1) > nl && std::fabs(d2) > nl && std::fabs(e3) > nl && std::fabs(e4) > nl) continue;
        if (d->seg_contour[s] == d->seg_contour[t]) {
          // On one contour the two sides of a stroke run in opposite directions, and the contour's
          // sign fixes on which side of s its partner must lie.
          if (dot >= 0) continue;
          if ((gs == 1 && e3 > 0) || (gs == -1 && e3 < 0)) continue;
        } else {
          // Across contours the signs decide: two of +1 never pair, two of -1 must run in opposite
          // directions, and mixed signs must run the same way. The sign of e3 then settles the
          // side.
          if (gs == 1 && gt == 1) continue;
          if (gs == -1 && gt == -1 && dot >= 0) continue;
          if (gs * gt == -1 && dot <= 0) continue;
          if (gs == -1 && gt == -1 && e3 < 0) continue;
          if (gs * gt == -1 && ((gs == 1 && e3 > 0) || (gs == -1 && e3 < 0))) continue;
        }
        // Overlap of the shorter segment projected on the longer.
        double q1, q2, longer;
        if (ls <= lt) {
          q1 = (p.x[s1] - p.x[t1]) * utx + (p.y[s1] - p.y[t1]) * uty;
          q2 = (p.x[s2] - p.x[t1]) * utx + (p.y[s2] - p.y[t1]) * uty;
          longer = lt;
        } else {
          q1 = (p.x[t1] - p.x[s1]) * usx + (p.y[t1] - p.y[s1]) * usy;
          q2 = (p.x[t2] - p.x[s1]) * usx + (p.y[t2] - p.y[s1]) * usy;
          longer = ls;
        }
        const double lo = std::min(q1, q2), hi = std::max(q1, q2);
        d->overlap_margin = (hi - lo) / 3;
        // The shorter segment must reach over the longer by a third of its projected length. If it
        // projects to -70..20 on a longer one of 300, the margin is 30 and 20 fails; at -50..40 it
        // passes.
        if (hi < d->overlap_margin || longer - lo < d->overlap_margin) continue;
        double d13, d14, d23, d24, ux, uy;
        stem_unit_direction_single(&p.x[s1], &p.y[s1], &p.x[t1], &p.y[t1], &d13, &ux, &uy);
        stem_unit_direction_single(&p.x[s1], &p.y[s1], &p.x[t2], &p.y[t2], &d14, &ux, &uy);
        stem_unit_direction_single(&p.x[s2], &p.y[s2], &p.x[t1], &p.y[t1], &d23, &ux, &uy);
        stem_unit_direction_single(&p.x[s2], &p.y[s2], &p.x[t2], &p.y[t2], &d24, &ux, &uy);
        // Puts t's ends in the order that matches s, so that s1 faces c and s2 faces dd in the
        // rungs, the stem and the links.
        const bool crossed = d14 < d13 || d23 < d24;
        const int32_t c = crossed ? t2 : t1, dd = crossed ? t1 : t2;
        int32_t crossings = 0;
        if (const int16_t st = stem_diagonal_crossing_test(g, w, s1, s2, c, dd, &crossings)) return st;
        if (crossings != 0) continue;
        // Role 1 means the segment supplied points 1 and 2 of a stem, role 2 points 3 and 4. A
        // segment that already has a role keeps its side where possible. Roles are read before
        // being written here, so they must be initialised beforehand.
        if (d->seg_role[s] == 2 || d->seg_role[t] == 1) {
          if (const int16_t st = appendStem(g, d, c, dd, s1, s2)) return st;
          p.link[c] = s1;
          p.link[dd] = s2;
          d->seg_role[s] = 2;
          d->seg_role[t] = 1;
        } else {
          if (const int16_t st = appendStem(g, d, s1, s2, c, dd)) return st;
          p.link[s1] = c;
          p.link[s2] = dd;
          d->seg_role[s] = 1;
          d->seg_role[t] = 2;
        }
      }
    }
    start = end;
  }
  return STEM_OK;
}

// Renumbers stem points on contours flagged 0x8 by counting from the other end: on a contour of
// points 10 to 20, point 12 becomes 18. It must run after pairing, which indexes the points by
// their unturned numbers.
void stem_unmirror_diagonal_stems(const stem_glyph* g, stem_diagonals* d) {
  bool any = false;
  for (int32_t c = 0; c < g->contour_count; ++c) any = any || (g->contour_flags[c] & 0x8);
  if (!any) return;
  for (int32_t k = 0; k < d->count; ++k) {
    for (int32_t* v : {&d->p1[k], &d->p2[k], &d->p3[k], &d->p4[k]}) {
      const int32_t c = stem_contour_holding_point(g->contour_count, g->contour_last_point, *v);
      if (c < 0 || !(g->contour_flags[c] & 0x8)) continue;
      int32_t r[2];
      stem_contour_range(g->contour_last_point, c, r);
      *v = r[0] + r[1] - *v;
    }
  }
}

int16_t stem_diagonal_stage(stem_glyph* g, const stem_point_work* w, stem_diagonals* d) {
  stem_collect_diagonal_segments(g, d);
  // One copy of the outline serves every pair tested in this run.
  int16_t status = stem_outline_copy_build(g, w);
  if (!status) {
    stem_outline_copy_state().current = true;
    status = stem_pair_diagonal_segments(g, w, d);
  }
  // Cleared on failure as well, so that a later run or a direct crossing test does not take this
  // glyph's outline for its own.
  stem_outline_copy_state().current = false;
  if (status) return status;
  stem_unmirror_diagonal_stems(g, d);
  return STEM_OK;
}
