// Preparation of outlines for contouring, conic fitting of curve pieces and
// the assembly of the cubic result.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "outline/contouring/assemble.h"
#include "outline/contouring/conicfit.h"
#include "outline/contouring/contourstate.h"
#include "outline/contouring/prepare.h"
#include "outline/contourdir.h"

namespace contouring_assemble_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Pts {
  std::vector<int16_t> l;
  std::vector<float> x, y;
  void add(int16_t label, double px, double py) {
    l.push_back(label);
    x.push_back(float(px));
    y.push_back(float(py));
  }
  int n() const { return int(l.size()); }
};

TEST(ContourPrepare, FlatControlPoints) {
  struct Case {
    float off;
    int count;
  };
  for (const Case& c : std::vector<Case>{{0.9f, 5}, {1.1f, 7}, {-0.9f, 5}}) {
    // A corner, then a cubic segment as the outline's last segment.
    Pts p;
    p.add(12, 0, 0);
    p.add(13, 0, 300);
    p.add(14, 100, 300 + c.off);
    p.add(14, 200, 300 + c.off);
    p.add(13, 300, 300);
    p.add(13, 300, 0);
    p.add(13, 0, 0);
    int count = p.n();
    dropflatcontrols_(count, p.l, p.x, p.y);
    EXPECT_EQ(count, c.count) << c.off;
  }
  {
    Pts p;  // the control points of the last segment, tested as well
    p.add(12, 0, 0);
    p.add(13, 300, 0);
    p.add(14, 200, 0.5);
    p.add(14, 100, -0.5);
    p.add(13, 0, 0);
    int count = p.n();
    dropflatcontrols_(count, p.l, p.x, p.y);
    EXPECT_EQ(count, 3);
  }
}

