// A glyph under stem recognition for the stage tests: the records set up
// from IK points (contours given as point lists, each closed here), the
// bands and tables the core prepares, the classification, and the stages
// run per run of contours as the core runs them.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

#include "hinting/stems/stemclassify.h"
#include "hinting/stems/stemdiagonal.h"
#include "hinting/stems/stemextrema.h"
#include "hinting/stems/stemgeometry.h"
#include "hinting/stems/stemoutput.h"
#include "hinting/stems/stemsegments.h"
#include "hinting/stems/stemsetup.h"

namespace stemtest {

struct Pt {
  double x, y;
  int16_t type = 13;
};
using Contour = std::vector<Pt>;

struct StemGlyph {
  stem_glyph glyph{};
  stem_result result{};
  stem_hv_stems stems{};
  stem_diagonals diagonals{};
  stem_curve_stems curves{};
  stem_params params{};
  stem_point_work work{};
  stem_group_counts counts{};
  stem_value_list values[4]{};
  stem_snap_table widths[7]{};
  stem_candidate_table tables[4]{};  // vertical, horizontal, x extrema, y extrema
  std::vector<int16_t> labels;
  std::vector<float> x, y;
  std::vector<int32_t> depths;
  int16_t status = 0;

  stem_candidate_table& vertical() { return tables[0]; }
  stem_candidate_table& horizontal() { return tables[1]; }
  stem_candidate_table& xExtrema() { return tables[2]; }
  stem_candidate_table& yExtrema() { return tables[3]; }

  // Contours in IK form: each gets a start point (type 12) at its first
  // point and a closing point; depths per contour.
  StemGlyph(const std::vector<Contour>& contours, const std::vector<int32_t>& contourDepths, float stemtol = 20,
            float stemlen = 100) {
    for (const Contour& c : contours) {
      for (size_t i = 0; i <= c.size(); ++i) {
        const Pt& p = c[i % c.size()];
        labels.push_back(i == 0 ? 12 : (i == c.size() ? c[0].type == 12 ? 13 : c[0].type : p.type));
        x.push_back(float(p.x));
        y.push_back(float(p.y));
      }
    }
    depths = contourDepths;
    depths.resize(contours.size(), 0);
    setup(stemtol, stemlen);
  }
  // Raw IK arrays as a driver passes them.
  StemGlyph(std::vector<int16_t> l, std::vector<float> xs, std::vector<float> ys, std::vector<int32_t> d,
            float stemtol, float stemlen)
      : labels(std::move(l)), x(std::move(xs)), y(std::move(ys)), depths(std::move(d)) {
    setup(stemtol, stemlen);
  }
  StemGlyph(const StemGlyph&) = delete;
  ~StemGlyph() {
    for (auto& t : tables) stem_candidate_table_free(&t);
    for (auto& v : values) stem_value_list_free(&v);
    for (auto& w : widths) stem_snap_table_free(&w);
    stem_glyph_free(&glyph);
    stem_result_free(&result);
    stem_hv_stems_free(&stems);
    stem_diagonals_free(&diagonals);
    stem_curve_stems_free(&curves);
    stem_point_work_free(&work);
    stem_zone_list_free(&params.zones);
  }

  int32_t n() const { return int32_t(labels.size()); }

  void setup(float stemtol, float stemlen) {
    const int32_t count = n();
    if ((status = int16_t(stem_glyph_alloc(&glyph, count) | stem_result_alloc(&result, count) |
                          stem_hv_stems_alloc(&stems, count) | stem_diagonals_alloc(&diagonals, count) |
                          stem_curve_stems_alloc(&curves, count) | stem_point_work_alloc(&work, count))))
      return;
    const std::vector<int32_t> words(depths.size() + 1, 0);
    status = stem_setup(&glyph, &curves, &diagonals, &stems, &result, &params, count, labels.data(), x.data(),
                        y.data(), depths.data(), words.data(), int32_t(depths.size()), stem_tolerances{stemtol, stemlen},
                        15000);
    if (status) return;
    stem_state_reset();
    params.flags |= 0x4;
    for (auto& v : values)
      if ((status = stem_value_list_create(&v))) return;
    const double s = double(float(params.em) / 15000.0f);
    for (int k = 1; k <= 7; ++k) {
      if (k == 5) continue;
      if ((status = stem_snap_table_seed(&widths[k - 1], 100 * s, 4000 * s))) return;
    }
    for (int k : {1, 2, 3, 4, 6, 7}) stem_band_from_table(stem_band_of_table(&params, k), &widths[k - 1], params.flags);
    stem_group_counts_clear(&counts);
    stem_classify_extrema(&glyph, &params, &counts);
    stem_classify_segments(&glyph, &counts, &params);
    glyph.group_count = 1;
    glyph.group_last_contour[0] = glyph.contour_count - 1;
  }

  // Zones as (value, target, kind); the list is the params' own.
  void addZones(const std::vector<std::tuple<double, double, uint16_t>>& zones) {
    stem_zone_list& z = params.zones;
    z.capacity = z.count = int32_t(zones.size());
    z.entries = static_cast<stem_zone_entry*>(stem_calloc(zones.size(), sizeof(stem_zone_entry)));
    z.kinds = static_cast<uint16_t*>(stem_calloc(zones.size(), sizeof(uint16_t)));
    for (size_t i = 0; i < zones.size(); ++i) {
      z.entries[i] = {std::get<0>(zones[i]), std::get<1>(zones[i])};
      z.kinds[i] = std::get<2>(zones[i]);
    }
  }

