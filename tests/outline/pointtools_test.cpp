// Point-list tools: insertion and compaction, cyclic steps, nearest and foot
// points, cubic splitting, smoothing and the stretching of curve runs.
#include "outline/pointtools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "outline/contourdir.h"
#include "tests/outline/pointlists.h"

namespace pointtools_test {

namespace {

struct Pts : pointlists::PointList {
  std::vector<int16_t> dir() const {
    std::vector<int16_t> d(6000);
    int status = 0;
    build_contour_dir_(l, n(), d, int(d.size()), status);
    EXPECT_EQ(status, 0);
    return d;
  }
};

TEST(PointEdit, InsertPoints) {
  struct Case {
    const char* what;
    int position, m, count, capacity, status;
    std::vector<float> expectX;
  };
  const std::vector<Case> cases = {
      {"one fits", 3, 1, 10, 12, 0, {1, 2, 3, 100, 4, 5, 6, 7, 8, 9, 10}},
      {"two would fill the last slot", 3, 2, 10, 12, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"before the first point", 0, 2, 10, 13, 0, {100, 101, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"after the last point", 10, 1, 10, 12, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 100}},
      {"position past the count", 11, 1, 10, 12, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
  };
  for (const Case& c : cases) {
    std::vector<float> x(size_t(c.capacity), -1), y(size_t(c.capacity), -1);
    std::vector<int16_t> l(size_t(c.capacity), 0);
    for (int i = 0; i < c.count; ++i) x[size_t(i)] = float(i + 1), y[size_t(i)] = float(-i - 1), l[size_t(i)] = 13;
    const std::vector<float> nx = {100, 101}, ny = {-100, -101};
    const std::vector<int16_t> nl = {14, 15};
    int count = c.count, status = -7;
    insert_points_(c.position, c.m, count, c.capacity, nx, ny, nl, x, y, l, status);
    EXPECT_EQ(status, c.status) << c.what;
    ASSERT_EQ(count, int(c.expectX.size())) << c.what;
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(x[size_t(i)], c.expectX[size_t(i)]) << c.what << " point " << i;
      EXPECT_EQ(y[size_t(i)], -c.expectX[size_t(i)]) << c.what;
    }
    EXPECT_EQ(x[size_t(c.capacity - 1)], -1) << c.what << ": the last slot stays free";
  }
  // Arrays shorter than the claimed capacity are never written past.
  std::vector<float> x(4, 0), y(4, 0);
  std::vector<int16_t> l(4, 13);
  int count = 3, status = 0;
  const std::vector<float> nx = {1, 2}, ny = {1, 2};
  const std::vector<int16_t> nl = {14, 14};
  insert_points_(1, 2, count, 100, nx, ny, nl, x, y, l, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(count, 3);
}

TEST(PointEdit, CompactAndCopy) {
  Pts p;
  for (int i = 0; i < 7; ++i) p.add(int16_t(i % 3 == 1 ? 0 : 13), float(i), float(10 * i));
  int count = p.n();
  compact_points_(count, p.l, p.x, p.y);
  ASSERT_EQ(count, 5);
  EXPECT_EQ(std::vector<float>(p.x.begin(), p.x.begin() + 5), (std::vector<float>{0, 2, 3, 5, 6}));
  EXPECT_EQ(std::vector<float>(p.y.begin(), p.y.begin() + 5), (std::vector<float>{0, 20, 30, 50, 60}));
  std::vector<int16_t> tl(5);
  std::vector<float> tx(5), ty(5);
  int out = -1;
  copy_points(count, p.l, p.x, p.y, out, tl, tx, ty);
  EXPECT_EQ(out, 5);
  EXPECT_EQ(tx, std::vector<float>(p.x.begin(), p.x.begin() + 5));
}

TEST(PointEdit, CyclicWalks) {
  struct Case {
    int first, last, direction, index, expect;
    bool message;
  };
  const std::vector<Case> cases = {
      {5, 9, 1, 9, 6, false},  {5, 9, 1, 5, 6, false},   {5, 9, 1, 7, 8, false},  {5, 9, -1, 6, 9, false},
      {5, 9, -1, 5, 8, false}, {5, 9, -1, 9, 8, false},  {5, 9, -1, 7, 6, false}, {4, 4, 1, 4, 4, false},
      {5, 9, 1, 10, 9, true},  {5, 9, 1, 4, 9, true},    {5, 9, 2, 7, 9, true},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(nextind(c.first, c.last, c.direction, c.index), c.expect)
        << c.first << ".." << c.last << " dir " << c.direction << " from " << c.index;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(!out.empty(), c.message) << out;
    if (c.message && c.direction == 2) { EXPECT_EQ(out, "nextind bad function switch 2\n"); }
    if (c.message && c.index == 10) { EXPECT_EQ(out, "nextind bad index 10 5 9\n"); }
    if (!c.message && c.first != c.last) {
      int to = 0;
      cyclic_step_(c.first, c.last, c.direction, c.index, to);
      EXPECT_EQ(to, c.expect);
    }
  }
}

TEST(PointEdit, NearestAndFootPoints) {
  const std::vector<int16_t> l = {12, 14, 13, -1};
  const std::vector<float> x = {0, 10, 0, 5}, y = {0, 0, 10, 5};
  float d = 0;
  // (5, 0) is 5 from points 0 and 1: the lower index wins.
  EXPECT_EQ(nearest_point(3, l, x, y, 5, 0, d), 0);
  EXPECT_FLOAT_EQ(d, 5);
  // Every label counts.
  EXPECT_EQ(nearest_point(4, l, x, y, 5, 4, d), 3);
  EXPECT_EQ(nearest_point(4, l, x, y, 1e5f, 1e5f, d), -1);
  EXPECT_FLOAT_EQ(d, std::sqrt(1e9f));
  EXPECT_EQ(nearest_point(0, l, x, y, 0, 0, d), -1);

  struct Case {
    float px, py, distance, qx, qy;
    int status;
  };
  for (const Case& c : std::vector<Case>{{5, 5, 5, 5, 0, 0}, {-1, 1, 1, -1, 0, 1}, {11, 1, 1, 11, 0, 2},
                                         {5, -3, -3, 5, 0, 0}}) {
    float dist = 0, ux = 0, uy = 0, qx = 0, qy = 0;
    int status = -1;
    foot_point_(c.px, c.py, 0, 0, 10, 0, dist, ux, uy, qx, qy, status);
    EXPECT_EQ(status, c.status) << c.px << "," << c.py;
    EXPECT_FLOAT_EQ(dist, c.distance);
    EXPECT_FLOAT_EQ(qx, c.qx);
    EXPECT_FLOAT_EQ(qy, c.qy);
    EXPECT_EQ(ux, 1);
    EXPECT_EQ(uy, 0);
  }
}

// Two contours of a cubic outline: a square with one curved side and a
// second contour, so ranges and handle selection can be checked.
Pts twoContours() {
  Pts p;
  // Contour 1 (0-based 0..7): start (soft anchor at the closing point).
  p.add(12, 0, 0);
  p.add(13, 100, 0);
  p.add(14, 130, 30);
  p.add(14, 130, 70);
  p.add(13, 100, 100);
  p.add(14, 50, 100);
  p.add(14, -50, 0);
  p.add(15, 0, 0);
  // Contour 2 (8..12).
  p.add(12, 200, 0);
  p.add(13, 300, 0);
  p.add(13, 300, 100);
  p.add(13, 200, 100);
  p.add(13, 200, 0);
  return p;
}

TEST(PointEdit, ContourRanges) {
  const Pts p = twoContours();
  const auto dir = p.dir();
  int first = -1, last = -1, contour = -1;
  EXPECT_EQ(contour_of_point(0, dir, first, last, contour), 0);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 7);
  EXPECT_EQ(contour, 0);
  EXPECT_EQ(contour_of_point(12, dir, first, last, contour), 0);
  EXPECT_EQ(first, 8);
  EXPECT_EQ(last, 12);
  EXPECT_EQ(contour, 1);
  EXPECT_EQ(contour_of_point(13, dir, first, last, contour), 1);
  EXPECT_EQ(contour_of_point(-1, dir, first, last, contour), 1);
  int count = 0, lastPoint = 0;
  contour_count_(dir, count, lastPoint);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(lastPoint, 13);
  std::vector<int16_t> empty = {0, 2};
  contour_count_(empty, count, lastPoint);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(lastPoint, 0);
}

TEST(PointEdit, SelectHandles) {
  const Pts p = twoContours();
  const auto dir = p.dir();
  struct Case {
    const char* what;
    std::vector<int> selected, expect;
  };
  const std::vector<Case> cases = {
      {"anchor drags both controls", {4}, {3, 4, 5}},
      {"anchor with one control", {1}, {1, 2}},
      // The closing soft anchor has a control on one side only: it drags
      // nothing.
      {"start selects closing", {0}, {0, 7}},
      {"closing selects start", {7}, {0, 7}},
      {"straight contour", {9}, {9}},
      {"soft anchor, lone control selected, other side not", {7, 6}, {0, 7}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> sel(size_t(p.n()), 0);
    for (int i : c.selected) sel[size_t(i)] = 1;
    select_handles_(p.l, p.x, p.y, dir, sel);
    std::vector<int> got;
    for (int i = 0; i < p.n(); ++i)
      if (sel[size_t(i)]) got.push_back(i);
    EXPECT_EQ(got, c.expect) << c.what;
  }
  // A soft anchor with controls on both sides selects both.
  Pts q = twoContours();
  q.l[4] = 15;
  q.x[3] = 130, q.y[3] = 100;
  std::vector<int32_t> sel(size_t(q.n()), 0);
  sel[4] = 1;
  select_handles_(q.l, q.x, q.y, q.dir(), sel);
  EXPECT_TRUE(sel[3] && sel[4] && sel[5]);
}

TEST(PointEdit, SplitCubicTracesTheSource) {
  std::mt19937 rng(46);
  std::uniform_real_distribution<float> coord(-1000, 1000), par(0.01f, 0.99f);
  auto at = [](const double* c, double t) {
    const double u = 1 - t;
    return u * u * u * c[0] + 3 * u * u * t * c[1] + 3 * u * t * t * c[2] + t * t * t * c[3];
  };
  double worst = 0;
  for (int n = 0; n < 100000; ++n) {
    std::vector<float> x(4), y(4), ox(5), oy(5);
    for (int i = 0; i < 4; ++i) x[size_t(i)] = coord(rng), y[size_t(i)] = coord(rng);
    const float t = par(rng);
    split_cubic_(x, y, t, ox, oy);
    const double sx[4] = {x[0], x[1], x[2], x[3]}, sy[4] = {y[0], y[1], y[2], y[3]};
    const double ax[4] = {x[0], ox[0], ox[1], ox[2]}, ay[4] = {y[0], oy[0], oy[1], oy[2]};
    const double bx[4] = {ox[2], ox[3], ox[4], x[3]}, by[4] = {oy[2], oy[3], oy[4], y[3]};
    for (double s : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      const double ta = t * s, tb = t + (1 - double(t)) * s;
      worst = std::max(worst, std::hypot(at(ax, s) - at(sx, ta), at(ay, s) - at(sy, ta)));
      worst = std::max(worst, std::hypot(at(bx, s) - at(sx, tb), at(by, s) - at(sy, tb)));
    }
  }
  EXPECT_LT(worst, 1e-4);
}

TEST(PointEdit, SmoothPoint) {
  // Anchor at (0, 0) between control (-d, 0) ... and control (10, 10).
  struct Case {
    const char* what;
    bool make;
    int16_t label;
    float px, py, nx, ny;
    int status;
    int16_t expectLabel;
    float epx, epy, enx, eny;
  };
  const float s = std::sqrt(0.5f);
  const std::vector<Case> cases = {
      {"short incoming handle", false, 15, -0.5f, 0, 10, 10, 0, 15, -0.5f, 0, 10, 10},
      {"cusp", false, 15, 10, 0, 10, 0, 0, 15, 0, 0, 0, 0},
      {"cusp keeps distances", true, 15, 10, 0, 10, 0, 0, 15, 0, -10, 0, 10},
      {"right angle projected", false, 13, -10, 0, 0, 10, 0, 15, -10 * s * s, -10 * s * s, 10 * s * s,
       10 * s * s},
      {"right angle kept", true, 13, -10, 0, 0, 10, 1, 13, -10, 0, 0, 10},
  };
  for (const Case& c : cases) {
    Pts p;
    p.add(12, 100, 0);
    p.add(13, 50, -50);
    p.add(14, c.px, c.py);
    p.add(c.label, 0, 0);
    p.add(14, c.nx, c.ny);
    p.add(14, 80, 0);
    p.add(13, 100, 0);
    int status = -1;
    if (c.make)
      make_smooth_point_(p.l, p.x, p.y, 4, 1, 7, 0, status);
    else
      smooth_point_(p.l, p.x, p.y, 4, 1, 7, status);
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(p.l[3], c.expectLabel) << c.what;
    EXPECT_NEAR(p.x[2], c.epx, 1e-4) << c.what;
    EXPECT_NEAR(p.y[2], c.epy, 1e-4) << c.what;
    EXPECT_NEAR(p.x[4], c.enx, 1e-4) << c.what;
    EXPECT_NEAR(p.y[4], c.eny, 1e-4) << c.what;
  }
  // A right angle made smooth with anchors allowed keeps the handle lengths
  // along the bisector.
  Pts p;
  p.add(12, 100, 0);
  p.add(14, -10, 0);
  p.add(13, 0, 0);
  p.add(14, 0, 10);
  p.add(13, 100, 0);
  int status = -1;
  make_smooth_point_(p.l, p.x, p.y, 3, 1, 5, 1, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(p.l[2], 15);
  EXPECT_NEAR(p.x[1], -10 * s, 1e-4);
  EXPECT_NEAR(p.y[1], -10 * s, 1e-4);
  EXPECT_NEAR(p.x[3], 10 * s, 1e-4);
  EXPECT_NEAR(p.y[3], 10 * s, 1e-4);
  // A control point is never made an anchor.
  smooth_point_(p.l, p.x, p.y, 2, 1, 5, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(p.l[1], 14);
  // The start point stands for the closing point: its neighbours are the
  // closing point's.
  Pts r;
  r.add(12, 0, 0);
  r.add(14, 0, 10);
  r.add(14, 10, 20);
  r.add(13, 20, 0);
  r.add(14, 10, -10);
  r.add(14, -10, 0);
  r.add(13, 0, 0);
  smooth_point_(r.l, r.x, r.y, 1, 1, 7, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(r.l[6], 15);
  EXPECT_EQ(r.l[0], 12);
  EXPECT_NEAR(std::atan2(r.y[1] - r.y[0], r.x[1] - r.x[0]), std::atan2(r.y[6] - r.y[5], r.x[6] - r.x[5]), 1e-5);
}

// A closed IK contour of curve points on the upper half of an ellipse-like
// arch, corners at both feet.
TEST(PointEdit, StretchControls) {
  Pts p;
  p.add(12, 0, 0);
  p.add(14, 20, 60);
  p.add(14, 50, 90);
  p.add(14, 100, 100);  // point 4, moved
  p.add(14, 150, 90);
  p.add(14, 180, 60);
  p.add(13, 200, 0);
  p.add(13, 0, 0);
  const Pts old = p;
  int lo = 0, hi = 0;
  stretch_controls_(p.l, p.x, p.y, 1, 8, 110, 120, 4, lo, hi);
  // Backwards the chords keep rising to the right until the corner at the
  // start; forwards they fall until the corner at 7.
  EXPECT_EQ(lo, 8);
  EXPECT_EQ(hi, 7);
  EXPECT_EQ(p.x[3], 110);
  EXPECT_EQ(p.y[3], 120);
  for (int i : {2, 3}) {  // scaled about point 8 = (0, 0)
    EXPECT_FLOAT_EQ(p.x[size_t(i - 1)], old.x[size_t(i - 1)] * 110 / 100);
    EXPECT_FLOAT_EQ(p.y[size_t(i - 1)], old.y[size_t(i - 1)] * 120 / 100);
  }
  for (int i : {5, 6}) {  // scaled about point 7 = (200, 0)
    EXPECT_FLOAT_EQ(p.x[size_t(i - 1)], 200 + (old.x[size_t(i - 1)] - 200) * 90 / 100);
    EXPECT_FLOAT_EQ(p.y[size_t(i - 1)], old.y[size_t(i - 1)] * 120 / 100);
  }
  EXPECT_EQ(p.x[0], 0);
  EXPECT_EQ(p.x[6], 200);
  // Moving the start: backwards a corner (nothing stretches), forwards the
  // curve points up to the top, where the chords start falling.
  Pts q = old;
  stretch_controls_(q.l, q.x, q.y, 1, 8, 5, 5, 1, lo, hi);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 4);
  EXPECT_EQ(q.x[0], 5);
  EXPECT_EQ(q.x[7], 5);
  EXPECT_FLOAT_EQ(q.x[1], 100 + (20 - 100) * 95.0f / 100);
  EXPECT_FLOAT_EQ(q.y[2], 100 + (90 - 100) * 95.0f / 100);
  for (int i = 3; i < 7; ++i) EXPECT_EQ(q.x[size_t(i)], old.x[size_t(i)]);
}

// Cubic contour: anchor A0 moved, then curve segments to anchors A1, A2, A3.
Pts cubicRun(float turnAtA2) {
  Pts p;
  p.add(12, 0, 0);      // 1
  p.add(14, 10, 20);    // 2
  p.add(14, 30, 40);    // 3
  p.add(15, 50, 50);    // 4  A1
  p.add(14, 70, 60);    // 5
  p.add(14, 90, 70);    // 6
  p.add(15, 110, 80);   // 7  A2
  const float a = std::atan2(10.0f, 20.0f) - turnAtA2;  // direction out of A2
  p.add(14, 110 + 20 * std::cos(a), 80 + 20 * std::sin(a));  // 8
  p.add(14, 150, 100);  // 9
  p.add(13, 170, 120);  // 10 A3
  p.add(13, 170, -50);  // 11
  p.add(13, 0, 0);      // 12 closing
  return p;
}

TEST(PointEdit, StretchSmoothRun) {
  for (float turn : {0.0f, 0.2f}) {
    Pts p = cubicRun(turn);
    const Pts old = p;
    std::vector<int32_t> marks(size_t(p.n()), 7);
    stretch_smooth_run_(p.l, p.x, p.y, 1, 12, -10, -20, 1, marks);
    // Past A1 the run takes A2 whatever the turn at A1; at A2 the 10-degree
    // test stops it when the turn is 0.2 radians.
    const int end = turn == 0 ? 10 : 7;
    const float fx = (old.x[size_t(end - 1)] + 10) / old.x[size_t(end - 1)];
    const float fy = (old.y[size_t(end - 1)] + 20) / old.y[size_t(end - 1)];
    for (int i = 2; i < end; ++i) {
      const float ex = old.x[size_t(end - 1)] + (old.x[size_t(i - 1)] - old.x[size_t(end - 1)]) * fx;
      const float ey = old.y[size_t(end - 1)] + (old.y[size_t(i - 1)] - old.y[size_t(end - 1)]) * fy;
      EXPECT_NEAR(p.x[size_t(i - 1)], ex, 1e-3) << turn << " point " << i;
      EXPECT_NEAR(p.y[size_t(i - 1)], ey, 1e-3) << turn << " point " << i;
      EXPECT_EQ(marks[size_t(i - 1)], 1);
    }
    for (int i = end; i <= 11; ++i) {
      EXPECT_EQ(p.x[size_t(i - 1)], old.x[size_t(i - 1)]) << turn << " point " << i;
      EXPECT_EQ(marks[size_t(i - 1)], 0) << turn << " point " << i;
    }
    EXPECT_EQ(p.x[0], -10);
    EXPECT_EQ(p.x[11], -10);
    EXPECT_EQ(marks[0], 1);
    EXPECT_EQ(marks[11], 1);
  }
  // A run whose chord is exactly horizontal moves only the point on that side.
  Pts h;
  h.add(12, 0, 0);
  h.add(14, 10, 10);
  h.add(14, 40, 10);
  h.add(13, 50, 0);
  h.add(13, 50, -50);
  h.add(13, 0, 0);
  const Pts old = h;
  std::vector<int32_t> marks(6, 0);
  stretch_smooth_run_(h.l, h.x, h.y, 1, 6, 5, 5, 1, marks);
  EXPECT_EQ(h.x[1], old.x[1]);
  EXPECT_EQ(h.y[2], old.y[2]);
  EXPECT_EQ(marks, (std::vector<int32_t>{1, 0, 0, 0, 0, 1}));
}

TEST(PointEdit, StretchAtTheClosingPointLooksAtTheStart) {
  // The run forwards from point 2 reaches the closing anchor; the turn there
  // is measured against the start's outgoing tangent (a sharp corner), so the
  // run stops at the closing point and never reads the next contour.
  Pts p;
  p.add(12, 100, 100);  // 1
  p.add(13, 0, 0);      // 2 moved
  p.add(14, 30, 10);    // 3
  p.add(14, 70, 60);    // 4
  p.add(13, 100, 100);  // 5 closing
  // Next contour: would continue the curve smoothly.
  p.add(12, 200, 200);
  p.add(14, 130, 140);
  p.add(13, 200, 200);
  const Pts old = p;
  std::vector<int32_t> marks(5, 0);
  stretch_smooth_run_(p.l, p.x, p.y, 1, 5, 10, 20, 2, marks);
  EXPECT_EQ(p.x[4], 100);
  EXPECT_EQ(p.x[0], 100);
  EXPECT_NEAR(p.x[2], 100 + (30 - 100) * 0.9f, 1e-4);
  EXPECT_NEAR(p.y[3], 100 + (60 - 100) * 0.8f, 1e-4);
  EXPECT_EQ(marks, (std::vector<int32_t>{0, 1, 1, 1, 0}));
  for (int i = 5; i < 8; ++i) EXPECT_EQ(p.x[size_t(i)], old.x[size_t(i)]);
}

}  // namespace

}  // namespace pointtools_test
