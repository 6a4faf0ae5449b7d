// The outline copy, the sampled stem width with its crossing count, and the
// diagonal stem stage, on glyphs built in code.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hinting/stems/stemdiagonal.h"
#include "hinting/stems/stemwidth.h"
#include "tests/hinting/stems/stemfixture.h"

namespace stem_diagonal_test {

using stemtest::Contour;
using stemtest::Pt;
using stemtest::StemGlyph;

namespace {

Contour box(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}; }

// A slanted bar: the first edge from a along u (length len), the second
// edge `gap` to its right running back; rotated by `turn` radians about
// its middle (so the two edges meet at that angle). Mirrored in x when
// asked.
Contour bar(double ax, double ay, double ux, double uy, double len, double gap, double turn = 0, bool mirror = false) {
  const double nx = uy, ny = -ux;  // right of u
  const double a1x = ax + len * ux, a1y = ay + len * uy;
  // The second edge's middle, and its direction (back along u, turned).
  const double mx = ax + 0.5 * len * ux + gap * nx, my = ay + 0.5 * len * uy + gap * ny;
  const double c = std::cos(turn), s = std::sin(turn);
  const double vx = -(ux * c - uy * s), vy = -(ux * s + uy * c);
  const double b0x = mx - 0.5 * len * vx, b0y = my - 0.5 * len * vy;
  const double b1x = mx + 0.5 * len * vx, b1y = my + 0.5 * len * vy;
  Contour out = {{ax, ay}, {a1x, a1y}, {b0x, b0y}, {b1x, b1y}};
  if (mirror)
    for (Pt& p : out) p.x = -p.x;
  return out;
}

}  // namespace

TEST(StemSampledWidth, RoundedMeanOfTheSampleDistances) {
  struct Case {
    double gap;
    int32_t width;
  };
  for (const Case& c : {Case{100, 100}, Case{100.5, 101}, Case{100.49, 100}}) {
    // Side A: x = 0 upwards in two pieces; side B: x = gap downwards.
    StemGlyph g({{{0, 0}, {0, 400}, {0, 1000}, {c.gap, 1000}, {c.gap, 0}}}, {0});
    ASSERT_EQ(g.status, 0);
    g.fillChords();
    int32_t width = -1, crossings = -1;
    ASSERT_EQ(stem_measure_stem_width(&g.glyph, &g.work, 0, 2, 3, 4, &width, &crossings), 0);
    EXPECT_EQ(width, c.width) << c.gap;
    EXPECT_EQ(crossings, 0) << c.gap;  // the lines end on the sides themselves
  }
}

TEST(StemSampledWidth, AContourBetweenTheSidesIsCrossed) {
  StemGlyph g({box(0, 0, 1000, 1000), box(400, 300, 600, 700)}, {0, 1});
  g.fillChords();
  int32_t width = -1, crossings = -1;
  // Left side (points 0 -> 1) against the right side (points 3 -> 2).
  ASSERT_EQ(stem_measure_stem_width(&g.glyph, &g.work, 0, 1, 3, 2, &width, &crossings), 0);
  EXPECT_EQ(width, 1000);
  EXPECT_GT(crossings, 0);
}

