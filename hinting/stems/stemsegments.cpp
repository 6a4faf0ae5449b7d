// Segment stem stage: collecting, straightening and pairing straight edges.
#include "hinting/stems/stemsegments.h"

#include <algorithm>
#include <cmath>

#include "hinting/stems/stemclassify.h"
#include "hinting/stems/stemgeometry.h"
#include "outline/ikarray.h"

namespace {

// Finds the straight vertical and horizontal edges of a glyph's contours, evens them out and links
// opposite edges into stems whose widths are counted in whole units. stem_segment_stage runs the
// steps in order: collect, straighten, sort, pair, and finally attach further edges to the masters
// already found. Direction 1 means vertical edges, where position is x and extent runs along y;
// direction 0 means horizontal edges, with the axes swapped. The steps share the candidate tables,
// whose flags say which edge may open a pair, which may close one and which is taken, and
// straightening also moves the glyph's own points. stem_even_spacing and stem_measure_pair work on
// a table outside that sequence.
const double* segmentBand(const stem_params* p, int direction) {
  return direction ? p->v_segment_band : p->h_segment_band;
}
double unitOf(const stem_params* p, int direction) { return direction ? p->x_unit : p->y_unit; }
double lengthOf(const stem_candidate& c) { return std::fabs(c.extent[1] - c.extent[0]); }

// Width in whole units: the rounded width, or the width table's entry
// under the flags that ask for it.
int32_t unitsOf(const stem_params* p, const stem_snap_table* widths, double w, double unit, int direction) {
  // The plain rounding comes first, so n already holds a count when the table lookup receives it:
  // a width of 83 with unit 20 gives 4.
  int32_t n = ik_round_to<int32_t>(w / unit);
  if (p->flags & (0x20 | 0x40 | 0x80 | int16_t(0x8000))) stem_width_units(widths, w, unit, &n, p->flags, direction);
  return n;
}

// Pushes a recorded width when the flags ask for it.
int16_t pushWidth(const stem_params* p, const stem_glyph* g, stem_value_list* values, double w, int32_t n,
                  double unit) {
  // Having no list is not an error; the width is just not recorded. Under 0x1000 the gridded width
  // is stored instead of the measured one, so 83 with n 4 and unit 20 is recorded as 80.
  if (!(p->flags & (0x1 | 0x8)) || !values) return STEM_OK;
  return stem_value_push(values, (p->flags & 0x1000) ? n * unit : w, g->glyph_tag);
}

}  // namespace

// Refills both tables from entry 0. An edge qualifies when both ends carry the direction's flag,
// differ by at most the tolerance across it and lie more than min_segment_length apart along it.
void stem_collect_segments(stem_glyph* g, stem_candidate_table* vt, stem_candidate_table* ht,
                           const stem_params* params, const int32_t contour_range[2]) {
  const stem_points& p = g->points;
  const double t = params->tolerance, minLength = params->min_segment_length;
  int32_t nv = 0, nh = 0;
  for (int32_t k = contour_range[0]; k <= contour_range[1]; ++k) {
    int32_t r[2];
    stem_contour_range(g->contour_last_point, k, r);
    const int32_t first = r[0], last = r[1];
    const double s = stem_contour_sign(g->contour_flags[k]);
    for (int32_t l = first + 1; l <= last; ++l) {
      // The point at first is skipped and the last point closes onto first + 1. With points 0 to 4
      // the edges are 1-2, 2-3, 3-4 and 4-1.
      const int32_t n = l == last ? first + 1 : l + 1;
      if (n > last) break;
      const uint32_t fl = p.flags[l], fn = p.flags[n];
      if ((fl & fn & STEM_PT_VERTICAL) && std::fabs(p.x[l] - p.x[n]) <= t && !((fl | fn) & STEM_PT_IN_SERIF) &&
          std::fabs(p.y[l] - p.y[n]) > minLength) {
        // Once a table is full, further edges are dropped without an error.
        if (nv < vt->capacity) {
          stem_candidate& c = vt->entries[nv++];
          c.point = l;
          c.next_point = n;
          c.position = p.x[l];
          // The extent keeps contour order, so its first value may be the larger one; lengths
          // therefore need the absolute difference.
          c.extent[0] = p.y[l];
          c.extent[1] = p.y[n];
          // The travel direction times the contour's sign tells the side of the edge: with s = 1
          // an edge running down is LEFT and one running up is RIGHT.
          c.flags = (p.y[n] - p.y[l]) * s < 0 ? STEM_CAND_LEFT : STEM_CAND_RIGHT;
        }
        continue;
      }
      // Horizontal edges may touch a serif point if it is also a tip, whereas the vertical test
      // above rejects every point in a serif.
      auto serifInside = [](uint32_t f) { return (f & STEM_PT_IN_SERIF) && !(f & STEM_PT_SERIF_TIP); };
      if ((fl & fn & STEM_PT_HORIZONTAL) && std::fabs(p.y[l] - p.y[n]) <= t &&
          std::fabs(p.x[l] - p.x[n]) > minLength && !serifInside(fl) && !serifInside(fn)) {
        if (nh < ht->capacity) {
          stem_candidate& c = ht->entries[nh++];
          c.point = l;
          c.next_point = n;
          c.position = p.y[l];
          c.extent[0] = p.x[l];
          c.extent[1] = p.x[n];
          c.flags = (p.x[n] - p.x[l]) * -s < 0 ? STEM_CAND_BOTTOM : STEM_CAND_TOP;
        }
      }
    }
  }
  vt->count = nv;
  ht->count = nh;
}

