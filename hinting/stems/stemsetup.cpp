// Allocation of the recogniser's per-glyph records and the setup that fills
// them from the caller's outline.
#include "hinting/stems/stemsetup.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>

#include "outline/ikarray.h"

namespace {

// Allocates n zeroed entries for each array in turn; false at the first
// one that cannot be had (the others stay as they are).
class Arrays {
 public:
  // Asks for at least one entry, so a glyph without points still gets usable arrays; stem_setup
  // writes group_last_contour[0] even then.
  explicit Arrays(int32_t n) : n_(size_t(std::max(n, 1))) {}
  template <class T>
  bool get(T*& p) {
    // Overwrites p without freeing it, so a record must be empty or freed before it is allocated
    // again.
    p = static_cast<T*>(stem_calloc(n_, sizeof(T)));
    return p != nullptr;
  }
  template <class T>
  bool grow(T*& p, size_t old) {
    // old must be the entry count the array is known to have, as everything from there on is
    // cleared.
    if (n_ <= old) return true;
    T* q = static_cast<T*>(stem_realloc(p, n_ * sizeof(T)));
    // A failed call leaves p and its contents as they were, so the record can still be used and
    // freed at its old capacity.
    if (!q) return false;
    std::fill(q + old, q + n_, T{});
    p = q;
    return true;
  }

 private:
  size_t n_;
};

template <class T>
void drop(T*& p) {
  // Clearing the pointer keeps a freed record from holding a stale address.
  stem_free(p);
  p = nullptr;
}

template <class F>
bool hvArrays(stem_hv_list& l, F&& f) {
  return f(l.p1) && f(l.p2) && f(l.p3) && f(l.p4) && f(l.x1) && f(l.y1) && f(l.x2) && f(l.y2) && f(l.x3) && f(l.y3) &&
         f(l.x4) && f(l.y4);
}

template <class F>
bool curveArrays(stem_curve_list& l, F&& f) {
  return f(l.p1) && f(l.p2) && f(l.p3) && f(l.p4) && f(l.x1) && f(l.y1) && f(l.x2) && f(l.y2) && f(l.x3) &&
         f(l.y3) && f(l.x4) && f(l.y4) && f(l.width);
}

template <class F>
bool resultArrays(stem_result& r, F&& f) {
  return f(r.p1) && f(r.p2) && f(r.p3) && f(r.p4) && f(r.x1) && f(r.y1) && f(r.x2) && f(r.y2) && f(r.x3) &&
         f(r.y3) && f(r.x4) && f(r.y4) && f(r.width) && f(r.type1) && f(r.type2) && f(r.type3) && f(r.type4) &&
         f(r.kind) && f(r.segment_from) && f(r.segment_to) && f(r.y_extremum_point) && f(r.x_extremum_point) &&
         f(r.mark8000_point) && f(r.mark4000_point) && f(r.segment_x1) && f(r.segment_y1) && f(r.segment_x2) &&
         f(r.segment_y2) && f(r.y_extremum_x) && f(r.y_extremum_y) && f(r.x_extremum_x) && f(r.x_extremum_y) &&
         f(r.mark8000_x) && f(r.mark8000_y) && f(r.mark4000_x) && f(r.mark4000_y);
}

template <class F>
bool diagonalStemArrays(stem_diagonals& d, F&& f) {
  return f(d.p1) && f(d.p2) && f(d.p3) && f(d.p4) && f(d.x1) && f(d.y1) && f(d.x3) && f(d.y3) && f(d.x2) &&
         f(d.y2) && f(d.x4) && f(d.y4);
}

template <class F>
bool diagonalSegmentArrays(stem_diagonals& d, F&& f) {
  return f(d.seg_from) && f(d.seg_to) && f(d.seg_contour) && f(d.group_seg_count) && f(d.seg_role);
}

auto freeing() {
  return [](auto*& p) {
    drop(p);
    // Has to be true, or the && chain would stop after the first array and leak the rest.
    return true;
  };
}

}  // namespace

// Returns 1 on failure without releasing what it already got; stem_glyph_free clears up. The
// contour arrays can share the point count because each contour begins with a point of its own.
int16_t stem_glyph_alloc(stem_glyph* g, int32_t n) {
  Arrays a(n);
  auto get = [&](auto*& p) { return a.get(p); };
  const bool ok = get(g->points.x) && get(g->points.y) && get(g->points.flags) && get(g->points.link) &&
                  get(g->work) && get(g->contour_last_point) && get(g->contour_flags) && get(g->contour_sense) &&
                  get(g->contour_extra) && get(g->group_last_contour);
  if (!ok) return 1;
  // Set only after full success, so a capacity above zero means that all arrays are there.
  g->capacity = std::max(n, 1);
  return 0;
}

