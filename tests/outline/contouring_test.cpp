// Contouring geometry: the pass arrays and point operations, mitre joins with
// trimming and bevels, and the point tidying of offset contours.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "outline/contouring/contourstate.h"
#include "outline/contouring/mitre.h"
#include "outline/contouring/offsetarrays.h"
#include "outline/contouring/tidy.h"
#include "outline/ikgeometry.h"

namespace contouring_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The state of one test's pass with its distances.
struct PassScope {
  ContourState state;
  PassScope(float dx, float dy, int corner_mode = 1) {
    contour_state_defaults_(state, corner_mode, 1);
    state.pass_dx = dx;
    state.pass_dy = dy;
  }
  // The storage's arrays, run with this state.
  OffsetArrays& on(OffsetStorage& st) {
    st.arrays().state = &state;
    return st.arrays();
  }
};

// A closed contour from corner points (the start repeated at the end).
OffsetStorage polygon(const std::vector<std::pair<double, double>>& pts, int capacity = 200,
                      int16_t corner = 13) {
  OffsetStorage st(capacity);
  for (size_t k = 0; k < pts.size(); ++k) st.push(k == 0 ? 12 : corner, float(pts[k].first), float(pts[k].second));
  st.push(corner, float(pts[0].first), float(pts[0].second));
  return st;
}

// The displacement of offsetpoint_ in double precision.
void offsetD(double tx, double ty, double dx, double dy, double s, double& ox, double& oy) {
  if (dx == dy) {
    ox = -dx * ty * s, oy = dy * tx * s;
    return;
  }
  ox = -dx * s * (ty >= 0 ? 1 : -1) * std::sqrt(std::fabs(ty));
  oy = dy * s * (tx >= 0 ? 1 : -1) * std::sqrt(std::fabs(tx));
}

// Distance of Q from the line through A along (ux, uy).
double lineDistance(double qx, double qy, double ax, double ay, double ux, double uy) {
  const double n = std::hypot(ux, uy);
  return std::fabs((qx - ax) * uy - (qy - ay) * ux) / n;
}

// The corner loop of a pass over a polygon of corners (every corner on the
// outside of its turn), as the offset pass runs it: smooth points move by
// their tangent, corners join by mitres.
void mitrePass(OffsetArrays& a, int first, int& last, float s) {
  runtangents_(a.count, a.labels, a.x, a.y, a.tx, a.ty, a.aux, a.chord_len, a.chord_x, a.chord_y);
  float p0x = a.x[last - 1], p0y = a.y[last - 1];
  for (int i = first; i < last; ++i) {
    const bool corner = a.labels[i] == 13 || (i == first && a.labels[last] == 13);
    if (!corner) {
      p0x = a.x[i], p0y = a.y[i];
      const int t = i == first ? last : i;
      offsetpoint_(a.x[i], a.y[i], a.tx[t], a.ty[t], a.state->pass_dx, a.state->pass_dy, s);
      continue;
    }
    int prev = i == first ? last - 1 : i - 1;
    if (prev == first) prev = last;
    float tin[2], tout[2], len = 0;
    if (a.labels[prev] == 14) {
      tin[0] = a.aux[prev - 1], tin[1] = a.aux[prev];
    } else {
      unit_vector_(p0x, p0y, a.x[i], a.y[i], len, tin[0], tin[1]);
    }
    if (a.labels[i + 1] == 14) {
      tout[0] = a.tx[i], tout[1] = a.ty[i];
    } else {
      unit_vector_(a.x[i], a.y[i], a.x[i + 1], a.y[i + 1], len, tout[0], tout[1]);
    }
    p0x = a.x[i], p0y = a.y[i];
    int status = 0;
    mitrejoin_(a, i, tin[0], tin[1], tout[0], tout[1], first, last, s, status);
    ASSERT_EQ(status, 0);
  }
  a.x[last] = a.x[first];
  a.y[last] = a.y[first];
}