// Gives both ends of each edge one shared coordinate, changing the glyph's points as well as the
// candidate. It has to run before sorting because it changes positions.
void stem_straighten_segments(const stem_params* params, stem_glyph* g, stem_candidate_table* table, int direction) {
  stem_points& p = g->points;
  double* coord = direction ? p.x : p.y;
  for (int32_t e = 0; e < table->count; ++e) {
    stem_candidate& c = table->entries[e];
    const double c1 = coord[c.point], c2 = coord[c.next_point];
    if (c1 == c2) continue;
    bool zoned = false;
    double v = 0;
    // Only horizontal edges meet alignment zones. An end lying exactly on a zone value pulls the
    // other end to it: 700 and 702 with a zone at 700 become 700, where the mean would give 701.
    if (direction == 0) {
      const stem_zone_list& z = params->zones;
      for (int32_t i = 0; i < z.count && !zoned; ++i) {
        if (z.entries[i].value == c1) {
          v = c1;
          zoned = true;
        } else if (z.entries[i].value == c2) {
          v = c2;
          zoned = true;
        }
      }
    }
    if (!zoned) v = ik_round((c1 + c2) / 2);
    coord[c.point] = coord[c.next_point] = v;
    c.position = v;
    const int32_t k = stem_contour_holding_point(g->contour_count, g->contour_last_point, c.point);
    if (k >= 0) {
      int32_t r[2];
      stem_contour_range(g->contour_last_point, k, r);
      // The contour's first point stands for the same place as its last, so it must follow when
      // the last point moves, or the outline would no longer close.
      if (r[1] == c.point || r[1] == c.next_point) coord[r[0]] = v;
    }
  }
}

