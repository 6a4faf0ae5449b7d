// The stem recogniser's core, the result assembly and the driver.
#include "hinting/stems/stemcore.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "hinting/stems/stemclassify.h"
#include "hinting/stems/stemcurves.h"
#include "hinting/stems/stemdiagonal.h"
#include "hinting/stems/stemextrema.h"
#include "hinting/stems/stemgeometry.h"
#include "hinting/stems/stemoutput.h"
#include "hinting/stems/stemsegments.h"
#include "hinting/stems/stemserifs.h"
#include "hinting/stems/stemsetup.h"
#include "hinting/stems/stemwidthadjust.h"

namespace {

int16_t typeOf(uint32_t f) {
  if (f & STEM_PT_CORNER) return 13;
  if (f & STEM_PT_CURVE) return 14;
  if (f & STEM_PT_TANGENT) return 15;
  return 12;
}

// Exchanges the second edge of the longest entry of every run of equal
// first edges with the run's first entry.
void bestFirst(stem_hv_list& l, int32_t count, bool horizontal) {
  int32_t i = 0;
  while (i < count) {
    int32_t j = i + 1;
    while (j < count && l.p1[j] == l.p1[i] && l.p2[j] == l.p2[i]) ++j;
    int32_t best = i;
    auto length = [&](int32_t k) { return horizontal ? std::fabs(l.x3[k] - l.x4[k]) : std::fabs(l.y3[k] - l.y4[k]); };
    for (int32_t k = i + 1; k < j; ++k)
      if (length(k) > length(best)) best = k;
    if (best != i) {
      std::swap(l.p3[i], l.p3[best]);
      std::swap(l.p4[i], l.p4[best]);
      std::swap(l.x3[i], l.x3[best]);
      std::swap(l.y3[i], l.y3[best]);
      std::swap(l.x4[i], l.x4[best]);
      std::swap(l.y4[i], l.y4[best]);
    }
    i = j;
  }
}

float singleLength(double dx, double dy) {
  const float a = float(dx * dx), b = float(dy * dy);
  return std::sqrt(a + b);
}

}  // namespace

