// The curve stages of stem recognition on glyphs built in code: run
// tangents, bend tests and biarcs, curve segments and straight pieces, their
// measurement and the curve-stem pairing; and the tangents and arc lengths
// of sampled circles and ellipses against their analytic values (numpy).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "hinting/stems/stemcore.h"
#include "hinting/stems/stemcurves.h"
#include "hinting/stems/stemwidth.h"
#include "tests/hinting/stems/stemfixture.h"
#include "tests/support/testsupport.h"

namespace stem_curves_test {

using stemtest::Contour;
using stemtest::Pt;
using stemtest::StemGlyph;

namespace {

constexpr double kPi = 3.14159265358979;

// n points of a circle (or ellipse with radii a, b) from angle t0, all of
// type `type`, counter-clockwise unless sense is -1.
Contour ellipse(double cx, double cy, double a, double b, int n, int sense = 1, double t0 = 0.3,
                int16_t type = 14, double span = 2 * kPi, bool lastIncluded = false) {
  Contour out;
  const int steps = lastIncluded ? n - 1 : n;
  for (int i = 0; i < n; ++i) {
    const double t = t0 + sense * span * i / steps;
    out.push_back({cx + a * std::cos(t), cy + b * std::sin(t), type});
  }
  return out;
}

double angleOf(const stem_point_work& w, int32_t k) { return std::atan2(w.tangent_y[k], w.tangent_x[k]); }

double angleGap(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 2 * kPi);
  return std::min(d, 2 * kPi - d);
}

}  // namespace

TEST(StemCurveTangents, AngleDifferenceWrapsTheShortWay) {
  EXPECT_NEAR(stem_angle_difference(3.0, -3.0), -0.283185307, 1e-6);
  EXPECT_NEAR(stem_angle_difference(-3.0, 3.0), 0.283185307, 1e-6);
  EXPECT_NEAR(stem_angle_difference(1.0, 0.5), 0.5, 1e-12);
  EXPECT_NEAR(stem_angle_difference(-2.0, 2.0), 2.283185307, 1e-6);
}

TEST(StemCurveTangents, ChordTangentTestCodes) {
  struct Case {
    double ux, uy, t1x, t1y, t2x, t2y;
    int16_t code;
    const char* what;
  };
  const double s = std::sin(0.3), c = std::cos(0.3);
  const double tiny = std::sin(std::asin(0.0015) * 0.5), tinyC = std::cos(std::asin(0.0015) * 0.5);
  const Case cases[] = {
      {1, 0, c, s, c, -s, 2021, "start tangent left of the chord, turning clockwise"},
      {1, 0, c, -s, c, s, 2022, "bulging right, turning counter-clockwise"},
      {1, 0, c, s, c, s, 1007, "S-shaped: both tangents on one side"},
      {1, 0, tinyC, tiny, c, -s, 1007, "a tangent almost along the chord"},
      {1, 0, 0.05, 0.9987, c, -s, 1007, "a tangent turned 87 degrees"},
      {1, 0, 1, 0, 1, 0, 1007, "straight"},
  };
  for (const Case& k : cases) {
    double s1, s2, c1, c2;
    EXPECT_EQ(stem_chord_tangent_test(k.ux, k.uy, k.t1x, k.t1y, k.t2x, k.t2y, &s1, &s2, &c1, &c2), k.code) << k.what;
    EXPECT_GE(s1, 0) << k.what;
    EXPECT_GE(s2, 0) << k.what;
  }
}

TEST(StemCurveTangents, CirclePiecesBendBySense) {
  for (int sense : {1, -1}) {
    StemGlyph g({ellipse(5000, 5000, 3000, 3000, 12, sense)}, {0});
    ASSERT_EQ(g.status, 0);
    stem_curve_tangents(&g.glyph, &g.work);
    const int32_t last = g.glyph.contour_last_point[0];
    for (int32_t k = 0; k < last; ++k) {
      // Perpendicular to the radius, along the travel.
      const double rx = g.glyph.points.x[k] - 5000, ry = g.glyph.points.y[k] - 5000;
      EXPECT_NEAR(angleGap(angleOf(g.work, k), std::atan2(sense * rx, -sense * ry)), 0, 0.01) << sense << " " << k;
      EXPECT_EQ(stem_piece_bend(&g.glyph.points, &g.work, k, k + 1), sense > 0 ? 2022 : 2021) << k;
    }
    // The closing point takes the first point's tangent.
    EXPECT_EQ(g.work.tangent_x[last], g.work.tangent_x[0]);
    EXPECT_EQ(g.work.tangent_y[last], g.work.tangent_y[0]);
  }
}

