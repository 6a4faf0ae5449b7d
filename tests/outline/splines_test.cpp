// Spline tangents, the balance pass and biarcs against geometry.
#include "outline/splines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

namespace splines_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Parallel arrays of one contour with work arrays, indexed from 1 through
// the views.
struct Contour {
  std::vector<int16_t> lab;
  std::vector<float> x, y, tx, ty, c, dx, dy, l;
  void add(int16_t label, double px, double py) {
    lab.push_back(label);
    x.push_back(float(px));
    y.push_back(float(py));
    for (auto* v : {&tx, &ty, &c, &dx, &dy, &l}) v->push_back(0);
  }
  int n() const { return int(lab.size()); }
  void solve() { contour_spline_tangents_(1, n(), lab, x, y, tx, ty, c, dx, dy, l); }
  double angleDeg(int i, double ex, double ey) const {  // between T(i) and (ex, ey), 1-based
    const double a = std::atan2(ty[size_t(i - 1)], tx[size_t(i - 1)]) - std::atan2(ey, ex);
    return std::fabs(std::remainder(a, 2 * kPi)) * 180 / kPi;
  }
};

TEST(Biarc, QuarterCircleIsTwoArcsOfTheCircle) {
  // Centre (50, 20), radius 100, from angle 0 to 90 degrees, counter-clockwise.
  float jx, jy, r0, q0x, q0y, r1, q1x, q1y;
  int status = -1;
  biarc_(150, 20, 0, 1, 50, 120, -1, 0, jx, jy, r0, q0x, q0y, r1, q1x, q1y, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(r0, 100, 1e-3);
  EXPECT_NEAR(r1, 100, 1e-3);
  EXPECT_NEAR(q0x, 50, 1e-3);
  EXPECT_NEAR(q0y, 20, 1e-3);
  EXPECT_NEAR(q1x, 50, 1e-3);
  EXPECT_NEAR(q1y, 20, 1e-3);
  EXPECT_NEAR(jx, 50 + 100 * std::sqrt(0.5), 1e-3);
  EXPECT_NEAR(jy, 20 + 100 * std::sqrt(0.5), 1e-3);
  // Clockwise the other way round: negative radii.
  biarc_(50, 120, 1, 0, 150, 20, 0, -1, jx, jy, r0, q0x, q0y, r1, q1x, q1y, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(r0, -100, 1e-3);
  EXPECT_NEAR(q1x, 50, 1e-3);
}

TEST(Biarc, NoneForStraightSShapedOrDegenerate) {
  struct Case {
    const char* what;
    float p1x, p1y, t0x, t0y, t1x, t1y;
  };
  const Case cases[] = {
      {"straight", 100, 0, 1, 0, 1, 0},
      {"S-shaped", 100, 0, 0.8f, 0.6f, 0.8f, 0.6f},
      {"reversing", 100, 0, -0.8f, -0.6f, 0.8f, 0.6f},
      {"points together", 0.05f, 0, 0, 1, -1, 0},
  };
  for (const Case& c : cases) {
    float jx, jy, r0, q0x, q0y, r1, q1x, q1y;
    int status = -1;
    biarc_(0, 0, c.t0x, c.t0y, c.p1x, c.p1y, c.t1x, c.t1y, jx, jy, r0, q0x, q0y, r1, q1x, q1y, status);
    EXPECT_EQ(status, 1) << c.what;
  }
}

TEST(Biarc, RadiiMeetTheChordOnRandomArcs) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> pos(-5000, 5000), ang(0.1, 1.4), dir(0, 2 * kPi);
  int checked = 0;
  for (int i = 0; i < 2000; ++i) {
    const double p0x = pos(rng), p0y = pos(rng), a = dir(rng), len = 10 + std::fabs(pos(rng));
    const double p1x = p0x + len * std::cos(a), p1y = p0y + len * std::sin(a);
    const double a0 = ang(rng), a1 = ang(rng), side = i % 2 ? 1 : -1;
    const float t0x = float(std::cos(a + side * a0)), t0y = float(std::sin(a + side * a0));
    const float t1x = float(std::cos(a - side * a1)), t1y = float(std::sin(a - side * a1));
    float jx, jy, r0, q0x, q0y, r1, q1x, q1y;
    int status = -1;
    biarc_(float(p0x), float(p0y), t0x, t0y, float(p1x), float(p1y), t1x, t1y, jx, jy, r0, q0x, q0y, r1, q1x, q1y,
           status);
    ASSERT_EQ(status, 0) << i;
    const float ux = float(std::cos(a)), uy = float(std::sin(a));
    float s0, s1, c0, c1;
    int sign;
    chord_tangent_angles_(ux, uy, t0x, t0y, t1x, t1y, s0, s1, c0, c1, sign);
    const double chord = std::hypot(double(float(p1x)) - float(p0x), double(float(p1y)) - float(p0y));
    EXPECT_NEAR(r0 * (1 - c0), r1 * (1 - c1), 1e-4 * chord) << i;
    EXPECT_NEAR(std::fabs(r0) * s0 + std::fabs(r1) * s1, chord, 1e-4 * chord) << i;
    EXPECT_EQ(sign, side > 0 ? -1 : 1) << i;  // leaving to the left turns clockwise
    ++checked;
  }
  EXPECT_EQ(checked, 2000);
}

TEST(SplineTangents, PeriodicCircleAndEllipse) {
  for (int n = 8; n <= 64; n += 2) {
    for (double ratio : {1.0, 2.0}) {
      if (ratio == 2.0 && n < 32) continue;
      Contour k;
      for (int i = 0; i <= n; ++i) {
        const double t = 2 * kPi * (i % n) / n;
        k.add(i == 0 ? 12 : 14, 3000 + 1000 * ratio * std::cos(t), 2000 + 1000 * std::sin(t));
      }
      // The circle goes through the whole contour pass (balance included); the
      // ellipse through the periodic solve alone.
      if (ratio == 1.0)
        k.solve();
      else
        periodic_spline_tangents_(1, k.n(), k.x, k.y, k.tx, k.ty, k.c, k.l);
      double worst = 0;
      for (int i = 1; i <= k.n(); ++i) {
        const double t = 2 * kPi * ((i - 1) % n) / n;
        worst = std::max(worst, k.angleDeg(i, -ratio * std::sin(t), std::cos(t)));
      }
      EXPECT_LT(worst, ratio == 1.0 ? 0.01 : 0.5) << n << " points, ratio " << ratio;
      EXPECT_EQ(k.tx.back(), k.tx.front());
      EXPECT_EQ(k.ty.back(), k.ty.front());
    }
  }
}

TEST(SplineTangents, RunsAndEndConditions) {
  // Three points on a line: every tangent along it.
  Contour line;
  line.add(12, 0, 0);
  line.add(14, 30, 40);
  line.add(13, 90, 120);
  spline_tangents_(1, 3, 1, 3, line.lab, line.x, line.y, line.tx, line.ty, line.c, line.dx, line.dy, line.l);
  for (int i = 1; i <= 3; ++i) EXPECT_LT(line.angleDeg(i, 3, 4), 1e-4) << i;

  // A run from a tangent point to a corner: the tangent point keeps the
  // chord before it exactly; the corner's incoming tangent is left in C.
  Contour k;
  k.add(12, 0, 0);
  k.add(15, 100, 0);
  k.add(14, 200, 60);
  k.add(14, 300, 80);
  k.add(13, 400, 0);
  k.add(13, 0, 0);
  k.solve();
  EXPECT_EQ(k.tx[1], 1);
  EXPECT_EQ(k.ty[1], 0);
  const float inx = k.c[2], iny = k.c[3];
  EXPECT_NEAR(std::hypot(inx, iny), 1, 1e-5);
  EXPECT_LT(iny, 0);  // arriving downwards at the corner
  EXPECT_GT(k.ty[2], 0);

  // A run ending at a tangent point keeps the chord after it; for the last
  // point of the contour that is the chord to the second point.
  Contour e;
  e.add(12, 0, 0);
  e.add(13, 100, -50);
  e.add(14, 200, 50);
  e.add(14, 100, 150);
  e.add(15, 0, 0);
  e.solve();
  EXPECT_NEAR(e.tx[4], 100 / std::hypot(100.0, 50.0), 1e-6);
  EXPECT_NEAR(e.ty[4], -50 / std::hypot(100.0, 50.0), 1e-6);

  // A contour opening with a tangent point (malformed): the run starts as
  // at a corner, with no chord read before the contour.
  Contour open;
  open.add(15, 0, 0);
  open.add(14, 100, 50);
  open.add(13, 200, 0);
  spline_tangents_(1, 3, 1, 3, open.lab, open.x, open.y, open.tx, open.ty, open.c, open.dx, open.dy, open.l);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(open.tx[size_t(i)]) && std::isfinite(open.ty[size_t(i)])) << i;

  // Coincident points: weight 1, finite tangents.
  Contour z;
  z.add(12, 0, 0);
  z.add(14, 0, 0);
  z.add(14, 0, 0);
  z.add(13, 10, 0);
  z.solve();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isfinite(z.tx[size_t(i)]) && std::isfinite(z.ty[size_t(i)])) << i;
}

