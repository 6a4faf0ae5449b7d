// Matching single extrema to segments, the stem rows and the point links.
#include "hinting/stems/stemoutput.h"

#include <algorithm>
#include <cmath>

#include "hinting/stems/stemextrema.h"
#include "hinting/stems/stemsegments.h"
#include "hinting/stems/stemsetup.h"
#include "outline/ikarray.h"

int16_t stem_extremum_segment_test(const stem_candidate* e, const stem_candidate* s, const stem_params* params,
                                   int direction, double* distance, const stem_points* p,
                                   const int32_t range[2]) {
  const int16_t ef = e->flags, sf = s->flags;
  if (direction == 0) {
    // Both on the same side cannot be the two edges of one stroke. The next two tests want the
    // segment on the inner side; at equal positions a top extremum still passes and a bottom one
    // does not.
    if (((ef & sf) & STEM_CAND_TOP) || ((ef & sf) & STEM_CAND_BOTTOM)) return STEM_NOT_FOUND;
    if ((ef & STEM_CAND_TOP) && e->position < s->position) return STEM_NOT_FOUND;
    if ((ef & STEM_CAND_BOTTOM) && e->position >= s->position) return STEM_NOT_FOUND;
  } else {
    if (((ef & sf) & STEM_CAND_LEFT) || ((ef & sf) & STEM_CAND_RIGHT)) return STEM_NOT_FOUND;
    if ((ef & STEM_CAND_RIGHT) && e->position < s->position) return STEM_NOT_FOUND;
    if ((ef & STEM_CAND_LEFT) && e->position >= s->position) return STEM_NOT_FOUND;
  }
  const double lo = std::min(s->extent[0], s->extent[1]), hi = std::max(s->extent[0], s->extent[1]);
  if (!(e->extent[0] > lo && e->extent[0] < hi)) return STEM_NOT_FOUND;
  // The distance is written only from here on, so after an earlier refusal the caller's variable
  // is unset and must not be read.
  const double d = std::fabs(e->position - s->position);
  *distance = d;
  const double length = hi - lo;
  // At distance 100 a segment of length 15 is refused in either mode, one of 50 passes only with
  // flag 0x10, and one of 100 or more always passes this step.
  if (length < d / 5) return STEM_NOT_FOUND;
  if (!(params->flags & 0x10) && length < d) return STEM_NOT_FOUND;
  const double* band = direction ? params->v_single_band : params->h_single_band;
  // The band is a centre and a half width, both ends included: 80 and 10 accept distances from 70
  // to 90.
  if (std::fabs(d - band[0]) > band[1]) return STEM_NOT_FOUND;
  const double along = e->extent[0];
  const int16_t blocked =
      direction == 0 ? stem_path_blocked(along, e->position, along, s->position, range, p, 10)
                     : stem_path_blocked(e->position, along, s->position, along, range, p, 11);
  return blocked ? STEM_NOT_FOUND : STEM_OK;
}

int16_t stem_match_single_extrema(stem_candidate_table* segs, stem_candidate_table* ext, stem_glyph* g,
                                  const stem_params* params, int direction, const int32_t range[2], bool snap,
                                  const stem_snap_table* widths, stem_value_list* values) {
  // The first pass only records pairs, and the second acts on them. Each free master extremum
  // takes its nearest acceptable segment, and a segment once matched is closed to later extrema
  // even if they lie nearer. Equal distances keep the lower index.
  for (int32_t e = 0; e < ext->count; ++e) {
    const int16_t ef = ext->entries[e].flags;
    if (!(ef & STEM_CAND_MASTER) || (ef & STEM_CAND_HAS_CHILD)) continue;
    int32_t best = -1;
    double bestD = 0;
    for (int32_t s = 0; s < segs->count; ++s) {
      if (segs->entries[s].flags & (STEM_CAND_TAKEN | STEM_CAND_MATCHED)) continue;
      double d;
      if (stem_extremum_segment_test(&ext->entries[e], &segs->entries[s], params, direction, &d, &g->points, range))
        continue;
      if (best < 0 || d < bestD) best = s, bestD = d;
    }
    if (best >= 0) {
      segs->entries[best].flags |= STEM_CAND_MATCHED;
      segs->entries[best].extremum = e;
    }
  }
  const double unit = direction ? params->x_unit : params->y_unit;
  const double bandCoordinate = direction ? params->half_width : params->half_height;
  for (int32_t s = 0; s < segs->count; ++s) {
    const stem_candidate seg = segs->entries[s];
    if (!(seg.flags & STEM_CAND_MATCHED) || (seg.flags & STEM_CAND_TAKEN)) continue;
    stem_candidate& ex = ext->entries[seg.extremum];
    const double d = std::fabs(ex.position - seg.position);
    // The width in grid steps: a distance of 84 with a unit of 4 gives 21. When snapping,
    // stem_width_units receives n by address and can replace it.
    int32_t n = ik_round_to<int32_t>(d / unit);
    if (snap) {
      stem_width_units(widths, d, unit, &n, params->flags, direction);
      int32_t at = s;
      if (const int16_t st = stem_attach_extremum(&ex, segs, &at, bandCoordinate, unit, &g->points, n, params,
                                                  direction))
        return st;
      s = std::max(s, at);  // the copy may have moved the segment up by one
    } else {
      segs->entries[s].flags |= STEM_CAND_TAKEN;
      ex.flags |= STEM_CAND_TAKEN;
    }
    // With flag 0x1000 the list receives the width in whole steps, 21 * 4 = 84, instead of the
    // measured distance.
    if ((params->flags & (0x1 | 0x8)) && values)
      if (const int16_t st = stem_value_push(values, (params->flags & 0x1000) ? n * unit : d, g->glyph_tag))
        return st;
  }
  return STEM_OK;
}