TEST(StemCurveTangents, RunFromATangentPointAndStraightRuns) {
  // A straight piece from (0, 0) to the tangent point (1000, 0), then a
  // quarter circle of curve points up to a corner.
  Contour c = {{0, 0, 13}, {1000, 0, 15}};
  for (int i = 1; i < 6; ++i) {
    const double t = -kPi / 2 + kPi / 2 * i / 6;
    c.push_back({1000 + 1000 * std::cos(t), 1000 + 1000 * std::sin(t), 14});
  }
  c.push_back({2000, 1000, 13});
  c.push_back({0, 1000, 13});
  StemGlyph g({c}, {0});
  ASSERT_EQ(g.status, 0);
  stem_curve_tangents(&g.glyph, &g.work);
  EXPECT_NEAR(g.work.tangent_x[1], 1, 1e-9);
  EXPECT_NEAR(g.work.tangent_y[1], 0, 1e-9);
  // The arriving tangent at the corner ending the run points up (the free
  // end leaves it a few degrees off).
  EXPECT_NEAR(std::atan2(g.work.corner_tangent[7 - 1], g.work.corner_tangent[7 - 2]), kPi / 2, 0.1);

  // Curve points on one line: tangents along it, every piece 1007.
  StemGlyph s({{{0, 0, 13}, {500, 500, 14}, {1000, 1000, 14}, {1500, 1500, 14}, {2000, 2000, 13}, {2000, 0, 13}}},
              {0});
  stem_curve_tangents(&s.glyph, &s.work);
  for (int32_t k = 0; k <= 4; ++k) {
    EXPECT_NEAR(s.work.tangent_x[k], std::sqrt(0.5), 1e-9) << k;
    EXPECT_NEAR(s.work.tangent_y[k], std::sqrt(0.5), 1e-9) << k;
  }
  for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(stem_piece_bend(&s.glyph.points, &s.work, k, k + 1), 1007) << k;
}

TEST(StemCurveTangents, BiarcOfAQuarterCircle) {
  // Two points a quarter circle apart with their circle tangents: both arcs
  // have the circle's radius and meet at the arc's middle.
  StemGlyph g({{{1000, 0, 13}, {0, 1000, 13}, {-500, -500, 13}}}, {0});
  g.work.tangent_x[0] = 0, g.work.tangent_y[0] = 1;
  g.work.tangent_x[1] = -1, g.work.tangent_y[1] = 0;
  g.glyph.points.flags[1] &= ~STEM_PT_CORNER;
  double jx, jy, r1, r2, cx, cy;
  ASSERT_EQ(stem_piece_biarc(&g.glyph.points, &g.work, 0, 1, &jx, &jy, &r1, &r2, &cx, &cy), 0);
  EXPECT_NEAR(r1, 1000, 1e-6);
  EXPECT_NEAR(r2, 1000, 1e-6);
  EXPECT_NEAR(cx, 0, 1e-6);
  EXPECT_NEAR(cy, 0, 1e-6);
  EXPECT_NEAR(jx, 1000 / std::sqrt(2), 1e-6);
  EXPECT_NEAR(jy, 1000 / std::sqrt(2), 1e-6);
  // Clockwise: negative radii.
  g.work.tangent_x[0] = 0, g.work.tangent_y[0] = -1;  // leaving downwards, arriving from the right
  g.work.tangent_x[1] = 1, g.work.tangent_y[1] = 0;
  EXPECT_EQ(stem_piece_biarc(&g.glyph.points, &g.work, 0, 1, &jx, &jy, &r1, &r2, &cx, &cy), 1007);  // S-shaped
}

