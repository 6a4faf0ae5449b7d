// IK to cubic back-conversion: the fitted-span routines on small figures and
// the conversion's stops (direction 0, capacity).
#include "outline/backtobe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outline/contourdir.h"

namespace backtobe_test {

namespace {

TEST(BackToCubic, TwoSampleArcHandlesAreAThirdOfItsLength) {
  // A quarter circle of radius 100 from (100, 0) to (0, 100).
  float c1x, c1y, c2x, c2y;
  fit_two_samples_(100, 0, 0, 1, 0, 100, -1, 0, float(M_PI * 50), c1x, c1y, c2x, c2y);
  const double d = std::hypot(c1x - 100.0, c1y - 0.0);
  EXPECT_NEAR(std::hypot(c2x - 0.0, c2y - 100.0), d, 1e-3);
  // After three refinements the handle is a third of the polyline length of
  // the curve it gives.
  double len = 0, px = 100, py = 0;
  for (int k = 1; k <= 8; ++k) {
    const double t = k / 8.0, u = 1 - t;
    const double qx = u * u * u * 100 + 3 * u * u * t * c1x + 3 * u * t * t * c2x;
    const double qy = 3 * u * u * t * c1y + 3 * u * t * t * c2y + t * t * t * 100;
    len += std::hypot(qx - px, qy - py);
    px = qx;
    py = qy;
  }
  EXPECT_NEAR(d, len / 3, 0.05);
  EXPECT_NEAR(c1x, 100, 1e-4);
  EXPECT_NEAR(c2y, 100, 1e-4);
}

TEST(BackToCubic, InflectionSplitAtTheMiddle) {
  // An S with its inflection near the middle (an exactly symmetric one has
  // no quadratic term, and the inflection search of the fitting routines
  // reports none for it).
  std::vector<int16_t> l = {13, 14, 14, 15, 0, 0, 0, 0};
  std::vector<float> x = {0, 120, 200, 300, 0, 0, 0, 0}, y = {0, 100, -100, 0, 0, 0, 0, 0};
  int nout = 4, status = -1;
  split_inflections_(nout, l, x, y, 8, 0.0f, status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(nout, 7);
  EXPECT_EQ(l[3], 13);
  EXPECT_GT(x[3], 130);
  EXPECT_LT(x[3], 170);
  // The halves' handles meet the split point in one line (a smooth join).
  EXPECT_NEAR((x[3] - x[2]) * (y[4] - y[3]) - (y[3] - y[2]) * (x[4] - x[3]), 0, 1e-1);
  EXPECT_EQ(l[6], 15);
  EXPECT_EQ(x[6], 300);
  // No room for the three new points: status 1, segment kept.
  std::vector<int16_t> l2 = {13, 14, 14, 15};
  std::vector<float> x2 = {0, 120, 200, 300}, y2 = {0, 100, -100, 0};
  nout = 4;
  split_inflections_(nout, l2, x2, y2, 4, 0.0f, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(nout, 4);
}

// An IK square of four corners and its cubic source.
struct Square {
  std::vector<int16_t> lab = {12, 13, 13, 13, 13};
  std::vector<float> x = {0, 100, 100, 0, 0}, y = {0, 0, 100, 100, 0};
  std::vector<int16_t> dir = std::vector<int16_t>(100, 0);
  Square() {
    int status = 0;
    fkhik_(lab, x, y, 5, dir, 100, status);
  }
};

TEST(BackToCubic, StopsAtDirectionZeroAndAtTheCapacity) {
  Square sq;
  std::vector<float> w(10, 0);
  std::vector<int16_t> ol(10, 0);
  std::vector<float> ox(10, 0), oy(10, 0);
  int onum = 0, status = -1;
  backtobe_(5, sq.dir, sq.lab, sq.x, sq.y, sq.dir, sq.lab, sq.x, sq.y, 5, ol, ox, oy, 10, onum, w, w, w, w, w, w,
            10.0f, status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(onum, 5);
  EXPECT_EQ(ol[0], 12);
  EXPECT_EQ(ol[4], 13);
  EXPECT_EQ(ox[4], 0);
  // One point short: 17 and nothing past the capacity.
  std::vector<int16_t> small(5, -7);
  std::vector<float> sx(5, -7), sy(5, -7);
  backtobe_(5, sq.dir, sq.lab, sq.x, sq.y, sq.dir, sq.lab, sq.x, sq.y, 5, small, sx, sy, 4, onum, w, w, w, w, w, w,
            10.0f, status);
  EXPECT_EQ(status, 17);
  EXPECT_EQ(onum, 4);
  EXPECT_EQ(small[4], -7);
  // A contour of direction 0.
  Square flat;
  flat.dir[4] = 0;  // the direction word of contour 1
  backtobe_(5, flat.dir, flat.lab, flat.x, flat.y, flat.dir, flat.lab, flat.x, flat.y, 5, ol, ox, oy, 10, onum, w,
            w, w, w, w, w, 10.0f, status);
  EXPECT_EQ(status, 1);
}

TEST(BackToCubic, CurvedSpanCopiesTheSourceSegment) {
  // Source: a closed contour with one cubic segment; IK: the same points
  // with two curve points along the cubic.
  std::vector<int16_t> slab = {12, 14, 14, 13, 13, 13};
  std::vector<float> sx = {0, 0, 55, 100, 100, 0}, sy = {0, 55, 100, 100, 0, 0};
  std::vector<int16_t> sdir(100, 0);
  int status = 0;
  fkhik_(slab, sx, sy, 6, sdir, 100, status);
  // Points of the cubic at t = 1/3 and 2/3.
  auto at = [&](double t, bool wantX) {
    const double u = 1 - t;
    const auto& c = wantX ? sx : sy;
    return float(u * u * u * c[0] + 3 * u * u * t * c[1] + 3 * u * t * t * c[2] + t * t * t * c[3]);
  };
  std::vector<int16_t> lab = {12, 14, 14, 13, 13, 13};
  std::vector<float> x = {0, at(1 / 3.0, true), at(2 / 3.0, true), 100, 100, 0};
  std::vector<float> y = {0, at(1 / 3.0, false), at(2 / 3.0, false), 100, 0, 0};
  std::vector<int16_t> dir(100, 0);
  fkhik_(lab, x, y, 6, dir, 100, status);
  std::vector<float> w(10, 0);
  std::vector<int16_t> ol(20, 0);
  std::vector<float> ox(20, 0), oy(20, 0);
  int onum = 0;
  backtobe_(6, dir, lab, x, y, sdir, slab, sx, sy, 6, ol, ox, oy, 20, onum, w, w, w, w, w, w, 10.0f, status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(onum, 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(ox[size_t(i)], sx[size_t(i)]) << i;
    EXPECT_EQ(oy[size_t(i)], sy[size_t(i)]) << i;
  }
  EXPECT_EQ(ol[1], 14);
  EXPECT_EQ(ol[3], 13);
}

}  // namespace

}  // namespace backtobe_test
