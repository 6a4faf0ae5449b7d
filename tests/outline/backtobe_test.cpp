// IK to cubic back-conversion: the fitted-span routines on small figures and
// the conversion's stops (direction 0, capacity).
#include "outline/backtobe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "outline/betoik.h"
#include "outline/contourdir.h"
#include "outline/kxb.h"
#include "tests/outline/cubicrings.h"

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


// A cubic or IK outline: labels and coordinates, contours closed on their
// start.
struct Outline {
  std::vector<int16_t> lab;
  std::vector<float> x, y;
  std::vector<int16_t> dir = std::vector<int16_t>(400, 0);
  int size() const { return int(lab.size()); }
  void add(int16_t l, float px, float py) {
    lab.push_back(l);
    x.push_back(px);
    y.push_back(py);
  }
  void index() {
    int status = 0;
    fkhik_(lab, x, y, size(), dir, int(dir.size()), status);
    ASSERT_EQ(status, 0);
  }
};

// A closed cubic contour from a start point and steps of one point (a line)
// or three (two controls and the end of a cubic).
void addContour(Outline& o, float sx, float sy, const std::vector<std::vector<float>>& steps) {
  o.add(12, sx, sy);
  for (const auto& s : steps) {
    if (s.size() == 6) {
      o.add(14, s[0], s[1]);
      o.add(14, s[2], s[3]);
      o.add(13, s[4], s[5]);
    } else {
      o.add(13, s[0], s[1]);
    }
  }
}

// The hidden-lines IK form of src (whose controls it tidies in place).
Outline ikForm(Outline& src) {
  Outline ik;
  const int cap = 40 * src.size() + 100;
  ik.lab.resize(size_t(cap));
  ik.x.resize(size_t(cap));
  ik.y.resize(size_t(cap));
  int count = 0, status = 0;
  betoik_hiddenlines_(src.dir, 1.0f, src.lab, src.x, src.y, ik.lab, ik.x, ik.y, cap, count, status);
  EXPECT_EQ(status, 0);
  ik.lab.resize(size_t(count));
  ik.x.resize(size_t(count));
  ik.y.resize(size_t(count));
  return ik;
}

// backtobe_ on ik with src passed along.
Outline backToCubic(Outline& ik, const Outline& src, int& status) {
  ik.index();
  Outline out;
  const int cap = 4 * ik.size() + 100;
  out.lab.resize(size_t(cap));
  out.x.resize(size_t(cap));
  out.y.resize(size_t(cap));
  std::vector<float> w[6];
  for (auto& v : w) v.assign(size_t(ik.size()) + 2, 0);
  int onum = 0;
  backtobe_(ik.size(), ik.dir, ik.lab, ik.x, ik.y, src.dir, src.lab, src.x, src.y, src.size(), out.lab, out.x,
            out.y, cap, onum, w[0], w[1], w[2], w[3], w[4], w[5], 10.0f, status);
  out.lab.resize(size_t(onum));
  out.x.resize(size_t(onum));
  out.y.resize(size_t(onum));
  return out;
}

struct Untouched {
  const char* what;
  std::vector<std::vector<std::vector<float>>> contours;  // start point, then steps
  long zeroChords;                                         // segments the IK form drops
};

