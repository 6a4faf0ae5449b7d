// Extremum stem stage of the stem recogniser.
#include "hinting/stems/stemextrema.h"

#include <cmath>

#include "hinting/stems/stemgeometry.h"
#include "outline/ikarray.h"

namespace {

// Turns the x and y extrema of curves into stems by pairing points that face each other across a
// stroke. Each axis has its own candidate table, which is filled, sorted by stem_sort_candidates
// and then paired, with y handled before x. The pair test decides whether two candidates form a
// stem, linking records the result both in the table and in the point flags and links, and y
// extrema may then be tied to a zone instead. A group that is one round dot takes a short way with
// one stem per axis. Direction 0 means the y table, 1 the x table.
constexpr double kMinWidth = 100, kMaxWidth = 4000, kAlongFactor = 3, kZoneTolerance = 375, kDotTolerance = 100;
constexpr uint32_t kXKinds = STEM_PT_X_EXTREMUM_A | STEM_PT_X_EXTREMUM_B;
constexpr uint32_t kYKinds = STEM_PT_Y_EXTREMUM_A | STEM_PT_Y_EXTREMUM_B;
// Despite its name, the flag is missing on counter extrema: the pair test hands two points without
// it to facingCounters. Points that carry it lead when a pair is linked.
constexpr uint32_t kInner = STEM_PT_SIDE_B;

// The neighbours of point p on its contour; the duplicate first point and
// the closing point count as one.
void neighboursOf(const stem_glyph* g, int32_t p, int32_t& before, int32_t& after) {
  const int32_t c = stem_contour_holding_point(g->contour_count, g->contour_last_point, p);
  int32_t r[2] = {p, p};
  if (c >= 0) stem_contour_range(g->contour_last_point, c, r);
  const int32_t first = r[0], last = r[1];
  // Short contours, and points on no contour, have no distinct neighbours, so the point stands for
  // both.
  if (last - first < 2) {
    before = after = p;
    return;
  }
  if (p == first || p == last) {
    // With a contour of points 10 to 20, both 10 and 20 get 19 and 11, since stepping from one to
    // the other would not move along the outline.
    before = last - 1;
    after = first + 1;
    return;
  }
  before = p - 1;
  after = p + 1;
}

// Whether extrema a and b, both on counters, face each other across ink:
// on two counters, the lower (left) one the highest (rightmost) point of
// its counter and the other the lowest (leftmost) of its own, as the bar
// between the two bowls of a B.
bool facingCounters(const stem_glyph* g, int32_t a, int32_t b, int direction) {
  const stem_points& p = g->points;
  if (stem_contour_holding_point(g->contour_count, g->contour_last_point, a) ==
      stem_contour_holding_point(g->contour_count, g->contour_last_point, b))
    return false;
  const double* along = direction ? p.x : p.y;
  if (along[a] > along[b]) std::swap(a, b);
  const uint32_t low = direction ? STEM_PT_X_EXTREMUM_A : STEM_PT_Y_EXTREMUM_A;
  const uint32_t high = direction ? STEM_PT_X_EXTREMUM_B : STEM_PT_Y_EXTREMUM_B;
  // After the swap a is the lower point. A point carrying both kinds of flag is refused, as it
  // does not show which way its counter lies.
  return (p.flags[a] & high) && !(p.flags[a] & low) && (p.flags[b] & low) && !(p.flags[b] & high);
}

}  // namespace

void stem_link_point_to_zone(stem_points* p, int32_t point, int32_t zone) {
  // The link field holds either a point or a zone, and these flags tell which, so LINKED has to go
  // when ZONE is set. Zone 0 is stored as 65535 and zone 3 as 65532.
  p->flags[point] = (p->flags[point] | STEM_PT_ZONE) & ~uint32_t(STEM_PT_LINKED);
  p->link[point] = 65535 - zone;
}

