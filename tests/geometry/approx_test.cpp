// Spline tangents for curve runs and the approximation of point lists by
// lines and arcs: the end conditions, the straightness and radius limits,
// biarcs on circles of radius 1 to 10,000, the ring and item forms, the
// fitted part of a whole list, and the walkers over trees and Signets.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "geometry/approx.h"
#include "geometry/contourbox.h"
#include "geometry/lcx.h"
#include "geometry/tangents.h"
#include "tests/geometry/shapes.h"
#include "tests/psbase/capture.h"
#include "tests/support/testsupport.h"

namespace approx_test {

using geomtest::segmentsOf;

namespace {

constexpr double kDegree = M_PI / 180;

struct Tangents {
  std::vector<double> x, y;
  explicit Tangents(size_t count, double fill = 0) : x(count + 1, fill), y(count + 1, fill) {}
};

Tangents runTangents(const std::vector<TGF_Point>& p, int s, int e) {
  Tangents t(p.size());
  TGF_Run_Tangents(p.data(), s, e, int32_t(p.size()), t.x.data(), t.y.data());
  return t;
}

// Points every `step` degrees from 0 to `span` on a circle about (cx, cy);
// start and end typed as given, curve points between.
std::vector<TGF_Point> circlePoints(double r, double cx, double cy, int span, int step, int32_t firstType,
                                    int32_t lastType) {
  std::vector<TGF_Point> p;
  for (int a = 0; a <= span; a += step)
    p.push_back({TGF_POINT_CURVE, float(cx + r * std::cos(a * kDegree)), float(cy + r * std::sin(a * kDegree))});
  p.front().type = firstType;
  p.back().type = lastType;
  return p;
}

// A closed circle: the closing point repeats the first exactly.
std::vector<TGF_Point> closedCircle(double r, double cx, double cy) {
  std::vector<TGF_Point> p = circlePoints(r, cx, cy, 350, 10, TGF_POINT_START, TGF_POINT_CURVE);
  p.push_back(p.front());
  p.back().type = TGF_POINT_CURVE;
  return p;
}

// Degrees between a tangent and the circle's counter-clockwise tangent at
// angle a.
double tangentError(double tx, double ty, double a) {
  return std::fabs(std::atan2(tx * std::cos(a) + ty * std::sin(a), -tx * std::sin(a) + ty * std::cos(a))) / kDegree;
}

// Largest distance of a segment from the circle, over nine points.
double offCircle(const TGF_LCx_Segment* s, double r, double cx, double cy) {
  double worst = 0;
  for (int k = 0; k <= 8; ++k) {
    double x, y;
    TGF_LCx_Point(s, k / 8.0, &x, &y);
    worst = std::fmax(worst, std::fabs(std::hypot(x - cx, y - cy) - r));
  }
  return worst;
}

TGF_Contour header(bool closed) {
  TGF_Contour c{};
  c.Color_Index = 77;
  c.Closed = closed;
  c.kind = TGF_KIND_POINT_LIST;
  return c;
}

std::vector<TGF_Line_Arc> itemsOf(const TGF_Line_Arc* first) {
  std::vector<TGF_Line_Arc> out;
  for (; first; first = first->next) out.push_back(*first);
  return out;
}

}  // namespace

TEST(RunTangents, EndConditionsFollowThePointTypes) {
  // Three collinear points, free ends: the chord direction everywhere.
  const std::vector<TGF_Point> line{{TGF_POINT_START, 0, 0}, {TGF_POINT_CURVE, 1, 1}, {TGF_POINT_CORNER, 2, 2}};
  const Tangents free = runTangents(line, 1, 3);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(free.x[i], M_SQRT1_2, 1e-12);
    EXPECT_NEAR(free.y[i], M_SQRT1_2, 1e-12);
  }
  // A run starting at a tangent point takes the straight interval before it.
  const std::vector<TGF_Point> hook{{TGF_POINT_START, 0, 0},
                                    {TGF_POINT_TANGENT, 10, 0},
                                    {TGF_POINT_CURVE, 15, 2},
                                    {TGF_POINT_CURVE, 18, 6},
                                    {TGF_POINT_TANGENT, 19, 11},
                                    {TGF_POINT_CORNER, 19, 20}};
  const Tangents given = runTangents(hook, 2, 5);
  EXPECT_EQ(given.x[2], 1);
  EXPECT_EQ(given.y[2], 0);
  EXPECT_EQ(given.x[5], 0);
  EXPECT_EQ(given.y[5], 1);
  EXPECT_EQ(given.x[1], 0);  // outside the run
  EXPECT_EQ(given.x[6], 0);
  // Open contour: a tangent point at either end of the list stays free.
  const Tangents atEnds = runTangents({hook.begin() + 1, hook.end() - 1}, 1, 4);
  EXPECT_NE(atEnds.y[1], 0);
  EXPECT_NE(atEnds.x[4], 0);
  // A two-point run leaves the arrays as they were.
  Tangents untouched(hook.size(), 7);
  TGF_Run_Tangents(hook.data(), 2, 3, int32_t(hook.size()), untouched.x.data(), untouched.y.data());
  TGF_Run_Tangents(hook.data(), 0, 3, int32_t(hook.size()), untouched.x.data(), untouched.y.data());
  TGF_Run_Tangents(hook.data(), 4, 7, int32_t(hook.size()), untouched.x.data(), untouched.y.data());
  for (double v : untouched.x) EXPECT_EQ(v, 7);
  // Coincident points count with weight 1 and right-hand side (3, 0).
  const std::vector<TGF_Point> repeated{
      {TGF_POINT_START, 0, 0}, {TGF_POINT_CURVE, 5, 5}, {TGF_POINT_CURVE, 5, 5}, {TGF_POINT_CORNER, 10, 0}};
  const Tangents finite = runTangents(repeated, 1, 4);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_TRUE(std::isfinite(finite.x[i]) && std::isfinite(finite.y[i])) << i;
    EXPECT_NEAR(std::hypot(finite.x[i], finite.y[i]), 1, 1e-12) << i;
  }
}

