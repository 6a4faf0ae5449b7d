// Following moved stems on glyphs built in code: serif regularisation and
// serif moves, the remapping of coordinates through moved edges (numpy's
// interp as the oracle) and the interpolation of curve points between
// their anchors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "hinting/stems/stemadjust.h"
#include "hinting/stems/stemserifs.h"
#include "tests/hinting/stems/stemfixture.h"
#include "tests/support/testsupport.h"

namespace stem_adjust_test {

using stemtest::Contour;
using stemtest::StemGlyph;

namespace {

Contour serifI() {
  return {{0, 0},    {0, 400},    {600, 400},    {600, 4900},  {0, 4900},    {0, 5300},
          {2000, 5300}, {2000, 4900}, {1400, 4900}, {1400, 400}, {2000, 400}, {2000, 0}};
}

void findSerifs(StemGlyph& g) {
  g.addZones({{0, 0, STEM_ZONE_BOTTOM}, {5300, 5300, STEM_ZONE_TOP}});
  stem_snap_table t;
  stem_snap_table_clear(&t);
  ASSERT_EQ(stem_snap_table_seed(&t, 100, 2000), 0);
  stem_band_from_table(g.params.serif_band, &t, g.params.flags);
  stem_snap_table_free(&t);
  ASSERT_EQ(stem_serif_stage(&g.glyph, &g.params, &g.counts), 0);
  ASSERT_EQ(g.counts.serifs, 4);
}

}  // namespace

TEST(StemSerifAdjust, TwoRootsInARowAreRefused) {
  // The I's contour runs root (bottom left), root (top left) before any tip.
  StemGlyph g({serifI()}, {0});
  findSerifs(g);
  stem_snap_table widths;
  stem_snap_table_clear(&widths);
  ASSERT_EQ(stem_snap_table_create(&widths), 0);
  EXPECT_EQ(stem_regularise_serifs(&g.glyph, &g.params, &g.values[0], &widths), 2011);
  std::vector<double> tx(g.glyph.points.x, g.glyph.points.x + g.n()), ty(g.glyph.points.y, g.glyph.points.y + g.n());
  stem_targets t{tx.data(), ty.data()};
  EXPECT_EQ(stem_move_serifs(&g.glyph, &t, 0, 0, &g.params), 2011);
  stem_snap_table_free(&widths);
}

TEST(StemSerifAdjust, LongSerifsAreShortenedToTheStandardLength) {
  StemGlyph g({serifI()}, {0});
  findSerifs(g);
  // Starting at a root, the contour alternates roots and tips.
  stem_choose_contour_starts(&g.glyph.points, g.glyph.contour_count, g.glyph.contour_last_point);
  std::vector<double> before(g.glyph.points.x, g.glyph.points.x + g.n());
  // Serifs 600 long; the table's standard for them is 570.
  stem_snap_table widths;
  stem_snap_table_clear(&widths);
  ASSERT_EQ(stem_snap_table_create(&widths), 0);
  widths.count = 1;
  widths.value[0] = 600;
  widths.tolerance[0] = 50;
  widths.rounded[0] = 570;
  stem_module_state().mode_flags = 0;
  ASSERT_EQ(stem_regularise_serifs(&g.glyph, &g.params, &g.values[0], &widths), 0);
  stem_state_reset();
  stem_snap_table_free(&widths);
  const stem_points& p = g.glyph.points;
  for (int32_t i = 0; i < g.n(); ++i) {
    const double moved = p.x[i] - before[size_t(i)];
    if (p.flags[i] & STEM_PT_IN_SERIF) {
      // The outer part moves 30 towards the stem: right for the left
      // serifs (x 0), left for the right ones (x 2000).
      EXPECT_EQ(moved, before[size_t(i)] == 0 ? 30 : -30) << i;
    } else {
      EXPECT_EQ(moved, 0) << i;
    }
  }
  EXPECT_EQ(p.x[0], p.x[g.n() - 1]);
}

TEST(StemSerifAdjust, SerifMovesFollowRootsAndZones) {
  StemGlyph g({serifI()}, {0});
  findSerifs(g);
  stem_choose_contour_starts(&g.glyph.points, g.glyph.contour_count, g.glyph.contour_last_point);
  const std::vector<double> x0(g.glyph.points.x, g.glyph.points.x + g.n());
  const std::vector<double> y0(g.glyph.points.y, g.glyph.points.y + g.n());
  {
    // Nothing moved: the serifs stay.
    std::vector<double> tx = x0, ty = y0;
    stem_targets t{tx.data(), ty.data()};
    ASSERT_EQ(stem_move_serifs(&g.glyph, &t, 0, 0, &g.params), 0);
    for (int32_t i = 0; i < g.n(); ++i) {
      EXPECT_EQ(g.glyph.points.x[i], x0[size_t(i)]) << i;
      EXPECT_EQ(g.glyph.points.y[i], y0[size_t(i)]) << i;
    }
  }
  {
    // The stems move 100 to the right and the cap height zone 50 up: the
    // top serifs rise by 50, every serif follows its root in x.
    std::vector<double> tx = x0, ty = y0;
    for (double& v : tx) v += 100;
    g.params.zones.entries[1].target = 5350;
    stem_targets t{tx.data(), ty.data()};
    ASSERT_EQ(stem_move_serifs(&g.glyph, &t, 0, 0, &g.params), 0);
    for (int32_t i = 0; i < g.n(); ++i) {
      EXPECT_EQ(g.glyph.points.x[i], x0[size_t(i)] + 100) << i;
      if (g.glyph.points.flags[i] & STEM_PT_IN_SERIF)
        EXPECT_EQ(g.glyph.points.y[i], y0[size_t(i)] + (y0[size_t(i)] > 2650 ? 50 : 0)) << i;
    }
  }
}

TEST(StemRemap, EdgesTable) {
  // Edges at 100 -> 150 and 300 -> 320, their points at other-axis 0 and 50.
  const double entries[18] = {100, 150, 0, 0, 0, 0, 0, 50, 0, 300, 320, 0, 0, 0, 0, 0, 50, 0};
  const stem_edge_table table{2, entries};
  struct Case {
    double v, other, want;
  };
  const Case cases[] = {{50, 7, 100},   {100, 7, 150},   {200, 7, 235}, {300, 7, 320},
                        {400, 7, 420},  {100, 50, 150},  {300, 0, 320}};
  for (const Case& c : cases) {
    double out = -1;
    stem_remap_coordinates(&c.v, &c.other, &table, &out, 0, 0);
    EXPECT_DOUBLE_EQ(out, c.want) << c.v;
  }
}

TEST(StemRemap, RandomTablesMatchNumpyInterp) {
  const char* script = R"(
import numpy as np
rng = np.random.default_rng(7)
for case in range(40):
    m = int(rng.integers(1, 8))
    old = np.sort(rng.uniform(-2000, 12000, m))
    new = old + rng.uniform(-300, 300, m)
    vs = rng.uniform(-4000, 14000, 30)
    out = np.interp(vs, old, new)
    out = np.where(vs < old[0], vs - old[0] + new[0], out)
    out = np.where(vs >= old[-1], vs - old[-1] + new[-1], out)
    print(m, ' '.join('%.17g %.17g' % p for p in zip(old, new)))
    print(' '.join('%.17g %.17g' % p for p in zip(vs, out)))
)";
  int code = 0;
  std::istringstream in(quilltest::runPython(script, {}, &code));
  ASSERT_EQ(code, 0);
  int m, cases = 0;
  double worst = 0;
  while (in >> m) {
    std::vector<double> entries(size_t(m) * 9, 0);
    for (int j = 0; j < m; ++j) in >> entries[size_t(j) * 9] >> entries[size_t(j) * 9 + 1];
    std::vector<double> vs(30), want(30), other(30, 1e9), out(30);
    for (int i = 0; i < 30; ++i) in >> vs[size_t(i)] >> want[size_t(i)];
    const stem_edge_table table{m, entries.data()};
    stem_remap_coordinates(vs.data(), other.data(), &table, out.data(), 0, 29);
    for (int i = 0; i < 30; ++i) {
      worst = std::max(worst, std::fabs(out[size_t(i)] - want[size_t(i)]));
      EXPECT_NEAR(out[size_t(i)], want[size_t(i)], 1e-6) << "case " << cases << " value " << vs[size_t(i)];
    }
    ++cases;
  }
  EXPECT_EQ(cases, 40);
  std::printf("remap against numpy: 1200 values, worst difference %.3g\n", worst);
}