namespace {

void putRow(stem_hv_list& l, int32_t i, const stem_points& p, int32_t p1, int32_t p2, int32_t p3, int32_t p4,
            bool horizontal) {
  // Each edge is squared on its first point: a horizontal edge from (100, 700) to (300, 702) is
  // stored as (100, 700) and (300, 700). The indices still name the real points.
  l.p1[i] = p1, l.p2[i] = p2, l.p3[i] = p3, l.p4[i] = p4;
  l.x1[i] = p.x[p1], l.y1[i] = p.y[p1];
  l.x3[i] = p.x[p3], l.y3[i] = p.y[p3];
  if (horizontal) {
    l.x2[i] = p.x[p2], l.y2[i] = p.y[p1];
    l.x4[i] = p.x[p4], l.y4[i] = p.y[p3];
  } else {
    l.x2[i] = p.x[p1], l.y2[i] = p.y[p2];
    l.x4[i] = p.x[p3], l.y4[i] = p.y[p4];
  }
}

// Rows of one table appended at count.
int16_t copyRows(const stem_glyph* g, stem_hv_stems* stems, const stem_candidate_table* t, bool horizontal) {
  int32_t& count = horizontal ? stems->h_count : stems->v_count;
  stem_hv_list& l = horizontal ? stems->h : stems->v;
  for (int32_t i = 0; i < t->count; ++i) {
    const stem_candidate& c = t->entries[i];
    if (c.flags & STEM_CAND_CHILD) continue;
    if (horizontal && (c.flags & STEM_CAND_MATCHED)) continue;
    // A row without a partner repeats the entry as its own second edge. Matched segments take this
    // path in the vertical table, while in the horizontal one they were skipped above.
    const bool alone = c.link_count == 0 || (!horizontal && (c.flags & STEM_CAND_MATCHED));
    const int32_t rows = alone ? 1 : c.link_count;
    // Room for all rows of the entry is made before the first is written, so a failure leaves only
    // complete entries counted. Because l is a reference, arrays moved by the growth are seen
    // here.
    if (count + rows > stems->capacity)
      if (const int16_t s = stem_hv_stems_reserve(stems, count + rows)) return s;
    for (int32_t k = 0; k < rows; ++k) {
      const stem_candidate& other = alone ? c : t->entries[c.links[k]];
      putRow(l, count++, g->points, c.point, c.next_point, other.point, other.next_point, horizontal);
    }
  }
  return STEM_OK;
}

}  // namespace

int16_t stem_copy_hv_stems(const stem_glyph* g, stem_hv_stems* stems, const stem_candidate_table* horizontal,
                           const stem_candidate_table* vertical) {
  if (const int16_t s = copyRows(g, stems, horizontal, true)) return s;
  return copyRows(g, stems, vertical, false);
}