// Runs of 8 to 64 points on circles and ellipses against their analytic
// tangents and arc lengths. The chord-length spline is exact on evenly
// sampled circles and converges on ellipses as the sampling grows denser:
// the bounds hold from 24 points on circles and at 64 on ellipses; the
// sparser runs are measured and printed.
TEST(StemCurveTangents, SampledEllipsesMatchTheirAnalyticTangentsAndLengths) {
  int code = 0;
  const std::string text = quilltest::runPythonFile(
      {std::string(std::getenv("QUILL_SOURCE_DIR")) + "/tests/hinting/stems/curves_oracle.py"}, &code);
  ASSERT_EQ(code, 0);
  std::istringstream in(text);
  std::string word;
  int cases = 0;
  double worstBounded[2] = {0, 0}, worstSparse[2] = {0, 0};
  while (in >> word) {
    ASSERT_EQ(word, "case");
    int closed = 0, count = 0, n = 0;
    double ratio = 0;
    in >> closed >> count >> n >> ratio;
    const bool bounded = (ratio == 1 && n >= 24) || n >= 64;
    double& worstAngle = bounded ? worstBounded[0] : worstSparse[0];
    double& worstLength = bounded ? worstBounded[1] : worstSparse[1];
    const size_t m = size_t(count);
    std::vector<double> xs(m), ys(m), angle(m), arc(m);
    for (int i = 0; i < count; ++i) in >> xs[size_t(i)] >> ys[size_t(i)] >> angle[size_t(i)] >> arc[size_t(i)];
    Contour c;
    const int points = closed ? count - 1 : count;
    for (int i = 0; i < points; ++i) c.push_back({xs[size_t(i)], ys[size_t(i)], int16_t(i == points - 1 && !closed ? 13 : 14)});
    if (!closed) c.push_back({5000, 5000, 13});
    StemGlyph g({c}, {0});
    ASSERT_EQ(g.status, 0);
    stem_curve_tangents(&g.glyph, &g.work);
    const int from = closed ? 0 : 2, to = closed ? count - 1 : count - 3;
    for (int k = from; k <= to; ++k) {
      const double gap = angleGap(angleOf(g.work, k), angle[size_t(k)]) * 180 / kPi;
      worstAngle = std::max(worstAngle, gap);
      if (bounded) EXPECT_LT(gap, 0.5) << "case " << cases << " point " << k << " of " << count << (closed ? " closed" : " open");
    }
    stem_collect_curve_segments(&g.glyph, &g.work, &g.curves);
    ASSERT_EQ(stem_measure_curve_segments(&g.glyph, &g.work, &g.curves), 0);
    ASSERT_GT(g.curves.segment_count, 0);
    for (int32_t s = 0; s < g.curves.segment_count; ++s) {
      const int32_t a = g.curves.segment_first[s], b = g.curves.segment_last[s];
      const double want = std::fabs(arc[size_t(b)] - arc[size_t(a)]);
      const double rel = std::fabs(g.curves.segment_length[s] - want) / want;
      worstLength = std::max(worstLength, rel);
      if (bounded) EXPECT_LT(rel, 0.005) << "case " << cases << " segment " << a << ".." << b;
    }
    ++cases;
  }
  EXPECT_EQ(cases, 48);
  std::printf("dense runs: worst tangent %.4f degrees, worst arc length %.4f %%\n", worstBounded[0],
              worstBounded[1] * 100);
  std::printf("sparse runs: worst tangent %.4f degrees, worst arc length %.4f %%\n", worstSparse[0],
              worstSparse[1] * 100);
}

namespace {

// A circle of n curve points, clockwise from its top as the driver's IK
// outlines run.
Contour ring(double cx, double cy, double r, int n) { return ellipse(cx, cy, r, r, n, -1, kPi / 2); }

// A stroke with a straight left side x = 0 (going up, pieces split at the
// given heights) and a curved right side from (300, 2000) down to (300, 0)
// bulging to x = 500, clockwise.
Contour dShape(const std::vector<double>& splits = {}) {
  Contour c = {{0, 0, 13}};
  for (double y : splits) c.push_back({0, y, 13});
  c.push_back({0, 2000, 13});
  c.push_back({300, 2000, 13});
  for (int i = 1; i < 8; ++i) {
    const double t = kPi / 2 - kPi * i / 8;
    c.push_back({300 + 200 * std::cos(t), 1000 + 1000 * std::sin(t), 14});
  }
  c.push_back({300, 0, 13});
  return c;
}

int32_t contourOf(const StemGlyph& g, int32_t p) {
  return stem_contour_holding_point(g.glyph.contour_count, g.glyph.contour_last_point, p);
}

double distance(const StemGlyph& g, int32_t a, int32_t b) {
  return std::hypot(g.glyph.points.x[a] - g.glyph.points.x[b], g.glyph.points.y[a] - g.glyph.points.y[b]);
}

}  // namespace

TEST(StemCurveStages, SelectorTakesOffTheOptionOffsets) {
  const std::pair<int16_t, int16_t> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {11001, 1}, {10003, 3}, {1002, 2},
                                               {10000, 0}, {4, 4}};
  for (const auto& [mode, selector] : cases) EXPECT_EQ(stem_curve_selector(mode), selector) << mode;
}