TEST(SplineTangents, StraightSegmentBetweenArcsOfOneTurn) {
  // Chords at 0, 20 and 40 degrees; the middle segment is S-shaped (both
  // tangents 5 degrees left of its chord) between two counter-clockwise arcs.
  auto dirAt = [](double deg) { return std::make_pair(std::cos(deg * kPi / 180), std::sin(deg * kPi / 180)); };
  Contour k;
  k.add(12, 0, 0);
  k.add(14, 100, 0);
  k.add(14, 100 + 100 * dirAt(20).first, 100 * dirAt(20).second);
  k.add(13, k.x[2] + 100 * dirAt(40).first, k.y[2] + 100 * dirAt(40).second);
  const double tangents[] = {-20, 25, 25, 60};
  for (int i = 0; i < 4; ++i) {
    k.tx[size_t(i)] = float(dirAt(tangents[i]).first);
    k.ty[size_t(i)] = float(dirAt(tangents[i]).second);
  }
  balance_tangents_(1, 4, k.lab, k.x, k.y, k.tx, k.ty, k.c, k.dx, k.dy);
  EXPECT_LT(k.angleDeg(2, dirAt(20).first, dirAt(20).second), 1e-3);
  EXPECT_LT(k.angleDeg(3, dirAt(20).first, dirAt(20).second), 1e-3);

  // The rotation step: no rotation for a tiny imbalance, else a unit result.
  float tx = 1, ty = 0;
  int done = -1;
  rotate_tangent_(1, 0.5f, 0.5f, 0.5f, 0.5f, tx, ty, done);
  EXPECT_EQ(done, 0);
  rotate_tangent_(1, 0.9f, 0.1f, 0.2f, 0.1f, tx, ty, done);
  EXPECT_EQ(done, 1);
  EXPECT_NEAR(std::hypot(tx, ty), 1, 1e-6);
}

