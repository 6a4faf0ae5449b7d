// The T-disconnector on IK outlines: refused anchors, cuts of one contour
// into two overlapping pieces, joins of two contours, the bridge's extension
// and its retries, and the driver's failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "outline/ikgeometry.h"
#include "outline/kxb.h"
#include "outline/splines.h"
#include "outline/tdisconnect/tdisconnect.h"
#include "outline/tooldrivers.h"

namespace tdisconnect_test {

namespace {

using Ring = std::vector<std::pair<float, float>>;

// An IK outline of corner rings with its contour table and tangents.
struct Ik {
  std::vector<int16_t> l;
  std::vector<float> x, y;
  std::vector<int32_t> lasts, dirs, flags;
  std::vector<float> xmin, xmax, ymin, ymax;
  std::vector<std::vector<float>> tan;
  explicit Ik(const std::vector<Ring>& rings) {
    for (const Ring& r : rings) {
      for (size_t k = 0; k < r.size(); ++k) l.push_back(k == 0 ? 12 : 13), x.push_back(r[k].first), y.push_back(r[k].second);
      l.push_back(13), x.push_back(r[0].first), y.push_back(r[0].second);
      lasts.push_back(int32_t(l.size()));
    }
    tan.assign(6, std::vector<float>(l.size(), 0));
    for (size_t k = 0; k < lasts.size(); ++k) {
      const int f = k == 0 ? 1 : lasts[k - 1] + 1, e = lasts[k];
      float o = 0, lo = 0, hi = 0;
      int st = 0;
      contour_orientation_(l, x, y, f, e, o, st);
      dirs.push_back(o > 0 ? 1 : -1);
      flags.push_back(1);
      const int m = e - f + 1;
      coord_minmax_(IkArray<const int16_t>(l.data() + f - 1, m), IkArray<const float>(x.data() + f - 1, m), m, lo, hi);
      xmin.push_back(lo), xmax.push_back(hi);
      coord_minmax_(IkArray<const int16_t>(l.data() + f - 1, m), IkArray<const float>(y.data() + f - 1, m), m, lo, hi);
      ymin.push_back(lo), ymax.push_back(hi);
      contour_spline_tangents_(f, e, l, x, y, tan[0], tan[1], tan[2], tan[3], tan[4], tan[5]);
    }
  }
  // The cut; the result's rings (closing points dropped).
  int cut(int a1, int a2, int c1, int c2, int overlap, std::vector<Ring>& out, int option = 0x1148) {
    const int capacity = 400;
    std::vector<int16_t> ol(capacity);
    std::vector<float> ox(capacity), oy(capacity);
    float* t[6];
    for (int i = 0; i < 6; ++i) t[i] = tan[size_t(i)].data();
    int count = int(l.size()), status = 99;
    discosub_(capacity, lasts.data(), dirs.data(), flags.data(), ymin.data(), ymax.data(), xmin.data(), xmax.data(),
              l.data(), ol.data(), x.data(), ox.data(), y.data(), oy.data(), t, count, int(lasts.size()), option,
              overlap, a1, a2, c1, c2, status);
    out.clear();
    for (int i = 0; i < count; ++i) {
      if (ol[size_t(i)] == 12) out.emplace_back();
      if (!out.empty()) out.back().push_back({ox[size_t(i)], oy[size_t(i)]});
    }
    for (Ring& r : out) r.pop_back();
    return status;
  }
};

double area(const Ring& r) {
  double s = 0;
  for (size_t k = 0; k < r.size(); ++k) {
    const auto& p = r[k];
    const auto& q = r[(k + 1) % r.size()];
    s += double(p.first) * q.second - double(q.first) * p.second;
  }
  return s / 2;
}

Ring bar() { return {{0, 0}, {500, 0}, {1000, 0}, {1000, 200}, {500, 200}, {0, 200}}; }
Ring square(float x, float y, float s) { return {{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}}; }

TEST(TDisconnect, RefusedAnchorsLeaveTheOutline) {
  struct Case {
    const char* what;
    int a1, a2, status;
  };
  const std::vector<Case> cases = {
      {"the same point", 2, 2, -1},
      {"the start and its closing repeat", 1, 7, -1},
      {"neighbours", 2, 3, -2},
      {"the start and the point before its closing repeat", 1, 6, -2},
      {"the point after the start and the closing repeat", 2, 7, -2},
  };
  for (const Case& c : cases) {
    Ik ik({bar(), square(2000, 0, 100)});
    std::vector<Ring> out;
    EXPECT_EQ(ik.cut(c.a1, c.a2, 1, 1, 20, out), c.status) << c.what;
    ASSERT_EQ(out.size(), 2u) << c.what;
    EXPECT_EQ(out[0], bar()) << c.what;
  }
  Ik ik({bar()});
  std::vector<Ring> out;
  EXPECT_EQ(ik.cut(2, 5, 1, 1, 20, out, 0x3148), -128);
  EXPECT_EQ(out.size(), 1u);
}

TEST(TDisconnect, BarCutAcrossOverlapsByTheOverlap) {
  Ik ik({square(3000, 0, 100), bar(), square(2000, 0, 100)});
  std::vector<Ring> out;
  // The mid-edge points of the bar: positions 5 + 2 and 5 + 5.
  ASSERT_EQ(ik.cut(7, 10, 2, 2, 20, out), 0);
  ASSERT_EQ(out.size(), 4u);
  // Two pieces of 520 by 200 (the cut's straight edges carried on by the
  // bridges lose their collinear points), then the other contours in order.
  EXPECT_EQ(out[0].size(), 4u);
  EXPECT_EQ(out[1].size(), 4u);
  EXPECT_NEAR(std::fabs(area(out[0])), 520.0 * 200, 1);
  EXPECT_NEAR(std::fabs(area(out[1])), 520.0 * 200, 1);
  // Union the bar, intersection 2 x 20 x the chord.
  const double inter = std::fabs(area(out[0])) + std::fabs(area(out[1])) - 1000.0 * 200;
  EXPECT_NEAR(inter, 2 * 20 * 200, 1);
  EXPECT_EQ(out[2], square(3000, 0, 100));
  EXPECT_EQ(out[3], square(2000, 0, 100));
  for (const Ring& r : out) EXPECT_GT(area(r), 0);
}

// Distance from p to the segment a-b.
double segmentDistance(const std::pair<float, float>& p, const std::pair<float, float>& a,
                       const std::pair<float, float>& b) {
  const double dx = b.first - a.first, dy = b.second - a.second, l2 = dx * dx + dy * dy;
  const double t = l2 > 0 ? std::clamp(((p.first - a.first) * dx + (p.second - a.second) * dy) / l2, 0.0, 1.0) : 0;
  return std::hypot(p.first - a.first - t * dx, p.second - a.second - t * dy);
}

// A simple ring: no repeated vertex, no spike, and no two edges that are
// not neighbours meeting anywhere.
std::string ringFault(const Ring& r) {
  const size_t n = r.size();
  if (n < 3) return "fewer than three points";
  for (size_t i = 0; i < n; ++i) {
    const auto &p = r[(i + n - 1) % n], &q = r[i], &s = r[(i + 1) % n];
    const double ax = q.first - p.first, ay = q.second - p.second, bx = s.first - q.first, by = s.second - q.second;
    if (std::fabs(ax * by - ay * bx) < 1e-6 * std::hypot(ax, ay) * std::hypot(bx, by) && ax * bx + ay * by < 0)
      return "spike at " + std::to_string(q.first) + " " + std::to_string(q.second);
    for (size_t j = i + 1; j < n; ++j) {
      if (r[i] == r[j]) return "repeated vertex " + std::to_string(q.first) + " " + std::to_string(q.second);
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;
      const auto &a = r[i], &b = r[(i + 1) % n], &c = r[j], &d = r[(j + 1) % n];
      auto side = [](const std::pair<float, float>& o, const std::pair<float, float>& u, const std::pair<float, float>& v) {
        const double cr = (double(u.first) - o.first) * (double(v.second) - o.second) -
                          (double(u.second) - o.second) * (double(v.first) - o.first);
        return cr > 1e-9 ? 1 : cr < -1e-9 ? -1 : 0;
      };
      const int s1 = side(a, b, c), s2 = side(a, b, d), s3 = side(c, d, a), s4 = side(c, d, b);
      const bool cross = s1 * s2 < 0 && s3 * s4 < 0;
      const bool touch = segmentDistance(c, a, b) < 1e-3 || segmentDistance(d, a, b) < 1e-3 ||
                         segmentDistance(a, c, d) < 1e-3 || segmentDistance(b, c, d) < 1e-3;
      if (cross || touch) return "edges " + std::to_string(i) + " and " + std::to_string(j) + " meet";
    }
  }
  return "";
}

// Inside or on the ring.
bool covers(const Ring& r, const std::pair<float, float>& p) {
  bool in = false;
  for (size_t k = 0, j = r.size() - 1; k < r.size(); j = k++) {
    if (segmentDistance(p, r[j], r[k]) < 0.01) return true;
    const auto &a = r[k], &b = r[j];
    if ((a.second > p.second) != (b.second > p.second) &&
        p.first < (b.first - a.first) * (p.second - a.second) / (b.second - a.second) + a.first)
      in = !in;
  }
  return in;
}

TEST(TDisconnect, TwoContoursJoinIntoOneValidContour) {
  // Two squares side by side, an "i" (stem and dot), a square beside a
  // larger one lower down: joined through one corner of each, with a third
  // contour untouched. The joined contour is simple, runs as its parts did
  // and covers both, the strip between them adding about twice the overlap
  // times the chord at most.
  struct Case {
    const char* what;
    Ring a, b;
    int ca, cb;  // corners (from 0) of a and b
  };
  const std::vector<Case> cases = {
      {"squares, top corners", square(0, 0, 100), square(300, 0, 100), 2, 3},
      {"squares, bottom corners", square(0, 0, 100), square(300, 0, 100), 1, 0},
      {"squares, top right to bottom left", square(0, 0, 100), square(300, 0, 100), 2, 0},
      {"i, stem to dot", {{0, 0}, {100, 0}, {100, 500}, {0, 500}}, square(0, 600, 100), 3, 0},
      {"i, right side", {{0, 0}, {100, 0}, {100, 500}, {0, 500}}, square(0, 600, 100), 2, 1},
      {"squares offset", square(0, 0, 100), square(250, 150, 300), 2, 0},
  };
  for (const Case& k : cases) {
    Ik ik({k.a, k.b, square(0, 2000, 50)});
    std::vector<Ring> out;
    const int pa = 1 + k.ca, pb = int(k.a.size()) + 2 + k.cb;
    ASSERT_EQ(ik.cut(pa, pb, 1, 2, 20, out), 0) << k.what;
    ASSERT_EQ(out.size(), 2u) << k.what;
    EXPECT_EQ(out[1], square(0, 2000, 50)) << k.what;
    const Ring& r = out[0];
    EXPECT_EQ(ringFault(r), "") << k.what;
    EXPECT_GT(area(r), 0) << k.what;
    for (const Ring* part : {&k.a, &k.b}) {
      for (const auto& p : *part) EXPECT_TRUE(covers(r, p)) << k.what << ": " << p.first << " " << p.second;
      float cx = 0, cy = 0;
      for (const auto& p : *part) cx += p.first / float(part->size()), cy += p.second / float(part->size());
      EXPECT_TRUE(covers(r, {cx, cy})) << k.what;
    }
    const double chord = std::hypot(k.a[size_t(k.ca)].first - k.b[size_t(k.cb)].first,
                                    k.a[size_t(k.ca)].second - k.b[size_t(k.cb)].second);
    const double parts = area(k.a) + area(k.b);
    EXPECT_GE(area(r), parts - 1) << k.what;
    EXPECT_LE(area(r), parts + 2 * 20 * chord * 1.5 + 1) << k.what;
  }
}

// One bridge straight from its ends.
struct Bridge {
  std::vector<int16_t> l = std::vector<int16_t>(64, 0);
  std::vector<float> x = std::vector<float>(64, 0), y = std::vector<float>(64, 0);
  std::vector<std::vector<float>> t = std::vector<std::vector<float>>(6, std::vector<float>(64, 0));
  std::vector<int32_t> lasts = {6}, zero = {0};
  std::vector<float> box = {0};
  DiscoContext c;
  Bridge(int overlap, int contours = 0) {
    c.capacity = 64;
    c.labels = l, c.x = x, c.y = y;
    c.count = 6;
    c.tx = t[0], c.ty = t[1], c.aux = t[2], c.dx = t[3], c.dy = t[4], c.len = t[5];
    c.flags = 0x148;
    c.overlap = overlap;
    c.contours = contours;
    c.lasts = lasts;
    c.flag = zero;
    c.xmin = c.xmax = c.ymin = c.ymax = box;
    for (int i = 1; i <= 6; ++i) l[size_t(i - 1)] = 13;
  }
  // S at (0, 0) arriving along angle a (degrees); F at (0, 300) leaving
  // along the reflection, so that the two ends straddle the chord.
  int build(double a, std::vector<std::pair<float, float>>& run) {
    const double r = a * 3.14159265358979 / 180;
    DiscoEnd s, f;
    s.x = 0, s.y = 0, s.in_x = float(std::sin(r)), s.in_y = float(std::cos(r)), s.before = 1;
    f.x = 0, f.y = 300, f.out_x = float(-std::sin(r)), f.out_y = float(std::cos(r)), f.after = 2;
    const int st = discobridge(c, s, f, 0, 1);
    run.clear();
    for (int i = c.count + 2; i <= c.count + 1 + c.run; ++i) run.push_back({c.x[i], c.y[i]});
    return st;
  }
};

TEST(TDisconnect, BridgeExtension) {
  std::vector<std::pair<float, float>> run;
  {
    Bridge b(20);
    ASSERT_EQ(b.build(90, run), 0);  // S perpendicular to the chord: E = 20
    ASSERT_EQ(run.size(), 4u);
    EXPECT_NEAR(run[1].first, 20, 1e-3);
    EXPECT_NEAR(run[1].second, 0, 1e-3);
  }
  {
    Bridge b(20);
    ASSERT_EQ(b.build(30, run), 0);  // 30 degrees: E = 20 / sin 30 = 40
    EXPECT_NEAR(std::hypot(run[1].first, run[1].second), 40, 1e-3);
  }
  {
    Bridge b(20);
    ASSERT_EQ(b.build(0.3, run), 0);  // within 0.4 degrees of the chord
    EXPECT_EQ(run.size(), 2u);
  }
  {
    Bridge b(0);
    ASSERT_EQ(b.build(90, run), 0);  // overlap 0
    EXPECT_EQ(run.size(), 2u);
  }
  float ox = 0, oy = 0;
  int st = -1;
  tangent_crossing(0, 0, 1, 0, 5, 5, 0, 1, ox, oy, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ox, 5);
  tangent_crossing(0, 0, 1, 0, 5, 5, 1, 0, ox, oy, st);
  EXPECT_EQ(st, 1);
}

TEST(TDisconnect, BridgeAcrossAnotherContourShrinks) {
  // A small square 12..16 units beside S: E = 20 crosses it, E = 10 does not.
  for (auto [lo, hi, expect] : std::vector<std::tuple<float, float, size_t>>{{12, 16, 4}, {1, 3, 2}}) {
    Ik other({Ring{{lo, -40}, {hi, -40}, {hi, 340}, {lo, 340}}});
    Bridge b(20, 1);
    for (int i = 0; i < 5; ++i) {
      b.l[size_t(i)] = other.l[size_t(i)], b.x[size_t(i)] = other.x[size_t(i)], b.y[size_t(i)] = other.y[size_t(i)];
      for (int k = 0; k < 6; ++k) b.t[size_t(k)][size_t(i)] = other.tan[size_t(k)][size_t(i)];
    }
    b.c.count = 5;
    b.lasts = {5};
    b.zero = {1};
    b.c.lasts = b.lasts;
    b.c.flag = b.zero;
    std::vector<float> x0 = {lo}, x1 = {hi}, y0 = {-40}, y1 = {340};
    b.c.xmin = x0, b.c.xmax = x1, b.c.ymin = y0, b.c.ymax = y1;
    std::vector<std::pair<float, float>> run;
    ASSERT_EQ(b.build(90, run), 0);
    ASSERT_EQ(run.size(), expect);
    if (expect == 4) {
      EXPECT_LE(run[1].first, lo);  // touching the strip at a corner is no crossing
      EXPECT_GT(run[1].first, 0);
    }
  }
}

TEST(TDisconnect, DriverFailsOnAnAnchorWithoutIkPoint) {
  // A square with a curve: its control point is no IK point.
  std::vector<int16_t> l = {12, 13, 14, 14, 13, 13, 13};
  std::vector<float> x = {0, 100, 150, 150, 100, 0, 0}, y = {0, 0, 30, 70, 100, 100, 0};
  l.resize(200), x.resize(200), y.resize(200);
  std::vector<int16_t> dir(2000, 0);
  const std::vector<float> before(x.begin(), x.begin() + 7);
  int count = 7, failed = 0;
  testing::internal::CaptureStdout();
  discosubprepare(200, dir.data(), int(dir.size()), l.data(), x.data(), y.data(), count, 1, 0x1148, 20, 3, 6, 1, 1,
                  failed);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(out, "cannot find digs in ik format !\n");
  EXPECT_EQ(count, 7);
  EXPECT_EQ(std::vector<float>(x.begin(), x.begin() + 7), before);
  // Two corners: a cut.
  count = 7;
  discosubprepare(200, dir.data(), int(dir.size()), l.data(), x.data(), y.data(), count, 1, 0x1148, 20, 2, 6, 1, 1,
                  failed);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(std::count(l.begin(), l.begin() + count, int16_t(12)), 2);
}

TEST(TDisconnect, DriverTakesTheLaterOfTwoCoincidentIkPoints) {
  // Two squares meeting at (100, 100): that corner is an IK point of both,
  // and the later one, on the second square, is taken.
  struct Case {
    const char* what;
    int anchor1, anchor2, contour;  // cubic positions from 1
    int failed, contours;
  };
  const Case cases[] = {
      {"the corner named on the second square", 6, 8, 2, 0, 3},
      {"the corner named on the first square", 3, 1, 1, 1, 2},
  };
  for (const Case& k : cases) {
    std::vector<int16_t> l = {12, 13, 13, 13, 13, 12, 13, 13, 13, 13};
    std::vector<float> x = {0, 100, 100, 0, 0, 100, 200, 200, 100, 100},
                       y = {0, 0, 100, 100, 0, 100, 100, 200, 200, 100};
    l.resize(200), x.resize(200), y.resize(200);
    std::vector<int16_t> dir(2000, 0);
    int count = 10, failed = -1;
    testing::internal::CaptureStdout();
    discosubprepare(200, dir.data(), int(dir.size()), l.data(), x.data(), y.data(), count, 2, 0x1148, 20, k.anchor1,
                    k.anchor2, k.contour, k.contour, failed);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(failed, k.failed) << k.what << ": " << out;
    EXPECT_EQ(std::count(l.begin(), l.begin() + count, int16_t(12)), k.contours) << k.what;
    if (k.failed) EXPECT_EQ(out, "discosubprepare: bad status discosub_ -1\n") << k.what;
  }
}

TEST(TDisconnect, ToolKeepsQuadraticCurvesWithImpliedPoints) {
  // A bar with an arch of two controls in a row (the on-curve point between
  // them implied), cut across below the arch: the arch comes back as it was.
  std::vector<int16_t> l = {12, 13, 13, 13, 14, 14, 13, 13, 13};
  std::vector<float> x = {0, 500, 1000, 1000, 1000, 0, 0, 0, 0}, y = {0, 0, 0, 200, 400, 400, 200, 100, 0};
  const int capacity = 200;
  l.resize(capacity), x.resize(capacity), y.resize(capacity);
  std::vector<int32_t> flags(capacity, 0);
  flags[1] = flags[7] = 1;
  int count = 9;
  ASSERT_EQ(kxb_tdisconnect_tool(KXB_KIND_QQ, count, l.data(), x.data(), y.data(), capacity, flags.data(), 20, 1000),
            0);
  EXPECT_EQ(std::count(l.begin(), l.begin() + count, int16_t(12)), 2);
  // The two controls side by side between (1000, 200) and (0, 200), in
  // either direction (the piece may come back reversed).
  int arch = -1;
  for (int i = 1; i + 2 < count; ++i)
    if (l[size_t(i)] == 14 && l[size_t(i) + 1] == 14) arch = i;
  ASSERT_GE(arch, 1);
  const bool forward = x[size_t(arch)] == 1000;
  EXPECT_EQ(x[size_t(arch)], forward ? 1000 : 0);
  EXPECT_EQ(x[size_t(arch) + 1], forward ? 0 : 1000);
  EXPECT_EQ(y[size_t(arch)], 400);
  EXPECT_EQ(y[size_t(arch) + 1], 400);
  EXPECT_EQ(x[size_t(arch) - 1], forward ? 1000 : 0);
  EXPECT_EQ(y[size_t(arch) - 1], 200);
  EXPECT_EQ(x[size_t(arch) + 2], forward ? 0 : 1000);
  EXPECT_EQ(y[size_t(arch) + 2], 200);
  for (int i = 0; i < count; ++i) EXPECT_FALSE(x[size_t(i)] == 500 && y[size_t(i)] == 400) << "implied point kept";
}

}  // namespace

}  // namespace tdisconnect_test