TEST(ContourState, TolerancesAreTheIntersectionRecord) {
  ContourState state;
  contour_state_defaults_(state, 1, 3);
  EXPECT_EQ(&state.pick_tol(), &contour_tolerances.arc_reach);
  state.cross_eps() = 2e-5f;
  EXPECT_EQ(contour_tolerances.slope, 2e-5f);
  contour_state_defaults_(state, 1, 1);
  EXPECT_EQ(contour_tolerances.slope, 1e-5f);
  EXPECT_EQ(contour_tolerances.parallel_offset, 0.1f);
  EXPECT_EQ(contour_tolerances.segment_band, 0.1f);
  EXPECT_EQ(state.min_contour_area, 2000.0f);
  EXPECT_EQ(state.merge_tol_corner, 2.0f);
  EXPECT_EQ(state.collinear_tol, 5.0f);
  EXPECT_EQ(ContourDirWord::of(2, ContourDirWord::kDirection), 2 + 6 + 3);
}

// The list grows past the 10,000 entries it once held, and a count cut
// back (as a failed pass does) is appended after again.
TEST(ContourState, RetractedHandlesGrowWithTheOutline) {
  RetractedHandles h;
  for (int k = 0; k < 12000; ++k) ASSERT_TRUE(h.append(float(k), 1));
  EXPECT_EQ(h.count, 12000);
  EXPECT_EQ(h.x[11999], 11999.0f);
  h.count = 5;
  ASSERT_TRUE(h.append(-1, -2));
  EXPECT_EQ(h.count, 6);
  EXPECT_EQ(h.x[5], -1.0f);
  EXPECT_EQ(h.y[5], -2.0f);
}

TEST(OffsetArrays, OffsetPointMovesByTheDistances) {
  struct Case {
    const char* what;
    float tx, ty, dx, dy, s, mx, my;
  };
  const float r = float(std::sqrt(0.5));
  const std::vector<Case> cases = {
      {"equal, horizontal, left side", 1, 0, 25, 25, 1, 0, 25},
      {"equal, vertical, right side", 0, 1, 25, 25, -1, 25, 0},
      {"equal, diagonal, exactly the distance", r, r, 40, 40, 1, -40 * r, 40 * r},
      {"dx 10 dy 30, horizontal piece moves 30", 1, 0, 10, 30, 1, 0, 30},
      {"dx 10 dy 30, vertical piece moves 10", 0, 1, 10, 30, 1, -10, 0},
      {"dx 10 dy 30, leftward piece", -1, 0, 10, 30, 1, 0, -30},
  };
  for (const Case& c : cases) {
    float x = 100, y = 200;
    offsetpoint_(x, y, c.tx, c.ty, c.dx, c.dy, c.s);
    EXPECT_NEAR(x - 100, c.mx, 1e-4) << c.what;
    EXPECT_NEAR(y - 200, c.my, 1e-4) << c.what;
    if (c.dx == c.dy) EXPECT_NEAR(std::hypot(x - 100, y - 200), c.dx, 1e-3) << c.what;
  }
  // A positive pass moves an outer counter-clockwise contour (depth 0) and a
  // clockwise hole (depth 1) away from the filled area.
  EXPECT_EQ(sidefactor_(1, 0, 1), -1);
  EXPECT_EQ(sidefactor_(-1, 1, 1), -1);
  EXPECT_EQ(sidefactor_(1, 0, -1), 1);
}