int16_t stem_collect_result(const stem_glyph* g, const stem_curve_stems* curves, const stem_diagonals* d,
                            stem_hv_stems* hv, stem_result* r) {
  r->h_count = r->v_count = r->diag_count = r->y_linked_count = r->x_linked_count = 0;
  r->kind8_count = r->kind9_count = r->kind10_count = r->kind11_count = 0;
  r->y_matched_count = r->x_matched_count = r->segment_count = r->mark8000_count = r->mark4000_count = 0;
  r->y_extremum_count = r->x_extremum_count = r->stem_count = 0;
  const stem_points& p = g->points;
  const int32_t n = g->point_count;
  auto room = [&](int32_t count) { return count < r->capacity ? int16_t(STEM_OK) : stem_result_reserve(r, count + 1); };
  for (int32_t j = 0; j < n; ++j) {
    const uint32_t f = p.flags[j];
    const double x = p.x[j], y = p.y[j];
    if (f & (STEM_PT_X_EXTREMUM_A | STEM_PT_X_EXTREMUM_B)) {
      if (const int16_t s = room(r->x_extremum_count)) return s;
      const int32_t k = r->x_extremum_count++;
      r->x_extremum_point[k] = j, r->x_extremum_x[k] = x, r->x_extremum_y[k] = y;
      if (f & STEM_PT_X_MATCHED) ++r->x_matched_count;
      else if (f & STEM_PT_LINKED) ++r->x_linked_count;
    }
    if (f & (STEM_PT_Y_EXTREMUM_A | STEM_PT_Y_EXTREMUM_B)) {
      if (const int16_t s = room(r->y_extremum_count)) return s;
      const int32_t k = r->y_extremum_count++;
      r->y_extremum_point[k] = j, r->y_extremum_x[k] = x, r->y_extremum_y[k] = y;
      if (f & STEM_PT_Y_MATCHED) ++r->y_matched_count;
      else if (f & STEM_PT_LINKED) ++r->y_linked_count;
    }
    if (f & STEM_PT_MARK_8000) {
      if (const int16_t s = room(r->mark8000_count)) return s;
      const int32_t k = r->mark8000_count++;
      r->mark8000_point[k] = j, r->mark8000_x[k] = x, r->mark8000_y[k] = y;
    }
    if (f & STEM_PT_MARK_4000) {
      if (const int16_t s = room(r->mark4000_count)) return s;
      const int32_t k = r->mark4000_count++;
      r->mark4000_point[k] = j, r->mark4000_x[k] = x, r->mark4000_y[k] = y;
    }
    // Sloped segments within a contour: the next contour's start is no
    // continuation of this one.
    if (j < n - 1 && (f & STEM_PT_DIAGONAL) && (p.flags[j + 1] & STEM_PT_DIAGONAL) &&
        !(p.flags[j + 1] & STEM_PT_START) && x != p.x[j + 1] && y != p.y[j + 1]) {
      if (const int16_t s = room(r->segment_count)) return s;
      const int32_t k = r->segment_count++;
      r->segment_from[k] = j, r->segment_to[k] = j + 1;
      r->segment_x1[k] = x, r->segment_y1[k] = y, r->segment_x2[k] = p.x[j + 1], r->segment_y2[k] = p.y[j + 1];
    }
  }
  r->diag_count = d->count;
  r->kind8_count = curves->curve_stems.count;
  r->kind9_count = curves->horizontal_line_stems.count;
  r->kind10_count = curves->vertical_line_stems.count;
  r->kind11_count = curves->diagonal_line_stems.count;
  r->h_count = hv->h_count;
  r->v_count = hv->v_count;
  bestFirst(hv->h, hv->h_count, true);
  bestFirst(hv->v, hv->v_count, false);
  const int64_t total = int64_t(r->h_count) + r->v_count + r->diag_count + r->kind8_count + r->kind9_count +
                        r->kind10_count + r->kind11_count;
  if (total > INT32_MAX - 1) return STEM_NO_MEMORY;
  if (total > r->capacity)
    if (const int16_t s = stem_result_reserve(r, int32_t(total))) return s;
  int32_t k = 0;
  auto put = [&](int32_t p1, int32_t p2, int32_t p3, int32_t p4, double x1, double y1, double x2, double y2,
                 double x3, double y3, double x4, double y4, double width, int32_t kind) {
    r->p1[k] = p1, r->p2[k] = p2, r->p3[k] = p3, r->p4[k] = p4;
    r->x1[k] = x1, r->y1[k] = y1, r->x2[k] = x2, r->y2[k] = y2;
    r->x3[k] = x3, r->y3[k] = y3, r->x4[k] = x4, r->y4[k] = y4;
    r->width[k] = width;
    r->kind[k] = kind;
    r->type1[k] = typeOf(p.flags[p1]), r->type2[k] = typeOf(p.flags[p2]);
    r->type3[k] = typeOf(p.flags[p3]), r->type4[k] = typeOf(p.flags[p4]);
    ++k;
  };
  for (int32_t i = 0; i < hv->h_count; ++i) {
    const stem_hv_list& l = hv->h;
    put(l.p1[i], l.p2[i], l.p3[i], l.p4[i], l.x1[i], l.y1[i], l.x2[i], l.y2[i], l.x3[i], l.y3[i], l.x4[i], l.y4[i],
        l.y3[i] - l.y1[i], 1);
  }
  for (int32_t i = 0; i < hv->v_count; ++i) {
    const stem_hv_list& l = hv->v;
    put(l.p1[i], l.p2[i], l.p3[i], l.p4[i], l.x1[i], l.y1[i], l.x2[i], l.y2[i], l.x3[i], l.y3[i], l.x4[i], l.y4[i],
        l.x3[i] - l.x1[i], 2);
  }
  for (int32_t i = 0; i < d->count; ++i) {
    const float l13 = singleLength(d->x3[i] - d->x1[i], d->y3[i] - d->y1[i]);
    const float l24 = singleLength(d->x4[i] - d->x2[i], d->y4[i] - d->y2[i]);
    put(d->p1[i], d->p2[i], d->p3[i], d->p4[i], d->x1[i], d->y1[i], d->x2[i], d->y2[i], d->x3[i], d->y3[i], d->x4[i],
        d->y4[i], (double(l13) + double(l24)) / 2, 5);
  }
  const stem_curve_list* lists[4] = {&curves->curve_stems, &curves->horizontal_line_stems,
                                     &curves->vertical_line_stems, &curves->diagonal_line_stems};
  for (int kind = 0; kind < 4; ++kind) {
    const stem_curve_list& l = *lists[kind];
    for (int32_t i = 0; i < l.count; ++i)
      put(l.p1[i], l.p2[i], l.p3[i], l.p4[i], l.x1[i], l.y1[i], l.x2[i], l.y2[i], l.x3[i], l.y3[i], l.x4[i], l.y4[i],
          l.width[i], 8 + kind);
  }
  r->stem_count = k;
  return STEM_OK;
}

