// Cubic outlines to IK points: the segment routines, the labels of joins,
// the sample parameters of each conversion, dropped contours and segments,
// and a full output.
#include "outline/betoik.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "outline/contourdir.h"
#include "outline/ikgeometry.h"
#include "outline/outlineops.h"

namespace betoik_test {

namespace {

using Conversion = void (*)(IkArray<const int16_t>, const float&, IkArray<int16_t>, IkArray<float>, IkArray<float>,
                            IkArray<int16_t>, IkArray<float>, IkArray<float>, const int&, int&, int&);
struct Named {
  const char* name;
  Conversion convert;
  bool drops;  // zero-area contours and zero-chord segments
};
const Named kAll[] = {{"beik121", beik121, false},
                      {"betoik_bylength_", betoik_bylength_, false},
                      {"betoik_qq_", betoik_qq_, false},
                      {"betoik_contouring_", betoik_contouring_, true},
                      {"betoik_hiddenlines_", betoik_hiddenlines_, true},
                      {"betoiknostpcor_", betoiknostpcor_, true}};

constexpr double kPi = 3.14159265358979323846;

// A cubic outline built contour by contour, with its contour directory.
struct Outline {
  std::vector<int16_t> l;
  std::vector<float> x, y;
  size_t start = 0;
  Outline& move(float px, float py) {
    start = l.size();
    return add(12, px, py);
  }
  Outline& line(float px, float py) { return add(13, px, py); }
  Outline& curve(float ax, float ay, float bx, float by, float px, float py, int16_t end = 13) {
    add(14, ax, ay);
    add(14, bx, by);
    return add(end, px, py);
  }
  Outline& close(int16_t label = 13) { return add(label, x[start], y[start]); }
  Outline& add(int16_t label, float px, float py) {
    l.push_back(label);
    x.push_back(px);
    y.push_back(py);
    return *this;
  }
  // A circular arc around (cx, cy) from angle a to angle b (radians) as one
  // cubic, ending in an anchor labelled end.
  Outline& arc(double cx, double cy, double r, double a, double b, int16_t end = 13) {
    const double k = 4.0 / 3.0 * std::tan((b - a) / 4) * r;
    return curve(float(cx + r * std::cos(a) - k * std::sin(a)), float(cy + r * std::sin(a) + k * std::cos(a)),
                 float(cx + r * std::cos(b) + k * std::sin(b)), float(cy + r * std::sin(b) - k * std::cos(b)),
                 float(cx + r * std::cos(b)), float(cy + r * std::sin(b)), end);
  }
  int n() const { return int(l.size()); }
  std::vector<int16_t> dir() const {
    std::vector<int16_t> d(6000, 0);
    int status = 0;
    build_contour_dir_(l, n(), d, 6000, status);
    EXPECT_EQ(status, 0);
    return d;
  }
};

struct Result {
  std::vector<int16_t> l;
  std::vector<float> x, y;
  int status = -1;
};

Result convert(Conversion f, Outline& o, int capacity = 10000, float scale = 1.0f) {
  const std::vector<int16_t> d = o.dir();
  Result r;
  r.l.assign(size_t(std::max(capacity, 1)), 0);
  r.x.assign(r.l.size(), 0);
  r.y.assign(r.l.size(), 0);
  int count = 0;
  f(d, scale, o.l, o.x, o.y, IkArray<int16_t>(r.l.data(), capacity), IkArray<float>(r.x.data(), capacity),
    IkArray<float>(r.y.data(), capacity), capacity, count, r.status);
  r.l.resize(size_t(count));
  r.x.resize(size_t(count));
  r.y.resize(size_t(count));
  return r;
}

// Point at t of the cubic whose first point is index k (0-based) of o.
void pointAt(const Outline& o, int k, double t, double& px, double& py) {
  const double u = 1 - t;
  const double b[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
  px = py = 0;
  for (int i = 0; i < 4; ++i) {
    px += b[i] * o.x[size_t(k + i)];
    py += b[i] * o.y[size_t(k + i)];
  }
}

// Parameter of the point of segment k nearest to (px, py), by dense
// sampling and refinement.
double parameterOf(const Outline& o, int k, double px, double py) {
  double best = 0, bestD = 1e300;
  for (int i = 0; i <= 1000; ++i) {
    double qx, qy;
    pointAt(o, k, i / 1000.0, qx, qy);
    const double d = std::hypot(qx - px, qy - py);
    if (d < bestD) bestD = d, best = i / 1000.0;
  }
  double lo = std::max(0.0, best - 0.001), hi = std::min(1.0, best + 0.001);
  for (int i = 0; i < 60; ++i) {
    const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
    double ax, ay, bx, by;
    pointAt(o, k, a, ax, ay);
    pointAt(o, k, b, bx, by);
    if (std::hypot(ax - px, ay - py) < std::hypot(bx - px, by - py))
      hi = b;
    else
      lo = a;
  }
  return (lo + hi) / 2;
}

double tangentOf(const Outline& o, int k, double t) {
  float a = 0;
  bezier_tangent_angle_(o.x, o.y, k + 1, float(t), a);
  return a;
}

// The parameters of the curve points that the output holds between its
// points first and first + 1 + samples (0-based), measured on segment k.
std::vector<double> sampleParameters(const Outline& o, int k, const Result& r, int first) {
  std::vector<double> t;
  for (size_t i = size_t(first) + 1; i < r.l.size() && r.l[i] == 14; ++i) {
    if (r.x[i] == o.x[size_t(k + 3)] && r.y[i] == o.y[size_t(k + 3)]) break;
    t.push_back(parameterOf(o, k, r.x[i], r.y[i]));
  }
  return t;
}

TEST(CubicToIk, StraightContoursComeOutUnchanged) {
  for (const Named& v : kAll) {
    Outline o;
    o.move(0, 0).line(500, 0).line(500, 300).line(0, 300).close();
    o.move(100, 100).line(100, 200).line(200, 200).close();
    const Outline before = o;
    const Result r = convert(v.convert, o);
    EXPECT_EQ(r.status, 0) << v.name;
    EXPECT_EQ(r.l, (std::vector<int16_t>{12, 13, 13, 13, 13, 12, 13, 13, 13})) << v.name;
    EXPECT_EQ(r.x, before.x) << v.name;
    EXPECT_EQ(r.y, before.y) << v.name;
  }
}

// A circle of four cubic quarters, counter-clockwise from (1000, 0); the
// inner joins carry `join`.
Outline circle(int16_t join = 13) {
  Outline o;
  o.move(1000, 0);
  for (int q = 0; q < 4; ++q) o.arc(0, 0, 1000, q * kPi / 2, (q + 1) * kPi / 2, q < 3 ? join : 13);
  return o;
}

TEST(CubicToIk, Beik121ReplacesControlsByThirds) {
  Outline o = circle();
  const Outline before = o;
  const Result r = convert(beik121, o);
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(int(r.l.size()), 3 * 4 + 1);
  for (int s = 0; s < 4; ++s) {
    const int k = 3 * s;
    EXPECT_EQ(r.x[size_t(k)], before.x[size_t(k)]);
    EXPECT_EQ(r.y[size_t(k)], before.y[size_t(k)]);
    for (int m = 1; m <= 2; ++m) {
      float px = 0, py = 0;
      bezier_point_(before.x, before.y, k + 1, m == 1 ? 0.33333334f : 0.6666667f, px, py);
      EXPECT_EQ(r.x[size_t(k + m)], px);
      EXPECT_EQ(r.y[size_t(k + m)], py);
    }
  }
  // Every join of the circle is smooth: curve points, and the closing point
  // between two curves too.
  EXPECT_EQ(r.l, (std::vector<int16_t>{12, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14}));
}

TEST(CubicToIk, JoinLabelsFollowEachThreshold) {
  struct Case {
    const Named* v;
    int16_t join;  // input label of the inner joins
    int16_t expected;
  };
  const Case cases[] = {{&kAll[0], 13, 14}, {&kAll[2], 15, 14}, {&kAll[2], 13, 15},
                        {&kAll[4], 13, 13}, {&kAll[5], 13, 13}, {&kAll[3], 13, 14}};
  for (const Case& c : cases) {
    Outline o = circle(c.join);
    const Outline before = o;
    const Result r = convert(c.v->convert, o, 10000);
    ASSERT_EQ(r.status, 0) << c.v->name;
    // The joins are the outputs that repeat the input's anchors.
    int joins = 0;
    for (size_t i = 1; i + 1 < r.l.size(); ++i)
      for (int q = 1; q <= 3; ++q)
        if (r.x[i] == before.x[size_t(3 * q)] && r.y[i] == before.y[size_t(3 * q)]) {
          EXPECT_EQ(r.l[i], c.expected) << c.v->name << " join " << q;
          ++joins;
        }
    EXPECT_EQ(joins, 3) << c.v->name;
  }
}

TEST(CubicToIk, ControlTidying) {
  struct Case {
    const char* what;
    float in[8];
    float out[8];
  };
  const Case cases[] = {
      {"controls within one unit snap", {0, 0, 1, -1, 99, 50.5f, 100, 50}, {0, 0, 0, 0, 100, 50, 100, 50}},
      {"1.5 units is not near", {0, 0, 1.5f, 1, 99, 60, 100, 50}, {0, 0, 1.5f, 1, 99, 60, 100, 50}},
      {"controls out of order on the chord", {0, 0, 200, 0, 100, 0, 300, 0}, {0, 0, 100, 0, 200, 0, 300, 0}},
      {"control behind the start", {0, 0, -30, -30, 60, 60, 90, 90}, {0, 0, 30, 30, 60, 60, 90, 90}},
      {"controls in order stay", {0, 0, 10, 0, 250, 0, 300, 0}, {0, 0, 10, 0, 250, 0, 300, 0}},
      {"a snapped control counts as zero", {0, 0, 0.5f, 0, 250, 0, 300, 0}, {0, 0, 100, 0, 200, 0, 300, 0}},
      {"off the chord stays", {0, 0, 200, 1, 100, 0, 300, 0}, {0, 0, 200, 1, 100, 0, 300, 0}},
      {"zero chord stays", {0, 0, 200, 0, -100, 0, 0, 0}, {0, 0, 200, 0, -100, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    float p[8];
    std::copy(c.in, c.in + 8, p);
    normalize_cubic_controls_(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    EXPECT_EQ(std::vector<float>(p, p + 8), std::vector<float>(c.out, c.out + 8)) << c.what;
  }
  // The conversions that tidy write the controls back; the quadratic road
  // leaves them.
  for (const Named& v : kAll) {
    Outline o;
    o.move(0, 0).curve(0.5f, 0.5f, 200, 0, 100, 0).line(100, 100).close();
    convert(v.convert, o);
    const bool tidies = v.convert != betoik_qq_;
    EXPECT_EQ(o.x[1], tidies ? 100.0f / 3 : 0.5f) << v.name;
    EXPECT_EQ(o.x[2], tidies ? 200.0f / 3 : 200.0f) << v.name;
  }
}

// The walk looks ahead at the next segment (its inflection, the turn where
// it starts) before tidying it; what it found there must not outlive a
// tidying that moved the segment's controls. Here the raw segment bends
// both ways, the snapped one does not, and the segment before reads nothing
// of the difference: raw and already snapped come out the same.
TEST(CubicToIk, LookAheadGivesWayToTidiedControls) {
  for (const Conversion f : {betoik_hiddenlines_, betoiknostpcor_}) {
    auto outline = [](float cx, float cy) {
      Outline o;
      o.move(0, 0).curve(100, 100, 200, 100, 300, 0).curve(cx, cy, 301, -2, 303, 0).line(150, -200).close();
      return o;
    };
    Outline raw = outline(300.8f, 0.6f), snapped = outline(300, 0);
    const Result a = convert(f, raw), b = convert(f, snapped);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.l, b.l);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
  }
}

TEST(CubicToIk, DegenerateContoursAndSegmentsAreDropped) {
  for (const Named& v : kAll) {
    Outline o;
    o.move(0, 0).line(100, 0).line(300, 0).close();  // area 0, four points
    o.move(0, 0).curve(50, 100, -50, 100, 0, 0).line(200, 0).line(200, 200).close();
    const Result r = convert(v.convert, o);
    ASSERT_EQ(r.status, 0) << v.name;
    if (!v.drops) {
      EXPECT_EQ(r.l.front(), 12) << v.name;
      EXPECT_EQ(std::count(r.l.begin(), r.l.end(), 12), 2) << v.name;
      continue;
    }
    // The loop that returns to its start is gone; its end starts the contour.
    EXPECT_EQ(r.l, (std::vector<int16_t>{12, 13, 13, 13})) << v.name;
    EXPECT_EQ(r.x, (std::vector<float>{0, 200, 200, 0})) << v.name;
    EXPECT_EQ(r.y, (std::vector<float>{0, 0, 200, 0})) << v.name;
    EXPECT_EQ(o.l[7], 12) << v.name;
  }
  // A contour of one segment that returns to its start leaves nothing.
  for (const Named& v : kAll) {
    if (!v.drops) continue;
    Outline o;
    o.move(0, 0).curve(50, 100, -50, 100, 0, 0);
    o.move(10, 10).line(20, 10).line(20, 20).close();
    const Result r = convert(v.convert, o);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.l, (std::vector<int16_t>{12, 13, 13, 13})) << v.name;
  }
}

TEST(CubicToIk, ContouringSamplesAHundredDegreeCurve) {
  // The arc is bounded by corners, so start and end samples and a gap fill
  // join the two searched ones.
  Outline o;
  const double a = -50 * kPi / 180, b = 50 * kPi / 180;
  o.move(float(1000 * std::cos(a)), float(1000 * std::sin(a))).arc(0, 0, 1000, a, b).line(0, 0).close();
  const Result r = convert(betoik_contouring_, o);
  ASSERT_EQ(r.status, 0);
  const std::vector<double> t = sampleParameters(o, 0, r, 0);
  ASSERT_EQ(t.size(), 5u);
  EXPECT_NEAR(t[0], 0.12, 1e-4);
  EXPECT_NEAR(t[4], 0.88, 1e-4);
  const double a0 = tangentOf(o, 0, 0), theta = 100 * kPi / 180;
  EXPECT_NEAR(tangentOf(o, 0, t[1]) - a0, theta / 3, 0.005);
  EXPECT_NEAR(tangentOf(o, 0, t[3]) - a0, 2 * theta / 3, 0.005);
  EXPECT_NEAR(t[2], 0.5, 1e-3);  // halfway in angle on a symmetric arc
}

// A circle of nine 40-degree arcs: every join is smooth.
Outline nineArcs(int16_t join) {
  Outline o;
  o.move(1000, 0);
  for (int q = 0; q < 9; ++q) o.arc(0, 0, 1000, q * 40 * kPi / 180, (q + 1) * 40 * kPi / 180, q < 8 ? join : 13);
  return o;
}

TEST(CubicToIk, FortyDegreeCurves) {
  {
    // Contouring: the middle, then a gap fill below and above it.
    Outline o = nineArcs(13);
    const Result r = convert(betoik_contouring_, o);
    ASSERT_EQ(r.status, 0);
    for (int s = 1; s < 8; ++s) {
      int at = -1;
      for (size_t i = 0; i < r.l.size(); ++i)
        if (r.x[i] == o.x[size_t(3 * s)] && r.y[i] == o.y[size_t(3 * s)]) at = int(i);
      ASSERT_GE(at, 0);
      const std::vector<double> t = sampleParameters(o, 3 * s, r, at);
      ASSERT_EQ(t.size(), 3u) << "segment " << s;
      EXPECT_NEAR(t[1], 0.5, 1e-4);
      const double a0 = tangentOf(o, 3 * s, 0);
      EXPECT_NEAR(angle_diff_(float(tangentOf(o, 3 * s, t[0])), float(a0)), 10 * kPi / 180, 0.005);
      EXPECT_NEAR(angle_diff_(float(tangentOf(o, 3 * s, t[2])), float(a0)), 30 * kPi / 180, 0.005);
    }
  }
  {
    // The quadratic road: one sample where half the turning is reached.
    Outline o = nineArcs(15);
    const Result r = convert(betoik_qq_, o);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.l.size(), size_t(9 * 2 + 2));  // the first segment also gets its start sample
  }
  {
    // ... plus start and end samples between corners.
    Outline o;
    const double a = -20 * kPi / 180, b = 20 * kPi / 180;
    o.move(float(1000 * std::cos(a)), float(1000 * std::sin(a))).arc(0, 0, 1000, a, b).line(0, 0).close();
    const Result r = convert(betoik_qq_, o);
    ASSERT_EQ(r.status, 0);
    int at = -1;
    for (size_t i = 0; i < r.l.size() && at < 0; ++i)
      if (r.x[i] == o.x[0] && r.y[i] == o.y[0]) at = int(i);
    ASSERT_GE(at, 0);
    const std::vector<double> t = sampleParameters(o, 0, r, at);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_NEAR(t[0], 0.12, 1e-4);
    EXPECT_NEAR(tangentOf(o, 0, t[1]) - tangentOf(o, 0, 0), 20 * kPi / 180, 0.005);
    EXPECT_NEAR(t[2], 0.88, 1e-4);
  }
}

TEST(CubicToIk, HiddenLinesAlwaysAddAnEndSample) {
  for (const Named* v : {&kAll[4], &kAll[5]}) {
    Outline o = nineArcs(13);
    const Result r = convert(v->convert, o);
    ASSERT_EQ(r.status, 0);
    int at = -1;
    for (size_t i = 0; i < r.l.size(); ++i)
      if (r.x[i] == o.x[3] && r.y[i] == o.y[3]) at = int(i);
    ASSERT_GE(at, 0);
    EXPECT_EQ(r.l[size_t(at)], 13) << v->name;
    const std::vector<double> t = sampleParameters(o, 3, r, at);
    ASSERT_FALSE(t.empty());
    EXPECT_GE(t.back(), 0.88 - 1e-4) << v->name;
  }
}

TEST(CubicToIk, ByLengthParameters) {
  struct Case {
    float length;
    std::vector<double> t;
  };
  const Case cases[] = {
      {1000, {0.02, 0.34, 0.66, 0.98}},
      {3000, {0.0067, 0.1476, 0.2886, 0.4295, 0.5705, 0.7114, 0.8524, 0.9933}},
      {200, {1.0 / 3, 2.0 / 3}},
      {150, {1.0 / 3, 2.0 / 3}},
  };
  for (const Case& c : cases) {
    Outline o;
    const float L = c.length;
    o.move(0, 0).curve(L / 3, 0, 2 * L / 3, 0, L, 0).line(L, 100).close();
    float length = 0;
    bezier_arc_length_(o.x, o.y, 1, length);
    EXPECT_NEAR(length, L, L * 1e-6);
    const Result r = convert(betoik_bylength_, o);
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.l.size(), c.t.size() + 4) << L;
    for (size_t m = 0; m < c.t.size(); ++m) {
      EXPECT_EQ(r.l[m + 1], 14);
      EXPECT_NEAR(r.x[m + 1] / L, c.t[m], 5e-5) << L << " sample " << m;
    }
  }
}

TEST(CubicToIk, OutputOverflowStopsAtCapacity) {
  for (const Named& v : kAll) {
    Outline o = circle();
    Outline probe = o;
    const Result full = convert(v.convert, probe);
    ASSERT_EQ(full.status, 0);
    const int needed = int(full.l.size());
    const Result r = convert(v.convert, o, needed - 1);
    EXPECT_EQ(r.status, 17) << v.name;
    EXPECT_EQ(int(r.l.size()), needed - 1) << v.name;
  }
  Outline o;
  o.move(0, 0).line(10, 0).line(10, 10).line(0, 10).close();
  const Result r = convert(beik121, o, 4);
  EXPECT_EQ(r.status, 17);
  EXPECT_EQ(r.l.size(), 4u);
}

TEST(CubicToIk, LoopingSegmentKeepsToTwentySamples) {
  // One segment turning through about 300 degrees, sampled with the
  // smallest turning step.
  for (const Named& v : kAll) {
    Outline o;
    o.move(0, 0).curve(3000, 3000, -3000, 3000, 10, 0).line(10, -100).close();
    const Result r = convert(v.convert, o);
    ASSERT_EQ(r.status, 0) << v.name;
    const auto samples = std::count(r.l.begin(), r.l.end(), 14);
    EXPECT_LE(samples, 20) << v.name;
    if (v.convert == betoiknostpcor_) { EXPECT_EQ(samples, 20); }  // the limit was reached
  }
}

// The tangent search by the angles alone: bisection of [low, high] until
// the tangent's angle is within the end's tolerance of the target, the
// oracle of the searches that step by directions.
float bisectByAngles(const std::vector<float>& x, const std::vector<float>& y, float low, float high, float direction,
                     float target) {
  float lo = low, hi = high, t = (lo + hi) / 2;
  for (int round = 0; round < 1000; ++round) {
    t = (lo + hi) / 2;
    float a = 0;
    bezier_tangent_angle_(x, y, 1, t, a);
    const float d = angle_diff_(a, target);
    if (std::fabs(d) < 0.005f || t == lo || t == hi) break;
    (d * direction < 0 ? lo : hi) = t;
  }
  return t;
}

// The tangent search steps by the tangent's direction where it can (the
// angle only where the direction is close to the end's tolerance or half a
// turn from the target): the same parameters as a search by the angles,
// over segments of every bend and targets at the tolerance's edge, half a
// turn away, beyond +-pi and around the 3.1 where the shortcut stops.
TEST(CubicSegment, TangentSearchTakesTheStepsOfTheAngles) {
  auto byAngles = [](const std::vector<float>& x, const std::vector<float>& y, float low, float high,
                     float reference, float target) {
    const float direction = reference < 0 ? -1.0f : 1.0f;
    return bisectByAngles(x, y, low, high, direction, target);
  };
  uint32_t seed = 11;
  auto next = [&](int range) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 8) % uint32_t(range));
  };
  const float offsets[] = {0, 0.0049f, -0.0049f, 0.005f, -0.005f, 0.00501f, -0.00501f, 0.0051f,
                           float(kPi), float(-kPi), float(kPi) - 0.0009f, float(kPi) - 0.0011f, 1.5f};
  int wrong = 0, tried = 0;
  for (int c = 0; c < 3000; ++c) {
    const std::vector<float> x = {float(next(200)), float(next(200)), float(next(200)), float(next(200))};
    const std::vector<float> y = {float(next(200)), float(next(200)), float(next(200)), float(next(200))};
    for (const float offset : offsets) {
      // The angle at a midpoint the search meets, or at a random place.
      const float at = c % 2 ? 0.5f : float(next(1000) + 1) / 1002;
      float a = 0;
      bezier_tangent_angle_(x, y, 1, at, a);
      for (const float target : {a + offset, angle_wrap_(a + offset), c % 3 ? 3.1f : -3.1001f}) {
        for (const float reference : {1.0f, -1.0f}) {
          float t = 0;
          find_tangent_angle_(x, y, 1, t, 0.0f, 1.0f, reference, target);
          wrong += t != byAngles(x, y, 0.0f, 1.0f, reference, target);
          ++tried;
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0) << tried;
}

// The half-turn search by directions finds what the search by the angles
// finds wherever it answers: over segments of every bend, parameter ranges
// from the ends and inside, and end directions set around the +-3.1 where
// the target stops being usable, around +-pi and beside turns near 0.
TEST(CubicSegment, HalfTurnByDirectionsTakesTheStepsOfTheAngles) {
  auto byAngles = [](const std::vector<float>& x, const std::vector<float>& y, float low, float high) {
    float alo = 0, ahi = 0;
    bezier_tangent_angle_(x, y, 1, low, alo);
    bezier_tangent_angle_(x, y, 1, high, ahi);
    const float turn = angle_diff_(ahi, alo), target = alo + turn / 2;
    const float direction = turn < 0 ? -1.0f : 1.0f;
    return bisectByAngles(x, y, low, high, direction, target);
  };
  uint32_t seed = 5;
  auto next = [&](int range) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 8) % uint32_t(range));
  };
  std::vector<std::pair<std::vector<float>, std::vector<float>>> segments;
  for (int c = 0; c < 2000; ++c)
    segments.push_back({{float(next(200)), float(next(200)), float(next(200)), float(next(200))},
                        {float(next(200)), float(next(200)), float(next(200)), float(next(200))}});
  // End directions a -+ half, so that the whole segment's half turn aims at a.
  const double aims[] = {3.1, 3.1 - 0.0011, 3.1 + 0.0011, -3.1, -3.1 + 0.0011, -3.1 - 0.0011, kPi, -kPi, 0.5};
  for (const double a : aims)
    for (const double half : {0.3, 1.2, 1e-5, 2e-4, -0.3, -2e-4}) {
      const double a0 = a - half, a1 = a + half;
      segments.push_back({{0, float(100 * std::cos(a0)), float(300 - 100 * std::cos(a1)), 300},
                          {0, float(100 * std::sin(a0)), float(40 - 100 * std::sin(a1)), 40}});
    }
  // Small segments far from the origin, and ones with a cusp or nearly one
  // (the derivative vanishing inside).
  for (int c = 0; c < 200; ++c) {
    const float ox = 30000.0f + float(next(1000)), oy = -20000.0f - float(next(1000));
    const float q = float(next(100) + 1) / 64;
    segments.push_back({{ox, ox + q * float(next(5)), ox + q * float(next(5)), ox + q * float(next(5))},
                        {oy, oy + q * float(next(5)), oy + q * float(next(5)), oy + q * float(next(5))}});
  }
  for (const float bend : {0.0f, 0.001f, -0.01f, 0.5f})
    segments.push_back({{0, 100, 0, 100}, {0, 100 + bend, 100, 0}});
  const float ranges[][2] = {{0, 1}, {0, 0.37f}, {0.37f, 1}, {0.2f, 0.21f}, {0.5f, 0.75f}};
  int wrong = 0, answered = 0, tried = 0;
  for (const auto& [x, y] : segments)
    for (const auto& r : ranges) {
      float t = -1;
      ++tried;
      if (!find_half_turn_(x, y, 1, r[0], r[1], t)) continue;
      ++answered;
      wrong += t != byAngles(x, y, r[0], r[1]);
    }
  EXPECT_EQ(wrong, 0) << answered << " of " << tried;
  EXPECT_GT(answered, tried * 3 / 4);
}

