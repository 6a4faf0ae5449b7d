// The quadratic road: span fits, quadratic to cubic segments, the cut rule
// of the quadratic fit, implied points, and the exact round trip through
// cubic form with the rebuild that reuses unedited segments.
#include "outline/quadfit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "outline/contourdir.h"
#include "outline/kxb.h"
#include "outline/kxbconvert.h"
#include "tests/outline/pointlists.h"

namespace quadfit_test {

namespace {

using Pts = pointlists::PointList;

TEST(QuadSpan, TangentLines) {
  const std::vector<float> x = {0, 100}, y = {0, 100};
  float ix = 0, iy = 0, w = 0;
  EXPECT_EQ(tangent_lines_meet_(1, x, y, 1, 0, 0, 1, ix, iy, w), 1);
  EXPECT_FLOAT_EQ(ix, 100);
  EXPECT_FLOAT_EQ(iy, 0);
  EXPECT_FLOAT_EQ(w, 0.48f);
  // S-shaped: both tangents on the same side.
  const float s = std::sqrt(0.5f);
  EXPECT_EQ(tangent_lines_meet_(1, x, y, 1, 0, 1, 0, ix, iy, w), 0);
  EXPECT_EQ(tangent_lines_meet_(1, x, y, 0, 1, 1, 0, ix, iy, w), 1);
  EXPECT_EQ(tangent_lines_meet_(1, x, y, 1, 0, s, s, ix, iy, w), 0) << "end tangent along the chord";
  float cx = -1, cy = -1;
  int16_t count = 7;
  EXPECT_EQ(tangent_apex_(1, x, y, 1, 0, 1, 0, cx, cy, count), 0);
  EXPECT_EQ(count, 7);
  EXPECT_EQ(tangent_apex_(1, x, y, 1, 0, 0, 1, cx, cy, count), 1);
  EXPECT_EQ(count, 1);
  EXPECT_FLOAT_EQ(cx, 100);
}

TEST(QuadSpan, ParabolaAndStraightSpans) {
  // Samples of the parabola (0,0) (50,100) (100,0): one control at (50,100).
  std::vector<float> x, y;
  for (int i = 0; i <= 10; ++i) {
    const float t = i / 10.0f, u = 1 - t;
    x.push_back(2 * u * t * 50 + t * t * 100);
    y.push_back(2 * u * t * 100);
  }
  const float n0 = std::hypot(50.0f, 100.0f);
  float c1x = 0, c1y = 0, c2x = 0, c2y = 0, err = 0;
  int16_t count = 1;
  quad_fit_tangents_(10, x, y, 50 / n0, 100 / n0, 50 / n0, -100 / n0, c1x, c1y, c2x, c2y, 0.5f, err, count);
  EXPECT_EQ(count, 1);
  EXPECT_NEAR(c1x, 50, 1e-2);
  EXPECT_NEAR(c1y, 100, 1e-2);
  count = 1;
  EXPECT_EQ(quad_fit_free_(10, x, y, 50 / n0, 100 / n0, 50 / n0, -100 / n0, c1x, c1y, c2x, c2y, 0.5f, err, count), 1);
  EXPECT_EQ(count, 1);
  EXPECT_NEAR(c1x, 50, 0.5);
  // A straight span: rho 0 gives count 0.
  std::vector<float> sx = {0, 10, 20, 30}, sy = {0, 0, 0, 0};
  count = 1;
  quad_fit_tangents_(3, sx, sy, 1, 0, 1, 0, c1x, c1y, c2x, c2y, 0.5f, err, count);
  EXPECT_EQ(count, 0);
}

TEST(QuadSegments, QuadraticToCubic) {
  struct Case {
    const char* what;
    Pts in;
    std::vector<int16_t> labels;
    std::vector<float> x, y;
  };
  std::vector<Case> cases;
  {
    Case c{"on, off, on, closing", {}, {12, 14, 14, 15, 13}, {0, 100.0f * 2 / 3, 200 - 100.0f * 2 / 3, 200, 0},
           {0, 200.0f * 2 / 3, 200.0f * 2 / 3, 0, 0}};
    c.in.add(12, 0, 0), c.in.add(14, 100, 200), c.in.add(13, 200, 0), c.in.add(13, 0, 0);
    cases.push_back(c);
  }
  {
    Case c{"two off-curve points: the implied midpoint", {}, {12, 14, 14, 15, 14, 14, 15, 13},
           {0, 0, 50.0f / 3, 50, 250.0f / 3, 100, 100, 0}, {0, 200.0f / 3, 100, 100, 100, 200.0f / 3, 0, 0}};
    c.in.add(12, 0, 0), c.in.add(14, 0, 100), c.in.add(14, 100, 100), c.in.add(13, 100, 0), c.in.add(13, 0, 0);
    cases.push_back(c);
  }
  {
    Case c{"collinear control", {}, {12, 14, 14, 15, 13, 13}, {0, 50, 50, 100, 100, 0}, {0, 0, 0, 0, 100, 0}};
    c.in.add(12, 0, 0), c.in.add(14, 30, 0), c.in.add(13, 100, 0), c.in.add(13, 100, 100), c.in.add(13, 0, 0);
    cases.push_back(c);
  }
  {
    // off, off, on, off with the first point repeated: starts at the
    // midpoint of the first two and ends there again.
    Case c{"starting off the curve", {},
           {12, 14, 14, 15, 14, 14, 15, 14, 14, 15},
           {50, 100 - 50.0f / 3, 100, 100, 100, 100.0f / 3, 0, -100.0f / 3, 100.0f / 3, 50},
           {100, 100, 100 - 100.0f / 3, 0, 0 - 0.0f, 0, 0, 0 + 0.0f, 100, 100}};
    c.in.add(12, 0, 100), c.in.add(14, 100, 100), c.in.add(13, 100, 0), c.in.add(14, 0, 0), c.in.add(14, 0, 100);
    cases.push_back(c);
  }
  for (Case& c : cases) {
    std::vector<int16_t> dir(100);
    int status = 0;
    build_contour_dir_(c.in.l, c.in.n(), dir, int(dir.size()), status);
    std::vector<int16_t> ol(40);
    std::vector<float> ox(40), oy(40);
    int count = 0;
    quadratic_to_cubic_(dir, c.in.l, c.in.x, c.in.y, ol, ox, oy, 40, count, status);
    EXPECT_EQ(status, 0) << c.what;
    if (std::string(c.what) == "starting off the curve") {
      // Checked by shape: the start, the end and the point count.
      ASSERT_EQ(count, 10) << c.what;
      EXPECT_EQ(ox[0], 50);
      EXPECT_EQ(oy[0], 100);
      EXPECT_EQ(ox[9], 50);
      EXPECT_EQ(oy[9], 100);
      EXPECT_EQ(std::vector<int16_t>(ol.begin(), ol.begin() + count), c.labels);
      continue;
    }
    ASSERT_EQ(count, int(c.labels.size())) << c.what;
    EXPECT_EQ(std::vector<int16_t>(ol.begin(), ol.begin() + count), c.labels) << c.what;
    for (int i = 0; i < count; ++i) {
      EXPECT_NEAR(ox[size_t(i)], c.x[size_t(i)], 1e-3) << c.what << " point " << i;
      EXPECT_NEAR(oy[size_t(i)], c.y[size_t(i)], 1e-3) << c.what << " point " << i;
    }
    // A full output stops with 17 and nothing past the capacity.
    std::vector<float> sx(40, -9);
    std::vector<float> sy(40, -9);
    std::vector<int16_t> sl(40, -9);
    quadratic_to_cubic_(dir, c.in.l, c.in.x, c.in.y, sl, sx, sy, count - 1, count, status);
    EXPECT_EQ(status, 17) << c.what;
    EXPECT_EQ(sx[size_t(count)], -9) << c.what;
  }
}

TEST(QuadSegments, FitRunCuts) {
  // A zig-zag no piece longer than two samples fits: pieces 0..1, 1..2,
  // 2..3 and 3..4 are appended in turn (the cut rule tries 0..4, 0..2, 0..1,
  // then 1..4, 1..3, 1..2, ...).
  const std::vector<float> x = {0, 10, 20, 30, 40}, y = {0, 8, 0, 8, 0};
  const std::vector<float> tx = {1, 1, 1, 1, 1}, ty = {0, 0, 0, 0, 0};
  const std::vector<int32_t> tags = {-1, -1, -1, -1, 99};
  std::vector<int16_t> ol(20);
  std::vector<float> ox(20), oy(20);
  std::vector<int32_t> ot(20);
  int count = 0;
  EXPECT_EQ(fit_quadratic_run_(4, 1.0f, 0.5f, x, y, tx, ty, tags, count, ol, ox, oy, ot, 0, 0), 0);
  std::vector<float> ends;
  for (int i = 0; i < count; ++i)
    if (ol[size_t(i)] == 15) ends.push_back(ox[size_t(i)]);
  EXPECT_EQ(ends, (std::vector<float>{10, 20, 30, 40}));
  EXPECT_EQ(ot[size_t(count - 1)], 99);
  // A run one fit describes: its controls and the end point only, scaled.
  std::vector<float> px, py, ptx, pty;
  for (int i = 0; i <= 15; ++i) {
    const float t = i / 15.0f, u = 1 - t;
    px.push_back(2 * u * t * 50 + t * t * 100);
    py.push_back(2 * u * t * 100);
    const float dx = 2 * u * 50 + 2 * t * 50, dy = 2 * u * 100 - 2 * t * 100, l = std::hypot(dx, dy);
    ptx.push_back(dx / l);
    pty.push_back(dy / l);
  }
  std::vector<int32_t> ptags(16, -1);
  ptags[15] = 7;
  count = 0;
  fit_quadratic_run_(15, 2.0f, 0.5f, px, py, ptx, pty, ptags, count, ol, ox, oy, ot, 2, 1);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(ol[0], 14);
  EXPECT_NEAR(ox[0], 100, 0.05);
  EXPECT_NEAR(oy[0], 200, 0.05);
  EXPECT_EQ(ol[1], 15);
  EXPECT_EQ(ot[1], 7);
  // Output views with no room: 17.
  count = 0;
  EXPECT_EQ(fit_quadratic_run_(15, 2.0f, 0.5f, px, py, ptx, pty, ptags, count, IkArray<int16_t>(ol.data(), 1),
                               IkArray<float>(ox.data(), 1), IkArray<float>(oy.data(), 1),
                               IkArray<int32_t>(ot.data(), 1), 2, 1),
            17);
  EXPECT_EQ(count, 1);
}

// Distance in double from (px, py) to the cubic a, b, c, d.
double cubicDistance(const double* cx, const double* cy, double px, double py) {
  double best = 1e300;
  for (int i = 0; i <= 2000; ++i) {
    const double t = i / 2000.0, u = 1 - t;
    const double qx = u * u * u * cx[0] + 3 * u * u * t * cx[1] + 3 * u * t * t * cx[2] + t * t * t * cx[3];
    const double qy = u * u * u * cy[0] + 3 * u * u * t * cy[1] + 3 * u * t * t * cy[2] + t * t * t * cy[3];
    best = std::min(best, std::hypot(qx - px, qy - py));
  }
  return best;
}

// Largest distance from the cubic cx, cy of the quadratic pieces that the
// road wrote for it (output points from the start to the source index 3).
double worstPieceDistance(const double* cx, const double* cy, const std::vector<int16_t>& ol,
                          const std::vector<float>& ox, const std::vector<float>& oy, const std::vector<int32_t>& src,
                          int count) {
  double worst = 0;
  int i = 1;
  float ax = ox[0], ay = oy[0];
  while (i < count && src[size_t(i)] != 3) {
    if (ol[size_t(i)] == 14) {
      const bool twoControls = ol[size_t(i + 1)] == 14;
      const float bx = twoControls ? (ox[size_t(i)] + ox[size_t(i + 1)]) / 2 : ox[size_t(i + 1)];
      const float by = twoControls ? (oy[size_t(i)] + oy[size_t(i + 1)]) / 2 : oy[size_t(i + 1)];
      for (int k = 0; k <= 50; ++k) {
        const double t = k / 50.0, u = 1 - t;
        worst = std::max(worst, cubicDistance(cx, cy, u * u * ax + 2 * u * t * ox[size_t(i)] + t * t * bx,
                                              u * u * ay + 2 * u * t * oy[size_t(i)] + t * t * by));
      }
      ax = bx, ay = by;
      i += twoControls ? 1 : 2;
    } else {
      ax = ox[size_t(i)], ay = oy[size_t(i)];
      ++i;
    }
  }
  return worst;
}

TEST(QuadOutline, SymmetricSCurveIsFitted) {
  // Ends point the same way: as written, the road would draw a line 38 units
  // off the curve.
  Pts p;
  p.add(12, 0, 0), p.add(14, 100, 100), p.add(14, 200, -100), p.add(13, 300, 0), p.add(13, 300, -300),
      p.add(13, 0, 0);
  const std::vector<int32_t> ends = {5};
  std::vector<int16_t> ol(60);
  std::vector<float> ox(60), oy(60);
  std::vector<int32_t> src(60);
  int count = 0;
  ASSERT_EQ(be_to_qq_outline_(p.l, p.x, p.y, p.n(), 1, ends, 1.0f, 2.0f, ol, ox, oy, src, count, 60, 2), 0);
  int controls = 0;
  for (int i = 0; i < count; ++i) controls += ol[size_t(i)] == 14;
  EXPECT_GE(controls, 2);
  // Every point of the quadratic pieces lies within the tolerance.
  const double cx[4] = {0, 100, 200, 300}, cy[4] = {0, 100, -100, 0};
  EXPECT_LE(worstPieceDistance(cx, cy, ol, ox, oy, src, count), 2.0 + 1e-3);
  // A contour of fewer than four points is left out; no points: one start.
  Pts small;
  small.add(12, 0, 0), small.add(13, 10, 0), small.add(13, 0, 0);
  const std::vector<int32_t> e3 = {2};
  EXPECT_EQ(be_to_qq_outline_(small.l, small.x, small.y, 3, 1, e3, 1.0f, 2.0f, ol, ox, oy, src, count, 60, 2), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(be_to_qq_outline_(small.l, small.x, small.y, 0, 0, e3, 1.0f, 2.0f, ol, ox, oy, src, count, 60, 2), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(ol[0], 12);
}

TEST(QuadOutline, SmallCurvesStayWithinTheTolerance) {
  // A small hook, whose fit once kept a control it never computed (0, 0),
  // at several sizes; and a shallow curve whose single fit met the samples
  // but left the curve between them by 2.02 units (1000-unit em, tolerance
  // 25 IK units = 1.667 units).
  struct Row {
    double x[4], y[4];
  };
  const double tolerance = 25.0 / 15;
  std::vector<Row> rows;
  for (double k : {0.5, 1.0, 2.0, 4.0, 10.0})
    rows.push_back({{100 * k, 84 * k, 39 * k, 59 * k}, {100 * k, 124 * k, 80 * k, 62 * k}});
  rows.push_back({{177, 189, 216, 237}, {411, 400, 396, 389}});
  rows.push_back({{210, 255, 305, 364}, {137, 137, 151, 151}});
  rows.push_back({{364, 305, 255, 210}, {151, 151, 137, 137}});
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "curve from " << r.x[0] << "," << r.y[0]);
    // In IK units (15000 an em) as the kind conversion hands it over.
    Pts p;
    p.add(12, float(15 * r.x[0]), float(15 * r.y[0])), p.add(14, float(15 * r.x[1]), float(15 * r.y[1])),
        p.add(14, float(15 * r.x[2]), float(15 * r.y[2])), p.add(15, float(15 * r.x[3]), float(15 * r.y[3])),
        p.add(13, float(15 * r.x[0]), float(15 * r.y[0]));
    const std::vector<int32_t> ends = {4};
    std::vector<int16_t> ol(60);
    std::vector<float> ox(60), oy(60);
    std::vector<int32_t> src(60);
    int count = 0;
    ASSERT_EQ(be_to_qq_outline_(p.l, p.x, p.y, p.n(), 1, ends, 1.0f / 15, 25.0f, ol, ox, oy, src, count, 60, 2), 0);
    for (int i = 0; i < count; ++i) {
      if (ol[size_t(i)] == 14) {
        EXPECT_FALSE(ox[size_t(i)] == 0 && oy[size_t(i)] == 0) << "control " << i;
      }
    }
    EXPECT_LE(worstPieceDistance(r.x, r.y, ol, ox, oy, src, count), tolerance + 1e-3);
  }
}

TEST(QuadOutline, FitsWithinTheToleranceAreKept) {
  // Curves of lmroman10 (1000-unit em) whose fit runs at other parameters
  // than the cubic (a control on an end point, uneven speeds): the check
  // against the whole curve once split them although the fit stays within
  // the tolerance (25 IK units); it keeps the fit, and still within.
  struct Row {
    double x[4], y[4];
    int controls;
  };
  const double tolerance = 25.0 / 15;
  const std::vector<Row> rows = {
      {{401, 401, 363, 319}, {651, 651, 603, 603}, 1},  // first control on the start
      {{96, 96, 94, 94}, {481, 481, 495, 499}, 1},
      {{301, 361, 361, 361}, {694, 694, 588, 588}, 2},  // second control on the end
      {{580, 588, 641, 722}, {592, 600, 651, 652}, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "curve from " << r.x[0] << "," << r.y[0]);
    Pts p;
    p.add(12, float(15 * r.x[0]), float(15 * r.y[0])), p.add(14, float(15 * r.x[1]), float(15 * r.y[1])),
        p.add(14, float(15 * r.x[2]), float(15 * r.y[2])), p.add(15, float(15 * r.x[3]), float(15 * r.y[3])),
        p.add(13, float(15 * r.x[0]), float(15 * r.y[0]));
    const std::vector<int32_t> ends = {4};
    std::vector<int16_t> ol(60);
    std::vector<float> ox(60), oy(60);
    std::vector<int32_t> src(60);
    int count = 0;
    ASSERT_EQ(be_to_qq_outline_(p.l, p.x, p.y, p.n(), 1, ends, 1.0f / 15, 25.0f, ol, ox, oy, src, count, 60, 2), 0);
    EXPECT_EQ(std::count(ol.begin(), ol.begin() + count, int16_t(14)), r.controls);
    EXPECT_LE(worstPieceDistance(r.x, r.y, ol, ox, oy, src, count), tolerance + 1e-3);
  }
}

TEST(QuadOutline, DropImplied) {
  for (float off : {0.6f, 1.0f}) {
    Pts p;
    p.add(12, 0, 0), p.add(14, 0, 100), p.add(13, 50 + off, 100), p.add(14, 100, 100), p.add(13, 100, 0),
        p.add(13, 0, 0);
    int n = p.n();
    qq_drop_implied_(n, p.l, p.x, p.y);
    EXPECT_EQ(n, off < 1 ? 5 : 6) << off;
    if (off < 1) { EXPECT_EQ(p.l[2], 14); }
  }
}

// Two contours of a quadratic outline with explicit on-curve points.
Pts quadOutline() {
  Pts p;
  p.add(12, 0, 0), p.add(14, 0, 100), p.add(13, 100, 100), p.add(14, 200, 100), p.add(13, 200, 0), p.add(13, 0, 0);
  p.add(12, 300, 0), p.add(13, 400, 0), p.add(14, 450, 50), p.add(13, 400, 100), p.add(13, 300, 0);
  return p;
}

Pts cubicOf(const Pts& q) {
  Pts c;
  c.l.resize(40), c.x.resize(40), c.y.resize(40);
  int count = 0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(conic2bezier_outline(q.l, q.x, q.y, q.n(), c.l, c.x, c.y, count, 40), 0);
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("calling conic2bezier_contour iktotqq 11 koanf 0 koend 5\n"), std::string::npos) << said;
  c.l.resize(size_t(count)), c.x.resize(size_t(count)), c.y.resize(size_t(count));
  return c;
}

Pts rebuild(const Pts& result, const Pts& q, const Pts& c, float tolerance = 0) {
  Pts out;
  out.l.resize(60), out.x.resize(60), out.y.resize(60);
  int count = 0;
  EXPECT_EQ(qq_rebuild(result.n(), result.l, result.x, result.y, q.n(), q.l, q.x, q.y, c.n(), c.l, c.x, c.y, count,
                       out.l, out.x, out.y, 60, tolerance),
            0);
  out.l.resize(size_t(count)), out.x.resize(size_t(count)), out.y.resize(size_t(count));
  return out;
}

// A tool's result: a new contour of a cubic quarter of reach r (arms of
// length arm) closed by two lines, then the unchanged second contour of c.
Pts newQuarter(const Pts& c, float r, float arm) {
  Pts result;
  result.add(12, r, 0), result.add(14, r, arm), result.add(14, arm, r), result.add(13, 0, r);
  result.add(13, 0, 0), result.add(13, r, 0);
  for (size_t i = 8; i < c.x.size(); ++i) result.add(c.l[i], c.x[i], c.y[i]);
  return result;
}

// The segment match takes the first unedited segment that matches either
// way: against a plain search of all of them, over results that lie just
// within and just beyond a unit of segments crowded into a small area
// (several match, forwards and backwards, in either order), with NaN
// among their coordinates.
TEST(QuadOutline, MatchTakesTheFirstUneditedSegmentThatMatches) {
  std::vector<be_segment> unedited;
  std::vector<qq_segment> quads;
  uint32_t seed = 7;
  auto next = [&](int range) {
    seed = seed * 1103515245u + 12345u;
    return float(int((seed >> 8) % uint32_t(range)));
  };
  for (int j = 0; j < 60; ++j) {
    be_segment u{j % 7 == 0 ? 1 : 2, j % 3, next(6), next(6), next(6), next(6), next(6), next(6), next(6), next(6)};
    if (j == 11) u.xa = std::nanf("");
    if (j == 12) u.xe = std::nanf("");
    // Later copies of earlier segments, the odd ones reversed.
    if (j >= 40) {
      u = unedited[size_t(j - 37)];
      if (j % 2) std::swap(u.xa, u.xe), std::swap(u.ya, u.ye), std::swap(u.xc1, u.xc2), std::swap(u.yc1, u.yc2);
    }
    unedited.push_back(u);
    quads.push_back({u.type, (j % 2) * 4, u.xa, u.ya, u.xe, u.ye, float(j), float(-j)});
  }
  const float shifts[] = {0, 0.999f, -0.999f, 1, -1, 1.5f, 1.999f, -2.5f};
  std::vector<be_segment> results;
  for (const be_segment& u : unedited)
    for (const float d : shifts) {
      be_segment r = u;
      r.xa += d, r.xc1 -= d / 2;
      results.push_back(r);
      std::swap(r.xa, r.xe), std::swap(r.ya, r.ye), std::swap(r.xc1, r.xc2), std::swap(r.yc1, r.yc2);
      results.push_back(r);
    }
  std::vector<qq_segment> out(results.size());
  qq_match_segments_(int(results.size()), results, int(unedited.size()), unedited, quads, out);
  int matched = 0;
  for (size_t i = 0; i < results.size(); ++i) {
    int found = 0;
    size_t j = 0;
    for (; j < unedited.size() && !found; ++j) found = be_segment_match_(results[i], unedited[j]);
    if (!found) continue;
    ++matched;
    const qq_segment& q = quads[j - 1];
    EXPECT_EQ(out[i].xc, q.xc) << i;
    EXPECT_EQ(out[i].xa, found > 0 ? q.xa : q.xe) << i;
    EXPECT_EQ(out[i].flags, results[i].flags | (q.flags & 4)) << i;
  }
  EXPECT_GT(matched, 200);
}

TEST(QuadOutline, RoundTripAndRebuild) {
  const Pts q = quadOutline();
  const Pts c = cubicOf(q);
  EXPECT_EQ(c.l, (std::vector<int16_t>{12, 14, 14, 13, 14, 14, 13, 13, 12, 13, 14, 14, 13, 13}));
  EXPECT_NEAR(c.y[1], 200.0f / 3, 1e-3);
  // Unedited: the quadratic outline point for point.
  Pts back = rebuild(c, q, c);
  EXPECT_EQ(back.l, q.l);
  EXPECT_EQ(back.x, q.x);
  EXPECT_EQ(back.y, q.y);
  // The second contour moved by 10 units (beyond the 1-unit match), with
  // the first nudged by less than a unit: the first comes back unchanged.
  Pts moved = c;
  for (size_t i = 0; i < 7; ++i) moved.x[i] += 0.4f;
  for (size_t i = 8; i < moved.x.size(); ++i) moved.x[i] += 10;
  back = rebuild(moved, q, c);
  ASSERT_EQ(back.n(), q.n());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(back.x[size_t(i)], q.x[size_t(i)]) << i;
  EXPECT_EQ(back.x[7], 410);
  EXPECT_NEAR(back.x[8], 460, 0.5);  // tangent apex of the moved cubic
  // The first contour reversed in cubic form still matches its former
  // control points (now in reverse order).
  Pts reversed = c;
  for (int i = 0; i < 8; ++i) {
    reversed.x[size_t(i)] = c.x[size_t(7 - i)];
    reversed.y[size_t(i)] = c.y[size_t(7 - i)];
  }
  for (int i = 0; i < 8; ++i) reversed.l[size_t(i)] = int16_t(std::vector<int>{12, 13, 14, 14, 13, 14, 14, 13}[size_t(i)]);
  back = rebuild(reversed, q, c);
  ASSERT_EQ(back.n(), q.n());
  EXPECT_EQ(back.l[1], 13);
  EXPECT_EQ(back.x[1], 200);
  EXPECT_EQ(back.x[2], 200);
  EXPECT_EQ(back.y[2], 100);
  EXPECT_EQ(back.x[4], 0);
  EXPECT_EQ(back.y[4], 100);
  // No room: 17.
  Pts out;
  out.l.resize(4), out.x.resize(4), out.y.resize(4);
  int count = 0;
  EXPECT_EQ(qq_rebuild(c.n(), c.l, c.x, c.y, q.n(), q.l, q.x, q.y, c.n(), c.l, c.x, c.y, count, out.l, out.x, out.y,
                       4),
            17);
  EXPECT_EQ(count, 4);
}

// A tool's new curve that one quadratic cannot follow: a quarter circle of
// radius 100 (a cubic with arms of 0.552 of the radius) beside an unchanged
// contour. One quadratic through the tangent apex strays by 6 units; with a
// tolerance the curve comes back as quadratics within it, the contour
// still closed at its start and the unchanged contour point for point.
TEST(QuadOutline, NewCurvesComeBackWithinTheTolerance) {
  const Pts q = quadOutline();
  const Pts c = cubicOf(q);
  const Pts result = newQuarter(c, 100, 55.23f);
  // Largest distance of the rebuilt first contour's curves from the circle.
  auto stray = [](const Pts& out, int& controls) {
    double worst = 0;
    controls = 0;
    for (size_t i = 1; i + 1 < out.x.size() && out.l[i + 1] != 12; ++i) {
      if (out.l[i] != 14) continue;
      ++controls;
      for (int k = 0; k <= 16; ++k) {
        const double t = k / 16.0, u = 1 - t;
        const double x = u * u * out.x[i - 1] + 2 * u * t * out.x[i] + t * t * out.x[i + 1];
        const double y = u * u * out.y[i - 1] + 2 * u * t * out.y[i] + t * t * out.y[i + 1];
        worst = std::max(worst, std::fabs(std::hypot(x, y) - 100));
      }
    }
    return worst;
  };
  int controls = 0;
  const Pts one = rebuild(result, q, c);
  EXPECT_GT(stray(one, controls), 5);
  EXPECT_EQ(controls, 1);
  for (const float tolerance : {0.25f, 1.0f}) {
    const Pts back = rebuild(result, q, c, tolerance);
    EXPECT_LE(stray(back, controls), tolerance + 0.05) << tolerance;
    EXPECT_GT(controls, 1) << tolerance;
    ASSERT_EQ(back.n(), one.n() + 2 * (controls - 1)) << tolerance;
    const size_t last = size_t(one.n() - 6);  // the first contour's closing point
    EXPECT_EQ(back.l[0], 12);
    EXPECT_EQ(back.x[last + 2 * (controls - 1)], 100);
    EXPECT_EQ(back.y[last + 2 * (controls - 1)], 0);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(back.x[back.x.size() - 5 + i], q.x[6 + i]) << i;
  }
  // A moved curve that is a quadratic's stays one quadratic.
  Pts moved = c;
  for (size_t i = 8; i < moved.x.size(); ++i) moved.x[i] += 10;
  const Pts back = rebuild(moved, q, c, 0.25f);
  ASSERT_EQ(back.n(), q.n());
  EXPECT_NEAR(back.x[8], 460, 0.01);
}

// A new curve fuller than a circle (arms of 0.7 of its reach, as the
// offset of a rounded square's corner): the quadratic of its tangent apex
// stays within half a unit of it, but all on the inside, which over a
// small round shape took 1.5 % of its area. The rebuilt curve must hold
// the area too: within an eighth of the tolerance along its length.
TEST(QuadOutline, NewCurvesComeBackWithTheirArea) {
  const Pts q = quadOutline();
  const Pts c = cubicOf(q);
  const Pts result = newQuarter(c, 20, 14);
  // The first contour's area, its curves in 64 chords.
  auto area = [](const Pts& p, int degree) {
    std::vector<double> xs, ys;
    for (size_t i = 1; i < p.x.size() && p.l[i] != 12; ++i) {
      if (p.l[i] != 14) {
        xs.push_back(p.x[i]), ys.push_back(p.y[i]);
        continue;
      }
      const double x0 = p.x[i - 1], y0 = p.y[i - 1];
      for (int k = 1; k <= 64; ++k) {
        const double t = k / 64.0, u = 1 - t;
        if (degree == 2) {
          xs.push_back(u * u * x0 + 2 * u * t * p.x[i] + t * t * p.x[i + 1]);
          ys.push_back(u * u * y0 + 2 * u * t * p.y[i] + t * t * p.y[i + 1]);
        } else {
          xs.push_back(u * u * u * x0 + 3 * u * u * t * p.x[i] + 3 * u * t * t * p.x[i + 1] + t * t * t * p.x[i + 2]);
          ys.push_back(u * u * u * y0 + 3 * u * u * t * p.y[i] + 3 * u * t * t * p.y[i + 1] + t * t * t * p.y[i + 2]);
        }
      }
      i += size_t(degree - 1);
    }
    double a = 0;
    for (size_t k = 0; k < xs.size(); ++k) {
      const size_t j = (k + 1) % xs.size();
      a += xs[k] * ys[j] - xs[j] * ys[k];
    }
    return a / 2;
  };
  const double want = area(result, 3), length = 31.6;
  for (const float tolerance : {0.5f, 0.25f}) {
    const Pts back = rebuild(result, q, c, tolerance);
    EXPECT_NEAR(area(back, 2), want, tolerance / 8 * length) << tolerance;
  }
}

// Contours the segment walk has to read with care: one that starts at a
// control point (its closing point says 14), a lone point, and one whose
// first segment has no length.
TEST(QuadOutline, AwkwardContoursComeBackWhole) {
  Pts q;
  q.add(12, 0, 0), q.add(13, 100, 0), q.add(14, 200, 0), q.add(13, 200, 100), q.add(13, 0, 100), q.add(14, 0, 0);
  q.add(12, 500, 500);
  q.add(12, 300, 0), q.add(13, 300, 0), q.add(13, 400, 0), q.add(14, 400, 100), q.add(13, 300, 100),
      q.add(13, 300, 0);
  Pts c;
  c.l.resize(40), c.x.resize(40), c.y.resize(40);
  int count = 0;
  testing::internal::CaptureStdout();
  ASSERT_EQ(conic2bezier_outline(q.l, q.x, q.y, q.n(), c.l, c.x, c.y, count, 40), 0);
  testing::internal::GetCapturedStdout();
  c.l.resize(size_t(count)), c.x.resize(size_t(count)), c.y.resize(size_t(count));
  // The first contour's cubic form starts on the curve after the control
  // and comes back round through it.
  ASSERT_EQ(c.l, (std::vector<int16_t>{12, 14, 14, 13, 13, 14, 14, 13, 12, 12, 13, 13, 14, 14, 13, 13}));
  EXPECT_EQ(c.x[0], 100);
  EXPECT_EQ(c.y[0], 0);
  EXPECT_NEAR(c.x[5], 0, 1e-4);
  EXPECT_NEAR(c.y[5], 100.0f / 3, 1e-3);
  EXPECT_NEAR(c.x[6], 100.0f / 3, 1e-3);
  EXPECT_NEAR(c.y[6], 0, 1e-4);
  EXPECT_EQ(c.x[7], 100);

  Pts back = rebuild(c, q, c);
  EXPECT_EQ(back.l, q.l);
  EXPECT_EQ(back.x, q.x);
  EXPECT_EQ(back.y, q.y);

  // A point put on the straight side leaves the start's control in place:
  // the contour starts there again.
  Pts edited = c;
  edited.l.insert(edited.l.begin() + 4, 13), edited.x.insert(edited.x.begin() + 4, 100),
      edited.y.insert(edited.y.begin() + 4, 100);
  back = rebuild(edited, q, c);
  ASSERT_GE(back.n(), 7);
  EXPECT_EQ(std::vector<int16_t>(back.l.begin(), back.l.begin() + 7), (std::vector<int16_t>{12, 13, 14, 13, 13, 13, 14}));
  EXPECT_EQ(std::vector<float>(back.x.begin(), back.x.begin() + 7), (std::vector<float>{0, 100, 200, 200, 100, 0, 0}));
  EXPECT_EQ(std::vector<float>(back.y.begin(), back.y.begin() + 7), (std::vector<float>{0, 0, 0, 100, 100, 100, 0}));
  EXPECT_EQ(std::vector<int16_t>(back.l.begin() + 7, back.l.end()), (std::vector<int16_t>{12, 12, 13, 13, 14, 13, 13}));

  // With the curve through the control made straight, the contour starts
  // on the curve.
  edited = c;
  edited.l.erase(edited.l.begin() + 5, edited.l.begin() + 7), edited.x.erase(edited.x.begin() + 5, edited.x.begin() + 7),
      edited.y.erase(edited.y.begin() + 5, edited.y.begin() + 7);
  back = rebuild(edited, q, c);
  ASSERT_GE(back.n(), 5);
  EXPECT_EQ(std::vector<int16_t>(back.l.begin(), back.l.begin() + 5), (std::vector<int16_t>{12, 14, 13, 13, 13}));
  EXPECT_EQ(std::vector<float>(back.x.begin(), back.x.begin() + 5), (std::vector<float>{100, 200, 200, 0, 100}));
}

TEST(QuadOutline, KindConversions) {
  // Quadratic to cubic keeps the advance width and the character number.
  const Pts q = quadOutline();
  KxbPtr b;
  ASSERT_EQ(kxb_set_points(b.get(), q.n(), q.l.data(), q.x.data(), q.y.data()), 0);
  kxb_set_kind(b.get(), KXB_KIND_QQ);
  kxb_set_units_per_em(b.get(), 2048);
  kxb_set_hmetrics(b.get(), 66, 1234, 0);
  kxb_update_header(b.get(), 0, 1);
  ASSERT_EQ(kxb_convert(b.get(), 2048, KXB_KIND_BE), 0);
  EXPECT_EQ(kxb_get_kind(b.get()), KXB_KIND_BE);
  EXPECT_EQ(b->point_count, 14);
  EXPECT_EQ(b->advance_width, 1234);
  EXPECT_EQ(b->char_number, 66);
  EXPECT_FLOAT_EQ(b->header[8], 1234);
  EXPECT_FLOAT_EQ(b->x[4], 100 + (200 - 100) * 0.6666667f);
  // And back to quadratic.
  ASSERT_EQ(kxb_convert(b.get(), 2048, KXB_KIND_QQ), 0);
  EXPECT_EQ(kxb_get_kind(b.get()), KXB_KIND_QQ);
  // A cubic outline of 3,001 points converts (the buffer grows).
  KxbPtr big;
  std::vector<int16_t> l;
  std::vector<float> x, y;
  for (int i = 0; i < 1000; ++i) {
    const double a0 = 2 * M_PI * i / 1000, a1 = 2 * M_PI * (i + 1) / 1000;
    if (i == 0) l.push_back(12), x.push_back(1000), y.push_back(0);
    l.push_back(14), x.push_back(float(1000 * std::cos(a0 + (a1 - a0) / 3))), y.push_back(float(1000 * std::sin(a0 + (a1 - a0) / 3)));
    l.push_back(14), x.push_back(float(1000 * std::cos(a1 - (a1 - a0) / 3))), y.push_back(float(1000 * std::sin(a1 - (a1 - a0) / 3)));
    l.push_back(13), x.push_back(float(1000 * std::cos(a1))), y.push_back(float(1000 * std::sin(a1)));
  }
  x.back() = 1000, y.back() = 0;
  ASSERT_EQ(l.size(), 3001u);
  ASSERT_EQ(kxb_set_points(big.get(), 3001, l.data(), x.data(), y.data()), 0);
  kxb_set_kind(big.get(), KXB_KIND_BE);
  kxb_set_units_per_em(big.get(), 1000);
  ASSERT_EQ(kxb_convert(big.get(), 1000, KXB_KIND_QQ), 0);
  EXPECT_GT(big->point_count, 1000);
  // Cleanup and prepare: implied points explicit, then removed again.
  KxbPtr c;
  Pts imp;
  imp.add(12, 0, 0), imp.add(14, 0, 100), imp.add(14, 100, 100), imp.add(13, 100, 0), imp.add(13, 0, 0);
  ASSERT_EQ(kxb_set_points(c.get(), imp.n(), imp.l.data(), imp.x.data(), imp.y.data()), 0);
  kxb_set_kind(c.get(), KXB_KIND_QQ);
  EXPECT_EQ(kxb_qq_cleanup(c.get()), 0);
  EXPECT_EQ(c->point_count, 6);
  EXPECT_EQ(kxb_qq_prepare(c.get()), 0);
  EXPECT_EQ(c->point_count, 5);
}

}  // namespace

}  // namespace quadfit_test
