// Intersections and distances: lines, segments with their band codes,
// circles, IK segments drawn as biarcs, and a line against a whole contour.
#include "outline/intersect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace intersect_test {

namespace {

TEST(Intersect, Lines) {
  struct Case {
    const char* what;
    float x1, y1, x2, y2, x3, y3, x4, y4;
    int status;
    float x, y;
  };
  const std::vector<Case> cases = {
      {"y = 0 and x = 5", 0, 0, 10, 0, 5, -3, 5, 7, 0, 5, 0},
      {"flat lines 0.05 apart", 0, 0, 10, 0, 0, 0.05f, 10, 0.05f, 3, 0, 0},
      {"flat lines 1 apart", 0, 0, 10, 0, 0, 1, 10, 1, 1, 0, 0},
      {"steep lines coincide", 0, 0, 1, 10, 2, 20, 3, 30, 2, 0, 0},
      {"steep lines apart", 0, 0, 1, 10, 5, 0, 6, 10, 1, 0, 0},
      {"two steep lines", 0, 0, 1, 10, 10, 0, 9, 10, 0, 5, 50},
      {"two flat lines", 0, 0, 10, 1, 0, 10, 10, 9, 0, 50, 5},
      {"first degenerate", 3, 3, 3, 3, 0, 0, 1, 1, -1, 0, 0},
      {"second degenerate", 0, 0, 1, 1, 3, 3, 3, 3, -2, 0, 0},
  };
  for (const Case& c : cases) {
    float x = 0, y = 0;
    int status = 99;
    line_intersection_(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, x, y, status);
    EXPECT_EQ(status, c.status) << c.what;
    if (status == 0) {
      EXPECT_NEAR(x, c.x, 1e-4) << c.what;
      EXPECT_NEAR(y, c.y, 1e-4) << c.what;
    }
  }
}

TEST(Intersect, SegmentsAndBands) {
  struct Case {
    const char* what;
    float cx, cy, dx, dy;
    int status;
    float x, y;
  };
  // A->B is (0,0)-(10,0) throughout.
  const std::vector<Case> cases = {
      {"crossing inside both", 5, -5, 5, 5, 2, 5, 0},
      {"at B, inside C->D", 10, -5, 10, 5, 4, 10, 0},
      {"at A, inside C->D", 0, -5, 0, 5, 3, 0, 0},
      {"inside A->B at C", 5, 0, 5, 5, 5, 5, 0},
      {"inside A->B at D", 5, -5, 5, 0.05f, 7, 5, 0},
      {"A and C", 0.05f, 0, 0, 5, 8, 0.05f, 0},
      {"B and C", 10, 0, 10, 5, 9, 10, 0},
      {"A and D", 0, 5, 0, 0, 10, 0, 0},
      {"B and D", 10, 5, 10, 0, 11, 10, 0},
      {"crossing just past B, in the band", 10.05f, -5, 10.05f, 5, 4, 10.05f, 0},
      {"crossing past the band", 10.5f, -5, 10.5f, 5, 0, 0, 0},
      {"quick rejection", 11, -5, 12, 5, 0, 0, 0},
      {"parallel, outside the y range", 0, 5, 10, 5, 0, 0, 0},
      {"collinear, touching end to start", 10, 0, 20, 0, 6, 10, 0},
      {"collinear, same way, overlapping", 5, 0, 15, 0, 6, 10, 0},
      {"collinear, opposite ways", 8, 0, 2, 0, 6, 2, 0},
      {"collinear, second inside, opposite", 15, 0, -5, 0, 6, 0, 0},
  };
  for (const Case& c : cases) {
    float x = -1, y = -1;
    int status = 99;
    segment_intersection_(0, 0, 10, 0, c.cx, c.cy, c.dx, c.dy, x, y, status);
    EXPECT_EQ(status, c.status) << c.what;
    if (status >= 2) {
      EXPECT_NEAR(x, c.x, 1e-4) << c.what;
      EXPECT_NEAR(y, c.y, 1e-4) << c.what;
    }
  }
  float x = 0, y = 0;
  int status = 0;
  segment_intersection_(0, 0, 10, 10, 0, 2, 10, 12, x, y, status);
  EXPECT_EQ(status, 1);
  segment_intersection_(0, 0, 10, 10, 3, 3, 3, 3, x, y, status);
  EXPECT_EQ(status, -2);
}

// 100,000 random segment pairs on integer coordinates: a crossing is
// reported exactly when exact orientation tests find one, away from the
// ends' band and from nearly parallel pairs.
TEST(Intersect, SegmentsAgreeWithExactOrientation) {
  std::mt19937 rng(113);
  std::uniform_int_distribution<int> coord(-1000, 1000);
  auto orient = [](int64_t ax, int64_t ay, int64_t bx, int64_t by, int64_t px, int64_t py) {
    const int64_t v = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    return (v > 0) - (v < 0);
  };
  int checked = 0, crossings = 0, wrong = 0;
  for (int n = 0; n < 100000; ++n) {
    int p[8];
    for (int& v : p) v = coord(rng);
    const double d1x = p[2] - p[0], d1y = p[3] - p[1], d2x = p[6] - p[4], d2y = p[7] - p[5];
    const double l1 = std::hypot(d1x, d1y), l2 = std::hypot(d2x, d2y);
    if (l1 < 1 || l2 < 1) continue;
    const double cross = d1x * d2y - d1y * d2x;
    if (std::fabs(cross) < 0.01 * l1 * l2) continue;
    // The infinite lines' crossing, away from every end.
    const double t = ((p[4] - p[0]) * d2y - (p[5] - p[1]) * d2x) / cross;
    const double ix = p[0] + t * d1x, iy = p[1] + t * d1y;
    bool nearEnd = false;
    for (int e = 0; e < 8; e += 2) nearEnd |= std::hypot(ix - p[e], iy - p[e + 1]) < 0.5;
    if (nearEnd) continue;
    const bool exact = orient(p[0], p[1], p[2], p[3], p[4], p[5]) * orient(p[0], p[1], p[2], p[3], p[6], p[7]) < 0 &&
                       orient(p[4], p[5], p[6], p[7], p[0], p[1]) * orient(p[4], p[5], p[6], p[7], p[2], p[3]) < 0;
    float x = 0, y = 0;
    int status = 0;
    segment_intersection_(float(p[0]), float(p[1]), float(p[2]), float(p[3]), float(p[4]), float(p[5]),
                          float(p[6]), float(p[7]), x, y, status);
    const bool found = status == 2 || (status >= 3 && status != 6);
    ++checked;
    crossings += exact;
    if (found != exact) ++wrong;
    if (found && exact) {
      EXPECT_NEAR(x, ix, 1e-2);
      EXPECT_NEAR(y, iy, 1e-2);
    }
  }
  EXPECT_EQ(wrong, 0) << checked << " pairs, " << crossings << " crossings";
  EXPECT_GT(crossings, 5000);
}

TEST(Intersect, CircleAndLine) {
  struct Case {
    const char* what;
    float r, ax, ay, bx, by;
    int status;
  };
  const std::vector<Case> cases = {
      {"radius below 1", 0.5f, -10, 0, 10, 0, -1},
      {"line points within a unit", 50, 0, 0, 0.5f, 0.5f, -1},
      {"touching at distance R", 50, -10, 50, 10, 50, 2},
      {"apart at R + 2", 50, -10, 52, 10, 52, 0},
      {"through the centre", 50, -10, -10, 10, 10, 1},
      {"steep secant", 50, 20, -10, 21, 10, 1},
  };
  for (const Case& c : cases) {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int status = 99;
    circle_line_intersection_(100, 200, c.r, 100 + c.ax, 200 + c.ay, 100 + c.bx, 200 + c.by, x1, y1, x2, y2, status);
    EXPECT_EQ(status, c.status) << c.what;
    if (status == 2) {
      EXPECT_NEAR(x1, 100, 1e-4);
      EXPECT_NEAR(y1, 250, 1e-4);
      EXPECT_EQ(x1, x2);
      EXPECT_EQ(y1, y2);
    }
  }
  // Negative radii count by size.
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int status = 0;
  circle_line_intersection_(0, 0, -10, -20, 0, 20, 0, x1, y1, x2, y2, status);
  EXPECT_EQ(status, 1);
  EXPECT_NEAR(x1, 10, 1e-5);  // the + root first
  EXPECT_NEAR(x2, -10, 1e-5);
}

TEST(Intersect, Circles) {
  struct Case {
    const char* what;
    float c2x, r1, r2;
    int status;
    float x, y;
  };
  const std::vector<Case> cases = {
      {"apart", 30, 10, 10, 0, 0, 0},
      {"touching from outside", 20, 10, 10, 3, 10, 0},
      {"two points", 10, 10, 10, 2, 5, 0},
      {"same circle", 1, 10, 10.5f, -1, 0, 0},
      {"concentric", 0, 10, 20, 5, 0, 0},
      {"one inside", 5, 30, 10, 1, 0, 0},
      {"touching inside, second smaller", 20, 30, 10, 4, 30, 0},
      {"touching inside, first smaller", 20, 10, 30, 4, -10, 0},
  };
  for (const Case& c : cases) {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int status = 99;
    circle_intersection_(0, 0, c.r1, 0, c.c2x, 0, c.r2, x1, y1, x2, y2, status);
    EXPECT_EQ(status, c.status) << c.what;
    if (status >= 2) { EXPECT_NEAR(x1, c.x, 1e-4) << c.what; }
    if (status == 3 || status == 4) { EXPECT_NEAR(y1, c.y, 1e-4) << c.what; }
  }
  // The sense orders the two points, the sign of r1 when it is 0.
  float a[4], b[4];
  int status = 0;
  circle_intersection_(0, 0, 10, 1, 10, 0, 10, a[0], a[1], a[2], a[3], status);
  circle_intersection_(0, 0, 10, -1, 10, 0, 10, b[0], b[1], b[2], b[3], status);
  EXPECT_EQ(a[1], b[3]);
  EXPECT_EQ(a[3], b[1]);
  EXPECT_NE(a[1], a[3]);
  float c[4];
  circle_intersection_(0, 0, -10, 0, 10, 0, 10, c[0], c[1], c[2], c[3], status);
  EXPECT_EQ(c[1], b[1]);
}

TEST(Intersect, RandomCirclePointsLieOnBothFigures) {
  std::mt19937 rng(1130);
  std::uniform_real_distribution<float> coord(-500, 500), radius(2, 500);
  int found = 0;
  for (int n = 0; n < 100000; ++n) {
    const float cx = coord(rng), cy = coord(rng), r = radius(rng), ex = coord(rng), ey = coord(rng),
                q = radius(rng), ax = coord(rng), ay = coord(rng), bx = coord(rng), by = coord(rng);
    float p[4];
    int status = 0;
    circle_intersection_(cx, cy, r, 0, ex, ey, q, p[0], p[1], p[2], p[3], status);
    if (status == 2) {
      ++found;
      for (int i = 0; i < 4; i += 2) {
        EXPECT_NEAR(std::hypot(double(p[i]) - cx, double(p[i + 1]) - cy), r, 1e-4 * r);
        EXPECT_NEAR(std::hypot(double(p[i]) - ex, double(p[i + 1]) - ey), q, 1e-4 * q);
      }
    }
    circle_line_intersection_(cx, cy, r, ax, ay, bx, by, p[0], p[1], p[2], p[3], status);
    if (status == 1) {
      ++found;
      const double lx = double(bx) - ax, ly = double(by) - ay, ll = std::hypot(lx, ly);
      for (int i = 0; i < 4; i += 2) {
        EXPECT_NEAR(std::hypot(double(p[i]) - cx, double(p[i + 1]) - cy), r, 1e-4 * r);
        EXPECT_NEAR((lx * (p[i + 1] - double(ay)) - ly * (p[i] - double(ax))) / ll, 0, 1e-4 * r);
      }
    }
  }
  EXPECT_GT(found, 50000);
}

TEST(Intersect, ArcPointsAndDistances) {
  float x = 0, y = 0;
  int status = 9;
  // The first candidate is out of reach of the second arc; the second is in.
  accept_arc_point_(0, 0, 10, 0, 5, -5, 5, 5, 5, 20, 5, 0, x, y, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 0);
  accept_arc_point_(0, 0, 10, 0, 5, -5, 5, 5, 5, 20, 50, 0, x, y, status);
  EXPECT_EQ(status, 1);
  float d = 0;
  point_distance_(1, 1, 4, 5, d);
  EXPECT_EQ(d, 5);

  struct Case {
    const char* what;
    float px, py;
    int status;
  };
  for (const Case& c : std::vector<Case>{{"0.3 units from A, off the line", 10.3f, 10.3f, 0},
                                         {"between the ends", 15, 12, 0},
                                         {"beyond B", 31, 10, 1},
                                         {"before A", 9, 10, 1},
                                         {"far to the side", 20, 60, 1}}) {
    within_segment_(10, 10, 30, 10, c.px, c.py, status);
    EXPECT_EQ(status, c.status) << c.what;
  }

  std::vector<int32_t> v = {1, 2, 3, 4, 5, 0, 0};
  copy_ints_(IkArray<const int32_t>(v.data(), 5), -5, IkArray<int32_t>(v.data() + 2, 5));
  EXPECT_EQ(v, (std::vector<int32_t>{1, 2, 1, 2, 3, 4, 5}));
  copy_ints_(IkArray<const int32_t>(v.data() + 2, 5), 5, IkArray<int32_t>(v.data(), 5));
  EXPECT_EQ(v, (std::vector<int32_t>{1, 2, 3, 4, 5, 4, 5}));
}

// IK contours whose biarcs lie on circles: curve points on a circle with its
// tangents.
struct IkContour {
  std::vector<int16_t> l;
  std::vector<float> x, y, tx, ty, c;
  void add(int16_t label, double px, double py, double dx, double dy) {
    l.push_back(label);
    x.push_back(float(px));
    y.push_back(float(py));
    tx.push_back(float(dx));
    ty.push_back(float(dy));
    c.push_back(0);
  }
  // n curve points on a counter-clockwise circle, starting at angle a0.
  void circle(double cx, double cy, double r, int n, double a0) {
    for (int i = 0; i <= n; ++i) {
      const double a = a0 + 2 * M_PI * i / n;
      add(int16_t(i == 0 ? 12 : 14), cx + r * std::cos(a), cy + r * std::sin(a), -std::sin(a), std::cos(a));
    }
  }
  int n() const { return int(l.size()); }
};

struct Crossings {
  std::vector<int32_t> seg = std::vector<int32_t>(16);
  std::vector<float> x = std::vector<float>(16), y = std::vector<float>(16);
  int count = 0, status = 0;
};

Crossings crossLine(IkContour& k, int first, int last, float ax, float ay, float bx, float by, int max = 16) {
  Crossings out;
  line_contour_intersections_(k.l, k.x, k.y, k.tx, k.ty, k.c, first, last, ax, ay, bx, by, out.seg, out.x, out.y,
                              max, out.count, out.status);
  return out;
}

TEST(Intersect, LineThroughCircleContours) {
  for (double r : {100.0, 1000.0, 7000.0}) {
    IkContour k;
    k.circle(50, -30, r, 4, 0);
    // Through the centre at 30 degrees: once on each side.
    const double a = M_PI / 6;
    Crossings c = crossLine(k, 1, 5, float(50 - std::cos(a)), float(-30 - std::sin(a)), float(50 + std::cos(a)),
                            float(-30 + std::sin(a)));
    ASSERT_EQ(c.status, 0);
    ASSERT_EQ(c.count, 2) << r;
    EXPECT_EQ(c.seg[0], 1);
    EXPECT_EQ(c.seg[1], 3);
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(std::hypot(c.x[size_t(i)] - 50.0, c.y[size_t(i)] + 30.0), r, 0.01);
    EXPECT_EQ(k.l[0], 12);
    // Through the start point and the opposite curve point: the start once
    // (the seam), the opposite point once, with the later segment.
    c = crossLine(k, 1, 5, 0, -30, 100, -30);
    ASSERT_EQ(c.count, 2) << r;
    EXPECT_EQ(c.seg[0], 1);
    EXPECT_NEAR(c.x[0], 50 + r, 0.01);
    EXPECT_EQ(c.seg[1], 3);
    EXPECT_NEAR(c.x[1], 50 - r, 0.01);
    // A line missing the circle.
    c = crossLine(k, 1, 5, float(50 + 2 * r), 0, float(50 + 2 * r), 10);
    EXPECT_EQ(c.count, 0);
  }
}

TEST(Intersect, LineThroughACorner) {
  // Half disc: corner at (R, 0) (the start), curve point at the top, corner
  // at (-R, 0) whose incoming tangent sits in the corner array, then the
  // diameter back.
  const double R = 1000;
  IkContour k;
  k.add(12, R, 0, 0, 1);
  k.add(14, 0, R, -1, 0);
  k.add(13, -R, 0, 1, 0);
  k.add(13, R, 0, 1, 0);
  k.c[0] = 0, k.c[1] = -1;  // arrival tangent at corner 3
  // Through the corner (-R, 0) and (0.6R, 0.8R) on the first arc.
  Crossings c = crossLine(k, 1, 4, float(-R), 0, float(0.6 * R), float(0.8 * R));
  ASSERT_EQ(c.count, 2);
  EXPECT_EQ(c.seg[0], 1);
  EXPECT_NEAR(c.x[0], 0.6 * R, 0.01);
  EXPECT_NEAR(c.y[0], 0.8 * R, 0.01);
  EXPECT_EQ(c.seg[1], 3);
  EXPECT_NEAR(c.x[1], -R, 0.01);
  EXPECT_NEAR(c.y[1], 0, 0.01);
  // A vertical line crosses the arc and the diameter.
  c = crossLine(k, 1, 4, 300, -5, 300, 5);
  ASSERT_EQ(c.count, 2);
  EXPECT_EQ(c.seg[0], 1);
  EXPECT_NEAR(std::hypot(c.x[0], c.y[0]), R, 0.01);
  EXPECT_EQ(c.seg[1], 3);
  EXPECT_NEAR(c.y[1], 0, 1e-3);
  // Overflow: status 2 with the first entry kept and the start label back.
  c = crossLine(k, 1, 4, 300, -5, 300, 5, 1);
  EXPECT_EQ(c.status, 2);
  EXPECT_EQ(c.count, 1);
  EXPECT_EQ(c.seg[0], 1);
  EXPECT_EQ(k.l[0], 12);
  c = crossLine(k, 4, 4, 300, -5, 300, 5);
  EXPECT_EQ(c.status, 1);
}

TEST(Intersect, IkSegments) {
  // Two circles of radius 100, centres 120 apart: they cross at (60, +-80).
  IkContour k;
  k.circle(0, 0, 100, 4, 0);    // points 1..5
  k.circle(120, 0, 100, 4, 0);  // points 6..10
  float x = 0, y = 0;
  int status = 9;
  // Quarter 0..90 degrees of the first with 90..180 of the second.
  ik_segment_intersection_(k.l, k.x, k.y, k.tx, k.ty, k.c, 1, 2, 7, 8, x, y, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(x, 60, 1e-3);
  EXPECT_NEAR(y, 80, 1e-3);
  ik_segment_intersection_(k.l, k.x, k.y, k.tx, k.ty, k.c, 4, 5, 8, 9, x, y, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(x, 60, 1e-3);
  EXPECT_NEAR(y, -80, 1e-3);
  // Arcs on the far sides never meet.
  ik_segment_intersection_(k.l, k.x, k.y, k.tx, k.ty, k.c, 2, 3, 6, 7, x, y, status);
  EXPECT_EQ(status, 1);

  // A straight segment across an arc, and one that only shares its end.
  IkContour s;
  s.circle(0, 0, 100, 4, 0);              // 1..5
  s.add(12, 0, 0, 1, 0);                  // 6
  s.add(13, 100, 100, 1, 0);              // 7
  s.add(13, 0, 100, 1, 0);                // 8: shares (0, 100) = point 2
  ik_segment_intersection_(s.l, s.x, s.y, s.tx, s.ty, s.c, 1, 2, 6, 7, x, y, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(x, 100 * std::sqrt(0.5), 1e-3);
  EXPECT_NEAR(y, 100 * std::sqrt(0.5), 1e-3);
  // Straight segment 2 -> 8? Use point 8 -> 7 against the arc ending at 2:
  // the horizontal line y = 100 only touches the circle at the shared point.
  ik_segment_intersection_(s.l, s.x, s.y, s.tx, s.ty, s.c, 6, 7, 7, 8, x, y, status);
  EXPECT_EQ(status, 0);  // two straight segments meeting at 7 count (band code)
  ik_segment_intersection_(s.l, s.x, s.y, s.tx, s.ty, s.c, 2, 3, 5, 6, x, y, status);
  EXPECT_EQ(status, 1);
}

}  // namespace

}  // namespace intersect_test