// Tells whether two edges can bound one stem, returning STEM_OK or STEM_NOT_FOUND. The width is
// not written when the extents fail the first test, so callers should use it only after STEM_OK.
int16_t stem_segment_pair_test(stem_candidate_table* table, int32_t a, int32_t b, const double band[2],
                               const stem_params* params, double* width, const stem_points* points,
                               const int32_t point_range[2], int direction) {
  stem_candidate& ca = table->entries[a];
  stem_candidate& cb = table->entries[b];
  if (stem_interval_relation(ca.extent, cb.extent, params) != 0) return STEM_NOT_FOUND;
  const double w = std::fabs(cb.position - ca.position);
  *width = w;
  // Each edge must be at least as long as the stem is wide, or a fifth of that under flag 0x10:
  // for a width of 100, at least 100 or 20.
  const double factor = (params->flags & 0x10) ? 0.2 : 1.0;
  if (lengthOf(ca) < factor * w || lengthOf(cb) < factor * w) return STEM_NOT_FOUND;
  // A short block between corners is no stem in this direction.
  const int32_t ends[4] = {ca.point, ca.next_point, cb.point, cb.next_point};
  // Each end that is both vertical and horizontal scores 1, each end of the first edge next to an
  // end of the second by index scores 2, and four corners add 1 more. A rectangle with edges 1-2
  // and 3-4 scores 4 + 2 + 1 = 7; four corners alone already reach 5, enough for the rejection
  // below.
  int score = 0, corners = 0;
  for (int32_t e : ends)
    if ((points->flags[e] & (STEM_PT_VERTICAL | STEM_PT_HORIZONTAL)) == (STEM_PT_VERTICAL | STEM_PT_HORIZONTAL))
      ++score, ++corners;
  for (int i = 0; i < 2; ++i)
    if (std::abs(ends[i] - ends[2]) == 1 || std::abs(ends[i] - ends[3]) == 1) score += 2;
  if (corners == 4) ++score;
  double span[2];
  stem_span_of_two(ca.extent, cb.extent, span);
  if (w > span[1] - span[0] && score > 4) return STEM_NOT_FOUND;
  if (direction && (lengthOf(ca) < params->min_segment_length || lengthOf(cb) < params->min_segment_length))
    return STEM_NOT_FOUND;
  // band[0] is the centre and band[1] the permitted deviation, so {80, 30} accepts widths from 50
  // to 110, both included.
  if (std::fabs(w - band[0]) > band[1]) return STEM_NOT_FOUND;
  double lo, hi;
  if (stem_interval_overlap(ca.extent, cb.extent, &lo, &hi)) return STEM_NOT_FOUND;
  const double pa = ca.position, pb = cb.position;
  // Both diagonals across the shared extent must be clear. For horizontal edges at y 0 and 80
  // overlapping from x 10 to 90, these run (90, 0) to (10, 80) and (10, 0) to (90, 80).
  if (direction == 0) {
    if (stem_path_blocked(hi, pa, lo, pb, point_range, points, 0) ||
        stem_path_blocked(lo, pa, hi, pb, point_range, points, 0))
      return STEM_NOT_FOUND;
  } else {
    if (stem_path_blocked(pa, lo, pb, hi, point_range, points, 1) ||
        stem_path_blocked(pa, hi, pb, lo, point_range, points, 1))
      return STEM_NOT_FOUND;
  }
  return STEM_OK;
}

// Chooses which edge is rounded to the grid and places the other n units from it. Normally the
// longer edge is master, the first on a tie; if either comes from an extremum, the first is master
// only when it lies below band_coordinate.
int16_t stem_link_pair_on_grid(stem_candidate_table* table, stem_points* points, int32_t first, int32_t second,
                               double band_coordinate, double unit, int32_t n) {
  const stem_candidate& a = table->entries[first];
  const stem_candidate& b = table->entries[second];
  bool firstMaster;
  if ((a.flags | b.flags) & STEM_CAND_FROM_EXTREMUM)
    firstMaster = a.position < band_coordinate;
  else
    firstMaster = lengthOf(a) >= lengthOf(b);
  const int32_t master = firstMaster ? first : second, child = firstMaster ? second : first;
  stem_candidate& m = table->entries[master];
  // With unit 20, a master at 123 gets the target 120.
  m.target = unit * ik_round(m.position / unit);
  // The count is signed from master to child, so it turns negative when the second edge is the
  // master.
  return stem_link_candidate(points, table, master, child, firstMaster ? n : -n, unit, false);
}

// Links an accepted pair and records its width. left must be the edge with the lower position,
// since the signs of the unit counts depend on it.
int16_t stem_record_pair(stem_candidate_table* table, stem_glyph* g, const stem_params* params, double unit,
                         double width, double band_coordinate, int32_t left, int32_t right, int direction,
                         stem_value_list* values, const stem_snap_table* widths) {
  const int32_t n = unitsOf(params, widths, width, unit, direction);
  int16_t status = STEM_OK;
  bool gridded = true;
  if (direction == 0) {
    const int32_t zl = stem_zone_of_candidate(&table->entries[left], params);
    const int32_t zr = stem_zone_of_candidate(&table->entries[right], params);
    // When both edges lie in zones, nothing is linked and no width is recorded, yet the result is
    // still STEM_OK.
    if (zl >= 0 && zr >= 0) return STEM_OK;
    if (zl >= 0) {
      // The edge in a zone becomes the master at the zone's target, and the other is set n units
      // away instead of either being rounded to the grid.
      stem_take_zone_target(&table->entries[left], &params->zones.entries[zl]);
      status = stem_link_candidate(&g->points, table, left, right, n, unit, false);
      gridded = false;
    } else if (zr >= 0) {
      stem_take_zone_target(&table->entries[right], &params->zones.entries[zr]);
      status = stem_link_candidate(&g->points, table, right, left, -n, unit, false);
      gridded = false;
    }
  }
  if (gridded) status = stem_link_pair_on_grid(table, &g->points, left, right, band_coordinate, unit, n);
  if (status) return status;
  return pushWidth(params, g, values, width, n, unit);
}