TEST(StemCurveStages, GlyphWithoutCurvePoints) {
  for (int mode : {1, 2, 3}) {
    StemGlyph g({{{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}}}, {0});
    ASSERT_EQ(g.status, 0);
    const int16_t s = mode == 1   ? stem_curve_stage_full(&g.glyph, &g.work, &g.curves)
                      : mode == 2 ? stem_curve_stage_curves(&g.glyph, &g.work, &g.curves)
                                  : stem_curve_stage_lines(&g.glyph, &g.work, &g.curves);
    ASSERT_EQ(s, 0);
    EXPECT_EQ(g.curves.segment_count, 0);
    EXPECT_EQ(g.curves.line_count, mode == 2 ? 0 : 4) << mode;
    for (const stem_curve_list* l : {&g.curves.curve_stems, &g.curves.horizontal_line_stems,
                                     &g.curves.vertical_line_stems, &g.curves.diagonal_line_stems})
      EXPECT_EQ(l->count, 0);
  }
}

TEST(StemCurveStages, ExtremaCutARunIntoSegmentsSharingThem) {
  StemGlyph g({ring(5000, 5000, 3000, 16)}, {0});
  stem_curve_tangents(&g.glyph, &g.work);
  stem_collect_curve_segments(&g.glyph, &g.work, &g.curves);
  ASSERT_EQ(g.curves.segment_count, 4);
  EXPECT_EQ(g.curves.segments_per_contour[0], 4);
  EXPECT_EQ(g.curves.segments_per_group[0], 4);
  EXPECT_EQ(g.curves.segment_first[0], 0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(g.curves.segment_last[k], 4 * (k + 1)) << k;
  for (int k = 1; k < 4; ++k) EXPECT_EQ(g.curves.segment_first[k], g.curves.segment_last[k - 1]) << k;
  ASSERT_EQ(stem_measure_curve_segments(&g.glyph, &g.work, &g.curves), 0);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(g.curves.segment_length[k], 3000 * kPi / 2, 3000 * kPi / 2 * 0.005) << k;
    // Clockwise: start angle minus end angle. The contour's first point is
    // no curve point, so the segments at it have a free end there.
    const double slack = k == 1 || k == 2 ? 0.01 : 0.15;
    EXPECT_NEAR(g.curves.segment_turn[k], kPi / 2, slack) << k;
    EXPECT_NEAR(g.curves.segment_curvature[k], 1 / 3000.0, slack / 3000) << k;
  }
}

TEST(StemCurveStages, VerticalChordSlopeAndBendMarks) {
  StemGlyph g({dShape()}, {0});
  stem_curve_tangents(&g.glyph, &g.work);
  for (int32_t k = 0; k < g.n(); ++k) g.glyph.points.flags[k] &= ~0xC000078u;
  stem_collect_curve_segments(&g.glyph, &g.work, &g.curves);
  ASSERT_EQ(g.curves.segment_count, 1);
  ASSERT_EQ(stem_measure_curve_segments(&g.glyph, &g.work, &g.curves), 0);
  EXPECT_EQ(g.curves.segment_slope[0], 57.29);
  EXPECT_EQ(g.curves.segment_chord_y[0], -1);

  // An S-shaped run changes its bend once, at point 6: the end of the
  // first piece bending the other way gets the mark.
  Contour s = {{0, 0, 13}};
  for (int i = 1; i < 12; ++i) s.push_back({1000.0 * i, 600 * std::sin(2 * kPi * i / 12), 14});
  s.push_back({12000, 0, 13});
  s.push_back({12000, -3000, 13});
  StemGlyph z({s}, {0});
  stem_curve_tangents(&z.glyph, &z.work);
  std::vector<int32_t> marked;
  for (int32_t k = 0; k < z.n(); ++k)
    if (z.glyph.points.flags[k] & STEM_PT_BEND_CHANGE) marked.push_back(k);
  ASSERT_EQ(marked.size(), 1u);
  EXPECT_EQ(marked[0], 7);
}