void stem_glyph_free(stem_glyph* g) {
  drop(g->points.x);
  drop(g->points.y);
  drop(g->points.flags);
  drop(g->points.link);
  drop(g->work);
  drop(g->contour_last_point);
  drop(g->contour_flags);
  drop(g->contour_sense);
  drop(g->contour_extra);
  drop(g->group_last_contour);
  g->point_count2 = 0;
  g->capacity = 0;
}

int16_t stem_result_alloc(stem_result* r, int32_t n) {
  Arrays a(n);
  if (!resultArrays(*r, [&](auto*& p) { return a.get(p); })) return 1;
  r->capacity = std::max(n, 1);
  return 0;
}

void stem_result_free(stem_result* r) {
  resultArrays(*r, freeing());
  r->capacity = 0;
}

int16_t stem_result_reserve(stem_result* r, int32_t n) {
  if (n <= r->capacity) return STEM_OK;
  // Grows by half plus 16 to keep repeated small requests cheap: from 100, asking for 101 gives
  // 166, while asking for 400 gives 400.
  const int32_t want = std::max(n, r->capacity + r->capacity / 2 + 16);
  Arrays a(want);
  const size_t old = size_t(r->capacity);
  // If one array fails, those before it stay enlarged while capacity keeps the old value, which
  // still holds for all of them. A later call simply grows them again.
  if (!resultArrays(*r, [&](auto*& p) { return a.grow(p, old); })) return STEM_NO_MEMORY;
  r->capacity = want;
  return STEM_OK;
}

int16_t stem_hv_stems_alloc(stem_hv_stems* s, int32_t n) {
  Arrays a(n);
  auto get = [&](auto*& p) { return a.get(p); };
  if (!hvArrays(s->h, get) || !hvArrays(s->v, get)) return 1;
  s->capacity = std::max(n, 1);
  return 0;
}

void stem_hv_stems_free(stem_hv_stems* s) {
  hvArrays(s->h, freeing());
  hvArrays(s->v, freeing());
  s->capacity = 0;
}

int16_t stem_hv_stems_reserve(stem_hv_stems* s, int32_t n) {
  if (n <= s->capacity) return STEM_OK;
  const int32_t want = std::max(n, s->capacity + s->capacity / 2 + 16);
  Arrays a(want);
  const size_t old = size_t(s->capacity);
  auto grow = [&](auto*& p) { return a.grow(p, old); };
  // Both directions share one capacity, so they grow together even when only one of them is full.
  if (!hvArrays(s->h, grow) || !hvArrays(s->v, grow)) return STEM_NO_MEMORY;
  s->capacity = want;
  return STEM_OK;
}

int16_t stem_diagonals_alloc(stem_diagonals* d, int32_t n) {
  Arrays a(n);
  auto get = [&](auto*& p) { return a.get(p); };
  if (!diagonalSegmentArrays(*d, get) || !diagonalStemArrays(*d, get)) return 1;
  // The two capacities start out equal but are kept apart, because stem_diagonals_reserve raises
  // only the one for stems.
  d->capacity = d->segment_capacity = std::max(n, 1);
  return 0;
}

void stem_diagonals_free(stem_diagonals* d) {
  diagonalSegmentArrays(*d, freeing());
  diagonalStemArrays(*d, freeing());
  d->capacity = d->segment_capacity = 0;
}

int16_t stem_diagonals_reserve(stem_diagonals* d, int32_t n) {
  if (n <= d->capacity) return STEM_OK;
  const int32_t want = std::max(n, d->capacity + d->capacity / 2 + 16);
  Arrays a(want);
  const size_t old = size_t(d->capacity);
  // Leaves the segment arrays out, so segment_capacity still limits them afterwards.
  if (!diagonalStemArrays(*d, [&](auto*& p) { return a.grow(p, old); })) return STEM_NO_MEMORY;
  d->capacity = want;
  return STEM_OK;
}

namespace {

template <class F>
bool curveWorkArrays(stem_curve_stems& s, F&& f) {
  return f(s.segment_first) && f(s.segment_last) && f(s.segment_contour) && f(s.segments_per_contour) &&
         f(s.segments_per_group) && f(s.segment_chord_x) && f(s.segment_chord_y) && f(s.segment_slope) &&
         f(s.segment_start_tangent_x) && f(s.segment_end_tangent_x) && f(s.segment_start_tangent_y) &&
         f(s.segment_end_tangent_y) && f(s.segment_length) && f(s.segment_turn) && f(s.segment_curvature) &&
         f(s.segment_rejected) && f(s.partners) && f(s.partner_mark) && f(s.line_first) && f(s.line_last) &&
         f(s.line_contour) && f(s.lines_per_contour) && f(s.lines_per_group) && f(s.line_chord_x) &&
         f(s.line_chord_y) && f(s.line_slope) && f(s.line_length) && f(s.line_rejected);
}

}  // namespace