// Gives masters further children after the main pairing, for example when one long edge faces
// several short ones. A master has no limit on children here, as the walk goes on after each link.
int16_t stem_attach_more_segments(stem_glyph* g, stem_candidate_table* table, const stem_params* params,
                                  const int32_t point_range[2], int direction, double unit, const double band[2],
                                  stem_value_list* values, const stem_snap_table* widths) {
  for (int32_t r = 0; r < table->count; ++r) {
    if (!(table->entries[r].flags & STEM_CAND_MASTER)) continue;
    // A left or bottom master looks up the sorted table and the others look down it, so only edges
    // on the far side are considered.
    const bool forward = table->entries[r].flags & (STEM_CAND_LEFT | STEM_CAND_BOTTOM);
    const int32_t step = forward ? 1 : -1;
    for (int32_t idx = r + step; idx >= 0 && idx < table->count; idx += step) {
      const int16_t f = table->entries[idx].flags;
      if (f & STEM_CAND_TAKEN) continue;
      if (idx > r && (f & (STEM_CAND_LEFT | STEM_CAND_BOTTOM))) continue;
      if (idx < r && (f & (STEM_CAND_RIGHT | STEM_CAND_TOP))) continue;
      double w;
      if (stem_segment_pair_test(table, r, idx, band, params, &w, &g->points, point_range, direction)) continue;
      const int32_t n = unitsOf(params, widths, w, unit, direction);
      if (const int16_t s = stem_link_candidate(&g->points, table, r, idx, idx > r ? n : -n, unit, false)) return s;
      if (const int16_t s = pushWidth(params, g, values, w, n, unit)) return s;
    }
  }
  return STEM_OK;
}

// Pairs each free opening edge with the first closing edge that passes the test. It relies on the
// order made by stem_sort_candidates, because s, k and j are compared by their place in the table.
int16_t stem_pair_segments(stem_glyph* g, stem_candidate_table* table, stem_value_list* values,
                           const stem_snap_table* widths, const stem_params* params, const int32_t point_range[2],
                           int direction) {
  const double unit = unitOf(params, direction);
  const double* band = segmentBand(params, direction);
  const double bandCoordinate = direction ? params->half_width : params->half_height;
  stem_candidate* e = table->entries;
  // These are masks of disqualifying flags: an opening edge must not be taken, right or top, and a
  // closing edge must not be taken, left or bottom.
  const int16_t freeFirst = STEM_CAND_TAKEN | STEM_CAND_RIGHT | STEM_CAND_TOP;
  const int16_t freeSecond = STEM_CAND_TAKEN | STEM_CAND_LEFT | STEM_CAND_BOTTOM;
  for (int32_t s = 0; s <= table->count - 2; ++s) {
    if (e[s].flags & freeFirst) continue;
    for (int32_t j = s + 1; j < table->count; ++j) {
      if (e[j].flags & freeSecond) continue;
      double w;
      if (stem_segment_pair_test(table, s, j, band, params, &w, &g->points, point_range, direction)) continue;
      int32_t nearer = -1;
      double w2 = 0;
      // Before s takes j, look back from j for an opening edge closer to it. With openings at 0
      // and 50 and a closing edge at 90, the pair 50-90 is recorded if it passes the test, and the
      // edge at 0 goes on to later closing edges.
      for (int32_t k = j - 1; k > s; --k) {
        if (e[k].flags & freeFirst) continue;
        if (stem_segment_pair_test(table, k, j, band, params, &w2, &g->points, point_range, direction)) continue;
        if (e[k].position > e[s].position) {
          nearer = k;
          break;
        }
      }
      if (nearer >= 0) {
        if (const int16_t st = stem_record_pair(table, g, params, unit, w2, bandCoordinate, nearer, j, direction,
                                                values, widths))
          return st;
        continue;
      }
      if (const int16_t st =
              stem_record_pair(table, g, params, unit, w, bandCoordinate, s, j, direction, values, widths))
        return st;
      // One partner per opening edge is enough here; the remaining edges are left to
      // stem_attach_more_segments.
      break;
    }
  }
  // A target still at 0 counts as unset, so the edge takes its own position.
  for (int32_t i = 0; i < table->count; ++i)
    if (e[i].target == 0) e[i].target = e[i].position;
  return stem_attach_more_segments(g, table, params, point_range, direction, unit, band, values, widths);
}