TEST(BackToCubic, UntouchedContoursComeBackWithTheSourcePoints) {
  const Untouched cases[] = {
      // A segment turning 180 degrees between two lines: its ends are also
      // the ends of the lines, which are just as near to the span's end.
      {"round cap between lines",
       {{{270, -62}, {270, 674}, {270, 701, 230, 701, 230, 674}, {230, -62}, {270, -62}}},
       0},
      // The second handle sits on the hook's end: the IK form puts a cluster
      // of samples within 0.4 of that end, and the next segment's handle
      // pair there is vertical (an extremum).
      {"hook with a handle on its end",
       {{{149, 1},
         {106, -74},
         {102, -80, 105, -77, 105, -77},
         {105, -84, 109, -92, 120, -92},
         {139, -92, 156, -90, 165, -74},
         {149, 1}}},
       0},
      // A thin spike contour starting on a point of the contour before it.
      {"spike touching another contour",
       {{{300, 300}, {429, 461}, {420, 470, 380, 480, 350, 460}, {300, 300}},
        {{429, 461},
         {429, 461, 430, 462, 430, 462},
         {429.666656f, 461.666656f, 429.333344f, 461.333344f, 429, 461}}},
       0},
      // A segment that returns exactly to its start before a short one.
      {"zero-length segment",
       {{{142, 503},
         {144, 504, 145, 502, 145, 502},
         {145, 502, 147, 498, 146, 496},
         {146, 496, 146, 496, 146, 496},
         {144, 495, 142, 495, 140, 494},
         {138, 493, 136, 491, 136, 491},
         {120, 480},
         {142, 503}}},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Outline src;
    for (const auto& contour : c.contours) {
      std::vector<std::vector<float>> steps(contour.begin() + 1, contour.end());
      addContour(src, contour[0][0], contour[0][1], steps);
    }
    src.index();
    Outline ik = ikForm(src);
    int status = -1;
    const Outline out = backToCubic(ik, src, status);
    ASSERT_EQ(status, 0);
    long dropped = 0;
    std::vector<cubicrings::Ring> expected;
    for (const auto& r : cubicrings::rings(src.lab.data(), src.x.data(), src.y.data(), src.size()))
      expected.push_back(cubicrings::withoutZeroChords(r, dropped));
    EXPECT_EQ(dropped, c.zeroChords);
    const auto result = cubicrings::rings(out.lab.data(), out.x.data(), out.y.data(), out.size());
    EXPECT_EQ(result.size(), c.contours.size());
    EXPECT_EQ(cubicrings::matchedRings(result, expected), long(c.contours.size()));
  }
}


// de Casteljau split of a cubic at t: L1, L2, S, R1, R2 (in double).
std::vector<std::array<double, 2>> splitAt(const double (*p)[2], double t) {
  auto lerp = [t](const std::array<double, 2>& a, const std::array<double, 2>& b) {
    return std::array<double, 2>{a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t};
  };
  const std::array<double, 2> p0{p[0][0], p[0][1]}, p1{p[1][0], p[1][1]}, p2{p[2][0], p[2][1]}, p3{p[3][0], p[3][1]};
  const auto a = lerp(p0, p1), b = lerp(p1, p2), c = lerp(p2, p3), d = lerp(a, b), e = lerp(b, c), s = lerp(d, e);
  return {a, d, s, e, c};
}

TEST(BackToCubic, ContourCutInsideASegmentGetsItsLeftOrRightPart) {
  // A quarter-round corner between two lines; the IK form is cut at one of
  // its curve samples and closed by a line to the origin.
  const double seg[4][2] = {{0, 200}, {110, 200}, {200, 110}, {200, 0}};
  Outline src;
  addContour(src, 0, 0, {{0, 200}, {110, 200, 200, 110, 200, 0}, {0, 0}});
  src.index();
  const Outline ik = ikForm(src);
  ASSERT_EQ(ik.lab[1], 13);
  int end = 2;
  while (ik.lab[size_t(end)] == 14) ++end;  // the curve ends at (200, 0)
  ASSERT_GE(end - 2, 4);
  const size_t cut = size_t(2 + (end - 2) / 2);
  const float cx = ik.x[cut], cy = ik.y[cut];
  // The parameter of the cut point on the source cubic.
  double t = 0.5, best = 1e9;
  for (double step = 1e-3, from = 0, to = 1; step > 1e-9; step /= 100) {
    for (double u = from; u <= to; u += step) {
      const auto s = splitAt(seg, u)[2];
      const double d = std::hypot(s[0] - cx, s[1] - cy);
      if (d < best) best = d, t = u;
    }
    from = std::max(0.0, t - step), to = std::min(1.0, t + step);
  }
  ASSERT_LT(best, 1e-4);
  const auto parts = splitAt(seg, t);

  // Left part: origin, (0, 200), along the curve to the cut, back to the origin.
  Outline left;
  for (size_t i = 0; i <= cut; ++i) left.add(i == 0 ? 12 : ik.lab[i], ik.x[i], ik.y[i]);
  left.lab.back() = 13;
  left.add(13, 0, 0);
  int status = -1;
  const Outline a = backToCubic(left, src, status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(a.size(), 6);
  const std::vector<int16_t> leftLabels = {12, 13, 14, 14, 13, 13};
  EXPECT_EQ(a.lab, leftLabels);
  EXPECT_EQ(a.x[1], 0);
  EXPECT_EQ(a.y[1], 200);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(a.x[size_t(2 + k)], parts[size_t(k)][0], 1e-3) << k;
    EXPECT_NEAR(a.y[size_t(2 + k)], parts[size_t(k)][1], 1e-3) << k;
  }

  // Right part: from the cut along the curve to (200, 0), the line to the
  // origin and back to the cut.
  Outline right;
  for (size_t i = cut; i <= size_t(end); ++i) right.add(i == cut ? 12 : ik.lab[i], ik.x[i], ik.y[i]);
  right.add(13, 0, 0);
  right.add(13, cx, cy);
  const Outline b = backToCubic(right, src, status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(b.size(), 6);
  const std::vector<int16_t> rightLabels = {12, 14, 14, 13, 13, 13};
  EXPECT_EQ(b.lab, rightLabels);
  for (int k = 0; k < 2; ++k) {
    EXPECT_NEAR(b.x[size_t(1 + k)], parts[size_t(3 + k)][0], 1e-3) << k;
    EXPECT_NEAR(b.y[size_t(1 + k)], parts[size_t(3 + k)][1], 1e-3) << k;
  }
  EXPECT_EQ(b.x[3], 200);
  EXPECT_EQ(b.y[3], 0);
  EXPECT_EQ(b.x[5], cx);
  EXPECT_EQ(b.y[5], cy);
}


TEST(BackToCubic, PieceComesFromTheSegmentTheSpanFollows) {
  // Two contours leave (0, 0) with segments 3.75 units apart at their
  // middles; a span from (0, 0) to the middle of the second one takes its
  // piece from the second, though the first contour also starts there.
  const double upper[4][2] = {{0, 0}, {30, 0}, {60, 3}, {90, 6}};
  const double lower[4][2] = {{0, 0}, {30, 0}, {60, -3}, {90, -6}};
  Outline src;
  addContour(src, 0, 0, {{30, 0, 60, 3, 90, 6}, {0, 0}});
  addContour(src, 0, 0, {{30, 0, 60, -3, 90, -6}, {0, 0}});
  src.index();
  const auto want = splitAt(lower, 0.5);
  ASSERT_GT(std::fabs(splitAt(upper, 0.5)[2][1] - want[2][1]), 3);
  std::vector<int16_t> ol(5, 0);
  std::vector<float> ox(5, 0), oy(5, 0);
  int nout = 1, needfit = -1;
  reuse_source_piece_(src.dir, src.size(), src.lab, src.x, src.y, 0, 0, float(want[2][0]), float(want[2][1]), ol, ox,
                      oy, nout, needfit);
  ASSERT_EQ(needfit, 0);
  ASSERT_EQ(nout, 4);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(ox[size_t(1 + k)], want[size_t(k)][0], 1e-3) << k;
    EXPECT_NEAR(oy[size_t(1 + k)], want[size_t(k)][1], 1e-3) << k;
  }
}


// The source index's points near an x, asked for in an order that walks
// up and down and jumps (each search starts where the last one found its
// points): the same lists as a search over all the points, among points
// that share their x, with NaN and off-curve points left out; anyNear,
// asked first (it moves the search's start too), tells whether the list
// is empty.
TEST(BackToCubic, SourceIndexGivesThePointsNearAnX) {
  std::vector<int16_t> lab, dir(8, 0);
  std::vector<float> x;
  for (int p = 0; p < 300; ++p) {
    lab.push_back(p == 0 ? int16_t(KXB_START) : int16_t(p % 5 == 2 ? KXB_CONTROL : KXB_ANCHOR));
    x.push_back(p % 17 == 3 ? std::nanf("") : float((p * 37) % 101) / 4);
  }
  const int n = int(lab.size());
  const SourcePointIndex index(dir, lab, x, n);
  std::vector<float> asks;
  for (int k = 0; k < 400; ++k) asks.push_back(k < 200 ? float(k % 60) / 2 - 1 : float((k * 53) % 120) / 4);
  // Beyond both ends, and in a gap wider than the margin.
  for (const float far : {-50.0f, 60.0f, -50.0f}) asks.push_back(far);
  for (const float px : asks)
    for (const float within : {0.4f, 1.0f}) {
      std::vector<int> expected;
      for (int p = 1; p <= n; ++p)
        if (lab[size_t(p - 1)] != KXB_CONTROL && !std::isnan(x[size_t(p - 1)]) && x[size_t(p - 1)] >= px - 2 * within &&
            x[size_t(p - 1)] <= px + 2 * within)
          expected.push_back(p);
      EXPECT_EQ(index.anyNear(px, within), !expected.empty()) << px << " " << within;
      EXPECT_EQ(index.near(px, within), expected) << px << " " << within;
    }
}

// The segment search from the run's first point: it ends at the first run
// point at the segment's end, the run's very last one included, and fails
// when the run turns away (more than 95 degrees) before getting there, even
// though a point further on lies at the end.
TEST(BackToCubic, SegmentSearchEndsAtTheEndUnlessTheRunTurnsFirst) {
  std::vector<int16_t> slab = {12, 14, 14, 13, 13, 13}, sdir(100, 0);
  std::vector<float> sx = {0, 30, 70, 100, 50, 0}, sy = {0, 40, 40, 0, -50, 0};
  int status = 0;
  fkhik_(slab, sx, sy, 6, sdir, 100, status);
  ASSERT_EQ(status, 0);
  struct Case {
    const char* what;
    std::vector<std::array<float, 4>> run;  // x, y and the unit tangent
    int seg, next;
  };
  const Case cases[] = {
      {"along the segment to the run's last point",
       {{0, 0, 0.6f, 0.8f}, {25, 22.5f, 0.8f, 0.6f}, {50, 30, 1, 0}, {75, 22.5f, 0.8f, -0.6f}, {100, 0, 0.6f, -0.8f}},
       1, 5},
      {"a turn of 101 degrees on the way",
       {{0, 0, 1, 0}, {10, 0, 1, 0}, {20, 0, -0.2f, 0.98f}, {100, 0, 1, 0}},
       -1, -1},
      {"no run point at the end", {{0, 0, 1, 0}, {10, 0, 1, 0}, {99, 0, 1, 0}}, -1, -1},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> lab;
    std::vector<float> x, y, tx, ty, w(c.run.size() + 2, 0);
    for (const auto& p : c.run) {
      lab.push_back(lab.empty() ? int16_t(KXB_START) : int16_t(KXB_CONTROL));
      x.push_back(p[0]), y.push_back(p[1]), tx.push_back(p[2]), ty.push_back(p[3]);
    }
    int seg = 0, next = 0, reversed = 0, extremum = 0;
    const int b = int(c.run.size());
    find_source_segment_(lab, x, y, tx, ty, w, 1, b, 1, sdir, 6, slab, sx, sy, seg, next, reversed, extremum);
    EXPECT_EQ(seg, c.seg) << c.what;
    EXPECT_EQ(next, c.next) << c.what;
    EXPECT_EQ(reversed, 0) << c.what;
  }
}

TEST(BackToCubic, NearestSourceSegment) {
  // A line along the x axis, then a cubic turning up to (150, 50).
  const double curve[4][2] = {{100, 0}, {130, 0}, {150, 20}, {150, 50}};
  Outline src;
  addContour(src, 0, 0, {{100, 0}, {130, 0, 150, 20, 150, 50}, {0, 0}});
  const auto mid = splitAt(curve, 0.5)[2];
  struct Query {
    int contour;
    float px, py;
    int fail, seg;
    float t, dist;
  } const queries[] = {
      {0, 50, 5, 0, 1, 0, 5},                            // over the line
      {0, float(mid[0]), float(mid[1]), 0, 2, 0.5f, 0},  // on the cubic
      {1, 50, 5, 1, -1, 0, 1e10f},                       // no second contour
  };
  for (const auto& q : queries) {
    float t = -1, dist = -1;
    int seg = -2, fail = -1;
    nearest_source_segment_(q.contour, src.size(), src.lab, src.x, src.y, q.px, q.py, t, seg, dist, fail);
    EXPECT_EQ(fail, q.fail) << q.px;
    EXPECT_EQ(seg, q.seg) << q.px;
    if (!q.fail) {
      EXPECT_NEAR(t, q.t, 1e-4) << q.px;
      EXPECT_NEAR(dist, q.dist, 1e-3) << q.px;
    }
  }
}

}  // namespace

}  // namespace backtobe_test