TEST(StemSampledWidth, SidesSampledFromTheirFirstIndexAndTheShorterSidePaired) {
  // Side B slanted, as long as side A (1000): 6-8-10.
  StemGlyph g({{{0, 0}, {0, 1000}, {700, 800}, {100, 0}}}, {0});
  g.fillChords();
  stem_outline_copy& copy = stem_outline_copy_state();
  ASSERT_EQ(stem_outline_copy_build(&g.glyph, &g.work), 0);
  int32_t ca[2], cb[2];
  ASSERT_EQ(stem_contour_of_point(copy.types, copy.point_count, 1, &ca[0], &ca[1]), 0);
  EXPECT_EQ(ca[0], 1);
  EXPECT_EQ(ca[1], 5);
  cb[0] = ca[0], cb[1] = ca[1];
  EXPECT_EQ(stem_contour_of_point(copy.types, copy.point_count, 9, &ca[0], &ca[1]), 1);
  // Side A given backwards (point 2 down to 1): the samples run from its
  // first index.
  const float la[1] = {1000}, lb[1] = {1000};
  float sa[11][2], sb[11][2];
  ASSERT_EQ(stem_sample_sides(&copy, cb, cb, 2, 1, 4, 3, la, lb, 1000, 1000, sa, sb), 0);
  EXPECT_FLOAT_EQ(sa[0][1], 1000);
  EXPECT_NEAR(sa[1][1], 900, 0.01);
  EXPECT_NEAR(sa[9][1], 100, 0.01);
  EXPECT_FLOAT_EQ(sa[10][1], 0);
  EXPECT_NEAR(sb[1][0], 160, 0.01);  // from (100, 0) towards (700, 800)
  EXPECT_NEAR(sb[1][1], 80, 0.01);
  // Equal lengths: the samples of side A look for their nearest on B.
  int32_t width = 0, crossings = 0, status = -1;
  stem_sampled_width(&copy, 1, 2, 4, 3, &crossings, &width, &status);
  EXPECT_EQ(status, 0);
  double fromA = 0, fromB = 0;
  for (int j = 0; j <= 10; ++j) {
    double bestA = 1e9, bestB = 1e9;
    for (int k = 0; k <= 10; ++k) {
      bestA = std::min(bestA, std::hypot(100 + 60.0 * k - 0, 80.0 * k - 100.0 * j));
      bestB = std::min(bestB, std::hypot(100 + 60.0 * j - 0, 80.0 * j - 100.0 * k));
    }
    fromA += bestA;
    fromB += bestB;
  }
  EXPECT_NE(std::lround(fromA / 11), std::lround(fromB / 11));
  EXPECT_EQ(width, std::lround(fromA / 11));
  stem_outline_copy_release();
}

TEST(StemSampledWidth, ASideOfMoreThan100PiecesIsRefused) {
  Contour c = {{0, 0}};
  for (int i = 1; i <= 101; ++i) c.push_back({0, 10.0 * i});
  c.push_back({200, 1010});
  c.push_back({200, 0});
  StemGlyph g({c}, {0});
  g.fillChords();
  int32_t width = 77, crossings = 5;
  EXPECT_EQ(stem_measure_stem_width(&g.glyph, &g.work, 0, 101, 103, 102, &width, &crossings), 1007);
  EXPECT_EQ(width, 77);
  EXPECT_EQ(crossings, 0);
  EXPECT_EQ(stem_measure_stem_width(&g.glyph, &g.work, 1, 101, 103, 102, &width, &crossings), 0);
  EXPECT_EQ(width, 200);
}