namespace {

// The lists and tables one recognition owns, freed whatever happens.
struct CoreWork {
  stem_value_list values[7];
  stem_snap_table widths[7];
  stem_candidate_table tables[4]{};  // vertical, horizontal, x extrema, y extrema
  stem_group_counts counts{};
  CoreWork() {
    for (auto& v : values) {
      v = stem_value_list{};
      stem_value_list_clear(&v);
    }
    for (auto& w : widths) stem_snap_table_clear(&w);
  }
  ~CoreWork() {
    for (auto& t : tables) stem_candidate_table_free(&t);
    for (auto& v : values) stem_value_list_free(&v);
    for (auto& w : widths) stem_snap_table_free(&w);
  }
};

int16_t appendPair(int32_t*& pairs, int32_t& count, int32_t a, int32_t b) {
  int32_t* grown = static_cast<int32_t*>(stem_realloc(pairs, sizeof(int32_t) * 2 * (size_t(count) + 1)));
  if (!grown) return STEM_NO_MEMORY;
  pairs = grown;
  pairs[2 * count] = a;
  pairs[2 * count + 1] = b;
  ++count;
  return STEM_OK;
}

// The curve stem pairs of one table: every extremum with exactly one child.
int16_t curvePairs(const stem_candidate_table& t, int32_t*& pairs, int32_t& count) {
  for (int32_t i = 0; i < t.count; ++i) {
    const stem_candidate& c = t.entries[i];
    if (c.link_count != 1) continue;
    if (const int16_t s = appendPair(pairs, count, c.point, t.entries[c.links[0]].point)) return s;
  }
  return STEM_OK;
}

// Extrema that the one-to-one pairing left without a partner, as the
// inner side of an e's bowl ends twice, at the bar's underside and at the
// eye above it, across from one outer extremum, which has taken the nearer
// of the two: each is paired with its nearest partner all the same, a
// further stem over an edge that already has one. Taken only when the
// parameters ask for corner extrema.
int16_t lonePairs(stem_candidate_table& t, const stem_glyph* g, const stem_params* params, int direction,
                  const int32_t range[2], int32_t*& pairs, int32_t& count) {
  const double* band = direction ? params->v_extremum_band : params->h_extremum_band;
  for (int32_t i = 0; i < t.count; ++i) {
    const stem_candidate& c = t.entries[i];
    if (c.link_count > 0 || (c.flags & STEM_CAND_CHILD)) continue;
    int32_t best = -1;
    double bestW = 0;
    for (int32_t j = 0; j < t.count; ++j) {
      if (j == i) continue;
      double w;
      // The test takes the pair in the table's order, as the pairing does.
      if (stem_extremum_pair_test(&t, std::min(i, j), std::max(i, j), band, g, &w, direction, range)) continue;
      if (best < 0 || w < bestW) best = j, bestW = w;
    }
    if (best >= 0)
      if (const int16_t s = appendPair(pairs, count, c.point, t.entries[best].point)) return s;
  }
  return STEM_OK;
}

int16_t recognizeRuns(stem_glyph* g, stem_params* params, CoreWork& w, stem_hv_stems* hv, curve_stem_pairs* pairs) {
  stem_candidate_table& vt = w.tables[0];
  stem_candidate_table& ht = w.tables[1];
  stem_candidate_table& xt = w.tables[2];
  stem_candidate_table& yt = w.tables[3];
  int32_t first = 0;
  for (int32_t grp = 0; grp < g->group_count; ++grp) {
    const int32_t groupLast = std::min(g->group_last_contour[grp], g->contour_count - 1);
    int32_t runStart = first;
    for (int32_t c = first; c <= groupLast; ++c) {
      if (c != groupLast && !(g->contour_flags[c + 1] & STEM_CONTOUR_EVEN)) continue;
      const int32_t contours[2] = {runStart, c};
      int32_t r[2];
      stem_contour_range(g->contour_last_point, runStart, r);
      const int32_t points[2] = {r[0], g->contour_last_point[c]};
      runStart = c + 1;
      if (const int16_t s = stem_segment_stage(g, params, &w.values[0], &w.values[1], &w.widths[1], &w.widths[0], &vt,
                                               &ht, contours, points))
        return s;
      params->flags |= STEM_PARAM_AFTER_SEGMENTS;
      if (const int16_t s = stem_extremum_stage(g, &xt, &yt, params, contours, points)) return s;
      if (pairs) {
        if (const int16_t s = curvePairs(xt, pairs->v_pairs, pairs->v_count)) return s;
        if (const int16_t s = curvePairs(yt, pairs->h_pairs, pairs->h_count)) return s;
        if (params->flags & STEM_PARAM_CORNER_EXTREMA) {
          if (const int16_t s = lonePairs(xt, g, params, 1, points, pairs->v_pairs, pairs->v_count)) return s;
          if (const int16_t s = lonePairs(yt, g, params, 0, points, pairs->h_pairs, pairs->h_count)) return s;
        }
      }
      if (const int16_t s = stem_match_single_extrema(&vt, &xt, g, params, 1, points, false, &w.widths[6],
                                                      &w.values[3]))
        return s;
      if (const int16_t s = stem_match_single_extrema(&ht, &yt, g, params, 0, points, false, &w.widths[5],
                                                      &w.values[2]))
        return s;
      if (const int16_t s = stem_copy_hv_stems(g, hv, &ht, &vt)) return s;
      stem_link_extremum_points(&g->points, &ht, &yt, params->half_height, 0);
      stem_link_extremum_points(&g->points, &vt, &xt, params->half_width, 1);
      for (auto& t : w.tables) stem_candidate_table_reset_links(&t);
    }
    first = groupLast + 1;
  }
  return STEM_OK;
}

}  // namespace