// The memo gives a run met again what the run wrote the first time. A run
// that closes its contour where it began takes the tangent of the contour's
// first point at its end: the same run ending the outline and before the
// next contour's start is one run, while the same points followed by a
// further point of their contour keep their own end tangent and are
// another.
TEST(SplineTangents, MemoKnowsARunByWhetherItEndsItsContour) {
  // Run 1..4 from the contour's start round to it, then `tail`.
  auto outline = [](std::vector<std::pair<int16_t, std::pair<double, double>>> tail) {
    Contour k;
    k.add(12, 0, 0);
    k.add(14, 100, 50);
    k.add(14, 200, -50);
    k.add(13, 0, 0);
    for (const auto& [label, p] : tail) k.add(label, p.first, p.second);
    return k;
  };
  const Contour alone = outline({});
  const Contour beforeNext = outline({{12, {500, 0}}, {13, {600, 0}}, {13, {600, 100}}});
  const Contour within = outline({{13, {50, -100}}, {13, {-50, -100}}});
  auto solved = [](Contour k) {
    spline_tangents_(1, 4, 1, k.n(), k.lab, k.x, k.y, k.tx, k.ty, k.c, k.dx, k.dy, k.l);
    return std::vector<std::vector<float>>{k.tx, k.ty, k.c, k.dx, k.dy, k.l};
  };
  // Without a memo.
  const auto refAlone = solved(alone), refBefore = solved(beforeNext), refWithin = solved(within);
  ASSERT_EQ(refAlone[0][3], refAlone[0][0]);
  ASSERT_EQ(refBefore[0][3], refAlone[0][3]);
  ASSERT_NE(refWithin[0][3], refAlone[0][3]);

  const SplineMemoScope memo;
  EXPECT_EQ(solved(alone), refAlone);
  const uint64_t first = spline_memo_mark();
  EXPECT_NE(first, 0u);
  EXPECT_EQ(solved(beforeNext), refBefore);
  EXPECT_EQ(spline_memo_mark(), first);
  EXPECT_EQ(solved(within), refWithin);
  EXPECT_NE(spline_memo_mark(), first);
  EXPECT_EQ(solved(alone), refAlone);
  EXPECT_EQ(spline_memo_mark(), first);
}

