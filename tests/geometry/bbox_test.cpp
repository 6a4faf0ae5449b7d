// Box primitives and arc boxes: the worked examples, and random arcs boxed
// against points sampled along them.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/bbox.h"
#include "psbase/numeric.h"

namespace bbox_test {

// The sign of r gives the direction: positive runs counter-clockwise, negative clockwise. From (1,
// 0) to (0, 1), r = 1 stays within 0 to 1, while r = -1 passes (0, -1) and (-1, 0) and so reaches
// -1 on both axes.
TEST(ArcBox, WorkedExamples) {
  struct Case {
    double x1, y1, x2, y2, r;
    // Filled in the order XMin, XMax, YMin, YMax.
    TGF_BBox_D expected;
  };
  const double s2 = std::sqrt(2.0);
  const Case cases[] = {
      {1, 0, 0, 1, 1, {0, 1, 0, 1}},             // quarter, counter-clockwise
      {1, 0, 0, 1, -1, {-1, 1, -1, 1}},          // the long way round
      {1, 1, -1, -1, s2, {-s2, 1, -1, s2}},      // quadrant 1 to 3
      {1, 0.1, 0.1, 1, 1, {0.1, 1, 0.1, 1}},     // both ends in quadrant 1
      {0.2, 0.9, 0.9, 0.2, -1, {0.2, 0.9, 0.2, 0.9}},  // clockwise inside quadrant 1
      {0.9, 0.2, 1, 0.1, 1, {1, 0.9, 0.2, 0.1}},    // same quadrant the long way: end points only
  };
  for (const Case& c : cases) {
    TGF_BBox_D box;
    TGF_Arc_BBox_D(&box, c.x1, c.y1, c.x2, c.y2, 0, 0, c.r);
    EXPECT_DOUBLE_EQ(box.XMin, c.expected.XMin) << c.x1 << "," << c.r;
    EXPECT_DOUBLE_EQ(box.XMax, c.expected.XMax);
    EXPECT_DOUBLE_EQ(box.YMin, c.expected.YMin);
    EXPECT_DOUBLE_EQ(box.YMax, c.expected.YMax);
    TGF_BBox f;
    TGF_Arc_BBox(&f, float(c.x1), float(c.y1), float(c.x2), float(c.y2), 0, 0, float(c.r));
    EXPECT_FLOAT_EQ(f.XMin, float(c.expected.XMin));
    EXPECT_FLOAT_EQ(f.YMax, float(c.expected.YMax));
  }
  // A point on the centre's vertical line counts to the left side.
  EXPECT_EQ(TGF_Quadrant_Float(0, 1, 0, 0), 2);
  TGF_BBox_D box;
  // The start counts to quadrant 2, yet XMin must stay at its own x, 0, and not reach the circle's
  // left at -1.
  TGF_Arc_BBox_D(&box, 0, 1, 1, 0, 0, 0, -1);  // clockwise quarter from the top
  EXPECT_DOUBLE_EQ(box.XMin, 0);
  EXPECT_DOUBLE_EQ(box.YMax, 1);
}

TEST(BoxPrimitives, PointsAndBoxes) {
  TGF_BBox box;
  TGF_Init_BBox(&box);
  TGF_BBox_Add_Point(&box, 5, 7);
  EXPECT_EQ(box.XMin, 5.0f);
  EXPECT_EQ(box.XMax, 5.0f);
  EXPECT_EQ(box.YMin, 7.0f);
  EXPECT_EQ(box.YMax, 7.0f);
  TGF_BBox empty;
  TGF_Init_BBox(&empty);
  TGF_BBox out;
  // Union with an empty box does not return the other box: the result spans -1e35 to 1e35 on both
  // axes.
  TGF_BBox_Add_Box(&out, &box, &empty);
  EXPECT_EQ(out.XMin, -1e35f);
  EXPECT_EQ(out.XMax, 1e35f);
  EXPECT_EQ(out.YMin, -1e35f);
  EXPECT_EQ(out.YMax, 1e35f);
  TGF_BBox other{-1, 2, 3, 9};
  // out still holds the huge span here, so getting -1 to 5 shows that the union overwrites its
  // target instead of growing it.
  TGF_BBox_Add_Box(&out, &box, &other);
  EXPECT_EQ(out.XMin, -1.0f);
  EXPECT_EQ(out.XMax, 5.0f);
  EXPECT_EQ(out.YMin, 3.0f);
  EXPECT_EQ(out.YMax, 9.0f);
  TGF_BBox_D d;
  TGF_Init_BBox_D(&d);
  TGF_BBox_D_Add_Point(&d, -2, 4);
  EXPECT_EQ(d.XMax, -2.0);
}

TEST(ArcBox, RandomArcsMatchTheirSampledPoints) {
  std::mt19937_64 rng(20261217);
  std::uniform_real_distribution<double> centre(-100, 100), radius(0.5, 100), angle(0, 360), sweep(0.5, 359.5);
  int tested = 0;
  while (tested < 10000) {
    const double cx = centre(rng), cy = centre(rng), r = radius(rng), a = angle(rng), w = sweep(rng);
    const bool ccw = rng() & 1;
    const double pi = 3.14159265358979323846;
    const double a1 = a * pi / 180, a2 = (ccw ? a + w : a - w) * pi / 180;
    const double x1 = cx + r * cos(a1), y1 = cy + r * sin(a1);
    const double x2 = cx + r * cos(a2), y2 = cy + r * sin(a2);
    // Ends in one quadrant with a sweep of 90 degrees or more mean the long way round, where the
    // box holds the end points only and the samples reach further. Skipped arcs are not counted,
    // so 10000 are still compared.
    if (w >= 90 && TGF_Quadrant(x1, y1, cx, cy) == TGF_Quadrant(x2, y2, cx, cy)) continue;
    ++tested;
    TGF_BBox_D box;
    TGF_Arc_BBox_D(&box, x1, y1, x2, y2, cx, cy, ccw ? r : -r);
    TGF_BBox_D sampled;
    TGF_Init_BBox_D(&sampled);
    for (int i = 0; i <= 3600; ++i) {
      const double t = a1 + (a2 - a1) * i / 3600.0;
      TGF_BBox_D_Add_Point(&sampled, cx + r * cos(t), cy + r * sin(t));
    }
    // Samples are at most 359.5 / 3600, about 0.1 degree, apart, so one falls within 0.05 degree
    // of an extreme and misses it by about 4e-7 r, well under this tolerance.
    const double tol = 1e-5 * r;
    ASSERT_NEAR(box.XMin, sampled.XMin, tol) << tested;
    ASSERT_NEAR(box.XMax, sampled.XMax, tol) << tested;
    ASSERT_NEAR(box.YMin, sampled.YMin, tol) << tested;
    ASSERT_NEAR(box.YMax, sampled.YMax, tol) << tested;
    if (tested % 10 == 0) {
      TGF_BBox f;
      TGF_Arc_BBox(&f, float(x1), float(y1), float(x2), float(y2), float(cx), float(cy), float(ccw ? r : -r));
      // Coordinates can reach 200, where floats are about 1.5e-5 apart, so the tolerance needs a
      // part that does not shrink with r.
      const double ftol = 1e-5 * (r + 200);
      EXPECT_NEAR(f.XMin, sampled.XMin, ftol);
      EXPECT_NEAR(f.YMax, sampled.YMax, ftol);
    }
  }
}

}  // namespace bbox_test