TEST(RunTangents, ClosedContoursArePeriodicOrJoinTheirFirstPoint) {
  for (double r : {1.0, 10.0, 100.0, 1000.0, 10000.0}) {
    const std::vector<TGF_Point> p = closedCircle(r, r * 0.3, -r * 0.7);
    const int n = int(p.size());
    const Tangents t = runTangents(p, 1, n);
    for (int i = 1; i < n; ++i) EXPECT_LT(tangentError(t.x[i], t.y[i], (i - 1) * 10 * kDegree), 0.5) << r << " " << i;
    EXPECT_EQ(t.x[n], t.x[1]);
    EXPECT_EQ(t.y[n], t.y[1]);
  }
  // A closed contour whose last point is a corner: both ends free, nothing
  // copied to the closing point.
  std::vector<TGF_Point> p = closedCircle(10, 0, 0);
  p.back().type = TGF_POINT_CORNER;
  const Tangents t = runTangents(p, 1, int(p.size()));
  EXPECT_GT(tangentError(t.x[1], t.y[1], 0), 1);
  // A run ending at the closing curve point takes point 1's tangent there.
  std::vector<TGF_Point> q = closedCircle(10, 0, 0);
  q[20].type = TGF_POINT_CORNER;
  const int n = int(q.size());
  Tangents u(q.size());
  TGF_Run_Tangents(q.data(), 1, 21, n, u.x.data(), u.y.data());
  TGF_Run_Tangents(q.data(), 21, n, n, u.x.data(), u.y.data());
  EXPECT_EQ(u.x[n], u.x[1]);
  EXPECT_EQ(u.y[n], u.y[1]);
}

