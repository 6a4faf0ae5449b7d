// Stem recognition end to end through the driver `lgestem1`: statuses and
// their messages, the overflow check, the order and kinds of the stems, the
// curve stem pairs, the result assembly, and every allocation failing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "hinting/install.h"
#include "hinting/stems/stemcore.h"
#include "hinting/stems/stemsetup.h"
#include "hinting/stems/stemwidth.h"
#include "outline/autohint.h"

namespace stem_core_test {

namespace {

struct Pt {
  double x, y;
  int16_t type = 13;
};
using Contour = std::vector<Pt>;

struct Stem {
  int32_t kind;
  float width;
  int32_t p[4];
  float corners[8];
};

// One run of the driver over contours (each closed here) with depths.
struct Outcome {
  int16_t status = -1;
  std::vector<Stem> stems;
  std::vector<std::pair<int32_t, int32_t>> hPairs, vPairs;
  std::string out;
};

Outcome recognise(const std::vector<Contour>& contours, const std::vector<int32_t>& depthsIn, int16_t capacity = 500,
              float body = 15000, float stemtol = 20, float stemlen = 100, std::vector<int16_t>* labelsOut = nullptr) {
  std::vector<int16_t> labels;
  std::vector<float> x, y;
  for (const Contour& c : contours) {
    for (size_t i = 0; i <= c.size(); ++i) {
      const Pt& p = c[i % c.size()];
      labels.push_back(i == 0 ? 12 : (i == c.size() ? (c[0].type == 12 ? 13 : c[0].type) : p.type));
      x.push_back(float(p.x));
      y.push_back(float(p.y));
    }
  }
  if (labelsOut && !labelsOut->empty()) labels = *labelsOut;
  std::vector<int32_t> depths = depthsIn, words(contours.size() + 1, 0);
  depths.resize(contours.size() + 1, 0);
  const int32_t n = int32_t(labels.size());
  const size_t room = size_t(7) * size_t(capacity) + 1;
  std::vector<float> corners(room * 8), widths(room);
  std::vector<int32_t> kinds(room), points(room * 4);
  int16_t count = -1, mode = 0;
  autohint_params params{};
  params.stem_tolerance = stemtol;
  params.stem_length = stemlen;
  curve_stem_pairs pairs{};
  Outcome r;
  testing::internal::CaptureStdout();
  lgestem1(&mode, &n, depths.data(), words.data(), labels.data(), x.data(), y.data(), &count, corners.data(),
           widths.data(), kinds.data(), points.data(), &capacity, &r.status, &body, &params, &pairs);
  r.out = testing::internal::GetCapturedStdout();
  if (r.status == 0) {
    for (int16_t i = 0; i < count; ++i) {
      Stem s{kinds[size_t(i)], widths[size_t(i)], {}, {}};
      for (int k = 0; k < 4; ++k) s.p[k] = points[4 * size_t(i) + size_t(k)];
      for (int k = 0; k < 8; ++k) s.corners[k] = corners[8 * size_t(i) + size_t(k)];
      r.stems.push_back(s);
    }
  }
  for (int32_t i = 0; i < pairs.h_count; ++i) r.hPairs.emplace_back(pairs.h_pairs[2 * i], pairs.h_pairs[2 * i + 1]);
  for (int32_t i = 0; i < pairs.v_count; ++i) r.vPairs.emplace_back(pairs.v_pairs[2 * i], pairs.v_pairs[2 * i + 1]);
  std::free(pairs.h_pairs);
  std::free(pairs.v_pairs);
  return r;
}

Contour box(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}; }

Contour oval(double cx, double cy, double rx, double ry) {
  const double k = 0.7;
  return {{cx - rx, cy, 14},          {cx - k * rx, cy + k * ry, 14}, {cx, cy + ry, 14},
          {cx + k * rx, cy + k * ry, 14}, {cx + rx, cy, 14},              {cx + k * rx, cy - k * ry, 14},
          {cx, cy - ry, 14},          {cx - k * rx, cy - k * ry, 14}};
}

// A slanted bar, its second edge `gap` to the right of the first.
Contour bar(double ax, double ay, double len, double gap) {
  const double ux = 0.6, uy = 0.8, nx = uy, ny = -ux;
  return {{ax, ay},
          {ax + len * ux, ay + len * uy},
          {ax + len * ux + gap * nx, ay + len * uy + gap * ny},
          {ax + gap * nx, ay + gap * ny}};
}

// A saw of diagonal teeth: 2 x teeth sloped segments, and one more when
// the contour closes along a slant.
Contour saw(int teeth, bool slantedClose = false) {
  Contour c = {{0, 0}};
  for (int i = 0; i < teeth; ++i) {
    c.push_back({300.0 * i + 150, 400});
    c.push_back({300.0 * i + 300, 0});
  }
  c.push_back({300.0 * teeth, -1000});
  c.push_back({slantedClose ? -100.0 : 0.0, -1000});
  return c;
}

}  // namespace