int16_t stem_curve_selector(int16_t mode) {
  int32_t m = mode;
  if (m >= 10000) m -= 10000;
  if (m >= 1000) m -= 1000;
  return int16_t(m);
}

int16_t stem_recognize(int16_t mode, stem_glyph* g, stem_diagonals* d, stem_curve_stems* curves, stem_hv_stems* hv,
                       stem_result* result, stem_params* params, stem_point_work* work, int32_t capacity,
                       curve_stem_pairs* pairs) {
  stem_state& state = stem_module_state();
  const float scaleX = state.scale_x, scaleY = state.scale_y;
  stem_state_reset();
  int16_t status = STEM_OK;
  {
    CoreWork w;
    const bool extended = params->flags & STEM_PARAM_EXTENDED;
    params->flags |= STEM_PARAM_SPREAD_TO_BAND;
    for (int i = 0; i < (extended ? 7 : 6) && !status; ++i) status = stem_value_list_create(&w.values[i]);
    const double s = double(float(params->em) / 15000.0f);
    for (int k : {1, 2, 3, 4, 6, 7}) {
      if (status) break;
      status = stem_snap_table_seed(&w.widths[k - 1], 100 * s, 4000 * s);
    }
    if (!status && extended) status = stem_snap_table_seed(&w.widths[4], 100 * s, 2000 * s);
    if (!status) {
      for (int k : {1, 2, 3, 4, 6, 7}) stem_band_from_table(stem_band_of_table(params, k), &w.widths[k - 1], params->flags);
      if (extended) stem_band_from_table(params->serif_band, &w.widths[4], params->flags);
    }
    if (!status && g->point_count > 1) {
      stem_group_counts_clear(&w.counts);
      stem_classify_extrema(g, params, &w.counts);
      stem_classify_segments(g, &w.counts, params);
      if (extended) {
        stem_serif_stage(g, params, &w.counts);
        stem_choose_contour_starts(&g->points, g->contour_count, g->contour_last_point);
      }
      if (w.counts.x_extrema > capacity || w.counts.y_extrema > capacity || w.counts.diagonal_segments > capacity) {
        status = STEM_CORE_OVERFLOW;
      } else {
        g->group_count = g->contour_count > 0 ? 1 : 0;
        g->group_last_contour[0] = g->contour_count - 1;
        const int32_t sizes[4] = {w.counts.vertical_segments, params->zones.count + w.counts.horizontal_segments,
                                  w.counts.x_extrema, w.counts.y_extrema};
        for (int i = 0; i < 4 && !status; ++i) status = stem_candidate_table_create(&w.tables[i], sizes[i]);
        if (!status) status = recognizeRuns(g, params, w, hv, pairs);
        if (!status) status = stem_diagonal_stage(g, work, d);
        if (!status) {
          switch (stem_curve_selector(mode)) {
            case 1: status = stem_curve_stage_full(g, work, curves); break;
            case 2: status = stem_curve_stage_curves(g, work, curves); break;
            case 3: status = stem_curve_stage_lines(g, work, curves); break;
            default: break;
          }
        }
        if (!status) status = stem_collect_result(g, curves, d, hv, result);
        // The width adjustment answers to a mode word and an amount that no
        // recognition run sets.
        const int32_t adjustMode = 0;
        const float adjustAmount = 0;
        if (!status && adjustMode == -40 && adjustAmount != 0 && result->diag_count > 0) {
          int32_t adjusted = 0;
          stem_width_adjust(adjustMode, adjustAmount, g, result, &adjusted);
        }
      }
    }
  }
  state.scale_x = scaleX;
  state.scale_y = scaleY;
  return status;
}