// What the memo writes back for a run is what the run writes, element for
// element, whatever run came before: runs that differ in what they write
// (a tangent point at either end reaches the chord beyond it, a corner at
// the end keeps its tangent beside the chords) met in turn, each recalled
// onto work arrays holding a marker, leave every element as the solve
// without the memo does.
TEST(SplineTangents, MemoWritesBackWhatEachRunWrote) {
  // One contour: corner, tangent point, curve points, tangent point,
  // curve points, corner, and the closing corner.
  Contour k;
  for (const auto& [label, px, py] : std::vector<std::tuple<int16_t, double, double>>{
           {12, 0, 0}, {13, 100, -20}, {15, 200, 0}, {14, 300, 70}, {14, 400, 60}, {15, 500, 0}, {14, 600, -80},
           {14, 700, -40}, {13, 800, 30}, {13, 400, 300}, {13, 0, 0}})
    k.add(label, px, py);
  for (auto* v : {&k.tx, &k.ty, &k.c, &k.dx, &k.dy, &k.l}) std::fill(v->begin(), v->end(), 7.0f);
  // Runs 3..6 (tangent points at both ends), 6..9 (tangent point to
  // corner), 1..3 and 2..4 (at the contour's start), and runs of one chord
  // (2..3, 7..8), whose end tangent goes before their start.
  const std::vector<std::pair<int, int>> runs = {{3, 6}, {6, 9}, {1, 3}, {2, 3}, {3, 6}, {2, 4}, {7, 8}, {6, 9}};
  auto solved = [&](int s, int e) {
    Contour w = k;
    spline_tangents_(s, e, 1, w.n(), w.lab, w.x, w.y, w.tx, w.ty, w.c, w.dx, w.dy, w.l);
    return std::vector<std::vector<float>>{w.tx, w.ty, w.c, w.dx, w.dy, w.l};
  };
  std::vector<std::vector<std::vector<float>>> reference;
  for (const auto& [s, e] : runs) reference.push_back(solved(s, e));
  const SplineMemoScope memo;
  for (int round = 0; round < 2; ++round)
    for (size_t r = 0; r < runs.size(); ++r) EXPECT_EQ(solved(runs[r].first, runs[r].second), reference[r]) << round << ' ' << r;
}

// Past its size limit the memo starts afresh with the run it is keeping:
// long runs, each its own, give what they give without the memo, and the
// last of them is found again afterwards.
TEST(SplineTangents, MemoStartsAfreshWithTheRunItKeeps) {
  auto wave = [](int shift) {
    Contour k;
    k.add(12, 0, 0);
    for (int i = 1; i < 20000; ++i) k.add(14, 10.0 * i, 40 * std::sin(0.05 * (i + shift)));
    k.add(13, 200000, 0);
    return k;
  };
  auto solved = [](Contour k) {
    spline_tangents_(1, k.n(), 1, k.n(), k.lab, k.x, k.y, k.tx, k.ty, k.c, k.dx, k.dy, k.l);
    return std::vector<std::vector<float>>{k.tx, k.ty, k.c, k.dx, k.dy, k.l};
  };
  // About 170,000 words a run: the memo's 4 Mi words last for some 25 runs.
  constexpr int kRuns = 30;
  std::vector<std::vector<std::vector<float>>> reference;
  for (int r = 0; r < kRuns; ++r) reference.push_back(solved(wave(r)));
  const SplineMemoScope memo;
  uint64_t mark = 0;
  for (int r = 0; r < kRuns; ++r) {
    ASSERT_EQ(solved(wave(r)), reference[size_t(r)]) << r;
    mark = spline_memo_mark();
  }
  EXPECT_EQ(solved(wave(kRuns - 1)), reference.back());
  EXPECT_EQ(spline_memo_mark(), mark);
  EXPECT_EQ(solved(wave(0)), reference.front());
  EXPECT_NE(spline_memo_mark(), mark);
}

}  // namespace

}  // namespace splines_test