// Irregular runs against the same equations solved densely by numpy: a
// whole closed contour (periodic), a run between tangent points on it, and
// an open run with one free end.
TEST(RunTangents, IrregularRunsMatchADenseSolve) {
  const char* script = R"(
import sys
import numpy as np
def chord(P, i, j):
    d = P[j] - P[i]; h2 = d @ d
    return (1.0, np.array([3.0, 0.0])) if h2 <= 1e-12 else (1 / np.sqrt(h2), 3 * d / h2)
def unit(v):
    n = np.linalg.norm(v); return v / n if n > 0 else v
P = np.array([[float(v) for v in l.split()] for l in sys.stdin.read().strip().split('\n')])
n = len(P)
# periodic over points 0 .. n-2 (point n-1 repeats point 0)
m = n - 1; A = np.zeros((m, m)); R = np.zeros((m, 2))
for k in range(m):
    wb, rb = chord(P, (k - 1) % m, (k - 1) % m + 1)
    wa, ra = chord(P, k, k + 1)
    A[k, (k - 1) % m] += wb; A[k, k] += 2 * (wb + wa); A[k, (k + 1) % m] += wa; R[k] = rb + ra
T = np.linalg.solve(A, R)
print(' '.join('%r %r' % tuple(unit(t)) for t in T))
# run 2 .. 6 (0-based) with the start given by the chord 1 -> 2 and the end by 6 -> 7
def open_run(s, e, start, end):
    k = e - s + 1; A = np.zeros((k, k)); R = np.zeros((k, 2))
    for r in range(k):
        i = s + r
        if r == 0:
            if start is not None: A[0, 0] = 1; R[0] = start
            else:
                w, q = chord(P, i, i + 1); A[0, 0] = 2 * w; A[0, 1] = w; R[0] = q
        elif r == k - 1:
            if end is not None: A[r, r] = 1; R[r] = end
            else:
                w, q = chord(P, i - 1, i); A[r, r - 1] = w; A[r, r] = 2 * w; R[r] = q
        else:
            wb, rb = chord(P, i - 1, i); wa, ra = chord(P, i, i + 1)
            A[r, r - 1] = wb; A[r, r] = 2 * (wb + wa); A[r, r + 1] = wa; R[r] = rb + ra
    return np.linalg.solve(A, R)
T = open_run(2, 6, unit(P[2] - P[1]), unit(P[7] - P[6]))
print(' '.join('%r %r' % tuple(unit(t)) for t in T))
T = open_run(2, 6, unit(P[2] - P[1]), None)
print(' '.join('%r %r' % tuple(unit(t)) for t in T))
)";
  std::vector<TGF_Point> p;
  const double angles[] = {0, 17, 40, 71, 95, 130, 168, 200, 251, 290, 333};
  for (double a : angles)
    p.push_back({TGF_POINT_CURVE, float(30 * std::cos(a * kDegree) + 3), float(12 * std::sin(a * kDegree) - 5)});
  p.push_back(p.front());
  p.front().type = TGF_POINT_START;
  const int n = int(p.size());
  quilltest::TempDir dir;
  // The oracle reads the very floats the tangents are computed from.
  std::ostringstream exact;
  exact.precision(17);
  for (const TGF_Point& q : p) exact << double(q.x) << ' ' << double(q.y) << '\n';
  const std::string text = exact.str();
  ASSERT_TRUE(quilltest::writeFile(dir.file("points.txt"), std::vector<uint8_t>(text.begin(), text.end())));
  int rc = -1;
  std::istringstream oracle(quilltest::runPython(std::string("import sys\nsys.stdin = open(sys.argv[1])\n") + script,
                                                 {dir.file("points.txt")}, &rc));
  ASSERT_EQ(rc, 0);
  const Tangents periodic = runTangents(p, 1, n);
  for (int i = 1; i < n; ++i) {
    double x, y;
    oracle >> x >> y;
    EXPECT_NEAR(periodic.x[i], x, 1e-9) << i;
    EXPECT_NEAR(periodic.y[i], y, 1e-9) << i;
  }
  // Points 3 and 7 as tangent points: both ends given on the closed contour.
  std::vector<TGF_Point> q = p;
  q[2].type = q[6].type = TGF_POINT_TANGENT;
  const Tangents both = runTangents(q, 3, 7);
  for (int i = 3; i <= 7; ++i) {
    double x, y;
    oracle >> x >> y;
    EXPECT_NEAR(both.x[i], x, 1e-9) << i;
    EXPECT_NEAR(both.y[i], y, 1e-9) << i;
  }
  // Open (the closing point dropped): start given, free end.
  std::vector<TGF_Point> open(q.begin(), q.end() - 1);
  open[6].type = TGF_POINT_CURVE;
  const Tangents startOnly = runTangents(open, 3, 7);
  for (int i = 3; i <= 7; ++i) {
    double x, y;
    oracle >> x >> y;
    EXPECT_NEAR(startOnly.x[i], x, 1e-9) << i;
    EXPECT_NEAR(startOnly.y[i], y, 1e-9) << i;
  }
}