int16_t stem_curve_stems_alloc(stem_curve_stems* s, int32_t n) {
  Arrays a(n);
  auto get = [&](auto*& p) { return a.get(p); };
  if (!curveArrays(s->curve_stems, get) || !curveArrays(s->horizontal_line_stems, get) ||
      !curveArrays(s->vertical_line_stems, get) || !curveArrays(s->diagonal_line_stems, get) ||
      !curveWorkArrays(*s, get))
    return 1;
  s->capacity = std::max(n, 1);
  // Each list needs its own capacity, since stem_curve_list_reserve grows them one at a time; the
  // record's capacity stands for the work arrays.
  for (stem_curve_list* l : {&s->curve_stems, &s->horizontal_line_stems, &s->vertical_line_stems,
                             &s->diagonal_line_stems})
    l->capacity = s->capacity;
  return 0;
}

int16_t stem_curve_list_reserve(stem_curve_list* l, int32_t n) {
  if (n <= l->capacity) return STEM_OK;
  // Doubles in 64 bits so the product cannot overflow: a capacity of 1500000000 would give
  // 3000000000, which the next line cuts to INT32_MAX.
  const int64_t want64 = std::max<int64_t>(int64_t(n), int64_t(l->capacity) * 2);
  const int32_t want = int32_t(std::min<int64_t>(want64, INT32_MAX));
  Arrays a(want);
  const size_t old = size_t(std::max(l->capacity, 0));
  if (!curveArrays(*l, [&](auto*& p) { return a.grow(p, old); })) return STEM_NO_MEMORY;
  l->capacity = want;
  return STEM_OK;
}

void stem_curve_stems_free(stem_curve_stems* s) {
  curveArrays(s->curve_stems, freeing());
  curveArrays(s->horizontal_line_stems, freeing());
  curveArrays(s->vertical_line_stems, freeing());
  curveArrays(s->diagonal_line_stems, freeing());
  curveWorkArrays(*s, freeing());
  for (stem_curve_list* l : {&s->curve_stems, &s->horizontal_line_stems, &s->vertical_line_stems,
                             &s->diagonal_line_stems})
    l->capacity = l->count = 0;
  s->capacity = 0;
}

// Nulls the pointers without freeing them, so it is meant for a fresh record and would leak the
// arrays of one in use.
void stem_point_work_init(stem_point_work* w) { *w = stem_point_work{}; }

int16_t stem_point_work_alloc(stem_point_work* w, int32_t n) {
  Arrays a(n);
  if (!(a.get(w->tangent_x) && a.get(w->tangent_y) && a.get(w->corner_tangent) && a.get(w->chord_x) &&
        a.get(w->chord_y) && a.get(w->chord_length)))
    return STEM_NO_MEMORY;
  // Holds the requested n as given, even when that is 0 and the arrays have one entry.
  w->count = n;
  return STEM_OK;
}

void stem_point_work_free(stem_point_work* w) {
  drop(w->tangent_x);
  drop(w->tangent_y);
  drop(w->corner_tangent);
  drop(w->chord_x);
  drop(w->chord_y);
  drop(w->chord_length);
  w->count = 0;
}