TEST(StemSampledWidth, EveryCrossingOfALongZigZagInTheBox) {
  // A zig-zag whose 30 teeth edges cross y = 0, closed above; the line
  // from x = -5 to 305 along y = 0 meets it 30 times.
  Contour z;
  for (int i = 0; i <= 30; ++i) z.push_back({10.0 * i, i % 2 ? -10.0 : 10.0});
  z.push_back({300, 100});
  z.push_back({0, 100});
  StemGlyph g({z}, {0});
  ASSERT_EQ(stem_outline_copy_build(&g.glyph, &g.work), 0);
  stem_outline_copy& copy = stem_outline_copy_state();
  EXPECT_EQ(stem_line_crossings_in_box(&copy, copy.contour_first[1], copy.contour_last[1], -5, 0, 305, 0), 30);
  // Only those inside the box count.
  EXPECT_EQ(stem_line_crossings_in_box(&copy, copy.contour_first[1], copy.contour_last[1], -5, 0, 100, 0), 10);
  int32_t pieces[4] = {1, 2, 3, 4};
  float xs[4] = {0, 5, 10, 15}, ys[4] = {0, 0, 1, 0};
  int32_t count = 4;
  stem_keep_in_box(10, 0.5, 0, -0.5, pieces, xs, ys, &count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(pieces[1], 2);
  stem_outline_copy_release();
}

TEST(StemDiagonalStage, PairsOfSlantedEdges) {
  const double ux = 0.6, uy = 0.8;
  struct Case {
    const char* name;
    std::vector<Contour> contours;
    std::vector<int32_t> depths;
    int stems;
  };
  const std::vector<Case> cases = {
      {"an 80-unit stem", {bar(0, 0, ux, uy, 300, 80)}, {0}, 1},
      {"its mirror image", {bar(0, 0, ux, uy, 300, 80, 0, true)}, {0}, 0},
      {"0.5995 radian apart", {bar(0, 0, ux, uy, 600, 300, -0.5995)}, {0}, 1},
      {"0.61 radian apart", {bar(0, 0, ux, uy, 600, 300, -0.61)}, {0}, 0},
      {"a third contour between the edges", {bar(0, 0, ux, uy, 1000, 300), box(290, 250, 350, 300)}, {0, 1}, 0},
      {"edges shorter than 250", {bar(0, 0, ux, uy, 249, 80)}, {0}, 0},
      {"axis-parallel edges", {box(0, 0, 80, 1000)}, {0}, 0},
  };
  for (const Case& c : cases) {
    StemGlyph g(c.contours, c.depths);
    ASSERT_EQ(g.status, 0) << c.name;
    ASSERT_EQ(g.diagonalStage(), 0) << c.name;
    EXPECT_EQ(g.diagonals.count, c.stems) << c.name;
    if (c.stems && std::string(c.name) == "an 80-unit stem") {
      const stem_diagonals& d = g.diagonals;
      EXPECT_EQ(d.p1[0], 0);
      EXPECT_EQ(d.p2[0], 1);
      EXPECT_EQ(d.p3[0], 3);
      EXPECT_EQ(d.p4[0], 2);
      EXPECT_EQ(g.glyph.points.link[0], 3);
      EXPECT_EQ(g.glyph.points.link[1], 2);
      EXPECT_EQ(g.glyph.points.flags[0] & STEM_PT_LINKED, 0u);  // links without flag bits
      EXPECT_EQ(d.seg_role[0], 1);
      EXPECT_DOUBLE_EQ(d.x3[0], g.glyph.points.x[3]);
      EXPECT_DOUBLE_EQ(d.y4[0], g.glyph.points.y[2]);
    }
  }
  // Axis-parallel segments are never collected.
  StemGlyph g({box(0, 0, 80, 1000), {{0, 0}, {300, 0}, {300, 400}}}, {0, 0});
  stem_collect_diagonal_segments(&g.glyph, &g.diagonals);
  EXPECT_EQ(g.diagonals.group_seg_count[0], 1);
}

TEST(StemDiagonalStage, TheSameDirectionOnOneContourGivesNoStem) {
  // A zig-zag band whose two long slanted edges run the same way.
  StemGlyph g({{{0, 0}, {180, 240}, {244, 192}, {424, 432}, {488, 384}, {64, -48}}}, {0});
  ASSERT_EQ(g.diagonalStage(), 0);
  EXPECT_EQ(g.diagonals.count, 0);
}

TEST(StemDiagonalStage, MoreStemsThanTheArraysHold) {
  // Three bars give three stems; the stem arrays start with room for one.
  StemGlyph g({bar(0, 0, 0.6, 0.8, 300, 80), bar(1000, 0, 0.6, 0.8, 300, 80), bar(2000, 0, -0.6, 0.8, 300, 80)},
              {0, 0, 0});
  g.diagonals.capacity = 1;
  ASSERT_EQ(g.diagonalStage(), 0);
  ASSERT_EQ(g.diagonals.count, 3);
  EXPECT_GE(g.diagonals.capacity, 3);
  EXPECT_EQ(g.diagonals.p1[2], 10);
  EXPECT_DOUBLE_EQ(g.diagonals.x1[2], 2000);
}

TEST(StemDiagonalStage, LargeGlyphsFitTheCopy) {
  // 4,000 contours of ten points (40,000 points); ten of them slanted bars.
  std::vector<Contour> contours;
  std::vector<int32_t> depths;
  for (int i = 0; i < 4000; ++i) {
    const double x = 1000.0 * (i % 100), y = 3000.0 * (i / 100);
    if (i % 400 == 0) {
      Contour b = bar(x, y, 0.6, 0.8, 300, 80);
      b.insert(b.begin() + 1, 5, Pt{x + 0.6 * 10, y + 0.8 * 10});
      for (int k = 0; k < 5; ++k) b[size_t(1 + k)] = {x + 0.6 * 10 * (k + 1) / 5.0, y + 0.8 * 10 * (k + 1) / 5.0};
      contours.push_back(b);
    } else {
      contours.push_back({{x, y}, {x, y + 100}, {x, y + 200}, {x + 50, y + 200}, {x + 100, y + 200},
                          {x + 100, y + 100}, {x + 100, y}, {x + 50, y}, {x + 25, y}});
    }
    depths.push_back(0);
  }
  StemGlyph g(contours, depths);
  ASSERT_EQ(g.n(), 40000);
  ASSERT_EQ(g.glyph.contour_count, 4000);
  ASSERT_EQ(g.diagonalStage(), 0);
  EXPECT_EQ(g.diagonals.count, 10);
  EXPECT_EQ(stem_outline_copy_state().point_count, 40000);
  stem_outline_copy_release();
}

}  // namespace stem_diagonal_test