void stem_collect_extrema(stem_glyph* g, stem_candidate_table* xt, stem_candidate_table* yt,
                          const int32_t contour_range[2]) {
  const stem_points& p = g->points;
  int32_t nx = 0, ny = 0;
  for (int32_t k = contour_range[0]; k <= contour_range[1]; ++k) {
    int32_t r[2];
    stem_contour_range(g->contour_last_point, k, r);
    // The closing point is left out because it repeats the first; taking both would give two
    // candidates at one place.
    for (int32_t l = r[0]; l < r[1]; ++l) {
      const uint32_t f = p.flags[l];
      // A point that is an extremum both ways enters both tables. Once a table is full, further
      // extrema are passed over without an error.
      if ((f & kXKinds) && nx < xt->capacity) {
        stem_candidate& c = xt->entries[nx++];
        c.position = p.x[l];
        c.point = l;
        // The coordinate along the stem, which the pair test and the pairing use to judge how far
        // two extrema are shifted against each other.
        c.extent[0] = p.y[l];
        c.flags = (f & STEM_PT_X_SIDE_B) ? STEM_CAND_LEFT : (f & STEM_PT_X_SIDE_A) ? STEM_CAND_RIGHT : 0;
      }
      if ((f & kYKinds) && ny < yt->capacity) {
        stem_candidate& c = yt->entries[ny++];
        c.position = p.y[l];
        c.point = l;
        c.extent[0] = p.x[l];
        c.flags = (f & STEM_PT_Y_SIDE_B) ? STEM_CAND_TOP : (f & STEM_PT_Y_SIDE_A) ? STEM_CAND_BOTTOM : 0;
      }
    }
  }
  xt->count = nx;
  yt->count = ny;
}

// Accepts a range made up wholly of curve points with an extremum of each of the four kinds, all
// carrying the kInner flag. The output order is fixed: x kinds at 0 and 1, y kinds at 2 and 3,
// which stem_link_dot relies on.
int16_t stem_is_circular_dot(const stem_points* p, const int32_t range[2], int32_t out[4]) {
  const int32_t first = range[0], last = range[1];
  int32_t noted[4] = {-1, -1, -1, -1};
  const uint32_t kinds[4] = {STEM_PT_X_EXTREMUM_A, STEM_PT_X_EXTREMUM_B, STEM_PT_Y_EXTREMUM_A, STEM_PT_Y_EXTREMUM_B};
  for (int32_t i = first + 1; i <= last; ++i) {
    if (!(p->flags[i] & STEM_PT_CURVE)) return STEM_NOT_FOUND;
    // The curve test reads the closing point itself, while its extremum flags are read at the
    // first point, so the index reported is one that also appears in the tables.
    const int32_t at = i == last ? first : i;
    const uint32_t f = p->flags[at];
    if (!(f & (kXKinds | kYKinds))) continue;
    if (!(f & kInner)) return STEM_NOT_FOUND;
    for (int k = 0; k < 4; ++k) {
      if (f & kinds[k]) {
        noted[k] = at;
        break;
      }
    }
  }
  for (int32_t n : noted)
    if (n < 0) return STEM_NOT_FOUND;
  const double w = std::fabs(p->x[noted[1]] - p->x[noted[0]]);
  const double h = std::fabs(p->y[noted[3]] - p->y[noted[2]]);
  // Width and height may differ by 100, and opposite extrema may be out of line by 100. A shape of
  // 1200 by 1150 can pass, one of 1350 by 1200 cannot.
  if (std::fabs(w - h) <= kDotTolerance && std::fabs(p->y[noted[1]] - p->y[noted[0]]) <= kDotTolerance &&
      std::fabs(p->x[noted[3]] - p->x[noted[2]]) <= kDotTolerance) {
    for (int k = 0; k < 4; ++k) out[k] = noted[k];
    return STEM_OK;
  }
  return STEM_NOT_FOUND;
}

