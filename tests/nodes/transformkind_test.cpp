// Matrix classification for the exact outline operations, and polygon
// orientation including coordinates whose products pass 32 bits.
#include <gtest/gtest.h>

#include <QPolygon>
#include <QTransform>

#include <climits>
#include <cmath>

#include "nodes/transformkind.h"

namespace matrix_test {

namespace {

TEST(Matrix, TranslationsAndScalings) {
  double sx, sy, dx, dy;
  EXPECT_TRUE(isTranslation(QTransform(1, 0, 0, 1, 5, -3), &dx, &dy));
  EXPECT_EQ(dx, 5);
  EXPECT_EQ(dy, -3);

  // A factor that is off by 0.0000001 is enough to stop being a translation. The failed call also
  // clears both offsets, so 5 and -3 from the call above don't survive, yet the same matrix passes
  // as a scaling with its factor unrounded.
  const QTransform almost(1.0000001, 0, 0, 1, 5, -3);
  EXPECT_FALSE(isTranslation(almost, &dx, &dy));
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
  EXPECT_TRUE(isScaleTranslation(almost, &sx, &sy, &dx, &dy));
  EXPECT_EQ(sx, 1.0000001);
  EXPECT_EQ(dx, 5);

  // The shear test is exact.
  EXPECT_FALSE(isScaleTranslation(QTransform(2, 1e-12, 0, 2, 1, 1), &sx, &sy, &dx, &dy));
  // On failure the outputs become the identity, scale 1 and offset 0, so they hold defined values
  // even if the result is ignored.
  EXPECT_EQ(sx, 1);
  EXPECT_EQ(sy, 1);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
}

TEST(Matrix, Rotations) {
  double angle, cx, cy;
  // 90 degrees about (10, 0).
  EXPECT_TRUE(isRotation(QTransform(0, 1, -1, 0, 10, -10), &angle, &cx, &cy));
  // The matrix maps (x, y) to (10 - y, x - 10). The centre is the point that stays put: x = 10 - y
  // and y = x - 10 give (10, 0).
  EXPECT_DOUBLE_EQ(angle, M_PI / 2);
  EXPECT_DOUBLE_EQ(cx, 10);
  EXPECT_NEAR(cy, 0, 1e-12);

  // The identity has no single fixed point, so it counts as a rotation by 0 about the origin.
  EXPECT_TRUE(isRotation(QTransform(), &angle, &cx, &cy));
  EXPECT_EQ(angle, 0);
  EXPECT_EQ(cx, 0);
  EXPECT_EQ(cy, 0);

  double dx, dy;
  const QTransform twice(2, 0, 0, 2, 0, 0);
  EXPECT_FALSE(isRotation(twice, &angle, &cx, &cy));
  EXPECT_FALSE(isTranslation(twice, &dx, &dy));
  EXPECT_EQ(angle, 0);
}

TEST(Polygon, OrientationByTheSignOfTheAreaSum) {
  // With y pointing up this runs counter-clockwise, and its cross products add up to 0 + 100 + 100
  // + 0 = 200. A positive sum gives 0, the reversed order gives 1, and an empty polygon with sum 0
  // also gives 0.
  const QPolygon counter({QPoint(0, 0), QPoint(10, 0), QPoint(10, 10), QPoint(0, 10)});
  const QPolygon clockwise({QPoint(0, 0), QPoint(0, 10), QPoint(10, 10), QPoint(10, 0)});
  EXPECT_EQ(isClockwise(counter), 0);
  EXPECT_EQ(isClockwise(clockwise), 1);
  EXPECT_EQ(isClockwise(QPolygon()), 0);

  // Products of these coordinates wrap in 32 bits (and the sum in 64).
  const int big = INT_MAX, low = INT_MIN;
  // The side is 2^32 - 1, so the doubled area comes close to 2^65 and its sign is lost in a 64-bit
  // sum.
  const QPolygon huge({QPoint(low, low), QPoint(big, low), QPoint(big, big), QPoint(low, big)});
  EXPECT_EQ(isClockwise(huge), 0);
  const QPolygon hugeReversed({QPoint(low, low), QPoint(low, big), QPoint(big, big), QPoint(big, low)});
  EXPECT_EQ(isClockwise(hugeReversed), 1);
  const QPolygon thin({QPoint(0, 0), QPoint(100000, 1), QPoint(0, 2)});  // 200000 > 0
  EXPECT_EQ(isClockwise(thin), 0);
}

}  // namespace

}  // namespace matrix_test