TEST(OffsetArrays, InsertionKeepsBelowTheCapacity) {
  OffsetStorage st(100);
  OffsetArrays& a = st.arrays();
  for (int k = 1; k <= 98; ++k) st.push(k == 1 ? 12 : 13, float(k), 0);
  std::vector<OffsetPoint> pts(2);
  pts[0].x = 500, pts[0].label = 14;
  pts[1].x = 600;
  int status = 0;
  insertrun_(98, 2, a, pts, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(a.count, 98);
  insertrun_(10, 1, a, pts, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(a.count, 99);
  EXPECT_EQ(a.x[11], 500);
  EXPECT_EQ(a.labels[11], 14);
  EXPECT_EQ(a.x[12], 11);
  insertrun_(10, 1, a, pts, status);
  EXPECT_EQ(status, 1);  // 99 + 1 would reach the capacity
  removerun_(10, 1, a);
  EXPECT_EQ(a.count, 98);
  EXPECT_EQ(a.x[11], 11);
  int n = a.count;
  removepoints_(0, 2, a.x, a.y, a.labels, n);
  EXPECT_EQ(n, 96);
  EXPECT_EQ(a.x[1], 3);
}

TEST(OffsetArrays, NextContourAndRetractedLabels) {
  OffsetStorage st(20);
  OffsetArrays& a = st.arrays();
  const int16_t labels[] = {12, 13, 13, 13, 12, 14, 10014, 14, 14};
  for (int16_t l : labels) st.push(l, 0, 0);
  int first = 0, last = 0;
  nextcontour_(0, a.count, a.labels, first, last);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 4);
  nextcontour_(last, a.count, a.labels, first, last);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(last, 9);
  nextcontour_(last, a.count, a.labels, first, last);
  EXPECT_EQ(first, 5);
  unretract_(a.count, a.labels);
  EXPECT_EQ(a.labels[7], 14);
}

TEST(OffsetArrays, RunTangentsFollowACircle) {
  OffsetStorage st(40);
  OffsetArrays& a = st.arrays();
  const int n = 12;
  for (int k = 0; k <= n; ++k) {
    const double t = 2 * kPi * k / n;
    st.push(k == 0 ? 12 : 14, float(1000 + 300 * std::cos(t)), float(1000 + 300 * std::sin(t)));
  }
  runtangents_(a.count, a.labels, a.x, a.y, a.tx, a.ty, a.aux, a.chord_len, a.chord_x, a.chord_y);
  for (int k = 1; k <= n; ++k) {
    const double t = 2 * kPi * (k - 1) / n;
    EXPECT_NEAR(a.tx[k], -std::sin(t), 0.01) << k;
    EXPECT_NEAR(a.ty[k], std::cos(t), 0.01) << k;
  }
}

// One outside corner at P = (1000, 1000) between long edges: positions 1
// start, 2 the corner, 3 the next corner, 4 the closing point.
struct Corner {
  OffsetStorage st{40};
  int i = 2, last = 4;
  Corner(PassScope& p, double ax, double ay, double bx, double by) {
    p.on(st);
    st.push(12, float(1000 - 800 * ax), float(1000 - 800 * ay));
    st.push(13, 1000, 1000);
    st.push(13, float(1000 + 800 * bx), float(1000 + 800 * by));
    st.push(13, st.arrays().x[1], st.arrays().y[1]);
  }
  int join(float a, float b, float c, float d, float s) {
    int status = -1;
    mitrejoin_(st.arrays(), i, a, b, c, d, 1, last, s, status);
    return status;
  }
};

TEST(Mitre, CornerCases) {
  {
    // A reversal: the offset lines are parallel, A and B without a mitre.
    PassScope p(20, 20);
    Corner k(p, 1, 0, -1, 0);
    ASSERT_EQ(k.join(1, 0, -1, 0, -1), 0);
    const OffsetArrays& a = k.st.arrays();
    EXPECT_EQ(k.last, 5);
    EXPECT_NEAR(a.x[2], 1000, 1e-3);
    EXPECT_NEAR(a.y[2], 980, 1e-3);
    EXPECT_NEAR(a.x[3], 1000, 1e-3);
    EXPECT_NEAR(a.y[3], 1020, 1e-3);
    EXPECT_EQ(a.labels[3], 13);
  }
  {
    // A right angle, right turn, outside on the left: the mitre point.
    PassScope p(20, 20);
    Corner k(p, 1, 0, 0, -1);
    ASSERT_EQ(k.join(1, 0, 0, -1, 1), 0);
    EXPECT_EQ(k.last, 4);
    EXPECT_NEAR(k.st.arrays().x[2], 1020, 1e-3);
    EXPECT_NEAR(k.st.arrays().y[2], 1020, 1e-3);
  }
  {
    // One distance zero: no trimming, the plain mitre even where A lies
    // beyond the crossing.
    PassScope p(0, 30);
    const float c = float(std::cos(kPi / 3)), d = float(-std::sin(kPi / 3));
    Corner k(p, 1, 0, c, d);
    ASSERT_EQ(k.join(1, 0, c, d, 1), 0);
    EXPECT_EQ(k.last, 4);
    // A = (1000, 1030) on the line y = 1030; B moves by 30 sqrt(0.5) in y.
    EXPECT_NEAR(k.st.arrays().y[2], 1030, 1e-3);
  }
  {
    // Unequal distances move A along its piece: with this left turn of 10
    // degrees A lies 0.63 units beyond the crossing, which is used as it is.
    PassScope p(10, 12);
    const float a = 0.6f, b = 0.8f;
    const double t = std::atan2(0.8, 0.6) + 10 * kPi / 180;
    const float c = float(std::cos(t)), d = float(std::sin(t));
    Corner k(p, a, b, c, d);
    double ox = 0, oy = 0, qx = 0, qy = 0;
    offsetD(a, b, 10, 12, -1, ox, oy);
    offsetD(c, d, 10, 12, -1, qx, qy);
    const double den = double(a) * d - double(b) * c;
    const double u = ((qx - ox) * d - (qy - oy) * c) / den;
    ASSERT_LT(u, 0);
    ASSERT_GT(u, -2);
    ASSERT_EQ(k.join(a, b, c, d, -1), 0);
    EXPECT_EQ(k.last, 4);
    EXPECT_NEAR(k.st.arrays().x[2], 1000 + ox + u * a, 0.01);
    EXPECT_NEAR(k.st.arrays().y[2], 1000 + oy + u * b, 0.01);
  }
}

TEST(Mitre, CornerModeTwoBevelsOnlyBeyond135Degrees) {
  {
    PassScope p(20, 20, 2);
    Corner k(p, 1, 0, 0, -1);
    ASSERT_EQ(k.join(1, 0, 0, -1, 1), 0);
    EXPECT_EQ(k.last, 4);
  }
  {
    PassScope p(20, 20, 2);
    const double t = 150 * kPi / 180;
    const float c = float(std::cos(t)), d = float(-std::sin(t));
    Corner k(p, 1, 0, c, d);
    ASSERT_EQ(k.join(1, 0, c, d, 1), 0);
    const OffsetArrays& a = k.st.arrays();
    EXPECT_EQ(k.last, 5);
    EXPECT_EQ(k.i, 3);
    EXPECT_EQ(a.labels[3], 13);
    // The incoming piece is horizontal: the bevel line is vertical.
    EXPECT_NEAR(a.x[2], a.x[3], 1e-3);
    EXPECT_NEAR(a.y[2], 1020, 1e-3);
  }
  struct Case {
    float a, b, c, d, bx, by;
  };
  const float r = float(std::sqrt(0.5));
  const std::vector<Case> cases = {
      {1, 0, -r, r, 0, 1},       // horizontal incoming, left turn: vertical line
      {1, 0, -r, -r, 0, -1},     // the same turning right
      {0, 1, -r, -r, -1, 0},     // vertical incoming: horizontal line
      {r, r, -1, 0, 0, 1},       // horizontal outgoing
      {r, r, -0.6f, -0.8f, 0.7554f, -0.6552f},  // the mean of the two directions
  };
  for (const Case& c : cases) {
    float bx = 0, by = 0;
    beveldirection_(c.a, c.b, c.c, c.d, bx, by);
    EXPECT_NEAR(bx, c.bx, 1e-4) << c.a << " " << c.b << " " << c.c << " " << c.d;
    EXPECT_NEAR(by, c.by, 1e-4);
  }
  float bx = 0, by = 0;
  const float a = float(std::cos(0.3)), b = float(std::sin(0.3));
  const float c = float(std::cos(0.3 + 2.0)), d = float(std::sin(0.3 + 2.0));
  beveldirection_(a, b, c, d, bx, by);
  EXPECT_NEAR(std::atan2(by, bx), 0.3 + 1.0, 1e-4);
  EXPECT_NEAR(pointangle_(1, 0, 0, 0, 0, 5), kPi / 2, 1e-6);
}

// Random polygon corners against the crossing of the two offset lines.
TEST(Mitre, AnalyticCornersMeetAtTheOffsetLines) {
  std::mt19937 rng(1151);
  std::uniform_real_distribution<double> unit(0, 1);
  int checked = 0, bevels = 0, plain = 0, trimmed = 0;
  for (int n = 0; n < 2000; ++n) {
    const int mode = n % 2 == 0 ? 1 : 2;
    const double dir = unit(rng) * 2 * kPi;
    const double turn = (5 + unit(rng) * 165) * kPi / 180 * (unit(rng) < 0.5 ? 1 : -1);
    const double dx = 1 + unit(rng) * 499;
    const double dy = n % 3 == 0 ? dx : 1 + unit(rng) * 499;
    const double px = 6000 + unit(rng) * 3000, py = 6000 + unit(rng) * 3000;
    const float a = float(std::cos(dir)), b = float(std::sin(dir));
    const float c = float(std::cos(dir + turn)), d = float(std::sin(dir + turn));
    const float s = a * d - b * c > 0 ? -1.0f : 1.0f;  // the outside of the turn
    double ox = 0, oy = 0, qx = 0, qy = 0;
    offsetD(a, b, dx, dy, s, ox, oy);
    offsetD(c, d, dx, dy, s, qx, qy);
    const double pxf = float(px), pyf = float(py);
    const double axd = pxf + ox, ayd = pyf + oy, bxd = pxf + qx, byd = pyf + qy;
    const double den = double(a) * d - double(b) * c;
    const double t = ((bxd - axd) * d - (byd - ayd) * c) / den;
    const double mx = axd + t * a, my = ayd + t * b;
    if (mx < 0 || my < 0 || mx > 15000 || my > 15000) continue;
    PassScope p(float(dx), float(dy), mode);
    OffsetStorage st(40);
    st.push(12, float(px - 3000 * a), float(py - 3000 * b));
    st.push(13, float(px), float(py));
    st.push(13, float(px + 3000 * c), float(py + 3000 * d));
    st.push(13, st.arrays().x[1], st.arrays().y[1]);
    int i = 2, last = 4, status = -1;
    mitrejoin_(p.on(st), i, a, b, c, d, 1, last, s, status);
    ASSERT_EQ(status, 0);
    const OffsetArrays& arr = st.arrays();
    ++checked;
    if (mode == 2 && a * c + b * d < -0.7071f) {
      ++bevels;
      ASSERT_EQ(last, 5) << n;
      const double md = std::hypot(mx - px, my - py);
      // Each bevel point on one of the lines through M (the line from the
      // incoming offset point at the effective distance, and its twin).
      const double hin = dx + (dy - dx) * a * a, hout = dx + (dy - dx) * c * c;
      const double ainx = px - hin * s * b, ainy = py + hin * s * a;
      const double boutx = px - hout * s * d, bouty = py + hout * s * c;
      EXPECT_LT(lineDistance(arr.x[2], arr.y[2], ainx, ainy, mx - ainx, my - ainy), 0.02) << n;
      EXPECT_LT(lineDistance(arr.x[3], arr.y[3], boutx, bouty, mx - boutx, my - bouty), 0.02) << n;
      if (dx == dy) {
        EXPECT_LT(lineDistance(arr.x[2], arr.y[2], axd, ayd, a, b), 0.02) << n;
        EXPECT_LT(lineDistance(arr.x[3], arr.y[3], bxd, byd, c, d), 0.02) << n;
      }
      EXPECT_LE(std::hypot(arr.x[2] - px, arr.y[2] - py), md + 0.02) << n;
      EXPECT_LE(std::hypot(arr.x[3] - px, arr.y[3] - py), md + 0.02) << n;
      continue;
    }
    // Trimming may take over only where the crossing lies more than 2 units
    // behind A or B; long edges give it a crossing on the neighbouring piece.
    if (last != 4) {
      // The outgoing side trimmed: the join ends 5 units before the
      // crossing, on the outgoing offset line.
      ++trimmed;
      EXPECT_LT(lineDistance(arr.x[2], arr.y[2], bxd, byd, c, d), 0.02) << n;
      EXPECT_NEAR(std::hypot(arr.x[2] - mx, arr.y[2] - my), 5, 0.02) << n;
      continue;
    }
    ++plain;
    EXPECT_NEAR(arr.x[2], mx, 0.02) << n << " turn " << turn * 180 / kPi << " dx " << dx << " dy " << dy;
    EXPECT_NEAR(arr.y[2], my, 0.02) << n << " turn " << turn * 180 / kPi << " dx " << dx << " dy " << dy << " x " << arr.x[2] - mx;
  }
  std::printf("%d corners within the em, %d bevelled, %d at their plain mitre, %d trimmed\n", checked, bevels,
              plain, trimmed);
  EXPECT_GT(checked, 1500);
  EXPECT_GT(bevels, 100);
}

TEST(Tidy, ZigzagsGoOnlyAboveSixPoints) {
  PassScope p(10, 10);
  // Curve points running right with one point thrown back: a zigzag.
  auto make = [](int n) {
    OffsetStorage st(60);
    st.push(12, 0, 0);
    for (int k = 1; k < n; ++k) st.push(14, float(100 * k), 0);
    const int z = 1 + n / 2;  // throw one point back past its neighbour
    st.arrays().x[z] = st.arrays().x[z + 1] + 30;
    st.arrays().y[z] = 10;
    st.push(13, 100 * float(n), 500);
    st.push(13, 0, 0);
    return st;
  };
  {
    OffsetStorage st = make(8);
    OffsetArrays& a = st.arrays();
    int last = a.count;
    removezigzags_(a, 1, last);
    EXPECT_EQ(last, 9);
    EXPECT_EQ(a.count, 9);
  }
  {
    OffsetStorage st = make(4);
    OffsetArrays& a = st.arrays();
    int last = a.count;
    ASSERT_LE(last - 1, 6);
    removezigzags_(a, 1, last);
    EXPECT_EQ(last, 6);
  }
}

// A curve's last offset point that lands a little past the tangent point
// where a straight segment starts is a zigzag; the point it merges into
// stays a tangent point, whichever of the two comes first, so that the
// segment stays straight.
TEST(Tidy, ZigzagMergedIntoATangentPointKeepsTheTangent) {
  PassScope p(10, 10);
  for (const bool curveFirst : {true, false}) {
    OffsetStorage st(40);
    st.push(12, 0, 0);
    for (int k = 1; k <= 5; ++k) st.push(14, float(100 * k), float(k));
    // Curve point and tangent point in either order, the second 20 units
    // behind the first.
    st.push(curveFirst ? 14 : 15, 620, 6.5f);
    st.push(curveFirst ? 15 : 14, 600, 6);
    st.push(13, 3000, 6);
    st.push(13, 3000, 500);
    st.push(13, 0, 0);
    OffsetArrays& a = st.arrays();
    int last = a.count;
    removezigzags_(a, 1, last);
    ASSERT_EQ(last, 10) << curveFirst;
    EXPECT_EQ(a.labels[7], 15) << curveFirst;
    EXPECT_FLOAT_EQ(a.x[7], 610) << curveFirst;
    EXPECT_FLOAT_EQ(a.y[7], 6.25f) << curveFirst;
    EXPECT_EQ(a.labels[8], 13) << curveFirst;
  }
}

TEST(Tidy, ControlPointCrowdedAgainstItsAnchorMovesAlong) {
  // Anchor (0, 0), control point 40 units on, then curve points far apart on
  // a gentle arc.
  OffsetStorage st(40);
  st.push(12, 0, 0);
  st.push(14, 40, 0);
  st.push(14, 400, 10);
  st.push(14, 800, 40);
  st.push(13, 1200, 100);
  st.push(13, 600, 900);
  st.push(13, 0, 0);
  OffsetArrays& a = st.arrays();
  spacecontrolpoints_(a, 1, a.count, 100);
  // 30 % of the way from (40, 0) to (400, 10), on the curve.
  EXPECT_NEAR(a.x[2], 40 + 0.3 * 360, 3);
  EXPECT_NEAR(a.y[2], 3, 3);
  EXPECT_NEAR(a.x[3], 400, 1e-3);  // chords of 100 and more stay
}

TEST(Tidy, MergeCases) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> pts;
    int16_t l2, l3;
    int points;  // after merging, closing point included
  };
  // Two anchors 1.5 apart at (100, 0) and (101.5, 0.5): across a zigzag the
  // turns change sign, on a convex path they do not.
  const std::vector<Case> cases = {
      {"zigzag merges", {{0, 0}, {100, 0}, {101.5, 0.5}, {200, 0}, {200, 200}, {0, 200}}, 13, 13, 6},
      {"same turn stays", {{0, 0}, {100, 0}, {101.5, 0.5}, {150, 100}, {0, 200}}, 13, 13, 6},
      {"within a unit merges onto integers", {{0, 0}, {100.2, 0.3}, {100.8, 1.2}, {200, 0}, {100, 200}}, 13, 13, 5},
  };
  for (const Case& c : cases) {
    PassScope p(10, 10);
    OffsetStorage st = polygon(c.pts, 40);
    OffsetArrays& a = st.arrays();
    a.labels[2] = c.l2, a.labels[3] = c.l3;
    int last = a.count;
    mergeclosepoints_(a, 1, last, 2, 2);
    EXPECT_EQ(last, c.points) << c.what;
    EXPECT_EQ(a.x[1], a.x[last]) << c.what;
    EXPECT_EQ(a.y[1], a.y[last]) << c.what;
  }
  {
    OffsetStorage st = polygon({{0, 0}, {100.2, 0.3}, {100.8, 1.2}, {200, 0}, {100, 200}}, 40);
    OffsetArrays& a = st.arrays();
    int last = a.count;
    mergeclosepoints_(a, 1, last, 2, 2);
    EXPECT_EQ(a.x[2], 100);
    EXPECT_EQ(a.y[2], 0);
    EXPECT_EQ(a.labels[2], 13);
  }
  {
    // The last point merged: the first point follows it.
    OffsetStorage st = polygon({{0, 0}, {100, 0}, {100, 100}, {0.4, 0.7}}, 40);
    OffsetArrays& a = st.arrays();
    int last = a.count;
    mergeclosepoints_(a, 1, last, 2, 2);
    EXPECT_EQ(a.x[1], a.x[last]);
    EXPECT_EQ(a.y[1], a.y[last]);
    EXPECT_EQ(last, 4);
  }
  {
    // A contour that merges down to two points is removed.
    OffsetStorage st = polygon({{0, 0}, {0.5, 0.2}}, 40);
    st.push(12, 5, 5);
    OffsetArrays& a = st.arrays();
    int last = 3;
    mergeclosepoints_(a, 1, last, 2, 2);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(a.count, 1);
    EXPECT_EQ(a.labels[1], 12);
    EXPECT_EQ(a.x[1], 5);
  }
}