TEST(ContourPrepare, StartAtLineAndClose) {
  {
    Pts p;  // a curve first, a straight closing segment last
    p.add(12, 0, 0);
    p.add(14, 50, 50);
    p.add(14, 100, 50);
    p.add(13, 150, 0);
    p.add(13, 150, -100);
    p.add(13, 0, 0);
    std::vector<int16_t> dir(2 + 6 * 4, 0);
    int st = 0;
    fkhik_(p.l, p.x, p.y, p.n(), dir, int(dir.size()), st);
    ASSERT_EQ(st, 0);
    startatline_(dir, p.l, p.x, p.y);
    EXPECT_EQ(p.l[0], 12);
    EXPECT_EQ(p.x[0], 150);
    EXPECT_EQ(p.y[0], -100);
    EXPECT_EQ(p.x[5], 150);
    EXPECT_EQ(p.y[5], -100);
    EXPECT_EQ(p.l[1], 13);  // the old start, now a corner
    EXPECT_EQ(p.x[1], 0);
  }
  {
    Pts p;  // five points: unchanged
    p.add(12, 0, 0);
    p.add(14, 50, 50);
    p.add(13, 150, 0);
    p.add(13, 150, -100);
    p.add(13, 0, 0);
    const Pts before = p;
    std::vector<int16_t> dir(2 + 6 * 4, 0);
    int st = 0;
    fkhik_(p.l, p.x, p.y, p.n(), dir, int(dir.size()), st);
    startatline_(dir, p.l, p.x, p.y);
    EXPECT_EQ(p.x, before.x);
  }
  {
    Pts p;
    p.add(12, 0, 0);
    p.add(13, 100, 0);
    p.add(13, 100, 100);
    p.add(13, 0, 0);
    for (int k = 0; k < 6; ++k) p.add(0, 0, 0);
    int first = 1, last = 4, used = 4, st = -1;
    closeopencontour_(first, last, used, p.l, p.x, p.y, 10, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(last, 4);
  }
  {
    Pts p;  // an open path of three points
    p.add(12, 0, 0);
    p.add(13, 100, 0);
    p.add(13, 100, 100);
    for (int k = 0; k < 4; ++k) p.add(0, 0, 0);
    int first = 1, last = 3, used = 3, st = -1;
    closeopencontour_(first, last, used, p.l, p.x, p.y, 7, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(last, 7);
    EXPECT_EQ(used, 7);
    EXPECT_EQ(p.x[6], 0);
    EXPECT_EQ(p.y[6], 0);
    EXPECT_NEAR(p.x[3], 100 - 2, 1e-4);  // the turning end pushed 2 units
    EXPECT_NEAR(p.y[3], 100, 1e-4);
    EXPECT_NEAR(p.x[5], 0, 1e-4);
    EXPECT_NEAR(p.y[5], 2, 1e-4);
    int first2 = 1, last2 = 3, used2 = 3;
    Pts q = p;
    closeopencontour_(first2, last2, used2, q.l, q.x, q.y, 6, st);
    EXPECT_EQ(st, 1);
  }
}

TEST(ContourPrepare, RetractedControlPoints) {
  Pts cubic;
  cubic.add(12, 0, 0);
  cubic.add(14, 0, 0);  // retracted onto its anchor
  cubic.add(14, 50, 100);
  cubic.add(13, 100, 0);
  Pts ik;
  ik.add(12, 0, 0);
  ik.add(14, 0, 0);
  ik.add(14, 30, 60);
  ik.add(14, 100, 0.5f);
  ik.add(13, 100, 0);
  markcoincident_(ik.n(), ik.l, ik.x, ik.y, cubic.n(), cubic.l, cubic.x, cubic.y);
  EXPECT_EQ(ik.l[1], 10014);
  EXPECT_EQ(ik.l[2], 14);
  EXPECT_EQ(ik.l[3], 14);  // 0.5 away: not exact
  RetractedHandles retracted;
  retracted.append(1000, 1000);
  Pts after;
  after.add(14, 1000.99f, 1000);
  after.add(14, 1001, 1000);
  after.add(14, 1000, 999.5f);
  markretracted_(retracted, after.n(), after.l, after.x, after.y);
  EXPECT_EQ(after.l[0], 10014);
  EXPECT_EQ(after.l[1], 14);
  EXPECT_EQ(after.l[2], 10014);
}

// Samples of a quadratic (parabola) and of a circle straight into the fit.
TEST(ContourConicFit, ShapeOfParabolaAndQuarterCircle) {
  PieceSamples s;
  const int n = 20;
  for (int j = 0; j <= n; ++j) {  // B(t) of (0,0), (500,1000), (1000,0)
    const double t = double(j) / n;
    s.x[size_t(j)] = float(1000 * t);
    s.y[size_t(j)] = float(2 * (1 - t) * t * 1000);
  }
  float ax = 0, ay = 0, rho = 0, err = 0;
  const float r5 = float(1 / std::sqrt(5.0));
  conicfit_(n, 0, s, r5, 2 * r5, r5, -2 * r5, ax, ay, rho, err);
  EXPECT_NEAR(rho, 0.5, 1e-3);
  EXPECT_NEAR(ax, 500, 0.01);
  EXPECT_NEAR(ay, 1000, 0.01);
  for (int j = 0; j <= n; ++j) {  // a quarter circle of radius 1000
    const double t = kPi / 2 * j / n;
    s.x[size_t(j)] = float(1000 * std::cos(t));
    s.y[size_t(j)] = float(1000 * std::sin(t));
  }
  float c1x = 0, c1y = 0, c2x = 0, c2y = 0;
  fitsegment_(n, 0, s, 0, 1, -1, 0, c1x, c1y, c2x, c2y, 25, 1, err);
  EXPECT_GE(err, 0);
  EXPECT_NEAR(c1y, 552, 1);  // the arm of the quarter
  EXPECT_NEAR(c2x, 552, 1);
  EXPECT_NEAR(c2y, 1000, 1e-3);
  // A U-turn always asks for a cut.
  conicfit_(n, 0, s, 0, 1, 0, -1, ax, ay, rho, err);
  EXPECT_EQ(err, 99.0f);
  // One step: the apex of the end tangents with shape 0.48, or a line.
  EXPECT_EQ(fitsegmentalt_(0, s, 0, 1, -1, 0, c1x, c1y, c2x, c2y), 0);
  EXPECT_EQ(fitsegmentalt_(0, s, 0, -1, -1, 0, c1x, c1y, c2x, c2y), 1);
  // Rounded control points on the chord: a straight segment.
  for (int j = 0; j <= n; ++j) s.x[size_t(j)] = float(50 * j), s.y[size_t(j)] = j == n / 2 ? 0.3f : 0;
  fitsegment_(n, 0, s, 1, 0.0004f, 1, -0.0004f, c1x, c1y, c2x, c2y, 25, 1, err);
  EXPECT_EQ(err, -1);
  EXPECT_EQ(arcshape_(1, 0, 0.8f, 0.6f, 0.8f, -0.6f, c1x, c1y, c2x, c2y), -1);
  float v = 0;
  roundhalf_(-2.5f, v);
  EXPECT_EQ(v, -3);
  wrapangle_(4, v);
  EXPECT_NEAR(v, 4 - 6.28318, 1e-5);
}

// An IK run of n curve points on a circle of radius r about (cx, cy).
AssemblyInput circle(double r, int n, bool ccw, double phase = 0) {
  AssemblyInput in;
  for (int k = 0; k <= n; ++k) {
    const double t = phase + (ccw ? 1 : -1) * 2 * kPi * (k % n) / n;
    in.labels.push_back(k == 0 ? 12 : 14);
    in.x.push_back(float(20000 + r * std::cos(t)));
    in.y.push_back(float(20000 + r * std::sin(t)));
  }
  in.ends = {n};
  return in;
}

// The cubic points of the result on the Bezier of each segment, sampled.
void checkCircle(const ContourResult& res, double r, const char* what) {
  ASSERT_GE(res.count, 4) << what;
  int extremes = 0;
  for (int i = 0; i < res.count; ++i) {
    if (res.labels[size_t(i)] == 14) continue;
    const double dx = res.x[size_t(i)] - 20000, dy = res.y[size_t(i)] - 20000;
    if (std::fabs(dx) < 1e-3 * r || std::fabs(dy) < 1e-3 * r) ++extremes;
  }
  EXPECT_GE(extremes, 4) << what;
  // Segments: on-curve, two controls, on-curve (cyclic through the start).
  std::vector<int> on;
  for (int i = 0; i < res.count; ++i)
    if (res.labels[size_t(i)] != 14) on.push_back(i);
  for (size_t k = 0; k + 1 < on.size(); ++k) {
    const int a = on[k], b = on[k + 1];
    double p[4][2];
    if (b - a == 3) {
      for (int q = 0; q < 4; ++q) p[q][0] = res.x[size_t(a + q)], p[q][1] = res.y[size_t(a + q)];
    } else {
      continue;
    }
    // Tangents at extremes are axis-parallel.
    for (int e : {0, 3}) {
      const double dx = p[e][0] - 20000, dy = p[e][1] - 20000;
      const int nb = e == 0 ? 1 : 2;
      if (std::fabs(dx) < 1e-3 * r) EXPECT_NEAR(p[nb][1], p[e][1], 0.6) << what;
      if (std::fabs(dy) < 1e-3 * r) EXPECT_NEAR(p[nb][0], p[e][0], 0.6) << what;
    }
    for (int j = 1; j < 32; ++j) {
      const double t = j / 32.0, u = 1 - t;
      const double bx = u * u * u * p[0][0] + 3 * u * u * t * p[1][0] + 3 * u * t * t * p[2][0] + t * t * t * p[3][0];
      const double by = u * u * u * p[0][1] + 3 * u * u * t * p[1][1] + 3 * u * t * t * p[2][1] + t * t * t * p[3][1];
      EXPECT_NEAR(std::hypot(bx - 20000, by - 20000), r, 5e-4 * r + 0.5) << what;
    }
  }
}

TEST(ContourAssemble, CirclesGiveSegmentsBetweenTheirExtremes) {
  for (double r : {100.0, 1000.0, 10000.0}) {
    for (int n : {4, 8, 12, 16, 32, 64}) {
      for (bool ccw : {true, false}) {
        AssemblyInput in = circle(r, n, ccw);
        AssemblyWork w;
        ContourResult res;
        ASSERT_EQ(contourassemble_(in, w, 1, 25, res, 0), 0);
        const std::string what = "r " + std::to_string(r) + " n " + std::to_string(n) + (ccw ? " ccw" : " cw");
        checkCircle(res, r, what.c_str());
      }
    }
  }
}

TEST(ContourAssemble, QuarterCircleIsOneSegment) {
  // A quarter of radius 1000 from (1000, 0) to (0, 1000) between two
  // straight pieces that meet it at tangent points.
  AssemblyInput in;
  const double r = 1000;
  in.labels = {12, 15};
  in.x = {1000, 1000};
  in.y = {-500, 0};
  for (double t : {kPi / 8, kPi / 4, 3 * kPi / 8}) {
    in.labels.push_back(14);
    in.x.push_back(float(r * std::cos(t)));
    in.y.push_back(float(r * std::sin(t)));
  }
  for (auto [l, x, y] : std::vector<std::tuple<int16_t, float, float>>{
           {15, 0, 1000}, {13, -500, 1000}, {13, -500, -500}, {13, 1000, -500}}) {
    in.labels.push_back(l);
    in.x.push_back(x);
    in.y.push_back(y);
  }
  in.ends = {int32_t(in.labels.size()) - 1};
  AssemblyWork w;
  ContourResult res;
  ASSERT_EQ(contourassemble_(in, w, 1, 25, res, 0), 0);
  std::vector<int16_t> labels(res.labels.begin(), res.labels.begin() + res.count);
  ASSERT_EQ(res.count, 8);
  EXPECT_EQ(labels[2], 14);
  EXPECT_EQ(labels[3], 14);
  EXPECT_EQ(labels[4], 15);
  EXPECT_NEAR(res.x[2], 1000, 0.5);
  EXPECT_NEAR(res.y[2], 552, 1);  // the arms of the quarter
  EXPECT_NEAR(res.x[3], 552, 1);
  EXPECT_NEAR(res.y[3], 1000, 0.5);
}

TEST(ContourAssemble, PiecesAndDroppedContours) {
  {
    AssemblyInput in;  // 3 points dropped, 4 kept
    in.labels = {12, 13, 13, 12, 13, 13, 13};
    in.x = {0, 100, 0, 0, 100, 100, 0};
    in.y = {0, 0, 0, 0, 0, 100, 0};
    in.ends = {2, 6};
    AssemblyWork w;
    ContourResult res;
    ASSERT_EQ(contourassemble_(in, w, 1, 25, res, 0), 0);
    EXPECT_EQ(res.count, 4);
    EXPECT_EQ(res.index[0], 3);
  }
  {
    // A semicircle from left to right over the top: cut at the top, with a
    // horizontal tangent there.
    AssemblyInput in;
    const int n = 8;
    for (int k = 0; k <= n; ++k) {
      const double t = kPi - kPi * k / n;
      in.labels.push_back(k == 0 ? 12 : k == n ? 13 : 14);
      in.x.push_back(float(1000 * std::cos(t)));
      in.y.push_back(float(1000 * std::sin(t)));
    }
    in.labels.push_back(13);
    in.x.push_back(-1000), in.y.push_back(0);
    in.ends = {n + 1};
    AssemblyWork w;
    ContourResult res;
    ASSERT_EQ(contourassemble_(in, w, 1, 25, res, 0), 0);
    bool top = false;
    for (int i = 0; i < res.count; ++i) {
      if (res.labels[size_t(i)] == 14 || std::fabs(res.x[size_t(i)]) > 1) continue;
      top = true;
      EXPECT_NEAR(res.y[size_t(i)], 1000, 1);
      EXPECT_NEAR(res.y[size_t(i) - 1], 1000, 0.6);  // horizontal tangent
      EXPECT_NEAR(res.y[size_t(i) + 1], 1000, 0.6);
    }
    EXPECT_TRUE(top);
  }
  {
    // Left, then right: cut at the inflection; a retracted point ends a
    // piece; straight runs give on-curve points only.
    AssemblyInput in;
    in.labels = {12, 14, 14, 14, 14, 14, 13, 13, 13};
    in.x = {0, 200, 400, 600, 800, 1000, 1200, 1200, 0};
    in.y = {0, 100, 150, 100, 50, 100, 200, -500, 0};
    in.ends = {8};
    AssemblyWork w;
    ContourResult res;
    ASSERT_EQ(contourassemble_(in, w, 1, 25, res, 0), 0);
    bool inflection = false;
    for (int i = 0; i < res.count; ++i) inflection |= res.index[size_t(i)] == 3 || res.index[size_t(i)] == 4;
    EXPECT_TRUE(inflection);
    AssemblyInput marked = in;
    marked.labels[2] = 10014;
    ContourResult res2;
    AssemblyWork w2;
    ASSERT_EQ(contourassemble_(marked, w2, 1, 25, res2, 0), 0);
    bool at2 = false;
    for (int i = 0; i < res2.count; ++i) at2 |= res2.index[size_t(i)] == 2 && res2.labels[size_t(i)] == 15;
    EXPECT_TRUE(at2);
    AssemblyInput straight;
    straight.labels = {12, 14, 14, 13, 13, 13};
    straight.x = {0, 100, 200, 300, 300, 0};
    straight.y = {0, 0, 0, 0, 300, 0};
    straight.ends = {5};
    ContourResult res3;
    AssemblyWork w3;
    ASSERT_EQ(contourassemble_(straight, w3, 1, 25, res3, 0), 0);
    for (int i = 0; i < res3.count; ++i) EXPECT_NE(res3.labels[size_t(i)], 14);
  }
  {
    // One point beyond the capacity: 17 with nothing past it.
    AssemblyInput in = circle(1000, 16, true);
    AssemblyWork w;
    ContourResult full;
    ASSERT_EQ(contourassemble_(in, w, 1, 25, full, 0), 0);
    ContourResult tight;
    tight.capacity = full.count - 1;
    AssemblyInput again = circle(1000, 16, true);
    EXPECT_EQ(contourassemble_(again, w, 1, 25, tight, 0), 17);
    EXPECT_EQ(tight.count, full.count - 1);
    EXPECT_LE(tight.labels.size(), size_t(full.count - 1));
  }
}

}  // namespace

}  // namespace contouring_assemble_test
