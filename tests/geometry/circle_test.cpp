// Circle geometry and line/circle segments: centres by the signed-radius
// rule, side test and tangent rotation, depth parity, angles, points and
// tangents of segments, and the meeting points of offset segments.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geometry/circle.h"
#include "geometry/lcx.h"
#include "tests/psbase/capture.h"

namespace circle_test {

TEST(CircleCentre, SignedRadiusPutsTheCentreOnItsSide) {
  struct Case {
    double r, cy, cyDouble;
  };
  // Half the chord is 1, so radius 2 puts the centre sqrt(2 * 2 - 1 * 1) from it, and a negative r
  // mirrors it below. For r = 0.5 the expected 0.8660254 is the root of |0.25 - 1|.
  const double h = std::sqrt(3.0);
  // Chord (0, 0)-(2, 0). Below half the chord the float routines keep the
  // side of r, the double ones move the centre across.
  for (const Case& c : {Case{1, 0, 0}, Case{2, h, h}, Case{-2, -h, -h}, Case{0.5, 0.8660254, -0.8660254}}) {
    float fx = 9, fy = 9;
    ASSERT_TRUE(TGF_Circle_Center(0, 0, 2, 0, float(c.r), &fx, &fy));
    EXPECT_FLOAT_EQ(fx, 1);
    EXPECT_NEAR(fy, c.cy, 1e-6) << c.r;
    double dx = 9, dy = 9;
    ASSERT_TRUE(TGF_Circle_Center_D(0, 0, 2, 0, c.r, &dx, &dy));
    EXPECT_DOUBLE_EQ(dx, 1);
    EXPECT_NEAR(dy, c.cyDouble, 1e-7) << c.r;
  }
  // Equal end points give no chord: the routines return false and the outputs checked here keep
  // their earlier values.
  float fx = 7, fy = 8;
  EXPECT_FALSE(TGF_Circle_Center(3, 3, 3, 3, 1, &fx, &fy));
  EXPECT_EQ(fx, 7.0f);
  EXPECT_EQ(fy, 8.0f);
  double dx = 7, dy = 8, height = 5;
  EXPECT_FALSE(TGF_Circle_Center_D(3, 3, 3, 3, 1, &dx, &dy));
  EXPECT_FALSE(TGF_Circle_Center_Height_D(3, 3, 3, 3, 1, &dx, &dy, &height));
  EXPECT_EQ(dx, 7.0);
  EXPECT_EQ(height, 5.0);
  EXPECT_FALSE(TGF_Circle_Center_Min(0, 0, 2, 0, 2, 3, &fx, &fy));
  EXPECT_TRUE(TGF_Circle_Center_Min(0, 0, 2, 0, 2, 2, &fx, &fy));
  // The height is that of the arc over its chord, |r| less the centre's distance: 2 - 1.7320508 =
  // 0.2679492, positive although r is negative.
  ASSERT_TRUE(TGF_Circle_Center_Height_D(0, 0, 2, 0, -2, &dx, &dy, &height));
  EXPECT_NEAR(dy, -1.7320508, 1e-7);
  EXPECT_NEAR(height, 0.2679492, 1e-7);
  EXPECT_EQ(TGF_Sign(0.0f), 1.0f);
  EXPECT_EQ(TGF_Sign(-0.0f), 1.0f);
  EXPECT_EQ(TGF_Sign_D(-1e-300), -1.0);
}

TEST(CircleGeometry, OppositeSidesAndTangentRotation) {
  struct Case {
    double bx, by, cx, cy;
    int side;
  };
  // A side of 1 or -1 needs b and c clearly on opposite sides of the direction (1, 0). Zero covers
  // the other cases: c almost along the direction, b pointing backwards, or both on one side.
  for (const Case& c : {Case{1, -0.5, 1, 0.5, 1}, Case{1, 0.5, 1, -0.5, -1}, Case{1, -0.5, 1, 0.001, 0},
                        Case{-1, -0.5, 1, 0.5, 0}, Case{1, 0.5, 1, 0.6, 0}}) {
    double crossB, crossC, dotB, dotC;
    int32_t side = 9;
    TGF_Opposite_Sides(1, 0, c.bx, c.by, c.cx, c.cy, &crossB, &crossC, &dotB, &dotC, &side);
    EXPECT_EQ(side, c.side) << c.bx << "," << c.by << " " << c.cx << "," << c.cy;
    if (c.side == 1) {
      // b lies below the direction and c above it, yet both products are +0.5: they are taken with
      // opposite orientation, so equal signs mean opposite sides.
      EXPECT_DOUBLE_EQ(crossB, 0.5);
      EXPECT_DOUBLE_EQ(crossC, 0.5);
      EXPECT_DOUBLE_EQ(dotB, 1);
      EXPECT_DOUBLE_EQ(dotC, 1);
    }
  }
  double vx = 1, vy = 0;
  EXPECT_FALSE(TGF_Rotate_Tangent(1, 0, 0, 0, 0, &vx, &vy));
  EXPECT_EQ(vx, 1.0);
  // s = 0.7, u = 0.07, w = 0.07, t = 0.098, g = 0.0686 > w s = 0.049: t = w.
  ASSERT_TRUE(TGF_Rotate_Tangent(1, 0.2, 0.1, 0.2, 0.1, &vx, &vy));
  // The turn is applied as a sine, so 0.07 itself becomes vy. Scaling (1, 0.07) to unit length
  // would give about 0.06983 and fail.
  EXPECT_NEAR(vy, 0.07, 1e-12);
  EXPECT_NEAR(vx * vx + vy * vy, 1, 1e-12);
}

// Following inner goes one level deeper and next stays level, so outer and sibling are at depth 0,
// hole at 1 and island at 2. The result 0 also stands for a contour not reachable from the root
// and for a null signet, so it does not by itself prove a hole.
TEST(CircleGeometry, OuterContoursLieAtEvenDepths) {
  TGF_Contour outer{}, hole{}, island{}, sibling{}, stranger{};
  outer.inner = &hole;
  outer.next = &sibling;
  hole.inner = &island;
  Signet s{};
  s.root = &outer;
  EXPECT_EQ(TGF_Is_Outer_Contour(&s, &outer), 1);
  EXPECT_EQ(TGF_Is_Outer_Contour(&s, &sibling), 1);
  EXPECT_EQ(TGF_Is_Outer_Contour(&s, &hole), 0);
  EXPECT_EQ(TGF_Is_Outer_Contour(&s, &island), 1);
  EXPECT_EQ(TGF_Is_Outer_Contour(&s, &stranger), 0);
  EXPECT_EQ(TGF_Is_Outer_Contour(nullptr, &outer), 0);
}

namespace {

TGF_LCx_Segment line(double x1, double y1, double x2, double y2) {
  TGF_LCx_Segment s{};
  s.L_C = LINE;
  s.start_x = x1;
  s.start_y = y1;
  s.end_x = x2;
  s.end_y = y2;
  // Must follow the end points: it fills the derived fields, such as bounds and the direction u, v
  // that distanceToLine divides by.
  TGF_LCx_Update(&s);
  return s;
}

// Here u, v is the centre and an input, not a direction as in a line. The sign of r sets the
// direction of travel, and nothing here checks that the ends lie on the circle.
TGF_LCx_Segment arc(double x1, double y1, double x2, double y2, double cx, double cy, double r) {
  TGF_LCx_Segment s{};
  s.L_C = CIRCLE;
  s.start_x = x1;
  s.start_y = y1;
  s.end_x = x2;
  s.end_y = y2;
  s.u = cx;
  s.v = cy;
  s.radius = r;
  TGF_LCx_Update(&s);
  return s;
}

}  // namespace

TEST(LineCircleSegments, AnglesPointsAndTangents) {
  // Degrees through pi = 3.141592654, so a quarter turn is 90 to within 1e-7.
  EXPECT_NEAR(TGF_Sweep_Angle(1, 0, 0, 1, 1), 90, 1e-7);
  EXPECT_NEAR(TGF_Sweep_Angle(1, 0, 0, 1, -1), 270, 1e-7);
  // Ends in the same direction from the centre sweep 0, not 360, for either sign of the radius.
  EXPECT_EQ(TGF_Sweep_Angle(1, 1, 2, 2, 1), 0);
  EXPECT_EQ(TGF_Sweep_Angle(1, 1, 2, 2, -1), 0);
  EXPECT_NEAR(TGF_Turn_Angle(1, 0, 0, -1), -90, 1e-6);
  EXPECT_NEAR(TGF_Turn_Angle(1, 0, -1, 0), 180, 1e-6);
  EXPECT_EQ(TGF_Turn_Angle(0, 0, 0, 0), 0);

  const TGF_LCx_Segment ccw = arc(1, 0, -1, 0, 0, 0, 1);
  EXPECT_NEAR(ccw.Te, 180, 1e-7);
  double x, y;
  TGF_LCx_Point(&ccw, 0.5, &x, &y);
  EXPECT_NEAR(x, 0, 1e-9);
  EXPECT_NEAR(y, 1, 1e-9);
  const TGF_LCx_Segment cw = arc(1, 0, 0, -1, 0, 0, -1);
  // Te is positive for a clockwise arc too; the direction is carried by the sign of radius.
  EXPECT_NEAR(cw.Te, 90, 1e-7);
  TGF_LCx_Point(&cw, 1, &x, &y);
  EXPECT_NEAR(x, 0, 1e-9);
  EXPECT_NEAR(y, -1, 1e-9);
  double tx, ty;
  TGF_LCx_Tangent(&cw, 0, &tx, &ty);  // clockwise from (1, 0): heading down
  EXPECT_NEAR(tx, 0, 1e-12);
  EXPECT_NEAR(ty, -1, 1e-12);
  const TGF_LCx_Segment l = line(1, 2, 4, 6);
  TGF_LCx_Tangent(&l, 0.3, &tx, &ty);
  // A line's tangent is end less start, (4 - 1, 6 - 2), not scaled to unit length.
  EXPECT_EQ(tx, 3.0);
  EXPECT_EQ(ty, 4.0);
  EXPECT_EQ(l.bounds.XMax, 4.0);

  OutputCapture out;
  TGF_LCx_Segment corrupt = l;
  corrupt.L_C = 7;
  tx = ty = 5;
  TGF_LCx_Tangent(&corrupt, 0.5, &tx, &ty);
  EXPECT_EQ(out.take(), "LCx^.L_C : CIRCLE\n");
  EXPECT_EQ(tx, 5.0);
}

TEST(LineCircleSegments, MeetingPointsAndRefusals) {
  const TGF_LCx_Segment a = line(0, 0, 10, 0), b = line(10, 0, 10, 10);
  double s, r, x, y;
  // A negative offset moves to the left of travel: (8, 2) is 2 left of a and 2 left of b. The
  // parameters belong to the nearest points on the original segments, 8 / 10 along a and 2 / 10
  // along b.
  ASSERT_TRUE(TGF_Meet_Line_Line(&a, &b, -2, &s, &r, &x, &y));
  EXPECT_NEAR(s, 0.8, 1e-12);
  EXPECT_NEAR(r, 0.2, 1e-12);
  EXPECT_NEAR(x, 8, 1e-12);
  EXPECT_NEAR(y, 2, 1e-12);
  const TGF_LCx_Segment parallel = line(0, 5, 10, 5);
  EXPECT_FALSE(TGF_Meet_Line_Line(&a, &parallel, 1, &s, &r, &x, &y));
  // A refused meet still writes the parameters, to values far outside 0 to 1.
  EXPECT_EQ(s, 1e35);
  EXPECT_EQ(r, -1e35);

  const TGF_LCx_Segment small = arc(13, 0, 10, 3, 10, 0, 3);
  // Left of a counter-clockwise arc is towards its centre, so an offset of -4 would take the
  // radius from 3 to -1.
  EXPECT_FALSE(TGF_Meet_Line_Circle(&a, &small, -4, 0, &s, &r, &x, &y));  // radius through zero
  EXPECT_EQ(s, 1e35);
  EXPECT_EQ(r, -1e35);

  // Two arcs meeting at a right angle at their far ends offset so the meet
  // lands at parameter 0 on the first: refused below 0.001.
  const TGF_LCx_Segment c1 = arc(0, -5, 5, 0, 0, 0, 5), c2 = arc(5, 0, 10, 5, 10, 0, 5);
  EXPECT_FALSE(TGF_Meet_Circle_Circle(&c1, &c2, 0, &s, &r, &x, &y));
  double p1x, p1y, p2x, p2y;
  EXPECT_FALSE(TGF_Circle_Intersections(0, 0, 1, 0, 0, 2, &p1x, &p1y, &p2x, &p2y));
  ASSERT_TRUE(TGF_Circle_Intersections(0, 0, 5, 6, 0, 5, &p1x, &p1y, &p2x, &p2y));
  EXPECT_NEAR(p1x, 3, 1e-12);
  // Both points have x = 3, so an order by x cannot tell them apart; only the size of y and the
  // opposite signs are checked.
  EXPECT_NEAR(std::fabs(p1y), 4, 1e-12);
  EXPECT_NEAR(p1y, -p2y, 1e-12);
}

TEST(LineCircleSegments, CirclesWithNearlyLevelCentresMeetOnBoth) {
  // Glyph-sized circles whose centres differ in y by little more than the
  // 1e-5 below which they count as level: both points on both circles, the
  // first of larger x; the crossing search uses the same construction.
  struct Case {
    double x1, y1, r1, x2, dy, r2;
  };
  for (const Case& k : {Case{2661.607, 2734.039, 3164.234, -1673.269, -0.351, 3163.747},
                        Case{1000, 500, 300, 1400, 1e-2, 200}, Case{1000, 500, 300, 1400, -1e-4, 200},
                        Case{2661.607, 2734.039, 3164.234, -1673.269, 2e-5, 3163.747}, Case{0, 0, 30, 40, 3e-5, 20}}) {
    SCOPED_TRACE(k.dy);
    // The common chord is almost upright. Its slope is dx / dy in size, 400 / 1e-4 = 4e6 in one
    // case, so a y worked out from x along it would magnify rounding error as much, which the
    // distance checks to 1e-9 would show.
    const double y2 = k.y1 + k.dy;
    for (auto meet : {TGF_Circle_Intersections, TGF_Circle_Circle_Points}) {
      double p[2][2];
      ASSERT_TRUE(meet(k.x1, k.y1, k.r1, k.x2, y2, k.r2, &p[0][0], &p[0][1], &p[1][0], &p[1][1]));
      EXPECT_GT(p[0][0], p[1][0]);
      for (const auto& q : p) {
        EXPECT_NEAR(std::hypot(q[0] - k.x1, q[1] - k.y1), k.r1, 1e-9);
        EXPECT_NEAR(std::hypot(q[0] - k.x2, q[1] - y2), k.r2, 1e-9);
      }
    }
  }
}

namespace {

// radius is signed by direction, so its absolute value is needed. The distance is to the full
// circle, not just the arc.
double distanceToCircle(const TGF_LCx_Segment& c, double x, double y) {
  return std::fabs(std::hypot(x - c.u, y - c.v) - std::fabs(c.radius));
}

// The cross product with the direction, over its length, gives the distance from the unbounded
// line. A line of zero length would divide by zero.
double distanceToLine(const TGF_LCx_Segment& l, double x, double y) {
  return std::fabs((x - l.start_x) * l.v - (y - l.start_y) * l.u) / std::hypot(l.u, l.v);
}

double distanceTo(const TGF_LCx_Segment& seg, double x, double y) {
  return seg.L_C == LINE ? distanceToLine(seg, x, y) : distanceToCircle(seg, x, y);
}

// The point of a segment at parameter t lies |d| from the meet point.
void expectTouch(const TGF_LCx_Segment& seg, double t, double x, double y, double d) {
  // The distance helpers ignore where a segment ends, so this check is what ties the returned
  // parameter to the meet point.
  double px, py;
  TGF_LCx_Point(&seg, t, &px, &py);
  EXPECT_NEAR(std::hypot(px - x, py - y), std::fabs(d), 1e-7 * (1 + std::fabs(d)));
}

}  // namespace

TEST(LineCircleSegments, RandomMeetsTouchBothSegmentsAtTheirParameters) {
  std::mt19937_64 rng(74);
  std::uniform_real_distribution<double> coord(-50, 50), offset(-8, 8), angle(0, 2 * M_PI), sweep(0.2, 5.5),
      radius(2, 40);
  auto randomLine = [&] { return line(coord(rng), coord(rng), coord(rng), coord(rng)); };
  auto randomArc = [&] {
    // Sweeps of 0.2 to 5.5 radians stay short of a full turn, about 6.28, where both ends would
    // coincide and the sweep would read as 0.
    const double cx = coord(rng), cy = coord(rng), rr = radius(rng), a0 = angle(rng), w = sweep(rng);
    const bool ccw = rng() & 1;
    const double a1 = ccw ? a0 + w : a0 - w;
    return arc(cx + rr * cos(a0), cy + rr * sin(a0), cx + rr * cos(a1), cy + rr * sin(a1), cx, cy, ccw ? rr : -rr);
  };
  int hits[3] = {0, 0, 0};
  for (int i = 0; i < 1000; ++i) {
    const double d = offset(rng);
    double s, r, x, y;
    {
      const TGF_LCx_Segment a = randomLine(), b = randomLine();
      if (TGF_Meet_Line_Line(&a, &b, d, &s, &r, &x, &y)) {
        ++hits[0];
        EXPECT_NEAR(distanceTo(a, x, y), std::fabs(d), 1e-9 * (1 + std::fabs(x) + std::fabs(y)));
        EXPECT_NEAR(distanceTo(b, x, y), std::fabs(d), 1e-9 * (1 + std::fabs(x) + std::fabs(y)));
        expectTouch(a, s, x, y, d);
        expectTouch(b, r, x, y, d);
      }
    }
    for (int order : {0, 1}) {
      const TGF_LCx_Segment l = randomLine(), c = randomArc();
      // For both values of order, s belongs to the line and r to the arc.
      if (TGF_Meet_Line_Circle(&l, &c, d, order, &s, &r, &x, &y)) {
        ++hits[1];
        EXPECT_NEAR(distanceTo(l, x, y), std::fabs(d), 1e-9 * (1 + std::fabs(x) + std::fabs(y)));
        EXPECT_NEAR(distanceTo(c, x, y), std::fabs(d), 1e-9 * (1 + std::fabs(x) + std::fabs(y)));
        expectTouch(l, s, x, y, d);
        expectTouch(c, r, x, y, d);
      }
    }
    {
      const TGF_LCx_Segment a = randomArc(), b = randomArc();
      if (TGF_Meet_Circle_Circle(&a, &b, d, &s, &r, &x, &y)) {
        ++hits[2];
        EXPECT_NEAR(distanceTo(a, x, y), std::fabs(d), 1e-9 * (1 + std::fabs(x) + std::fabs(y)));
        EXPECT_NEAR(distanceTo(b, x, y), std::fabs(d), 1e-9 * (1 + std::fabs(x) + std::fabs(y)));
        expectTouch(a, s, x, y, d);
        expectTouch(b, r, x, y, d);
      }
    }
  }
  // Refused meets are passed over above, so without these lower limits the test would succeed even
  // if every meet were refused.
  EXPECT_GT(hits[0], 20);
  EXPECT_GT(hits[1], 20);
  EXPECT_GT(hits[2], 5);
}

}  // namespace circle_test