// Expects all records to be allocated, the glyph for at least n points. Old array contents stay;
// only counts, parameters and the first n points are set, so the same records can serve one glyph
// after another.
int16_t stem_setup(stem_glyph* g, stem_curve_stems* curves, stem_diagonals* diagonals, stem_hv_stems* stems,
                   stem_result* result, stem_params* params, int32_t n, const int16_t* labels, const float* x,
                   const float* y, const int32_t* depths, const int32_t* words, int32_t contour_count,
                   const stem_tolerances& tolerances, float body_size) {
  const float bs = body_size > 0 ? body_size : 15000.0f;
  int16_t status = STEM_OK;
  // Without a start label at the first point no contour would be open, and c would still be -1
  // when points are stored.
  if (n > 0 && labels[0] != STEM_TYPE_START) status = STEM_BAD_POINT_TYPE;
  float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  int32_t c = -1;
  for (int32_t i = 0; i < n && !status; ++i) {
    if (i == 0) {
      xmin = xmax = x[0];
      ymin = ymax = y[0];
    } else {
      xmin = std::min(xmin, x[i]);
      xmax = std::max(xmax, x[i]);
      ymin = std::min(ymin, y[i]);
      ymax = std::max(ymax, y[i]);
    }
    g->points.x[i] = x[i];
    g->points.y[i] = y[i];
    uint32_t flags = 0;
    switch (labels[i]) {
      case STEM_TYPE_START: {
        ++c;
        // A missing or short list of depths or words counts as zeros.
        const int32_t depth = c < contour_count && depths ? depths[c] : 0;
        const int32_t word = c < contour_count && words ? words[c] : 0;
        g->contour_sense[c] = ik_saturate<int16_t>(depth);
        g->contour_extra[c] = ik_saturate<int16_t>(word);
        // Parity is taken from the depth before it is clamped. Negative depths work too: -3 % 2 is
        // -1, which is not 0 and so counts as odd.
        g->contour_flags[c] = int16_t((depth % 2 == 0 ? STEM_CONTOUR_EVEN : STEM_CONTOUR_ODD) | STEM_CONTOUR_ANY);
        // A new start closes the contour before it. With starts at 0 and 5 and n = 12, the last
        // points are 4 and, set after the loop, 11.
        if (c > 0) g->contour_last_point[c - 1] = i - 1;
        flags = STEM_PT_START;
        break;
      }
      case STEM_TYPE_CORNER: flags = STEM_PT_CORNER; break;
      case STEM_TYPE_CURVE: flags = STEM_PT_CURVE; break;
      case STEM_TYPE_TANGENT: flags = STEM_PT_TANGENT; break;
      // Ends the loop after this point; the remaining points are not stored.
      default: status = STEM_BAD_POINT_TYPE; break;
    }
    g->points.flags[i] = flags;
    g->points.link[i] = 0;
  }
  // After a bad label the contour count becomes 0, so stages that loop over contours find nothing
  // to do, while the parameters below are still filled in.
  if (status) c = -1;
  if (c >= 0) g->contour_last_point[c] = n - 1;
  g->glyph_tag = 1;
  g->word1 = g->word2 = 1;
  g->point_count = g->points.count = g->point_count2 = n;
  g->x_max = g->x_max2 = xmax;
  g->zero1 = g->zero2 = 0;
  // Widened before the subtraction, so the extent is not rounded to float.
  g->x_extent = double(xmax) - double(xmin);
  g->x_min = xmin;
  g->y_min = ymin;
  g->y_max = ymax;
  g->group_count = 0;
  g->group_last_contour[0] = 0;
  g->contour_count = c + 1;

  const double s = bs;
  *params = stem_params{};
  params->flags = 0x14;
  params->word4 = 4;
  params->tolerance = tolerances.stemtol;
  params->overlap_ratio = 10;
  params->second_ratio = 20;
  params->half_width = (xmax - xmin) / 2.0f;
  params->half_height = (ymax - ymin) / 2.0f;
  params->min_segment_length = tolerances.stemlen;
  // Lengths are stated for an em of 15000 and scaled to the body: at 1000 the reach is about
  // 113.3, the zone tolerance 22.7 and the dot distance 6.7.
  params->serif_reach = 1700 * s / 15000;
  params->zone_tolerance = 340 * s / 15000;
  params->dot_distance = 100 * s / 15000;
  params->x_unit = params->y_unit = 1.0;
  params->em = s;
  // The angles are 1 and 89 degrees in radians, giving about 0.99985 and 0.01745;
  // stem_classify_corner uses them as slope limits.
  params->cos_1_degree = std::cos(0.01745329252);
  params->cos_89_degrees = std::cos(1.55334303428);
  // Truncated before it is clamped, so a body size of 1000.7 gives 1000.
  params->em_int[0] = params->em_int[1] = ik_saturate<int32_t>(std::trunc(s));

  curves->curve_stems.count = curves->horizontal_line_stems.count = 0;
  curves->vertical_line_stems.count = curves->diagonal_line_stems.count = 0;
  curves->min_length = 250 * s / 15000;
  curves->max_length_ratio = 4;
  curves->ratio = 1.666;
  curves->limit = 0.6;
  curves->line_tolerance = tolerances.stemtol;
  curves->max_angle = 0.6;
  curves->segment_count = curves->line_count = curves->partner_count = 0;
  diagonals->count = 0;
  const float scale = bs / 15000.0f;
  diagonals->near_limit = 0;
  // Worked out in float, whereas the curve stems' min_length above uses double, so the two can
  // differ in the last digits for the same body size.
  diagonals->min_length = 250.0f * scale;
  diagonals->overlap_margin = 0;
  diagonals->max_angle = 0.6;
  stems->h_count = stems->v_count = 0;
  result->h_count = result->v_count = result->diag_count = result->y_linked_count = result->x_linked_count = 0;
  result->kind8_count = result->kind9_count = result->kind10_count = result->kind11_count = 0;
  result->y_matched_count = result->x_matched_count = result->segment_count = 0;
  result->mark8000_count = result->mark4000_count = result->y_extremum_count = result->x_extremum_count = 0;
  result->stem_count = 0;
  return status;
}