TEST(StemCurveStages, StraightPiecesExcludedAtLinksPartnersAndMatchedPoints) {
  const Contour hexagon = {{0, 0}, {0, 1000}, {500, 1500}, {1000, 1000}, {1000, 0}, {500, -500}};
  auto pieces = [](StemGlyph& g) {
    stem_collect_line_pieces(&g.glyph, &g.curves);
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t i = 0; i < g.curves.line_count; ++i) out.emplace_back(g.curves.line_first[i], g.curves.line_last[i]);
    return out;
  };
  using Pieces = std::vector<std::pair<int32_t, int32_t>>;
  {
    StemGlyph g({hexagon}, {0});
    EXPECT_EQ(pieces(g), (Pieces{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}}));
  }
  {
    StemGlyph g({hexagon}, {0});
    g.glyph.points.flags[2] |= STEM_PT_LINKED;  // linked, its partner 4
    g.glyph.points.link[2] = 4;
    EXPECT_EQ(pieces(g), (Pieces{{0, 1}, {5, 6}}));
    EXPECT_EQ(g.curves.partner_count, 1);
  }
  {
    StemGlyph g({hexagon}, {0});
    g.glyph.points.flags[1] |= STEM_PT_X_MATCHED;
    g.glyph.points.flags[6] |= STEM_PT_Y_MATCHED;  // the closing point stands for the first
    EXPECT_EQ(pieces(g), (Pieces{{2, 3}, {3, 4}, {4, 5}}));
  }
}

TEST(StemCurvePairing, RoundStrokeSidesBecomeKind8StemsWithTheNearestEnds) {
  for (int mode : {1, 2, 3}) {
    StemGlyph g({ring(5000, 5000, 3000, 16), ring(5000, 5000, 2300, 16)}, {0, 1});
    ASSERT_EQ(mode == 1 ? stem_curve_stage_full(&g.glyph, &g.work, &g.curves)
              : mode == 2 ? stem_curve_stage_curves(&g.glyph, &g.work, &g.curves)
                          : stem_curve_stage_lines(&g.glyph, &g.work, &g.curves),
              0);
    const stem_curve_list& l = g.curves.curve_stems;
    if (mode == 3) {
      EXPECT_EQ(l.count, 0);
      continue;
    }
    ASSERT_EQ(l.count, 4) << mode;
    for (int32_t i = 0; i < l.count; ++i) {
      EXPECT_EQ(contourOf(g, l.p1[i]), 0);
      EXPECT_EQ(contourOf(g, l.p3[i]), 1);
      EXPECT_LT(distance(g, l.p1[i], l.p3[i]), distance(g, l.p1[i], l.p4[i]));
      EXPECT_LT(distance(g, l.p2[i], l.p4[i]), distance(g, l.p2[i], l.p3[i]));
      EXPECT_NEAR(l.width[i], 700, 8) << i;
      EXPECT_EQ(l.width[i], std::round(l.width[i]));
      EXPECT_EQ(l.x1[i], g.glyph.points.x[l.p1[i]]);
      EXPECT_EQ(l.y4[i], g.glyph.points.y[l.p4[i]]);
    }
    EXPECT_EQ(g.curves.horizontal_line_stems.count + g.curves.vertical_line_stems.count +
                  g.curves.diagonal_line_stems.count,
              0);
  }
}

TEST(StemCurvePairing, TwoOuterContoursAreNeverPaired) {
  // The inner circle at an even depth: both senses +1.
  StemGlyph g({ring(5000, 5000, 3000, 16), ring(5000, 5000, 2300, 16)}, {0, 2});
  ASSERT_EQ(stem_curve_stage_curves(&g.glyph, &g.work, &g.curves), 0);
  // Only sides of one contour facing each other across the counter remain.
  const stem_curve_list& l = g.curves.curve_stems;
  for (int32_t i = 0; i < l.count; ++i) EXPECT_EQ(contourOf(g, l.p1[i]), contourOf(g, l.p3[i])) << i;
}

TEST(StemCurvePairing, ACrossingRejectsAndShortSidesAreMarked) {
  {
    // A small box inside the stroke between the top right quadrants.
    const double m = 5000 + 2650 / std::sqrt(2.0);
    StemGlyph g({ring(5000, 5000, 3000, 16), ring(5000, 5000, 2300, 16),
                 {{m - 60, m - 60}, {m - 60, m + 60}, {m + 60, m + 60}, {m + 60, m - 60}}},
                {0, 1, 2});
    ASSERT_EQ(stem_curve_stage_curves(&g.glyph, &g.work, &g.curves), 0);
    const stem_curve_list& l = g.curves.curve_stems;
    EXPECT_EQ(l.count, 3);
    for (int32_t i = 0; i < l.count; ++i) EXPECT_NE(l.p1[i], 0) << "the crossed quadrant starts at the top";
  }
  {
    StemGlyph g({ring(5000, 5000, 3000, 16), ring(5000, 5000, 2300, 16)}, {0, 1});
    g.curves.min_length = 4000;  // outer quadrants 4712 long, inner 3613
    ASSERT_EQ(stem_curve_stage_curves(&g.glyph, &g.work, &g.curves), 0);
    EXPECT_EQ(g.curves.curve_stems.count, 0);
    for (int32_t k = 0; k < 8; ++k) EXPECT_EQ(g.curves.segment_rejected[k], k < 4 ? 0 : 1) << k;
  }
}