// Returns 0 when candidates i and j form a stem. The cheap checks on flags and distances come
// before the outline is searched. The order of i and j matters, since the flag rules treat them
// differently, so callers pass the lower table index first.
int16_t stem_extremum_pair_test(stem_candidate_table* table, int32_t i, int32_t j, const double band[2],
                                const stem_glyph* g, double* width, int direction, const int32_t range[2]) {
  *width = 0;
  const stem_points& p = g->points;
  const stem_candidate& ci = table->entries[i];
  const stem_candidate& cj = table->entries[j];
  const int32_t pi = ci.point, pj = cj.point;
  // The partner may not lie wholly beside the extremum's neighbours.
  const double* across = direction ? p.y : p.x;
  int32_t bi, ai, bj, aj;
  neighboursOf(g, pi, bi, ai);
  neighboursOf(g, pj, bj, aj);
  const double lo = std::min(across[bi], across[ai]), hi = std::max(across[bi], across[ai]);
  // Refused only if both neighbours of j lie beyond the same end of the span between i's
  // neighbours; any other position counts as facing.
  if ((across[bj] < lo && across[aj] < lo) || (across[bj] > hi && across[aj] > hi)) return STEM_NOT_FOUND;
  const bool mi = p.flags[pi] & kInner, mj = p.flags[pj] & kInner;
  if (!mi && !mj && !facingCounters(g, pi, pj, direction)) return STEM_NOT_FOUND;
  // One point carries kInner and the other does not, so both must be the same kind of extremum.
  // The point without the flag may not be a low one as i, nor a high one as j. This leaves the
  // pairs low with low, led by i, and high with high, led by j.
  if (mi != mj) {
    const uint32_t low = direction ? STEM_PT_X_EXTREMUM_A : STEM_PT_Y_EXTREMUM_A;
    const uint32_t high = direction ? STEM_PT_X_EXTREMUM_B : STEM_PT_Y_EXTREMUM_B;
    const uint32_t fi = p.flags[pi], fj = p.flags[pj];
    if (((fi & low) && (fj & high)) || ((fi & high) && (fj & low))) return STEM_NOT_FOUND;
    if ((fi & low) && mj) return STEM_NOT_FOUND;
    if (mi && (fj & high)) return STEM_NOT_FOUND;
  }
  if (ci.position == cj.position) return STEM_NOT_FOUND;
  const double w = std::fabs(ci.position - cj.position);
  if (w < kMinWidth || w > kMaxWidth) return STEM_NOT_FOUND;
  // The shift along the stem may be at most three times the width, so 600 for a width of 200.
  if (std::fabs(ci.extent[0] - cj.extent[0]) > kAlongFactor * w) return STEM_NOT_FOUND;
  *width = w;
  // The band holds a middle and a half range: 800 and 50 admit widths from 750 to 850. The width
  // is already stored, so callers must go by the return value and not by a nonzero width.
  if (std::fabs(w - band[0]) > band[1]) return STEM_NOT_FOUND;
  if (stem_path_blocked(p.x[pi], p.y[pi], p.x[pj], p.y[pj], range, &p, 10 + direction)) return STEM_NOT_FOUND;
  const double xmin = std::min(p.x[pi], p.x[pj]), xmax = std::max(p.x[pi], p.x[pj]);
  const double ymin = std::min(p.y[pi], p.y[pj]), ymax = std::max(p.y[pi], p.y[pj]);
  int inside = 0;
  for (int32_t k = range[0]; k <= range[1]; ++k) {
    // The start point repeats the closing point; counting both would use up the one inside point
    // that is tolerated.
    if (p.flags[k] & STEM_PT_START) continue;
    if (p.x[k] > xmin && p.x[k] < xmax && p.y[k] > ymin && p.y[k] < ymax && ++inside > 1) return STEM_NOT_FOUND;
  }
  return STEM_OK;
}