// Searches on one memo, as the gap filling makes them (the same upper end
// again from the parameter just found, another upper end, then the next
// segment from the same ends), find what a search of its own finds.
TEST(CubicSegment, HalfTurnsOnOneMemoFindWhatFreshOnesFind) {
  uint32_t seed = 11;
  auto next = [&](int range) {
    seed = seed * 1103515245u + 12345u;
    return float((seed >> 8) % uint32_t(range));
  };
  std::vector<float> x = {0}, y = {0};
  for (int c = 0; c < 400; ++c)
    for (int j = 0; j < 4; ++j) x.push_back(next(200)), y.push_back(next(200));
  int compared = 0, wrong = 0;
  for (int c = 0; c < 400; ++c) {
    const int k = 1 + 4 * c;
    float found = -1;
    if (!find_half_turn_(x, y, k, 0.0f, 1.0f, found)) continue;
    const std::vector<int> ks = {k, k, k, k, k + 4 < int(x.size()) ? k + 4 : 1, k + 4 < int(x.size()) ? k + 4 : 1};
    const std::vector<float> lows = {0.0f, found, found, 0.0f, 0.0f, found};
    const std::vector<float> highs = {1.0f, 1.0f, 0.9f, 0.9f, 0.9f, 0.9f};
    std::vector<float> ts(ks.size());
    find_half_turns_(x, y, int(ks.size()), ks.data(), lows.data(), highs.data(), ts.data());
    for (size_t i = 0; i < ks.size(); ++i) {
      float alone = -1;
      if (!find_half_turn_(x, y, ks[i], lows[i], highs[i], alone)) alone = -1;
      wrong += ts[i] != alone;
      compared += alone >= 0;
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(compared, 1000);
}

TEST(CubicSegment, Routines) {
  // Tangent angle at the ends falls back past a coinciding control.
  const std::vector<float> x = {0, 0, 100, 100}, y = {0, 0, 100, 0};
  float a = 0;
  bezier_tangent_angle_(x, y, 1, 0.0f, a);
  EXPECT_FLOAT_EQ(a, float(kPi / 4));
  bezier_tangent_angle_(x, y, 1, 1.0f, a);
  EXPECT_FLOAT_EQ(a, float(-kPi / 2));
  bezier_tangent_angle_(x, y, 1, 0.5f, a);
  EXPECT_NEAR(a, std::atan2(1.0, 2.0), 1e-6);

  Outline quarter;
  quarter.move(1000, 0).arc(0, 0, 1000, 0, kPi / 2);
  float turn = 0, length = 0;
  bezier_total_turn_(quarter.x, quarter.y, 1, turn);
  EXPECT_NEAR(turn, kPi / 2, 1e-4);
  bezier_arc_length_(quarter.x, quarter.y, 1, length);
  EXPECT_NEAR(length, 1000 * kPi / 2, 0.5);
  const std::vector<float> flat = {5, 5, 5, 9}, flatY = {1, 1, 1, 7};
  bezier_total_turn_(flat, flatY, 1, turn);
  EXPECT_EQ(turn, 0);

  float t = 0;
  find_tangent_angle_(quarter.x, quarter.y, 1, t, 0.0f, 1.0f, float(kPi / 2), float(kPi / 2 + kPi / 4));
  EXPECT_NEAR(t, 0.5, 0.005);

  float area = 0;
  int open = 0;
  const std::vector<float> tx = {0, 10, 0, 0}, ty = {0, 0, 10, 0};
  range_area_(tx, ty, 1, 4, area, open);
  EXPECT_EQ(area, 50);
  EXPECT_EQ(open, 0);
  range_area_(tx, ty, 1, 3, area, open);
  EXPECT_EQ(open, 1);

  std::vector<float> v = {1, 2, 3, 4, 0};
  copy_floats_(IkArray<const float>(v.data(), 4), -4, IkArray<float>(v.data() + 1, 4));
  EXPECT_EQ(v, (std::vector<float>{1, 1, 2, 3, 4}));
  copy_floats_(IkArray<const float>(v.data() + 1, 4), 4, IkArray<float>(v.data(), 4));
  EXPECT_EQ(v, (std::vector<float>{1, 2, 3, 4, 4}));

  std::vector<int16_t> ol(2);
  std::vector<float> ox(2), oy(2);
  int count = 0, status = -1;
  emit_point_(2, 2.0f, 14, 3.0f, 4.0f, count, ol, ox, oy, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(ox[0], 6.0f);
  EXPECT_EQ(oy[0], 8.0f);
  emit_point_(1, 2.0f, 14, 3.0f, 4.0f, count, ol, ox, oy, status);
  EXPECT_EQ(status, 17);
  EXPECT_EQ(count, 1);
}

// The total turning follows the tangent the whole way: past half a turn in
// a loop, both ways in an S, to nearly half a turn in a bend, fast near a
// cusp, and from a control lying on its end point; against a dense sum of
// the tangent's steps.
TEST(CubicSegment, TotalTurnAgreesWithADenseSum) {
  struct Case {
    const char* name;
    std::vector<float> x, y;
  };
  const std::vector<Case> cases = {
      {"loop", {0, 3000, -3000, 10}, {0, 3000, 3000, 0}},
      {"loop drawn the other way", {10, -3000, 3000, 0}, {0, 3000, 3000, 0}},
      {"S", {0, 400, -300, 100}, {0, 100, 200, 300}},
      {"a bend of nearly half a turn", {0, 30, 170, 200}, {0, 300, 300, 0}},
      {"near a cusp", {0, 100, 0, 101}, {0, 100, 100, 1}},
      {"control on the start", {0, 0, 100, 100}, {0, 0, 100, 0}},
      {"straight", {0, 10, 20, 30}, {0, 10, 20, 30}},
  };
  for (const Case& c : cases) {
    auto derivative = [&](double t, double& dx, double& dy) {
      const double u = 1 - t;
      dx = 3 * (u * u * (c.x[1] - c.x[0]) + 2 * u * t * (c.x[2] - c.x[1]) + t * t * (c.x[3] - c.x[2]));
      dy = 3 * (u * u * (c.y[1] - c.y[0]) + 2 * u * t * (c.y[2] - c.y[1]) + t * t * (c.y[3] - c.y[2]));
    };
    // Steps of the tangent away from the ends, where it is defined.
    double expected = 0, px = 0, py = 0;
    constexpr int kSteps = 20000;
    derivative(1e-9, px, py);
    for (int i = 1; i <= kSteps; ++i) {
      double dx = 0, dy = 0;
      derivative(1e-9 + (1 - 2e-9) * i / kSteps, dx, dy);
      expected += std::atan2(px * dy - py * dx, px * dx + py * dy);
      px = dx, py = dy;
    }
    float turn = 0;
    bezier_total_turn_(c.x, c.y, 1, turn);
    EXPECT_NEAR(turn, expected, 2e-3) << c.name;
  }
  float loop = 0;
  bezier_total_turn_(cases[0].x, cases[0].y, 1, loop);
  EXPECT_GT(std::fabs(loop), kPi);
}

}  // namespace

}  // namespace betoik_test