TEST(StemRecognition, StatusesAndMessages) {
  struct Case {
    const char* name;
    Outcome run;
    int16_t status;
    const char* message;
  };
  std::vector<int16_t> badLabel = {12, 13, 16, 13, 13};
  std::vector<int16_t> noStart = {13, 13, 13, 13, 13};
  const Case cases[] = {
      {"one point", recognise({{{5, 5}}}, {0}), 0, ""},
      {"a label outside 12..15", recognise({box(0, 0, 500, 800)}, {0}, 500, 15000, 20, 100, &badLabel), 5,
       " error during stem rcognition ! \n"},
      {"no contour start", recognise({box(0, 0, 500, 800)}, {0}, 500, 15000, 20, 100, &noStart), 5,
       " error during stem rcognition ! \n"},
      {"501 sloped segments", recognise({saw(250, true)}, {0}), 6, " stem rcognition overflow ! \n"},
      {"500 sloped segments", recognise({saw(250)}, {0}), 0, ""},
      {"sloped segments equal to the capacity", recognise({saw(3, true)}, {0}, 7), 0, ""},
      {"one more than the capacity", recognise({saw(3, true)}, {0}, 6), 6, " stem rcognition overflow ! \n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.run.status, c.status) << c.name;
    EXPECT_EQ(c.run.out, c.message) << c.name;
  }
  EXPECT_TRUE(cases[0].run.stems.empty());
  // More than the capacity of x-extremum points: 260 round dots.
  std::vector<Contour> dots;
  for (int i = 0; i < 260; ++i) dots.push_back(oval(1000.0 * i, 0, 200, 300));
  const Outcome many = recognise(dots, std::vector<int32_t>(260, 0));
  EXPECT_EQ(many.status, 6);
  EXPECT_EQ(many.out, " stem rcognition overflow ! \n");
}

TEST(StemRecognition, StraightAndDiagonalStemsInOrder) {
  // Two outer contours: a box (a vertical stem) and a slanted bar (a
  // diagonal stem); then a wide box (a horizontal stem).
  const Outcome r = recognise({box(0, 0, 500, 2000), bar(3000, 0, 1000, 200), box(6000, 0, 8000, 300)}, {0, 0, 0});
  ASSERT_EQ(r.status, 0);
  std::vector<int32_t> kinds;
  for (const Stem& s : r.stems) kinds.push_back(s.kind);
  // Kind 1 first, then 2, then 5; one-edge rows (width 0) for free edges.
  std::vector<int32_t> sorted = kinds;
  std::stable_sort(sorted.begin(), sorted.end());
  EXPECT_EQ(kinds, sorted);
  for (int32_t k : kinds) EXPECT_TRUE(k == 1 || k == 2 || k == 5) << k;
  auto widthsOf = [&](int kind) {
    std::vector<float> w;
    for (const Stem& s : r.stems)
      if (s.kind == kind && s.width != 0) w.push_back(std::fabs(s.width));
    return w;
  };
  EXPECT_EQ(widthsOf(1), std::vector<float>{300});
  EXPECT_EQ(widthsOf(2), std::vector<float>{500});
  ASSERT_EQ(widthsOf(5).size(), 1u);
  EXPECT_NEAR(widthsOf(5)[0], 200, 0.01);
  // Corners in the caller's order: x(P1), x(P2), y(P1), y(P2), x(P3)...
  for (const Stem& s : r.stems) {
    if (s.kind != 2 || s.width == 0) continue;
    EXPECT_EQ(std::fabs(s.corners[4] - s.corners[0]), 500);
    EXPECT_EQ(s.corners[0], s.corners[1]);
  }
}

TEST(StemRecognition, BodySizeZeroIsTheIkEm) {
  const Outcome a = recognise({bar(0, 0, 300, 80)}, {0}, 500, 0);
  const Outcome b = recognise({bar(0, 0, 300, 80)}, {0}, 500, 15000);
  const Outcome c = recognise({bar(0, 0, 300, 80)}, {0}, 500, 30000);  // diagonals shorter than 500 are left out
  auto diagonals = [](const Outcome& r) { return std::count_if(r.stems.begin(), r.stems.end(), [](const Stem& s) { return s.kind == 5; }); };
  EXPECT_EQ(diagonals(a), 1);
  EXPECT_EQ(diagonals(b), 1);
  EXPECT_EQ(diagonals(c), 0);
}

TEST(StemRecognition, RunsOfContours) {
  // An outer contour with its hole is one run: each side's stem joins an
  // outer edge and a hole edge.
  const Outcome ring = recognise({box(0, 0, 1000, 1000), box(200, 200, 800, 800)}, {0, 1});
  ASSERT_EQ(ring.status, 0);
  int joined = 0;
  for (const Stem& s : ring.stems)
    if (s.width != 0 && ((s.p[0] < 5) != (s.p[2] < 5))) ++joined;
  EXPECT_EQ(joined, 4);
  // Two outer contours side by side: no stem between them.
  const Outcome two = recognise({box(0, 0, 300, 1000), box(500, 0, 800, 1000)}, {0, 0});
  ASSERT_EQ(two.status, 0);
  for (const Stem& s : two.stems) {
    if (s.width != 0) {
      EXPECT_EQ(s.p[0] < 5, s.p[2] < 5);
    }
  }
  std::vector<float> widths;
  for (const Stem& s : two.stems)
    if (s.kind == 2 && s.width != 0) widths.push_back(s.corners[0]);
  ASSERT_EQ(widths.size(), 2u);
  EXPECT_LT(widths[0], widths[1]);  // the first run's stems first
}

TEST(StemRecognition, CurveStemPairs) {
  // A ring of curves: one vertical pair per side and one horizontal pair
  // per side; no straight stems.
  const Outcome ring = recognise({oval(0, 0, 2000, 2000), oval(0, 0, 1700, 1700)}, {0, 1});
  ASSERT_EQ(ring.status, 0);
  EXPECT_EQ(ring.vPairs.size(), 2u);
  EXPECT_EQ(ring.hPairs.size(), 2u);
  for (const Stem& s : ring.stems) EXPECT_NE(s.kind, 1);
  // Boxes only: no curve points, no pairs.
  const Outcome boxes = recognise({box(0, 0, 500, 800)}, {0});
  EXPECT_TRUE(boxes.vPairs.empty());
  EXPECT_TRUE(boxes.hPairs.empty());
}

TEST(StemResultAssembly, PointListsBestFirstAndWidths) {
  // A glyph record of six points in two contours, flags set by hand.
  stem_glyph g{};
  ASSERT_EQ(stem_glyph_alloc(&g, 6), 0);
  g.point_count = g.points.count = 6;
  g.contour_count = 2;
  g.contour_last_point[0] = 2;
  g.contour_last_point[1] = 5;
  const uint32_t flags[6] = {0x80 | 0x4 | 0x100, 0x8 | 0x20 | 0x200, 0x4 | 0x10 | 0x40000 | 0x10000,
                             0x80 | 0x4,          0x4 | 0x400,        0x4};
  const double xs[6] = {0, 10, 20, 30, 40, 40}, ys[6] = {0, 5, 7, 9, 11, 20};
  for (int i = 0; i < 6; ++i) g.points.flags[i] = flags[i], g.points.x[i] = xs[i], g.points.y[i] = ys[i];
  stem_curve_stems curves{};
  ASSERT_EQ(stem_curve_stems_alloc(&curves, 6), 0);
  stem_diagonals d{};
  ASSERT_EQ(stem_diagonals_alloc(&d, 6), 0);
  d.count = 1;
  d.p1[0] = 0, d.p2[0] = 1, d.p3[0] = 2, d.p4[0] = 3;
  d.x1[0] = 0, d.y1[0] = 0, d.x3[0] = 3, d.y3[0] = 0;  // 3 apart
  d.x2[0] = 0, d.y2[0] = 10, d.x4[0] = 0, d.y4[0] = 15;  // 5 apart
  stem_hv_stems hv{};
  ASSERT_EQ(stem_hv_stems_alloc(&hv, 1), 0);  // fewer rows than the stems: the result grows
  ASSERT_EQ(stem_hv_stems_reserve(&hv, 3), 0);
  hv.h_count = 3;
  const int32_t p1[3] = {0, 0, 4}, p3[3] = {1, 2, 5};
  const double x3[3] = {0, 0, 0}, x4[3] = {10, 30, 5};
  for (int i = 0; i < 3; ++i) {
    hv.h.p1[i] = p1[i], hv.h.p2[i] = p1[i] + 1, hv.h.p3[i] = p3[i], hv.h.p4[i] = p3[i];
    hv.h.x3[i] = x3[i], hv.h.x4[i] = x4[i], hv.h.y3[i] = 100.0 * (i + 1), hv.h.y1[i] = 0;
  }
  stem_result r{};
  ASSERT_EQ(stem_result_alloc(&r, 2), 0);
  ASSERT_EQ(stem_collect_result(&g, &curves, &d, &hv, &r), 0);
  EXPECT_EQ(r.x_extremum_count, 2);
  EXPECT_EQ(r.y_extremum_count, 1);
  EXPECT_EQ(r.x_matched_count, 1);
  EXPECT_EQ(r.x_linked_count, 0);
  // Sloped segments 0-1? no (1 lacks 0x4); 3-4 and 4-5 differ in x only for
  // 3-4; 4-5 share x; 2-3 crosses a contour end.
  EXPECT_EQ(r.segment_count, 1);
  EXPECT_EQ(r.segment_from[0], 3);
  // The longer second edge moved to the front of its run.
  EXPECT_EQ(r.stem_count, 4);
  EXPECT_EQ(r.p3[0], 2);
  EXPECT_EQ(r.p3[1], 1);
  EXPECT_EQ(r.width[0], 200);
  EXPECT_EQ(r.kind[3], 5);
  EXPECT_DOUBLE_EQ(r.width[3], 4);
  EXPECT_EQ(r.type1[3], 13);
  EXPECT_EQ(r.type2[3], 14);
  EXPECT_EQ(r.type4[3], 12);
  stem_glyph_free(&g);
  stem_curve_stems_free(&curves);
  stem_diagonals_free(&d);
  stem_hv_stems_free(&hv);
  stem_result_free(&r);
}

TEST(StemRecognition, EveryAllocationFailureIsReported) {
  const std::vector<Contour> glyph = {box(0, 0, 1000, 1000), box(200, 200, 800, 800), bar(3000, 0, 1000, 200),
                                      oval(6000, 0, 2000, 2000), oval(6000, 0, 1700, 1700)};
  const std::vector<int32_t> depths = {0, 1, 0, 0, 1};
  // The outline copy stays between runs: released, every run allocates it.
  stem_outline_copy_release();
  stem_alloc_count();
  const Outcome clean = recognise(glyph, depths);
  ASSERT_EQ(clean.status, 0);
  const int64_t total = stem_alloc_count();
  ASSERT_GT(total, 20);
  for (int64_t k = 0; k < total; ++k) {
    stem_outline_copy_release();
    stem_alloc_fail_at(k);
    const Outcome r = recognise(glyph, depths);
    stem_alloc_count();
    EXPECT_TRUE(r.status == 1 || r.status == 2 || r.status == 5) << k << ": " << r.status;
    EXPECT_FALSE(r.out.empty()) << k;
  }
}

TEST(StemRecognition, TheInstalledTableFeedsTheAutohintDrivers) {
  hinting_install();
  ASSERT_NE(hint_kernel().lgestem1, nullptr);
  // The table entry's own records: stems of kinds 1 and 2 with their points.
  std::vector<int16_t> labels = {12, 13, 13, 13, 13};
  std::vector<float> x = {0, 0, 500, 500, 0}, y = {0, 2000, 2000, 0, 0};
  const int32_t depth[1] = {0};
  std::vector<uint8_t> data(500 * 256);
  std::vector<float> widths(500);
  std::vector<int32_t> kinds(500), points(2000);
  stem_records records{500, data.data(), widths.data(), kinds.data(), points.data()};
  autohint_params p{};
  p.stem_tolerance = 20;
  p.stem_length = 100;
  int32_t count = 0;
  int16_t value = 0;
  curve_stem_lists curves{};
  ASSERT_EQ(hint_kernel().lgestem1(&value, 5, depth, 1, labels.data(), x.data(), y.data(), &count, &records, 15000,
                                   &p, &curves),
            0);
  int vertical = 0;
  for (int32_t i = 0; i < count; ++i)
    if (kinds[size_t(i)] == 2 && widths[size_t(i)] != 0) {
      ++vertical;
      EXPECT_EQ(std::fabs(widths[size_t(i)]), 500);
    }
  EXPECT_EQ(vertical, 1);
  std::free(curves.pairs[0]);
  std::free(curves.pairs[1]);
  set_hint_kernel(nullptr);
}

}  // namespace stem_core_test