TEST(StemCurvePairing, CurveAgainstStraightPieces) {
  {
    // Each half of the curve faces the straight side: kind 10.
    StemGlyph g({dShape()}, {0});
    ASSERT_EQ(stem_curve_stage_lines(&g.glyph, &g.work, &g.curves), 0);
    const stem_curve_list& v = g.curves.vertical_line_stems;
    ASSERT_EQ(v.count, 2);
    for (int32_t i = 0; i < v.count; ++i) {
      EXPECT_EQ(g.glyph.points.x[v.p3[i]], 0);
      EXPECT_EQ(g.glyph.points.x[v.p4[i]], 0);
      EXPECT_GT(v.width[i], 300);  // sampled from end to end of both sides
    }
    EXPECT_EQ(g.curves.curve_stems.count, 0);
    EXPECT_EQ(g.curves.horizontal_line_stems.count, 0);
  }
  {
    // With a tolerance wider than the piece, equal x still wins over equal y.
    StemGlyph g({dShape()}, {0});
    g.curves.line_tolerance = 5000;
    ASSERT_EQ(stem_curve_stage_lines(&g.glyph, &g.work, &g.curves), 0);
    EXPECT_EQ(g.curves.vertical_line_stems.count, 2);
    EXPECT_EQ(g.curves.horizontal_line_stems.count, 0);
  }
  {
    // The straight side in three pieces: one curve segment in two stems.
    StemGlyph g({dShape({700, 1300})}, {0});
    ASSERT_EQ(stem_curve_stage_lines(&g.glyph, &g.work, &g.curves), 0);
    const stem_curve_list& v = g.curves.vertical_line_stems;
    ASSERT_EQ(v.count, 4);
    EXPECT_EQ(v.p1[0], v.p1[1]);
    EXPECT_EQ(v.p1[2], v.p1[3]);
    EXPECT_NE(v.p3[0], v.p3[1]);
  }
}

TEST(StemCurvePairing, LengthRatioBoundaryIsEight) {
  for (const double factor : {8.0, 8.001}) {
    StemGlyph g({dShape()}, {0});
    stem_curve_tangents(&g.glyph, &g.work);
    stem_collect_curve_segments(&g.glyph, &g.work, &g.curves);
    stem_collect_line_pieces(&g.glyph, &g.curves);
    ASSERT_EQ(stem_measure_curve_segments(&g.glyph, &g.work, &g.curves), 0);
    ASSERT_EQ(stem_measure_line_pieces(&g.glyph, &g.curves), 0);
    // The left side is the first piece; the curve's halves are as long.
    ASSERT_EQ(g.curves.line_first[0], 0);
    ASSERT_EQ(g.curves.segment_count, 2);
    g.curves.line_length[0] = g.curves.segment_length[0] = g.curves.segment_length[1] = 1000;
    g.curves.line_length[0] = 1000 * factor;
    ASSERT_EQ(stem_pair_curve_line(&g.glyph, &g.work, &g.curves), 0);
    EXPECT_EQ(g.curves.vertical_line_stems.count, factor == 8.0 ? 2 : 0) << factor;
  }
}

TEST(StemCurvePairing, ListsGrowPastThePointCount) {
  // More stems than points: the straight side in many short pieces, each
  // facing both halves of the curve, and a capacity smaller than needed.
  StemGlyph g({dShape({300, 600, 900, 1100, 1400, 1700})}, {0});
  g.curves.min_length = 100;
  g.curves.vertical_line_stems.capacity = 1;
  ASSERT_EQ(stem_curve_stage_lines(&g.glyph, &g.work, &g.curves), 0);
  EXPECT_GT(g.curves.vertical_line_stems.count, 1);
  EXPECT_GE(g.curves.vertical_line_stems.capacity, g.curves.vertical_line_stems.count);
  for (int32_t i = 0; i < g.curves.vertical_line_stems.count; ++i)
    EXPECT_EQ(g.glyph.points.x[g.curves.vertical_line_stems.p3[i]], 0);
}

}  // namespace stem_curves_test