TEST(RunTangents, OpenArcsGetInnerTangentsOfTheCircle) {
  for (double r : {1.0, 10.0, 100.0, 1000.0, 10000.0}) {
    for (int span : {60, 120, 180, 270}) {
      const std::vector<TGF_Point> p = circlePoints(r, -r, 2 * r, span, 10, TGF_POINT_START, TGF_POINT_CORNER);
      const int n = int(p.size());
      const Tangents t = runTangents(p, 1, n);
      // Free ends leave about 2.9 degrees at the end points and 0.8 one
      // point in; from there on the spline follows the circle.
      for (int i = 3; i <= n - 2; ++i)
        EXPECT_LT(tangentError(t.x[i], t.y[i], (i - 1) * 10 * kDegree), 0.5) << r << " " << span << " " << i;
    }
  }
}

TEST(LineArcApproximation, BiarcsOnCirclesKeepTheirRadius) {
  for (double r : {1.0, 10.0, 100.0, 1000.0, 10000.0}) {
    const double cx = r * 0.3, cy = -r * 0.7;
    const std::vector<TGF_Point> p = closedCircle(r, cx, cy);
    const TGF_Contour source = header(true);
    int32_t n = 0;
    TGF_LCx_Segment* ring = TGF_Approx_LCx_All(&source, p.data(), int32_t(p.size()), &n, nullptr);
    const auto segments = segmentsOf(ring);
    ASSERT_EQ(n, 72);
    ASSERT_EQ(segments.size(), 72u);
    EXPECT_EQ(ring->prev, segments.back());
    for (size_t k = 0; k < segments.size(); ++k) {
      const TGF_LCx_Segment* s = segments[k];
      ASSERT_EQ(s->L_C, CIRCLE) << r << " " << k;
      EXPECT_NEAR(s->radius, r, r * 1e-3) << k;
      EXPECT_LT(offCircle(s, r, cx, cy), r * 1e-3) << k;
      EXPECT_EQ(s->color_index, 77);
      // Equal angles at both ends: both arcs of a pair have one radius
      // (L / (2 c1), the circle's) and meet at the middle of the arc.
      if (k % 2 == 0) {
        const double mid = (double(k / 2) * 10 + 5) * kDegree;
        EXPECT_NEAR(s->end_x, cx + r * std::cos(mid), r * 1e-5);
        EXPECT_NEAR(s->end_y, cy + r * std::sin(mid), r * 1e-5);
        EXPECT_NEAR(s->radius, s->next->radius, r * 1e-4);
      }
    }
    TGF_Free_LCx_Ring(&ring, nullptr);
    // The item form makes the same arcs in floats.
    int32_t items = 0;
    TGF_Line_Arc* list = TGF_Approx_Line_Arc_All(nullptr, p.data(), int32_t(p.size()), &items);
    const auto all = itemsOf(list);
    ASSERT_EQ(items, 73);
    ASSERT_EQ(all.size(), 73u);
    EXPECT_EQ(all[0].arc, 0);
    for (size_t k = 1; k < all.size(); ++k) {
      EXPECT_EQ(all[k].arc, 1);
      EXPECT_NEAR(all[k].radius, r, r * 1e-3);
    }
    TGF_Free_Line_Arc_List(&list, nullptr);
    EXPECT_FALSE(TGF_Approx_Tangents_Held());
  }
  // Open arcs: the arcs stay within 1e-3 of the radius of the circle apart
  // from the end intervals, where the free end tangents are a few degrees off.
  for (double r : {1.0, 100.0, 10000.0}) {
    const std::vector<TGF_Point> p = circlePoints(r, 0, 0, 180, 10, TGF_POINT_START, TGF_POINT_CORNER);
    const TGF_Contour source = header(false);
    int32_t n = 0;
    TGF_LCx_Segment* chain = TGF_Approx_LCx_All(&source, p.data(), int32_t(p.size()), &n, nullptr);
    const auto segments = segmentsOf(chain);
    ASSERT_EQ(segments.size(), 36u);
    EXPECT_EQ(chain->prev, nullptr);
    EXPECT_EQ(segments.back()->next, nullptr);
    for (size_t k = 2; k + 2 < segments.size(); ++k) EXPECT_LT(offCircle(segments[k], r, 0, 0), r * 1e-3) << k;
    TGF_Free_LCx_Ring(&chain, nullptr);
  }
}