void stem_link_extremum_points(stem_points* p, const stem_candidate_table* segs, const stem_candidate_table* ext,
                               double b, int direction) {
  const uint32_t mark = direction ? STEM_PT_X_MATCHED : STEM_PT_Y_MATCHED;
  for (int32_t i = 0; i < segs->count; ++i) {
    const stem_candidate& s = segs->entries[i];
    if (!(s.flags & STEM_CAND_MATCHED)) continue;
    const stem_candidate& e = ext->entries[s.extremum];
    p->flags[s.point] |= mark;
    p->flags[e.point] |= mark;
    const bool segmentLower = s.position < e.position;
    const int32_t lower = segmentLower ? s.point : e.point, upper = segmentLower ? e.point : s.point;
    const double lowerPosition = segmentLower ? s.position : e.position;
    // The link runs towards the outer edge as seen from b. With b at 220, edges at 0 and 80 link
    // the upper to the lower, and edges at 600 and 700 the lower to the upper.
    const int32_t from = lowerPosition < b ? upper : lower, to = lowerPosition < b ? lower : upper;
    p->flags[from] |= STEM_PT_LINKED;
    p->link[from] = to;
  }
}

int16_t stem_insert_candidate(stem_candidate_table* t, const stem_candidate* record, int32_t* index, int32_t* place) {
  int32_t at = t->count;
  for (int32_t i = 0; i < t->count; ++i) {
    // The table must already be in ascending order. The strict comparison puts the copy after its
    // equals: 20 into 10, 20, 20, 30 goes to index 3.
    if (t->entries[i].position > record->position) {
      at = i;
      break;
    }
  }
  const stem_candidate copy = *record;  // the record may lie in this table
  // The count is raised first because the reserve call gets nothing but the table to tell it the
  // size needed; a failure takes the step back.
  ++t->count;
  if (const int16_t s = stem_candidates_reserve(t)) {
    --t->count;
    return s;
  }
  for (int32_t i = 0; i < t->count - 1; ++i) {
    stem_candidate& c = t->entries[i];
    // Indices are renumbered before the entries move: with at = 3, a reference to 3 becomes 4 and
    // one to 2 stays. A negative master is never changed.
    if (c.master >= at) ++c.master;
    for (int32_t k = 0; k < c.link_count; ++k)
      if (c.links[k] >= at) ++c.links[k];
  }
  if (index && *index >= at) ++*index;
  for (int32_t i = t->count - 1; i > at; --i)
    if (const int16_t s = stem_copy_candidate(&t->entries[i], &t->entries[i - 1])) return s;
  stem_candidate& n = t->entries[at];
  // The slot's own link array is set aside because the assignment below overwrites the pointer
  // with the record's. Two entries would then share one array, and stem_candidate_table_free would
  // release it twice.
  int32_t* links = n.links;
  const int16_t capacity = n.link_capacity;
  n = copy;
  // The copy starts without children: the record's links name entries of
  // its own table.
  n.links = links;
  n.link_capacity = capacity;
  n.link_count = 0;
  n.flags = int16_t((copy.flags & 0xF) | STEM_CAND_FROM_EXTREMUM);
  if (place) *place = at;
  return STEM_OK;
}

int16_t stem_attach_extremum(const stem_candidate* extremum, stem_candidate_table* segs, int32_t* segment,
                             double band_coordinate, double unit, stem_points* p, int32_t n,
                             const stem_params* params, int direction) {
  p->flags[extremum->point] &= ~uint32_t(STEM_PT_ZONE);
  int32_t added = -1;
  if (const int16_t s = stem_insert_candidate(segs, extremum, segment, &added)) return s;
  // Read after the insertion, which may have moved the segment up by one.
  const int32_t sIndex = *segment;
  int16_t status = STEM_OK;
  int32_t zone = direction == 0 ? stem_zone_of_candidate(&segs->entries[sIndex], params) : -1;
  if (zone >= 0) {
    stem_take_zone_target(&segs->entries[sIndex], &params->zones.entries[zone]);
    // In a zone the segment is fixed to the zone's target and the extremum is placed from it, n
    // steps up if it was inserted after the segment and n down if before. Otherwise the pair is
    // placed together, lower index first.
    status = stem_link_candidate(p, segs, sIndex, added, added > sIndex ? n : -n, unit, false);
  } else {
    const int32_t lower = std::min(sIndex, added), upper = std::max(sIndex, added);
    status = stem_link_pair_on_grid(segs, p, lower, upper, band_coordinate, unit, n);
  }
  if (!status && (params->flags & int16_t(0x8000)) && (segs->entries[added].flags & STEM_CAND_CHILD))
    p->flags[extremum->point] |= 0x20000;
  return status;
}