int16_t stem_run_lgestem1(int16_t mode, int32_t n, const int32_t* depths, const int32_t* words, int32_t contours,
                          const int16_t* labels, const float* x, const float* y, int16_t* stem_count, float* corners,
                          float* widths, int32_t* kinds, int32_t* points, int16_t capacity, float body_size,
                          const autohint_params* params, curve_stem_pairs* pairs) {
  const bool extended = n < 0;
  if (extended) n = n == INT32_MIN ? INT32_MAX : -n;
  if (n == 0) {
    *stem_count = 0;
    return 0;
  }
  stem_glyph glyph{};
  stem_curve_stems curves{};
  stem_diagonals diagonals{};
  stem_result result{};
  stem_hv_stems stems{};
  stem_point_work work;
  stem_point_work_init(&work);
  stem_params p{};
  int16_t status = 0;
  if (stem_glyph_alloc(&glyph, n) || stem_curve_stems_alloc(&curves, n) || stem_diagonals_alloc(&diagonals, n) ||
      stem_result_alloc(&result, n) || stem_hv_stems_alloc(&stems, n)) {
    status = 1;
  } else if (stem_point_work_alloc(&work, n)) {
    status = 2;
  }
  if (!status) {
    const stem_tolerances tol{params ? params->stem_tolerance : 0.0f, params ? params->stem_length : 0.0f};
    if (stem_setup(&glyph, &curves, &diagonals, &stems, &result, &p, n, labels, x, y, depths, words, contours, tol,
                   body_size)) {
      status = 5;
    } else {
      if (extended) p.flags |= STEM_PARAM_EXTENDED;
      if (params && (params->flags & AUTOHINT_CORNER_EXTREMA)) p.flags |= STEM_PARAM_CORNER_EXTREMA;
      const int16_t s = stem_recognize(mode, &glyph, &diagonals, &curves, &stems, &result, &p, &work, capacity, pairs);
      if (s == STEM_CORE_OVERFLOW) status = 6;
      else if (s) status = 5;
    }
  }
  if (!status) {
    const int32_t counts[16] = {result.h_count,         result.v_count,          result.diag_count,
                                result.y_linked_count,  result.x_linked_count,   result.kind8_count,
                                result.kind9_count,     result.kind10_count,     result.kind11_count,
                                result.y_matched_count, result.x_matched_count,  result.segment_count,
                                result.mark8000_count,  result.mark4000_count,   result.y_extremum_count,
                                result.x_extremum_count};
    for (int32_t c : counts)
      if (c > capacity) {
        status = 6;
        break;
      }
    if (!status && result.stem_count > INT16_MAX) status = 6;
  }
  if (!status) {
    *stem_count = int16_t(result.stem_count);
    for (int32_t i = 0; i < result.stem_count; ++i) {
      kinds[i] = result.kind[i];
      widths[i] = float(result.width[i]);
      points[4 * i] = result.p1[i];
      points[4 * i + 1] = result.p2[i];
      points[4 * i + 2] = result.p3[i];
      points[4 * i + 3] = result.p4[i];
      float* c = corners + 8 * size_t(i);
      c[0] = float(result.x1[i]), c[1] = float(result.x2[i]), c[2] = float(result.y1[i]), c[3] = float(result.y2[i]);
      c[4] = float(result.x3[i]), c[5] = float(result.x4[i]), c[6] = float(result.y3[i]), c[7] = float(result.y4[i]);
    }
  }
  switch (status) {
    case 1:
    case 2: std::fputs(" error allocating memory ! \n", stdout); break;
    case 5: std::fputs(" error during stem rcognition ! \n", stdout); break;
    case 6: std::fputs(" stem rcognition overflow ! \n", stdout); break;
    default: break;
  }
  stem_glyph_free(&glyph);
  stem_curve_stems_free(&curves);
  stem_diagonals_free(&diagonals);
  stem_result_free(&result);
  stem_hv_stems_free(&stems);
  stem_point_work_free(&work);
  return status;
}