TEST(LineArcApproximation, StraightnessAndRadiusLimits) {
  struct Case {
    const char* name;
    float chord, bulge;
    bool arcs;
  };
  // Three curve-run points (0, 0), (chord, bulge), (2 chord, 0): the middle
  // tangent is level and the free end tangents lean half as much the other
  // way, so the first interval's sines are bulge / (2 chord) and
  // bulge / chord.
  for (const Case& c : {Case{"sine below 0.0015", 50, 0.14f, false}, Case{"sine above 0.0015", 50, 0.16f, true},
                        Case{"cosine below 0.1", 1, 10, false}, Case{"cosine above 0.1", 1, 9, true},
                        Case{"radius above 500000", 2000, 6.4f, false}, Case{"radius below 500000", 1000, 3.2f, true},
                        Case{"radius below 0.00001", 1e-5f, 1e-5f, false}}) {
    const std::vector<TGF_Point> p{
        {TGF_POINT_START, 0, 0}, {TGF_POINT_CURVE, c.chord, c.bulge}, {TGF_POINT_CORNER, 2 * c.chord, 0}};
    int32_t n = 0;
    TGF_Line_Arc* list = TGF_Approx_Line_Arc_All(nullptr, p.data(), 3, &n);
    const auto items = itemsOf(list);
    int arcs = 0;
    for (const TGF_Line_Arc& item : items) {
      arcs += item.arc;
      if (item.arc) {
        EXPECT_TRUE(std::fabs(item.radius) >= 1e-5f && std::fabs(item.radius) <= 500000) << c.name;
      }
    }
    EXPECT_EQ(arcs > 0, c.arcs) << c.name;
    EXPECT_EQ(n, c.arcs ? 5 : 3) << c.name;
    // Turning right: negative radii.
    if (c.arcs) {
      EXPECT_LT(items[1].radius, 0) << c.name;
    }
    TGF_Free_Line_Arc_List(&list, nullptr);
  }
}

TEST(LineArcApproximation, CornerListsGiveLinesFromPointToPoint) {
  const std::vector<TGF_Point> p{{TGF_POINT_START, 0, 0},
                                 {TGF_POINT_CORNER, 10, 0},
                                 {TGF_POINT_CORNER, 10, 10},
                                 {TGF_POINT_TANGENT, 0, 10},
                                 {TGF_POINT_CORNER, 0, 0}};
  int32_t n = 0;
  TGF_Line_Arc* list = TGF_Approx_Line_Arc_All(nullptr, p.data(), 5, &n);
  const auto items = itemsOf(list);
  ASSERT_EQ(n, 5);
  ASSERT_EQ(items.size(), 5u);
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(items[k].arc, 0);
    EXPECT_EQ(items[k].x, p[k].x);
    EXPECT_EQ(items[k].y, p[k].y);
  }
  TGF_Free_Line_Arc_List(&list, nullptr);
  // Two corner points: the start item and one line.
  list = TGF_Approx_Line_Arc(nullptr, p.data(), 5, 2, 3, &n);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(list->next->y, 10);
  TGF_Free_Line_Arc_List(&list, nullptr);
  // The ring form: closed contours link back, open ones end in null.
  for (bool closed : {true, false}) {
    const TGF_Contour source = header(closed);
    TGF_LCx_Segment* ring = TGF_Approx_LCx_All(&source, p.data(), 5, &n, nullptr);
    ASSERT_EQ(n, 4);
    const auto segments = segmentsOf(ring);
    ASSERT_EQ(segments.size(), 4u);
    for (TGF_LCx_Segment* s : segments) {
      EXPECT_EQ(s->L_C, LINE);
      EXPECT_EQ(s->Te, 1);
      EXPECT_EQ(s->u, s->end_x - s->start_x);
    }
    EXPECT_EQ(segments.back()->next, closed ? ring : nullptr);
    EXPECT_EQ(ring->prev, closed ? segments.back() : nullptr);
    TGF_Free_LCx_Ring(&ring, nullptr);
  }
  // Refused ranges give nothing.
  const TGF_Contour source = header(false);
  n = 9;
  EXPECT_EQ(TGF_Approx_LCx(&source, p.data(), 5, 0, 3, &n, nullptr), nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(TGF_Approx_LCx(&source, p.data(), 5, 2, 6, &n, nullptr), nullptr);
  EXPECT_EQ(TGF_Approx_LCx(&source, nullptr, 5, 1, 5, &n, nullptr), nullptr);
  EXPECT_EQ(TGF_Approx_Line_Arc(nullptr, p.data(), 5, 3, 2, &n), nullptr);
  EXPECT_EQ(TGF_Approx_Line_Arc(nullptr, p.data(), 5, 1, 6, &n), nullptr);
  EXPECT_EQ(TGF_Approx_Line_Arc_Range(nullptr, p.data(), 5, 6, 6, &n), nullptr);
  EXPECT_EQ(n, 0);
}