TEST(StemInterpolation, CurvePointsFollowTheirAnchors) {
  // A bulge of curve points between two corners, along y.
  StemGlyph g({{{0, 0}, {50, 100, 14}, {80, 200, 14}, {50, 300, 14}, {0, 400}, {-100, 200}}}, {0});
  std::vector<double> tx(g.glyph.points.x, g.glyph.points.x + g.n()), ty(g.glyph.points.y, g.glyph.points.y + g.n());
  ty[4] = 800;  // the upper corner moves up by 400
  stem_targets t{tx.data(), ty.data()};
  ASSERT_EQ(stem_interpolate_between_anchors(&g.glyph, &t, 0, 0, 0), 0);
  EXPECT_DOUBLE_EQ(ty[1], 200);
  EXPECT_DOUBLE_EQ(ty[2], 400);
  EXPECT_DOUBLE_EQ(ty[3], 600);
  EXPECT_EQ(tx[2], 80);  // the other axis is left alone

  // Anchors at equal heights: the points between them stay.
  StemGlyph e({{{0, 0}, {50, 100, 14}, {100, 0}, {50, -300}}}, {0});
  std::vector<double> ex(e.glyph.points.x, e.glyph.points.x + e.n()), ey(e.glyph.points.y, e.glyph.points.y + e.n());
  ey[0] = ey[2] = 77;
  stem_targets et{ex.data(), ey.data()};
  ASSERT_EQ(stem_interpolate_between_anchors(&e.glyph, &et, 0, 0, 0), 0);
  EXPECT_EQ(ey[1], 100);
}