// Distance from Q to the offset of some piece of the source contour,
// measured within the piece's extent widened by `reach`.
double offsetPieceDistance(const std::vector<std::pair<double, double>>& src, double qx, double qy, double dx,
                           double dy, double s, double reach) {
  double best = 1e30;
  for (size_t k = 0; k < src.size(); ++k) {
    const auto& p = src[k];
    const auto& q = src[(k + 1) % src.size()];
    const double l = std::hypot(q.first - p.first, q.second - p.second);
    const double ux = (q.first - p.first) / l, uy = (q.second - p.second) / l;
    double ox = 0, oy = 0;
    offsetD(ux, uy, dx, dy, s, ox, oy);
    const double ax = p.first + ox, ay = p.second + oy;
    const double along = (qx - ax) * ux + (qy - ay) * uy;
    if (along < -reach || along > l + reach) continue;
    best = std::min(best, lineDistance(qx, qy, ax, ay, ux, uy));
  }
  return best;
}

TEST(Mitre, TrimmedPointsLieOnTheOffsetPieces) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> pts;
    float dx, dy;
  };
  // Clockwise polygons offset outward (side factor +1 puts the offset on the
  // left of travel, outside a clockwise contour).
  auto steps = [](double e) {
    std::vector<std::pair<double, double>> v = {{1000, 1000}, {1000, 3000}};
    double x = 1000, y = 3000;
    for (int k = 0; k < 6; ++k) {
      x += e * 3;
      v.push_back({x, y});
      x += e;
      y -= e;
      v.push_back({x, y});
    }
    v.push_back({x + 400, 1000});
    return v;
  };
  const std::vector<Case> cases = {
      {"edges of 2, unequal", steps(2), 40, 10},
      {"edges of 5, unequal", steps(5), 40, 10},
      {"edges of 20, unequal", steps(20), 60, 10},
      {"edges of 5, equal", steps(5), 30, 30},
  };
  for (const Case& c : cases) {
    PassScope p(c.dx, c.dy);
    OffsetStorage st = polygon(c.pts, 400);
    OffsetArrays& a = p.on(st);
    int last = a.count;
    mitrePass(a, 1, last, 1);
    for (int k = 1; k <= last; ++k)
      EXPECT_LT(offsetPieceDistance(c.pts, a.x[k], a.y[k], c.dx, c.dy, 1, 60), 0.01)
          << c.what << " point " << k << " (" << a.x[k] << ", " << a.y[k] << ")";
    EXPECT_EQ(a.x[1], a.x[last]);
    // Points away from every plain mitre are the trimming's.
    int trimmed = 0;
    const size_t n = c.pts.size();
    for (int k = 1; k <= last; ++k) {
      bool atMitre = false;
      for (size_t v = 0; v < n; ++v) {
        const auto& p0 = c.pts[(v + n - 1) % n];
        const auto& p1 = c.pts[v];
        const auto& p2 = c.pts[(v + 1) % n];
        double ax = p1.first - p0.first, ay = p1.second - p0.second, bx = p2.first - p1.first,
               by = p2.second - p1.second;
        const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
        ax /= la, ay /= la, bx /= lb, by /= lb;
        double ox = 0, oy = 0, qx = 0, qy = 0;
        offsetD(ax, ay, c.dx, c.dy, 1, ox, oy);
        offsetD(bx, by, c.dx, c.dy, 1, qx, qy);
        const double t = ((qx - ox) * by - (qy - oy) * bx) / (ax * by - ay * bx);
        atMitre |= std::hypot(a.x[k] - (p1.first + ox + t * ax), a.y[k] - (p1.second + oy + t * ay)) < 0.01;
      }
      trimmed += !atMitre;
    }
    if (c.dx != c.dy) EXPECT_GT(trimmed, 0) << c.what;
    if (c.dx == c.dy) EXPECT_EQ(trimmed, 0) << c.what;
  }
}

TEST(Mitre, TrimmingGivesUpWithinItsTries) {
  PassScope p(10, 40);
  // A line far from every piece: no crossing, nothing changed.
  OffsetStorage st = polygon({{0, 0}, {0, 100}, {5, 100}, {10, 100}, {15, 100}, {100, 0}}, 40);
  OffsetArrays& a = p.on(st);
  std::vector<float> before(a.x.data(), a.x.data() + a.count);
  int i = 4, last = a.count, status = 0;
  trimincoming_(a, i, 1, last, 5000, 5000, 5010, 5000, 1, 1, 0, status);
  EXPECT_EQ(status, 2);
  trimoutgoing_(a, i, 1, last, 5000, 5000, 5010, 5000, 1, status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(i, 4);
  EXPECT_EQ(last, 7);
  EXPECT_EQ(std::vector<float>(a.x.data(), a.x.data() + a.count), before);
}

}  // namespace

}  // namespace contouring_test