TEST(LineArcApproximation, PartsOfAListMatchTheWhole) {
  // A drop: a straight stem, a bowl of curve points, and back.
  std::vector<TGF_Point> p{{TGF_POINT_START, 0, 0}, {TGF_POINT_TANGENT, 0, 50}};
  for (int a = 10; a < 180; a += 20)
    p.push_back({TGF_POINT_CURVE, float(30 - 30 * std::cos(a * kDegree)), float(50 + 40 * std::sin(a * kDegree))});
  p.push_back({TGF_POINT_TANGENT, 60, 50});
  p.push_back({TGF_POINT_CORNER, 60, 0});
  p.push_back({TGF_POINT_CORNER, 0, 0});
  const int32_t count = int32_t(p.size());
  int32_t n = 0;
  TGF_Line_Arc* whole = TGF_Approx_Line_Arc_All(nullptr, p.data(), count, &n);
  const auto all = itemsOf(whole);
  ASSERT_EQ(int32_t(all.size()), n);
  int arcs = 0;
  for (const auto& item : all) arcs += item.arc;
  EXPECT_EQ(arcs, 2 * (count - 4));
  // Pieces cut at every point join into the whole list.
  for (int32_t cut = 2; cut < count; ++cut) {
    int32_t n1 = 0, n2 = 0;
    TGF_Line_Arc* a = TGF_Approx_Line_Arc_Range(nullptr, p.data(), count, 1, cut, &n1);
    TGF_Line_Arc* b = TGF_Approx_Line_Arc_Range(nullptr, p.data(), count, cut, count, &n2);
    auto joined = itemsOf(a);
    const auto second = itemsOf(b);
    ASSERT_EQ(second.front().x, p[size_t(cut - 1)].x);
    joined.insert(joined.end(), second.begin() + 1, second.end());
    ASSERT_EQ(joined.size(), all.size()) << cut;
    EXPECT_EQ(n1 + n2 - 1, n);
    for (size_t k = 0; k < all.size(); ++k) {
      EXPECT_EQ(joined[k].arc, all[k].arc) << cut << " " << k;
      EXPECT_EQ(joined[k].x, all[k].x) << cut << " " << k;
      EXPECT_EQ(joined[k].y, all[k].y) << cut << " " << k;
      if (all[k].arc) {
        EXPECT_EQ(joined[k].radius, all[k].radius);
      }
    }
    TGF_Free_Line_Arc_List(&a, nullptr);
    TGF_Free_Line_Arc_List(&b, nullptr);
  }
  TGF_Free_Line_Arc_List(&whole, nullptr);
}