TEST(StemInterpolation, ContourCheck) {
  // Four curve points with two extrema: unsuited.
  StemGlyph g({{{0, 0, 14}, {100, 120, 14}, {210, 10, 14}, {90, -100, 14}}}, {0});
  for (int32_t i = 0; i < g.n(); ++i) g.glyph.points.flags[i] &= ~0x78u;
  g.glyph.points.flags[1] |= STEM_PT_Y_EXTREMUM_B;
  g.glyph.points.flags[3] |= STEM_PT_Y_EXTREMUM_A;
  int32_t r[2];
  stem_contour_range(g.glyph.contour_last_point, 0, r);
  EXPECT_EQ(stem_curve_contour_check(&g.glyph, r), 2014);
  g.glyph.points.flags[2] |= STEM_PT_X_EXTREMUM_B;
  g.glyph.points.flags[0] |= STEM_PT_X_EXTREMUM_A;
  EXPECT_EQ(stem_curve_contour_check(&g.glyph, r), 0);  // four extrema
  // A corner anywhere: suited.
  StemGlyph c({{{0, 0}, {100, 120, 14}, {210, 10, 14}, {90, -100, 14}}}, {0});
  EXPECT_EQ(stem_curve_contour_check(&c.glyph, r), 0);
  // Curve points sharing a coordinate: unsuited.
  StemGlyph s({{{0, 0, 14}, {100, 0, 14}, {210, 10, 14}, {90, -100, 14}, {-50, -40, 14}}}, {0});
  stem_contour_range(s.glyph.contour_last_point, 0, r);
  EXPECT_EQ(stem_curve_contour_check(&s.glyph, r), 2014);
}

TEST(StemInterpolation, NextAnchorStopsOnItsCycle) {
  // All curve points without extrema flags: the walk comes back to its start.
  StemGlyph g({{{0, 0, 14}, {100, 120, 14}, {210, 10, 14}, {90, -100, 14}}}, {0});
  for (int32_t i = 0; i < g.n(); ++i) g.glyph.points.flags[i] &= ~0x78u;
  int32_t r[2];
  stem_contour_range(g.glyph.contour_last_point, 0, r);
  int32_t a[2] = {2, -1};
  stem_next_anchor(1, g.glyph.points.flags, a, r, 0);
  EXPECT_EQ(a[1], 2);
  g.glyph.points.flags[4] &= ~STEM_PT_CURVE;
  g.glyph.points.flags[4] |= STEM_PT_CORNER;
  stem_next_anchor(1, g.glyph.points.flags, a, r, 0);
  EXPECT_EQ(a[1], 4);
}

}  // namespace stem_adjust_test
