// Segment edits and curve points: the nearest cubic segment, straight/curve
// and smooth/corner toggles, point insertion into cubic and IK contours,
// cubic point removal with its selection growth, re-fitting a pair of
// curves, and the points, turns and joints along IK segments.
#include "outline/segments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "outline/contourdir.h"
#include "outline/curvepoints.h"
#include "outline/ikgeometry.h"
#include "outline/pointtools.h"
#include "tests/outline/pointlists.h"

namespace segments_test {

namespace {

struct Pts : pointlists::PointList {
  // Room for `extra` more points behind the count.
  void reserve(int extra) {
    l.resize(l.size() + size_t(extra), -7);
    x.resize(x.size() + size_t(extra), -7);
    y.resize(y.size() + size_t(extra), -7);
  }
  std::vector<int16_t> dir(int count) const {
    std::vector<int16_t> d(600);
    int status = 0;
    fkhik_(l, x, y, count, d, int(d.size()), status);
    EXPECT_EQ(status, 0);
    return d;
  }
};

// A closed cubic contour: square corners at (0,0) and (300,0), a curve over
// the top from (300,300) to (0,300).
Pts squareWithArch() {
  Pts p;
  p.add(12, 0, 0);
  p.add(13, 300, 0);
  p.add(13, 300, 300);
  p.add(14, 300, 450);
  p.add(14, 0, 450);
  p.add(13, 0, 300);
  p.add(13, 0, 0);
  return p;
}

TEST(NearestCubicSegment, FindsSegmentsOnlyWhereTheClickProjectsInside) {
  Pts open;
  open.add(12, 0, 0);
  open.add(13, 100, 0);
  const Pts arch = squareWithArch();
  struct Case {
    const char* what;
    const Pts& pts;
    float px, py;
    int segment;
  };
  const std::vector<Case> cases = {
      {"above the middle of the line", open, 50, 10, 0},
      {"level with the line beyond its end", open, 150, 0, -1},
      {"level with the line before its start", open, -30, 0, -1},
      {"next to the right edge", arch, 310, 150, 1},
      {"under the arch", arch, 150, 360, 2},
      {"above the arch", arch, 150, 420, 2},
      {"left edge after the curve", arch, -5, 200, 5},
  };
  for (const Case& c : cases) {
    float t = -1;
    int segment = 99, none = 99;
    nearest_cubic_segment_(c.pts.n(), c.pts.l, c.pts.x, c.pts.y, c.px, c.py, t, segment, none);
    EXPECT_EQ(segment, c.segment) << c.what;
    EXPECT_EQ(none, c.segment < 0 ? 1 : 0) << c.what;
  }
  // The arch's apex is its middle.
  float t = -1;
  int segment = -1, none = 1;
  nearest_cubic_segment_(arch.n(), arch.l, arch.x, arch.y, 150, 500, t, segment, none);
  EXPECT_EQ(segment, 2);
  EXPECT_NEAR(t, 0.5, 1e-3);
}

TEST(ToggleSegment, StraightBecomesCurveWithThirdsAndBack) {
  Pts p;
  p.add(12, 0, 0);
  p.add(13, 300, 0);
  p.add(13, 300, 300);
  p.add(13, 0, 0);
  p.reserve(3);
  int count = 4;
  const int capacity = p.n();
  EXPECT_EQ(toggle_segment_(count, capacity, p.l, p.x, p.y, 150, -5), 0);
  ASSERT_EQ(count, 6);
  const std::vector<int16_t> labels = {12, 14, 14, 13, 13, 13};
  const std::vector<float> xs = {0, 100, 200, 300, 300, 0};
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(p.l[size_t(i)], labels[size_t(i)]) << i;
    EXPECT_FLOAT_EQ(p.x[size_t(i)], xs[size_t(i)]) << i;
  }
  EXPECT_EQ(p.y[1], 0);
  EXPECT_EQ(p.y[2], 0);