TEST(LineArcApproximation, WalkersKeepTheTreeShape) {
  const int64_t before = VM_Bytes_In_Use();
  Signet* s = nullptr;
  TGF_Create_Signet(&s, PS_String("Glyph"));
  s->LSB = 3;
  auto pointContour = [&](double r, double cx) {
    TGF_Contour* c = nullptr;
    TGF_Create_Contour(&c, TGF_KIND_POINT_LIST, nullptr);
    const auto p = closedCircle(r, cx, 0);
    TGF_Alloc_Points(s, c, int32_t(p.size()));
    std::copy(p.begin(), p.end(), TGF_Points(c));
    c->Closed = 1;
    TGF_Contour_BBox(c);
    return c;
  };
  // Outer circle with a hole, a line/arc contour (not converted) holding an
  // island, and a second outer circle.
  TGF_Contour* outer = pointContour(100, 0);
  TGF_Contour* hole = pointContour(50, 0);
  TGF_Contour* other = nullptr;
  TGF_Create_Contour(&other, TGF_KIND_LINE_ARC, nullptr);
  TGF_Contour* island = pointContour(5, 0);
  TGF_Contour* second = pointContour(20, 300);
  s->root = outer;
  outer->next = second;
  outer->inner = hole;
  hole->inner = other;
  other->inner = island;

  Signet* rings = TGF_Point_Signet_To_LCx(s);
  ASSERT_NE(rings, nullptr);
  EXPECT_EQ(rings->name.Text(), std::string("Glyph"));
  EXPECT_EQ(rings->LSB, 3);
  ASSERT_NE(rings->root, nullptr);
  EXPECT_EQ(rings->root->kind, TGF_KIND_LCX);
  EXPECT_EQ(rings->root->N, 72);
  // Arcs between the sample points reach past them: the box is the ring's.
  EXPECT_EQ(rings->root->XMax, 100);
  ASSERT_NE(rings->root->next, nullptr);
  EXPECT_EQ(rings->root->next->XMin, 280);
  ASSERT_NE(rings->root->inner, nullptr);
  // The line/arc contour gives way to its island.
  ASSERT_NE(rings->root->inner->inner, nullptr);
  EXPECT_EQ(rings->root->inner->inner->XMax, 5);
  EXPECT_EQ(rings->root->inner->inner->inner, nullptr);

  Signet* lists = TGF_Point_Signet_To_Line_Arc(s);
  ASSERT_NE(lists, nullptr);
  EXPECT_EQ(lists->root->kind, TGF_KIND_LINE_ARC);
  EXPECT_EQ(lists->root->N, 73);
  EXPECT_NEAR(lists->EE.XMin, -100, 1e-3);
  EXPECT_NEAR(lists->EE.XMax, 320, 1e-3);
  EXPECT_NEAR(lists->EE.YMax, 100, 1e-3);

  TGF_Contour* justOuter = TGF_Point_Contour_Tree_To_LCx(outer, nullptr);
  ASSERT_NE(justOuter, nullptr);
  EXPECT_EQ(justOuter->next, nullptr);
  EXPECT_NE(justOuter->inner, nullptr);
  TGF_Free_Contour_List(&justOuter, nullptr);
  TGF_Contour* justHole = TGF_Point_Contour_Tree_To_Line_Arc(nullptr, hole);
  EXPECT_EQ(justHole->XMax, 50);
  TGF_Free_Contour_List(&justHole, nullptr);
  EXPECT_EQ(TGF_Point_Contour_To_LCx(other, nullptr), nullptr);
  EXPECT_EQ(TGF_Point_Signet_To_Line_Arc(nullptr), nullptr);
  EXPECT_EQ(TGF_Point_Contour_List_To_LCx(nullptr, nullptr), nullptr);

  TGF_Release_Signet(&rings);
  TGF_Release_Signet(&lists);
  TGF_Release_Signet(&s);
  EXPECT_EQ(VM_Bytes_In_Use(), before);
}

TEST(LineArcApproximation, ZoneTooSmallForTheScratchGivesNothing) {
  OutputCapture out;
  const std::vector<TGF_Point> p = closedCircle(10, 0, 0);
  VM_Zone zone = VM_Create_Zone(256);
  const TGF_Contour source = header(true);
  int32_t n = 5;
  EXPECT_EQ(TGF_Approx_LCx_All(&source, p.data(), int32_t(p.size()), &n, zone), nullptr);
  EXPECT_EQ(n, 0);
  VM_Destroy_Zone(&zone);
  // Room for the scratch but not for every segment: nothing is kept.
  zone = VM_Create_Zone(2 * 38 * 8 + 10 * int64_t(sizeof(TGF_LCx_Segment)));
  EXPECT_EQ(TGF_Approx_LCx_All(&source, p.data(), int32_t(p.size()), &n, zone), nullptr);
  EXPECT_EQ(n, 0);
  VM_Destroy_Zone(&zone);
  EXPECT_NE(out.text().find("LIB_Signal -> 0"), std::string::npos);
}

}  // namespace approx_test