  int16_t createTables() {
    const int32_t sizes[4] = {counts.vertical_segments, params.zones.count + counts.horizontal_segments,
                              counts.x_extrema, counts.y_extrema};
    for (int i = 0; i < 4; ++i)
      if (const int16_t s = stem_candidate_table_create(&tables[i], sizes[i])) return s;
    return 0;
  }

  // The runs of contours of the one group: a run ends before a contour
  // whose flags hold 0x2.
  std::vector<std::pair<int32_t, int32_t>> runs() const {
    std::vector<std::pair<int32_t, int32_t>> out;
    int32_t start = 0;
    for (int32_t c = 0; c < glyph.contour_count; ++c) {
      if (c == glyph.contour_count - 1 || (glyph.contour_flags[c + 1] & 0x2)) {
        out.emplace_back(start, c);
        start = c + 1;
      }
    }
    return out;
  }
  void pointRange(const std::pair<int32_t, int32_t>& run, int32_t out[2]) const {
    int32_t r[2];
    stem_contour_range(glyph.contour_last_point, run.first, r);
    out[0] = r[0];
    out[1] = glyph.contour_last_point[run.second];
  }

  // The segment stage on one run; the caller reads the tables.
  int16_t segmentStage(const std::pair<int32_t, int32_t>& run) {
    const int32_t contours[2] = {run.first, run.second};
    int32_t points[2];
    pointRange(run, points);
    return stem_segment_stage(&glyph, &params, &values[0], &values[1], &widths[1], &widths[0], &vertical(),
                              &horizontal(), contours, points);
  }

  // The stages of one run as the core runs them, up to the point links;
  // seen looks at the tables before their links are reset (runAll keeps
  // the last run's links for the caller).
  template <class Look>
  int16_t runStages(const std::pair<int32_t, int32_t>& run, Look&& seen, bool reset = true) {
    const int32_t contours[2] = {run.first, run.second};
    int32_t points[2];
    pointRange(run, points);
    if (const int16_t s = segmentStage(run)) return s;
    if (const int16_t s = stem_extremum_stage(&glyph, &xExtrema(), &yExtrema(), &params, contours, points)) return s;
    if (const int16_t s = stem_match_single_extrema(&vertical(), &xExtrema(), &glyph, &params, 1, points, false,
                                                    &widths[6], &values[3]))
      return s;
    if (const int16_t s = stem_match_single_extrema(&horizontal(), &yExtrema(), &glyph, &params, 0, points, false,
                                                    &widths[5], &values[2]))
      return s;
    if (const int16_t s = stem_copy_hv_stems(&glyph, &stems, &horizontal(), &vertical())) return s;
    stem_link_extremum_points(&glyph.points, &horizontal(), &yExtrema(), params.half_height, 0);
    stem_link_extremum_points(&glyph.points, &vertical(), &xExtrema(), params.half_width, 1);
    seen();
    if (reset)
      for (auto& t : tables) stem_candidate_table_reset_links(&t);
    return 0;
  }
  // The diagonal stage over the whole glyph.
  int16_t diagonalStage() { return stem_diagonal_stage(&glyph, &work, &diagonals); }

  // Chord directions and lengths of every piece and tangents along them, as
  // the curve stages leave them for a polygonal outline.
  void fillChords() {
    for (int32_t c = 0; c < glyph.contour_count; ++c) {
      int32_t r[2];
      stem_contour_range(glyph.contour_last_point, c, r);
      for (int32_t k = r[0]; k < r[1]; ++k) {
        const double dx = glyph.points.x[k + 1] - glyph.points.x[k], dy = glyph.points.y[k + 1] - glyph.points.y[k];
        const double l = std::sqrt(dx * dx + dy * dy);
        work.chord_x[k] = l > 0 ? dx / l : 1;
        work.chord_y[k] = l > 0 ? dy / l : 0;
        work.chord_length[k] = l;
        work.tangent_x[k] = work.chord_x[k];
        work.tangent_y[k] = work.chord_y[k];
      }
      work.tangent_x[r[1]] = work.chord_x[r[1] - 1];
      work.tangent_y[r[1]] = work.chord_y[r[1] - 1];
    }
  }

  int16_t runAll() {
    const auto all = runs();
    for (size_t r = 0; r < all.size(); ++r) {
      if (r > 0)
        for (auto& t : tables) stem_candidate_table_reset_links(&t);
      if (const int16_t s = runStages(all[r], [] {}, false)) return s;
    }
    return 0;
  }
};

// The stems of a table: (master, child) index pairs, in table order.
inline std::vector<std::pair<int32_t, int32_t>> pairsOf(const stem_candidate_table& t) {
  std::vector<std::pair<int32_t, int32_t>> out;
  for (int32_t i = 0; i < t.count; ++i)
    for (int32_t k = 0; k < t.entries[i].link_count; ++k) out.emplace_back(i, t.entries[i].links[k]);
  return out;
}

}  // namespace stemtest