// Runs the whole sequence for both directions. An empty table is skipped, and the first failing
// status ends the stage, so a failure among the vertical edges leaves the horizontal ones
// unpaired.
int16_t stem_segment_stage(stem_glyph* g, stem_params* params, stem_value_list* v_values,
                           stem_value_list* h_values, const stem_snap_table* v_widths,
                           const stem_snap_table* h_widths, stem_candidate_table* vertical,
                           stem_candidate_table* horizontal, const int32_t contour_range[2],
                           const int32_t point_range[2]) {
  stem_collect_segments(g, vertical, horizontal, params, contour_range);
  stem_straighten_segments(params, g, vertical, 1);
  stem_straighten_segments(params, g, horizontal, 0);
  if (vertical->count > 0) {
    if (const int16_t s = stem_sort_candidates(vertical)) return s;
    if (const int16_t s = stem_pair_segments(g, vertical, v_values, v_widths, params, point_range, 1)) return s;
  }
  if (horizontal->count > 0) {
    if (const int16_t s = stem_sort_candidates(horizontal)) return s;
    if (const int16_t s = stem_pair_segments(g, horizontal, h_values, h_widths, params, point_range, 0)) return s;
  }
  return STEM_OK;
}

// Makes the two gaps between three stems equal, reading the first six entries as the edge pairs
// 0-1, 2-3 and 4-5. It changes nothing unless their targets rise strictly; entries after the sixth
// are left alone.
void stem_even_spacing(stem_candidate_table* table, const stem_params* params) {
  if (table->count < 6) return;
  stem_candidate* e = table->entries;
  for (int i = 0; i < 5; ++i)
    if (!(e[i].target < e[i + 1].target)) return;
  for (int i = 0; i <= 4; ++i) {
    for (int j = i + 1; j <= 5; ++j) {
      // The two outermost edges are the one combination whose extents need not match.
      if (i == 0 && j == 5) continue;
      double a[2] = {e[i].extent[0], e[i].extent[1]}, b[2] = {e[j].extent[0], e[j].extent[1]};
      if (stem_interval_relation(a, b, params) != 0) return;
    }
  }
  // The last stem's width has to be read before its first edge moves. Targets 0, 20, 60, 80, 130,
  // 150 have gaps of 40 and 50; the last two become 120 and 140, keeping the width of 20.
  const double width = e[5].target - e[4].target;
  e[4].target = e[3].target + (e[2].target - e[1].target);
  e[5].target = e[4].target + width;
}

// Links just the first two entries without the blocking and length tests of the full pairing. Too
// few entries, a taken edge or an unsuitable width gives STEM_OK with nothing linked.
int16_t stem_measure_pair(stem_candidate_table* table, stem_glyph* glyph, stem_value_list* list,
                          const stem_snap_table* widths, const stem_params* params, int direction, bool use_table) {
  if (table->count < 2) return STEM_OK;
  stem_candidate& a = table->entries[0];
  stem_candidate& b = table->entries[1];
  if ((a.flags | b.flags) & STEM_CAND_TAKEN) return STEM_OK;
  const double w = b.position - a.position;
  const double unit = unitOf(params, direction);
  const double* band = segmentBand(params, direction);
  // The width is signed, so entry 1 must lie more than one unit above entry 0; the negated
  // comparison also turns away a NaN.
  if (!(w > unit) || std::fabs(w - band[0]) > band[1]) return STEM_OK;
  int32_t n = ik_round_to<int32_t>(w / unit);
  // Here the caller decides about the width table, whereas unitsOf goes by the parameter flags.
  if (use_table) stem_width_units(widths, w, unit, &n, params->flags, direction);
  const double bandCoordinate = direction ? params->half_width : params->half_height;
  if (const int16_t s = stem_link_pair_on_grid(table, &glyph->points, 0, 1, bandCoordinate, unit, n)) return s;
  return pushWidth(params, glyph, list, w, n, unit);
}