void lgestem1(const int16_t* mode, const int32_t* point_count, const int32_t* depths, const int32_t* words,
              const int16_t* labels, const float* x, const float* y, int16_t* stem_count, float* corners,
              float* widths, int32_t* kinds, int32_t* points, const int16_t* capacity, int16_t* status,
              const float* body_size, const autohint_params* params, curve_stem_pairs* pairs) {
  // The contour arrays hold one entry per contour start.
  const int32_t n = std::abs(*point_count == INT32_MIN ? INT32_MAX : *point_count);
  int32_t contours = 0;
  for (int32_t i = 0; i < n; ++i) contours += labels[i] == STEM_TYPE_START;
  *status = stem_run_lgestem1(*mode, *point_count, depths, words, contours, labels, x, y, stem_count, corners, widths,
                              kinds, points, *capacity, *body_size, params, pairs);
}

int16_t stem_kernel_lgestem1(int16_t* value, int32_t n, const int32_t* depths, int32_t contours,
                             const int16_t* labels, const float* x, const float* y, int32_t* stem_count,
                             stem_records* stems, float em, const autohint_params* params, curve_stem_lists* curves) {
  constexpr int16_t kCapacity = 500;
  const size_t room = size_t(7) * kCapacity;
  thread_local std::vector<float> corners, widths;
  thread_local std::vector<int32_t> kinds, points, words;
  corners.resize(room * 8);
  widths.resize(room);
  kinds.resize(room);
  points.resize(room * 4);
  words.assign(size_t(std::max(contours, 0)) + 1, 0);
  curve_stem_pairs pairs{};
  int16_t count = 0;
  int16_t status = stem_run_lgestem1(value ? *value : 0, n, depths, words.data(), contours, labels, x, y, &count,
                                     corners.data(), widths.data(), kinds.data(), points.data(), kCapacity, em, params,
                                     &pairs);
  if (!status) {
    // The caller's records hold `capacity` stems: straight stems come first,
    // and none of them may be lost.
    const int32_t kept = std::min<int32_t>(count, stems->capacity);
    for (int32_t i = kept; i < count; ++i)
      if (kinds[size_t(i)] == 1 || kinds[size_t(i)] == 2) status = 6;
    if (!status) {
      for (int32_t i = 0; i < kept; ++i) {
        stems->kinds[i] = kinds[size_t(i)];
        stems->widths[i] = widths[size_t(i)];
        for (int k = 0; k < 4; ++k) stems->points[4 * i + k] = points[4 * size_t(i) + size_t(k)];
        if (stems->data) {
          float* c = reinterpret_cast<float*>(stems->data + 256 * size_t(i));
          for (int k = 0; k < 8; ++k) c[k] = corners[8 * size_t(i) + size_t(k)];
        }
      }
      *stem_count = kept;
    }
  }
  if (status) {
    std::free(pairs.h_pairs);
    std::free(pairs.v_pairs);
    if (curves) *curves = curve_stem_lists{};
    return status;
  }
  if (curves) {
    curves->count[0] = pairs.h_count;
    curves->pairs[0] = pairs.h_pairs;
    curves->count[1] = pairs.v_count;
    curves->pairs[1] = pairs.v_pairs;
  } else {
    std::free(pairs.h_pairs);
    std::free(pairs.v_pairs);
  }
  return 0;
}