  // Full: one slot must stay free, so two more points do not fit.
  Pts full = p;
  int fullCount = 6;
  EXPECT_EQ(toggle_segment_(fullCount, 7, full.l, full.x, full.y, 300, 150), 1);
  EXPECT_EQ(fullCount, 6);
  EXPECT_EQ(full.l, p.l);
  EXPECT_EQ(full.x, p.x);

  // And the curve straight again.
  EXPECT_EQ(toggle_segment_(count, capacity, p.l, p.x, p.y, 150, -1), 0);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(std::vector<int16_t>(p.l.begin(), p.l.begin() + 4), (std::vector<int16_t>{12, 13, 13, 13}));
}

TEST(ToggleSegment, StraighteningTheFirstCurveMakesTheClosingSoftAnchorAnAnchor) {
  Pts p;
  p.add(12, 0, 0);
  p.add(14, 0, 100);
  p.add(14, 100, 200);
  p.add(15, 200, 200);
  p.add(14, 300, 200);
  p.add(14, 300, 0);
  p.add(15, 0, 0);
  int count = p.n();
  // Near the first curve (its middle lies near (38, 138)).
  EXPECT_EQ(toggle_segment_(count, count + 1, p.l, p.x, p.y, 30, 140), 0);
  ASSERT_EQ(count, 5);
  EXPECT_EQ(std::vector<int16_t>(p.l.begin(), p.l.begin() + 5), (std::vector<int16_t>{12, 13, 14, 14, 13}));
  EXPECT_EQ(p.x[1], 200);
}

TEST(ToggleSmoothPoint, SoftAnchorsBecomeAnchorsAndAnchorsBecomeSmooth) {
  Pts p;
  p.add(12, 0, 0);
  p.add(14, 0, 100);
  p.add(14, 100, 200);
  p.add(13, 200, 200);
  p.add(14, 200, 300);  // a corner: the handle leaves upwards
  p.add(14, 400, 300);
  p.add(15, 0, 0);
  const std::vector<int16_t> dir = p.dir(p.n());

  Pts a = p;
  EXPECT_EQ(toggle_smooth_point(a.l, a.x, a.y, dir, 3, 1), 0);
  EXPECT_EQ(a.l[3], 15);
  // Both handles on one line through the anchor, each at its old length.
  const float inx = a.x[3] - a.x[2], iny = a.y[3] - a.y[2], outx = a.x[4] - a.x[3], outy = a.y[4] - a.y[3];
  EXPECT_NEAR(inx * outy - iny * outx, 0, 1e-2);
  EXPECT_GT(inx * outx + iny * outy, 0);
  EXPECT_NEAR(std::hypot(inx, iny), 100, 1e-3);
  EXPECT_NEAR(std::hypot(outx, outy), 100, 1e-3);

  EXPECT_EQ(toggle_smooth_point(a.l, a.x, a.y, dir, 3, 1), 0);
  EXPECT_EQ(a.l[3], 13);

  // The start point stands for its closing point.
  Pts s = p;
  EXPECT_EQ(toggle_smooth_point(s.l, s.x, s.y, dir, 0, 1), 0);
  EXPECT_EQ(s.l[0], 12);
  EXPECT_EQ(s.l[6], 13);
  EXPECT_EQ(s.x, p.x);
}

// The cubic P0..P3 at t in double precision.
void cubicAt(const float* x, const float* y, double t, double& px, double& py) {
  const double u = 1 - t;
  px = u * u * u * x[0] + 3 * u * u * t * x[1] + 3 * u * t * t * x[2] + t * t * t * x[3];
  py = u * u * u * y[0] + 3 * u * u * t * y[1] + 3 * u * t * t * y[2] + t * t * t * y[3];
}

TEST(CubicInsertPoint, SplitsCurvesAndStraightSegments) {
  Pts p = squareWithArch();
  const Pts before = p;
  p.reserve(5);
  int count = before.n();
  const int capacity = p.n();
  // On the arch near its apex: a soft anchor on the old curve with aligned
  // handles.
  ASSERT_EQ(cubic_insert_point_(count, capacity, p.l, p.x, p.y, 100, 430), 0);
  ASSERT_EQ(count, before.n() + 3);
  EXPECT_EQ(std::vector<int16_t>(p.l.begin(), p.l.begin() + count),
            (std::vector<int16_t>{12, 13, 13, 14, 14, 15, 14, 14, 13, 13}));
  float t = 0;
  int segment = -1, none = 1;
  nearest_cubic_segment_(before.n(), before.l, before.x, before.y, 100, 430, t, segment, none);
  double ex = 0, ey = 0;
  cubicAt(&before.x[2], &before.y[2], t, ex, ey);
  EXPECT_NEAR(p.x[5], ex, 1e-3);
  EXPECT_NEAR(p.y[5], ey, 1e-3);
  const double ax = p.x[5] - p.x[4], ay = p.y[5] - p.y[4], bx = p.x[6] - p.x[5], by = p.y[6] - p.y[5];
  EXPECT_NEAR((ax * by - ay * bx) / (std::hypot(ax, ay) * std::hypot(bx, by)), 0, 1e-5);

  // On the bottom edge: an anchor at the foot point.
  ASSERT_EQ(cubic_insert_point_(count, capacity, p.l, p.x, p.y, 120, 4), 0);
  EXPECT_EQ(count, before.n() + 4);
  EXPECT_EQ(p.l[1], 13);
  EXPECT_EQ(p.x[1], 120);
  EXPECT_EQ(p.y[1], 0);

  // Full, and a click that finds nothing: 1 and no change.
  const Pts full = p;
  EXPECT_EQ(cubic_insert_point_(count, capacity, p.l, p.x, p.y, 150, -3), 1);
  EXPECT_EQ(count, before.n() + 4);
  EXPECT_EQ(p.x, full.x);
  Pts line;
  line.add(12, 0, 0);
  line.add(13, 100, 0);
  line.reserve(3);
  int lineCount = 2;
  EXPECT_EQ(cubic_insert_point_(lineCount, line.n(), line.l, line.x, line.y, 130, 2), 1);
  EXPECT_EQ(lineCount, 2);
}

// Two curves meeting at a soft anchor, then a straight side back to the start.
Pts twoCurves() {
  Pts p;
  p.add(12, 0, 0);
  p.add(14, 0, 100);
  p.add(14, 100, 200);
  p.add(15, 200, 200);
  p.add(14, 300, 200);
  p.add(14, 400, 100);
  p.add(13, 400, 0);
  p.add(13, 0, 0);
  return p;
}

struct Removal {
  std::vector<int16_t> l;
  std::vector<float> x, y;
};

Removal removeSelected(const Pts& p, const std::vector<int>& picked, int refit = 0) {
  std::vector<int16_t> dir = p.dir(p.n());
  std::vector<int32_t> selection(size_t(p.n()), 0);
  for (int i : picked) selection[size_t(i)] = 1;
  std::vector<int16_t> ol(size_t(p.n()), -7);
  std::vector<float> ox(size_t(p.n()), -7), oy(size_t(p.n()), -7);
  int count = p.n();
  EXPECT_EQ(cubic_remove_points_(refit, count, p.l, p.x, p.y, dir, int(dir.size()), selection, ol, ox, oy), 0);
  ol.resize(size_t(count));
  ox.resize(size_t(count));
  oy.resize(size_t(count));
  return {ol, ox, oy};
}

TEST(CubicRemovePoints, SelectionGrowsToWhatTheCurvesNeed) {
  const Pts p = twoCurves();
  struct Case {
    const char* what;
    std::vector<int> picked;  // 0-based
    std::vector<int16_t> labels;
    std::vector<float> x;
  };
  const std::vector<Case> cases = {
      {"a soft anchor between curves merges them", {3}, {12, 14, 14, 13, 13}, {0, 0, 400, 400, 0}},
      {"a control takes its partner", {4}, {12, 14, 14, 15, 13, 13}, {0, 0, 100, 200, 400, 0}},
      {"an anchor beside a line goes alone", {6}, {12, 14, 14, 15, 14, 14, 13}, {0, 0, 100, 200, 300, 400, 0}},
  };
  for (const Case& c : cases) {
    const Removal r = removeSelected(p, c.picked);
    EXPECT_EQ(r.l, c.labels) << c.what;
    EXPECT_EQ(r.x, c.x) << c.what;
  }
}

TEST(CubicRemovePoints, RemovedStartHandsTheStartToTheNextKeptPoint) {
  Pts p;
  p.add(12, 0, 0);
  p.add(13, 100, 0);
  p.add(13, 100, 100);
  p.add(13, 0, 100);
  p.add(13, 0, 0);
  for (int picked : {0, 4}) {
    const Removal r = removeSelected(p, {picked});
    ASSERT_EQ(r.l.size(), 4u) << picked;
    EXPECT_EQ(r.l.front(), 12);
    EXPECT_EQ(r.l.back(), 13);
    EXPECT_EQ(r.x.front(), r.x.back());
    EXPECT_EQ(r.y.front(), r.y.back());
    // The triangle left is (100,0), (100,100), (0,100) in some rotation.
    for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(r.x[i] == 0 && r.y[i] == 0) << picked;
  }
  // A start between two curves: the new start is an on-curve point.
  Pts round;
  round.add(12, 0, 0);
  round.add(14, 50, -50);
  round.add(14, 150, -50);
  round.add(15, 200, 0);
  round.add(14, 250, 50);
  round.add(14, 150, 150);
  round.add(13, 100, 100);
  round.add(14, 50, 50);
  round.add(14, -50, 50);
  round.add(15, 0, 0);
  const Removal r = removeSelected(round, {0});
  ASSERT_EQ(r.l.size(), 7u);
  EXPECT_EQ(r.l.front(), 12);
  EXPECT_NE(r.l.back(), 14);
  EXPECT_EQ(r.x.front(), r.x.back());
  EXPECT_EQ(r.y.front(), r.y.back());
}

// The largest distance from the cubic a to the cubic b, both sampled densely.
double curveDistance(const float* ax, const float* ay, const float* bx, const float* by) {
  std::vector<double> sx, sy;
  for (int k = 0; k <= 2000; ++k) {
    double px = 0, py = 0;
    cubicAt(bx, by, k / 2000.0, px, py);
    sx.push_back(px), sy.push_back(py);
  }
  double worst = 0;
  for (int k = 0; k <= 200; ++k) {
    double px = 0, py = 0;
    cubicAt(ax, ay, k / 200.0, px, py);
    double best = 1e30;
    for (size_t j = 0; j < sx.size(); ++j) best = std::min(best, std::hypot(px - sx[j], py - sy[j]));
    worst = std::max(worst, best);
  }
  return worst;
}

TEST(CubicRemovePoints, RefitReplacesTheSurvivingHandles) {
  // Two halves of one cubic: removing their joint with re-fit gives back
  // the whole curve's handles.
  const float cx[4] = {0, 0, 300, 300}, cy[4] = {0, 200, 200, 0};
  float half[5], halfY[5];
  split_cubic_(IkArray<const float>(cx, 4), IkArray<const float>(cy, 4), 0.5f, IkArray<float>(half, 5),
               IkArray<float>(halfY, 5));
  Pts p;
  p.add(12, 0, 0);
  for (int k = 0; k < 5; ++k) p.add(k == 2 ? 15 : 14, half[k], halfY[k]);
  p.add(13, 300, 0);
  p.add(13, 0, 0);
  const Removal plain = removeSelected(p, {3}, 0);
  const Removal fitted = removeSelected(p, {3}, 1);
  ASSERT_EQ(fitted.l, (std::vector<int16_t>{12, 14, 14, 13, 13}));
  EXPECT_EQ(plain.y[1], halfY[0]);
  EXPECT_EQ(plain.y[2], halfY[4]);
  // The fitted curve follows the whole one closely (its handles come out
  // near (0, 200) and (300, 200), far from the halves' (0, 100), (300, 100)).
  EXPECT_GT(fitted.y[1], 180);
  EXPECT_GT(fitted.y[2], 180);
  EXPECT_LE(curveDistance(fitted.x.data(), fitted.y.data(), cx, cy), 15.0);  // the fit's tolerance
}

TEST(RefitCubicPair, CornerEitherFailsOrStaysWithinTolerance) {
  const std::vector<float> x = {0, 30, 70, 100, 100, 100, 100}, y = {0, 0, 0, 0, 30, 70, 100};
  std::vector<float> ox(4, -7), oy(4, -7);
  int status = -1;
  refit_cubic_pair_(x, y, ox, oy, status);
  if (status == 1) {
    EXPECT_EQ(ox[0], -7);  // untouched
    return;
  }
  ASSERT_EQ(status, 0);
  // The fitted curve stays within 15 units of the corner's two sides.
  for (int k = 0; k <= 100; ++k) {
    double px = 0, py = 0;
    cubicAt(ox.data(), oy.data(), k / 100.0, px, py);
    const double d = std::min(std::hypot(std::clamp(px, 0.0, 100.0) - px, py),
                              std::hypot(100 - px, std::clamp(py, 0.0, 100.0) - py));
    EXPECT_LE(d, 15.5) << k;
  }
}

// An IK contour on the circle of radius r about the origin: n curve points
// with tangents perpendicular to the radius, closed.
struct IkCircle {
  std::vector<int16_t> l;
  std::vector<float> x, y, tx, ty, c, ux, uy, len;
  IkCircle(int n, float r) {
    for (int k = 0; k <= n; ++k) {
      const double a = 2 * M_PI * (k % n) / n;
      l.push_back(k == 0 ? 12 : 14);
      x.push_back(float(r * std::cos(a)));
      y.push_back(float(r * std::sin(a)));
      tx.push_back(float(-std::sin(a)));
      ty.push_back(float(std::cos(a)));
    }
    c.assign(l.size(), 0);
    for (size_t k = 0; k < l.size(); ++k) {
      const size_t e = k + 1 < l.size() ? k + 1 : 1;
      float length = 0, vx = 0, vy = 0;
      unit_vector_(x[k], y[k], x[e], y[e], length, vx, vy);
      ux.push_back(vx), uy.push_back(vy), len.push_back(length);
    }
  }
};

TEST(IkPointAt, PointsOnCircularSegmentsLieOnTheCircle) {
  for (int n : {4, 7, 16}) {
    const float r = 1000;
    const IkCircle circle(n, r);
    const int last = n + 1;
    for (int i = 1; i <= n; ++i)
      for (float t : {0.0f, 0.1f, 0.37f, 0.5f, 0.9f, 1.0f}) {
        float tt = t, px = 0, py = 0, tyo = 0, txo = 0;
        ik_point_at_(i, 1, last, tt, circle.l, circle.x, circle.y, circle.tx, circle.ty, circle.c, circle.ux,
                     circle.uy, circle.len, px, py, tyo, txo);
        EXPECT_NEAR(std::hypot(double(px), double(py)), r, 1e-3) << n << " " << i << " " << t;
        EXPECT_NEAR((px * txo + py * tyo) / r, 0, 1e-4) << n << " " << i << " " << t;
        EXPECT_NEAR(std::hypot(txo, tyo), 1, 1e-5);
      }
  }
}

TEST(IkPointAt, StraightSegmentsAndNegativeParameters) {
  // Corners (13) at both ends of segment 1 -> 2.
  const std::vector<int16_t> l = {12, 13, 13, 13};
  const std::vector<float> x = {0, 200, 200, 0}, y = {0, 0, 100, 0};
  const std::vector<float> tx(4, 0), ty(4, 1), c(4, 0), ux = {1, 0, -0.894427f, 0}, uy = {0, 1, -0.447214f, 0},
                           len = {200, 100, 223.607f, 0};
  float t = 0.5f, px = 0, py = 0, tyo = 0, txo = 0;
  ik_point_at_(1, 1, 4, t, l, x, y, tx, ty, c, ux, uy, len, px, py, tyo, txo);
  EXPECT_FLOAT_EQ(px, 100);
  EXPECT_FLOAT_EQ(py, 0);
  EXPECT_FLOAT_EQ(txo, 1);
  EXPECT_FLOAT_EQ(tyo, 0);
  t = -0.3f;
  ik_point_at_(1, 1, 4, t, l, x, y, tx, ty, c, ux, uy, len, px, py, tyo, txo);
  EXPECT_EQ(t, 0);
  EXPECT_EQ(px, 0);
  EXPECT_EQ(py, 0);

  // A curve point whose radii come out below a unit: along the chord.
  const std::vector<int16_t> tiny = {12, 14, 14};
  const std::vector<float> sx = {0, 1, 0}, sy = {0, 0, 0}, stx = {0.6f, 0.6f, 0}, sty = {0.8f, -0.8f, 0},
                           sux = {1, 0, 0}, suy = {0, 0, 0}, slen = {1, 0, 0};
  t = 0.25f;
  ik_point_at_(1, 1, 3, t, tiny, sx, sy, stx, sty, c, sux, suy, slen, px, py, tyo, txo);
  EXPECT_FLOAT_EQ(px, 0.25f);
  EXPECT_FLOAT_EQ(py, 0);
}

TEST(CurvePoints, LineDistanceTurnsJointsAndBoxes) {
  float d = 0, ux = 0, uy = 0;
  line_distance_(0, 1, 0, 0, 10, 0, d, ux, uy);
  EXPECT_FLOAT_EQ(d, 1);
  EXPECT_FLOAT_EQ(ux, 1);
  line_distance_(0, -1, 0, 0, 10, 0, d, ux, uy);
  EXPECT_FLOAT_EQ(d, -1);

  // m = 0.7 * 0.7 * (0.007 + 0.007) is about 0.007: below the threshold.
  float tx = 1, ty = 0;
  EXPECT_EQ(limited_turn_(1, 0.51f, 0.5f, 0.31f, 0.3f, tx, ty), 0);
  EXPECT_EQ(tx, 1);
  EXPECT_EQ(ty, 0);
  double dtx = 1, dty = 0;
  EXPECT_EQ(limited_turn_d_(1, 0.51, 0.5, 0.31, 0.3, dtx, dty), 2024);
  // A real turn: both precisions agree and the direction stays a unit.
  tx = 1, ty = 0, dtx = 1, dty = 0;
  EXPECT_EQ(limited_turn_(1, 0.3f, 0.0f, 0.2f, 0.0f, tx, ty), 1);
  EXPECT_EQ(limited_turn_d_(1, 0.3, 0.0, 0.2, 0.0, dtx, dty), 2023);
  EXPECT_NEAR(tx, dtx, 1e-6);
  EXPECT_NEAR(ty, dty, 1e-6);
  EXPECT_NEAR(dty, 0.14, 1e-9);  // k * B with B the smaller: 0.7 * 0.2
  EXPECT_NEAR(std::hypot(tx, ty), 1, 1e-6);
  // A difference beyond a unit sine turns a quarter, never to NaN.
  tx = 1, ty = 0;
  EXPECT_EQ(limited_turn_(1, 5.0f, 0.0f, 5.0f, 0.0f, tx, ty), 1);
  EXPECT_NEAR(tx, 0, 1e-6);
  EXPECT_NEAR(ty, 1, 1e-6);

  struct Joint {
    const char* what;
    float x1, y1, x2, y2, t1x, t1y, t2x, t2y, jx, jy;
  };
  const std::vector<Joint> joints = {
      {"half circle", 0, 0, 2, 0, 0, 1, 0, -1, 1, 1},
      {"straight", 0, 0, 4, 0, 1, 0, 1, 0, 2, 0},
      {"tangents on one side: offset midpoint", 0, 0, 4, 0, 0, 1, 0, 1, 2, 0},
      {"S-curve", 0, 0, 4, 0, 0.6f, 0.8f, 0.6f, 0.8f, 2.0f, 0.0f},
      {"symmetric arc", 0, 0, 4, 0, 0.6f, 0.8f, 0.6f, -0.8f, 2.0f, 1.0f},
  };
  for (const Joint& j : joints) {
    float jx = -9, jy = -9, d1 = -9, d2 = -9;
    biarc_joint_(j.x1, j.y1, j.x2, j.y2, j.t1x, j.t1y, j.t2x, j.t2y, jx, jy, d1, d2);
    EXPECT_NEAR(jx, j.jx, 1e-5) << j.what;
    EXPECT_NEAR(jy, j.jy, 1e-5) << j.what;
    EXPECT_NEAR(d1, std::hypot(jx - j.x1, jy - j.y1), 1e-5) << j.what;
    EXPECT_NEAR(d2, std::hypot(j.x2 - jx, j.y2 - jy), 1e-5) << j.what;
  }
  float jx = -9, jy = -9, d1 = -9, d2 = -9;
  biarc_joint_(5, 5, 5, 5, 1, 0, 0, 1, jx, jy, d1, d2);
  EXPECT_EQ(jx, 0);
  EXPECT_EQ(jy, 0);
  EXPECT_EQ(d1, -9);
  EXPECT_EQ(d2, -9);

  float xmin, ymin, xmax, ymax;
  ordered_box_(5, -1, -3, 7, xmin, ymin, xmax, ymax);
  EXPECT_EQ(xmin, -3);
  EXPECT_EQ(ymin, -1);
  EXPECT_EQ(xmax, 5);
  EXPECT_EQ(ymax, 7);
}

TEST(IkInsertPosition, PicksTheNearestSegmentOverAllContours) {
  // Two IK squares of corners; the second lies to the right.
  Pts p;
  for (float ox : {0.0f, 1000.0f}) {
    p.add(12, ox, 0);
    p.add(13, ox + 400, 0);
    p.add(13, ox + 400, 400);
    p.add(13, ox, 400);
    p.add(13, ox, 0);
  }
  const std::vector<int16_t> dir = p.dir(p.n());
  std::vector<float> ux(size_t(p.n())), uy(size_t(p.n())), len(size_t(p.n()));
  for (size_t k = 0; k + 1 < size_t(p.n()); ++k)
    unit_vector_(p.x[k], p.y[k], p.x[k + 1], p.y[k + 1], len[k], ux[k], uy[k]);
  struct Case {
    const char* what;
    float px, py;
    int position, contour;
  };
  const std::vector<Case> cases = {
      {"below the first bottom edge", 200, -10, 1, 1},
      {"inside near the first right edge", 390, 200, 2, 1},
      {"left of the second square", 980, 100, 9, 2},
      {"near a corner of the second", 1405, 405, 8, 2},
  };
  for (const Case& c : cases) {
    int position = -1, contour = -1, found = -1, status = -1;
    ik_insert_position_(p.l, p.x, p.y, ux, uy, len, dir, c.px, c.py, position, contour, found, status);
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(found, 1) << c.what;
    EXPECT_EQ(position, c.position) << c.what;
    EXPECT_EQ(contour, c.contour) << c.what;
  }
  std::vector<int16_t> empty(600, 0);
  int position = -1, contour = -1, found = -1, status = -1;
  ik_insert_position_(p.l, p.x, p.y, ux, uy, len, empty, 5, 5, position, contour, found, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(found, 0);
}

}  // namespace

}  // namespace segments_test