// Makes one candidate the master and the other its child, and marks both taken so that pairing
// passes them by. Only the child's point gets a link, so the master's point remains free to be
// tied to a zone.
void stem_link_extremum_pair(stem_points* p, stem_candidate_table* table, int32_t i, int32_t j) {
  int32_t master, child;
  if (p->flags[table->entries[i].point] & kInner) {
    master = i, child = j;
  } else if (p->flags[table->entries[j].point] & kInner) {
    master = j, child = i;
  } else {
    // Two counters' extrema (the pair test let them through): the first
    // leads.
    master = i, child = j;
  }
  stem_candidate& m = table->entries[master];
  stem_candidate& c = table->entries[child];
  m.flags |= STEM_CAND_MASTER | STEM_CAND_HAS_CHILD | STEM_CAND_TAKEN;
  c.flags |= STEM_CAND_TAKEN | STEM_CAND_CHILD;
  c.master = master;
  if (m.links && m.link_capacity >= 1) {
    m.links[0] = child;
    m.link_count = 1;
  } else {
    m.link_count = 0;
    // If the append fails, the count of 0 keeps stem_zone_for_extremum from reading a child that
    // was not stored.
    if (stem_link_append(child, master, table)) m.link_count = 0;
  }
  p->flags[c.point] |= STEM_PT_LINKED;
  p->link[c.point] = m.point;
}

// Prefers a zone that lies within the stem. With an edge at 700, its partner at 600 and zones at
// 690 and 705, it takes 690 although 705 is nearer. Without a partner the span shrinks to the
// point's own height, and the plain search after the loop does the work.
void stem_zone_for_extremum(stem_points* p, stem_candidate_table* table, const stem_zone_list* zones, int32_t q,
                            double tolerance) {
  const stem_candidate& c = table->entries[q];
  int32_t partner = -1;
  if ((c.flags & STEM_CAND_MASTER) && c.link_count > 0) partner = c.links[0];
  else if (c.flags & STEM_CAND_CHILD) partner = c.master;
  const double y = p->y[c.point];
  const double y2 = partner >= 0 ? p->y[table->entries[partner].point] : y;
  const double lo = std::min(y, y2), hi = std::max(y, y2);
  int32_t best = -1;
  double bestD = 0;
  for (int32_t i = 0; i < zones->count; ++i) {
    const double v = zones->entries[i].value;
    if (!stem_zone_near(i, y, zones, tolerance) || !(zones->kinds[i] & (STEM_ZONE_TOP | STEM_ZONE_BOTTOM))) continue;
    if (v < lo || v > hi) continue;
    const double d = std::fabs(v - y);
    if (best < 0 || d <= bestD) best = i, bestD = d;
  }
  if (best < 0) best = stem_find_zone(y, zones, tolerance, 3);
  if (best >= 0) stem_link_point_to_zone(p, c.point, best);
}

// Walks the sorted table once, giving each free candidate its narrowest partner among the later
// ones. A second loop then ties points to zones and turns what is left over into masters without
// children.
int16_t stem_pair_extrema(stem_glyph* g, stem_candidate_table* table, const stem_params* params, int direction,
                          const int32_t range[2]) {
  stem_points& p = g->points;
  const double* band = direction ? params->v_extremum_band : params->h_extremum_band;
  stem_candidate* e = table->entries;
  auto taken = [&](int32_t k) { return (e[k].flags & STEM_CAND_TAKEN) != 0; };
  for (int32_t i = 0; i < table->count; ++i) {
    if (taken(i)) continue;
    int32_t best = -1;
    double bestW = 0;
    for (int32_t j = i + 1; j < table->count; ++j) {
      if (taken(j)) continue;
      double w;
      if (stem_extremum_pair_test(table, i, j, band, g, &w, direction, range)) continue;
      const double c = std::fabs(e[i].extent[0] - e[j].extent[0]);
      bool linked = false;
      for (int32_t k = j - 1; k > i && !linked; --k) {
        if (taken(k)) continue;
        double w2;
        if (stem_extremum_pair_test(table, k, j, band, g, &w2, direction, range)) continue;
        // Another candidate between i and j may fit j better. If i is shifted 300 against j but k
        // only 50, k and j are linked at once and i goes on looking.
        if (std::fabs(e[k].extent[0] - e[j].extent[0]) < c) {
          stem_link_extremum_pair(&p, table, k, j);
          linked = true;
        }
      }
      if (linked) continue;
      if (best < 0 || w < bestW) best = j, bestW = w;
    }
    if (best >= 0) stem_link_extremum_pair(&p, table, i, best);
  }
  for (int32_t i = 0; i < table->count; ++i) {
    if (taken(i)) {
      // Zones are heights, so only y extrema are tied to them. A child that carries the flag loses
      // its point link if a zone is found, but its table entry still names its master.
      if (direction == 0 && (p.flags[e[i].point] & kInner))
        stem_zone_for_extremum(&p, table, &params->zones, i, kZoneTolerance);
      continue;
    }
    e[i].flags |= STEM_CAND_MASTER | STEM_CAND_TAKEN;
    if (direction == 0) {
      const int16_t z = stem_find_zone(p.y[e[i].point], &params->zones, kZoneTolerance, 3);
      if (z >= 0) stem_link_point_to_zone(&p, e[i].point, z);
    }
  }
  return STEM_OK;
}

int16_t stem_extremum_stage(stem_glyph* g, stem_candidate_table* xt, stem_candidate_table* yt,
                            const stem_params* params, const int32_t contour_range[2], const int32_t point_range[2]) {
  stem_collect_extrema(g, xt, yt, contour_range);
  if (const int16_t s = stem_sort_candidates(xt)) return s;
  if (const int16_t s = stem_sort_candidates(yt)) return s;
  int32_t dot[4];
  // The counts are checked first because the dot links below use entries 0 and 1 of each table and
  // leave nothing over for the pairing. This path makes no zone links.
  if (xt->count == 2 && yt->count == 2 && stem_is_circular_dot(&g->points, point_range, dot) == 0) {
    // A round dot is one stem each way, bottom to top and left to right, so
    // that it keeps its size and stays round on the grid.
    stem_link_extremum_pair(&g->points, yt, 0, 1);
    stem_link_extremum_pair(&g->points, xt, 0, 1);
    return STEM_OK;
  }
  if (yt->count > 0)
    if (const int16_t s = stem_pair_extrema(g, yt, params, 0, point_range)) return s;
  if (xt->count > 0)
    if (const int16_t s = stem_pair_extrema(g, xt, params, 1, point_range)) return s;
  return STEM_OK;
}

int16_t stem_link_dot(stem_candidate_table* xt, stem_candidate_table* yt, stem_points* p, const stem_params* params,
                      const int32_t dot[4]) {
  if (xt->count < 2 || yt->count < 2) return STEM_OK;
  const double xu = params->x_unit, yu = params->y_unit;
  int32_t w = ik_round_to<int32_t>(std::fabs(p->x[dot[1]] - p->x[dot[0]]) / xu);
  int32_t h = ik_round_to<int32_t>(std::fabs(p->y[dot[3]] - p->y[dot[2]]) / yu);
  // Makes the dot as wide as it is high in whole units when the two are close: 4 and 6 both become
  // 5 if dot_distance is above 2.
  if (std::fabs(double(w) - double(h)) < params->dot_distance) w = h = ik_round_to<int32_t>((w + h) / 2.0);
  const int16_t zb = stem_find_zone(p->y[dot[2]], &params->zones, kZoneTolerance, 3);
  int16_t zt = -1;
  // The bottom zone is tried first, and the top one only if there is none. So zt stays -1 unless
  // the dot hangs from its top, and the branch below relies on that.
  if (zb >= 0) {
    stem_link_point_to_zone(p, dot[2], zb);
  } else if ((zt = stem_find_zone(p->y[dot[3]], &params->zones, kZoneTolerance, 3)) >= 0) {
    stem_link_point_to_zone(p, dot[3], zt);
  }
  const double yBase = ik_round(p->y[dot[2]] / yu);
  int16_t s;
  if (zt < 0) {
    yt->entries[0].target = yBase * yu;
    s = stem_link_candidate(p, yt, 0, 1, h, yu, true);
  } else {
    // The top is placed h units above the rounded bottom. With a unit of 50, a bottom at 120
    // rounds to 2 units, and h = 4 puts the top at 300; the link then runs downwards, hence -h.
    yt->entries[1].target = (h + yBase) * yu;
    s = stem_link_candidate(p, yt, 1, 0, -h, yu, true);
  }
  if (s) return s;
  xt->entries[0].target = ik_round(p->x[dot[0]] / xu) * xu;
  return stem_link_candidate(p, xt, 0, 1, w, xu, true);
}
