// One boolean pass from loaded groups to the written IK outline: result
// assembly, collinear point removal, nesting order and the pass driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "outline/boolean/boolpass.h"
#include "outline/boolean/booltrace.h"
#include "tests/outline/boolean/boolgroups.h"

namespace boolpass_test {

using boolgroups::Ik;

namespace {

Ik rect(float x0, float y0, float x1, float y1, bool reversed = false) {
  Ik ik;
  ik.rect(x0, y0, x1, y1, reversed);
  return ik;
}

struct Pass {
  int status = -1;
  Ik out;
  std::vector<float> extent = std::vector<float>(6, 0);
};

int loadGroup(int g, Ik& ik, const std::vector<float>& extent) {
  const size_t n = ik.l.size() + 1;
  std::vector<float> w1(n), w2(n), w3(n), a1(n), a2(n), a3(n);
  int status = -1;
  boolloadgroup_(g, ik.n(), extent, ik.l, ik.x, ik.y, w1, w2, w3, a1, a2, a3, status);
  return status;
}

// room: the size of the output arrays, when more than the capacity.
Pass run(Ik a, Ik b, int mode, int capacity = 10000, int room = 0) {
  BoolEngine& e = bool_engine();
  e.seg.mode = mode;
  e.nest.parity_modulus = 1;
  Pass p;
  const std::vector<float> ea{0, 0, -10, 500, 7, 8}, eb{0, 0, -20, 400, 9, 10};
  if (loadGroup(1, a, ea) != 0 || loadGroup(2, b, eb) != 0) return p;
  const size_t size = size_t(std::max(capacity, room)) + 1;
  p.out.l.resize(size), p.out.x.resize(size), p.out.y.resize(size);
  int n = 0;
  boolpass_(capacity, n, p.extent, p.out.l, p.out.x, p.out.y, p.status);
  p.out.l.resize(size_t(n)), p.out.x.resize(size_t(n)), p.out.y.resize(size_t(n));
  return p;
}

// Contours of an outline: [first, last] 0-based.
std::vector<std::pair<int, int>> contours(const Ik& ik) {
  std::vector<std::pair<int, int>> c;
  for (int i = 0; i < ik.n(); ++i) {
    if (ik.l[size_t(i)] == 12) c.push_back({i, i});
    if (!c.empty()) c.back().second = i;
  }
  return c;
}
double area(const Ik& ik, std::pair<int, int> c) {
  double s = 0;
  for (int i = c.first; i < c.second; ++i)
    s += double(ik.x[size_t(i)]) * ik.y[size_t(i + 1)] - double(ik.x[size_t(i + 1)]) * ik.y[size_t(i)];
  return s / 2;
}
std::string dump(const Ik& ik) {
  std::string s;
  for (int i = 0; i < ik.n(); ++i)
    s += std::to_string(ik.l[size_t(i)]) + " " + std::to_string(int(ik.x[size_t(i)])) + " " +
         std::to_string(int(ik.y[size_t(i)])) + "\n";
  return s;
}

TEST(BoolPass, UntouchedContoursComeBackRounded) {
  Ik a;
  a.polygon({{0.4f, 0.6f}, {100.5f, 0}, {100, 100}, {0, 100}});
  const Pass p = run(a, rect(300, 0, 400, 100), 3);
  ASSERT_EQ(p.status, 0);
  const auto c = contours(p.out);
  ASSERT_EQ(c.size(), 2u) << dump(p.out);
  // Clockwise outer contours: the first contour comes back reversed.
  EXPECT_EQ(p.out.l[0], 12);
  EXPECT_EQ(p.out.x[size_t(c[0].second)], p.out.x[0]);
  EXPECT_EQ(p.out.y[size_t(c[0].second)], p.out.y[0]);
  EXPECT_EQ(c[0].second - c[0].first, 4);
  std::vector<std::pair<float, float>> pts;
  for (int i = c[0].first; i < c[0].second; ++i) pts.push_back({p.out.x[size_t(i)], p.out.y[size_t(i)]});
  for (auto want : std::vector<std::pair<float, float>>{{0, 1}, {101, 0}, {100, 100}, {0, 100}})
    EXPECT_NE(std::find(pts.begin(), pts.end(), want), pts.end()) << want.first << " " << want.second << "\n"
                                                                  << dump(p.out);
  for (const auto& cc : c) EXPECT_LT(area(p.out, cc), 0);
  // The extent record of a union: the smaller left, the larger right.
  EXPECT_FLOAT_EQ(p.extent[2], -20);
  EXPECT_FLOAT_EQ(p.extent[3], 500);
  EXPECT_FLOAT_EQ(p.extent[4], 7);
  EXPECT_FLOAT_EQ(p.extent[5], 8);
}

// Halves round away from zero, and a negative value that rounds to zero
// comes back as -0.
TEST(BoolPass, NegativeCoordinatesComeBackRounded) {
  Ik a;
  a.polygon({{-0.4f, -0.6f}, {-100.5f, -0.3f}, {-100, -99.5f}, {-2.5f, -100}});
  const Pass p = run(a, rect(300, 0, 400, 100), 3);
  ASSERT_EQ(p.status, 0);
  const auto c = contours(p.out);
  ASSERT_EQ(c.size(), 2u) << dump(p.out);
  struct Want {
    float x, y;
    bool negativeZeroX, negativeZeroY;
  };
  for (const Want& want : std::vector<Want>{{0, -1, true, false}, {-101, 0, false, true}, {-100, -100, false, false},
                                            {-3, -100, false, false}}) {
    SCOPED_TRACE(std::to_string(want.x) + " " + std::to_string(want.y));
    int found = -1;
    for (int i = c[0].first; i < c[0].second; ++i)
      if (p.out.x[size_t(i)] == want.x && p.out.y[size_t(i)] == want.y) found = i;
    ASSERT_GE(found, 0) << dump(p.out);
    EXPECT_EQ(std::signbit(p.out.x[size_t(found)]), want.x < 0 || want.negativeZeroX);
    EXPECT_EQ(std::signbit(p.out.y[size_t(found)]), want.y < 0 || want.negativeZeroY);
  }
}

TEST(BoolPass, CrossingSquares) {
  const double want[4] = {2500, 7500, 7500, 17500};
  for (int op = 0; op < 4; ++op) {
    SCOPED_TRACE(op);
    const Pass p = run(rect(0, 0, 100, 100), rect(50, 50, 150, 150), op);
    ASSERT_EQ(p.status, 0);
    const auto c = contours(p.out);
    ASSERT_EQ(c.size(), 1u) << dump(p.out);
    EXPECT_NEAR(-area(p.out, c[0]), want[op], 1) << dump(p.out);
    // Junctions and corners are corners; each junction is written once.
    for (int i = c[0].first + 1; i <= c[0].second; ++i) EXPECT_EQ(p.out.l[size_t(i)], 13) << dump(p.out);
    int atJunction = 0;
    for (int i = c[0].first; i < c[0].second; ++i)
      atJunction += (p.out.x[size_t(i)] == 100 && p.out.y[size_t(i)] == 50) ||
                    (p.out.x[size_t(i)] == 50 && p.out.y[size_t(i)] == 100);
    EXPECT_EQ(atJunction, 2) << dump(p.out);
  }
}

// Slivers far from the origin, whose areas are small beside the products
// of their coordinates: each comes back clockwise, whichever way it ran.
TEST(BoolPass, FarSliversComeBackClockwise) {
  Ik a;
  for (int i = 0; i < 8; ++i) {
    const float x = 4000000.f + 1000.f * float(i), y = 4000000.f + 7.f * float(i);
    std::vector<std::pair<float, float>> pts{{x, y}, {x + 300 + float(i), y + 1}, {x, y + 2}};
    if (i % 2 == 1) std::reverse(pts.begin(), pts.end());
    a.polygon(pts);
  }
  const Pass p = run(a, rect(0, 0, 100, 100), 3);
  ASSERT_EQ(p.status, 0);
  const auto c = contours(p.out);
  ASSERT_EQ(c.size(), 9u) << dump(p.out);
  for (const auto& cc : c) EXPECT_LT(area(p.out, cc), 0) << dump(p.out);
}

TEST(BoolPass, HolesAreOrientedAgainstTheirOuterContours) {
  // A square subtracted from inside another leaves a hole running the
  // other way; so does a square of group 1 inside group 2 for "2 - 1".
  for (int op : {1, 2}) {
    SCOPED_TRACE(op);
    const Pass p = op == 1 ? run(rect(0, 0, 300, 300), rect(100, 100, 200, 200), 1)
                           : run(rect(100, 100, 200, 200), rect(0, 0, 300, 300), 2);
    ASSERT_EQ(p.status, 0);
    const auto c = contours(p.out);
    ASSERT_EQ(c.size(), 2u) << dump(p.out);
    EXPECT_LT(area(p.out, c[0]), 0);  // the outer contour first, clockwise
    EXPECT_NEAR(area(p.out, c[0]), -90000, 1);
    EXPECT_GT(area(p.out, c[1]), 0);
  }
}

// A contour that comes back to two points of its top edge (notches whose
// tips touch the edge), against a square lying on that edge: along the
// square the edge's three stretches each have a zone reaching the
// tolerance past the touching points, zones of one contour pair that
// overlap there (the trace ended with status 1).
TEST(BoolPass, ContourTouchingItselfOnAnEdgeOfTheOther) {
  Ik notched;
  notched.polygon({{0, 0}, {400, 0}, {400, 100}, {300, 100}, {330, 50}, {270, 50}, {300, 100}, {100, 100},
                   {130, 50}, {70, 50}, {100, 100}, {0, 100}});
  const double want[3] = {0, 37000, 30000};  // intersection, 1 - 2, 2 - 1
  for (int op = 0; op < 3; ++op) {
    SCOPED_TRACE(op);
    const Pass p = run(notched, rect(50, 100, 350, 200), op);
    ASSERT_EQ(p.status, 0);
    double total = 0;
    for (const auto& c : contours(p.out)) total += area(p.out, c);
    EXPECT_NEAR(std::fabs(total), want[op], 1) << dump(p.out);
  }
}

// Two squares touching at a corner against one contour through that corner
// around both: each square runs along a loop of the other contour for its
// whole length while the other contour goes on past the corner (the trace
// ended with status 1). Either group may hold the pinched contour.
TEST(BoolPass, SquaresTouchingAtACornerAgainstOnePinchedContour) {
  Ik squares = rect(0, 0, 100, 100);
  const Ik second = rect(100, 100, 200, 200);
  for (int i = 0; i < second.n(); ++i) squares.add(second.l[size_t(i)], second.x[size_t(i)], second.y[size_t(i)]);
  Ik pinched;
  pinched.polygon({{0, 0}, {100, 0}, {100, 100}, {200, 100}, {200, 200}, {100, 200}, {100, 100}, {0, 100}});
  const double want[4] = {20000, 0, 0, 20000};  // intersection, 1 - 2, 2 - 1, union
  for (bool swapped : {false, true})
    for (int op = 0; op < 4; ++op) {
      SCOPED_TRACE(std::to_string(op) + (swapped ? " swapped" : ""));
      const Pass p = swapped ? run(pinched, squares, op) : run(squares, pinched, op);
      ASSERT_EQ(p.status, 0);
      double total = 0;
      for (const auto& c : contours(p.out)) total += area(p.out, c);
      EXPECT_NEAR(std::fabs(total), want[op], 1) << dump(p.out);
    }
}

// A square against one contour that runs along its edges and makes a loop
// outward at each of its corners (a square of the same size), passing twice
// through every corner (a contour pinched at the four corners of a square,
// as the grown holes of a place-of-interest sign are, shrunk by half its
// strokes): along the square each edge has its own zone, reaching the
// tolerance past both corners, and the stretches where the zones overlap
// include ones at the square's start, which cannot be put in order within
// the square's places (the trace ended with status 1). The square starts at
// a corner and within an edge, the pinched contour at each of its points,
// and either group may hold it.
TEST(BoolPass, SquareAgainstAContourPinchedAtItsCorners) {
  const std::vector<std::pair<float, float>> round = {
      {0, 0},     {100, 0},   {100, 100}, {200, 100}, {200, 0},   {300, 0},   {300, 100}, {200, 100},
      {200, 200}, {300, 200}, {300, 300}, {200, 300}, {200, 200}, {100, 200}, {100, 300}, {0, 300},
      {0, 200},   {100, 200}, {100, 100}, {0, 100}};
  Ik fromCorner = rect(100, 100, 200, 200), withinEdge;
  withinEdge.polygon({{150, 100}, {200, 100}, {200, 200}, {100, 200}, {100, 100}});
  const double want[4] = {10000, 0, 40000, 50000};  // intersection, 1 - 2, 2 - 1, union
  for (const Ik* square : {&fromCorner, &withinEdge})
    for (size_t start = 0; start < round.size(); ++start) {
      std::vector<std::pair<float, float>> pts(round.begin() + std::ptrdiff_t(start), round.end());
      pts.insert(pts.end(), round.begin(), round.begin() + std::ptrdiff_t(start));
      Ik pinched;
      pinched.polygon(pts);
      for (bool swapped : {false, true})
        for (int op = 0; op < 4; ++op) {
          SCOPED_TRACE(std::to_string(op) + (square == &fromCorner ? ", square from a corner" : ", from an edge") +
                       ", pinched from " + std::to_string(start) + (swapped ? ", swapped" : ""));
          const int mode = swapped && (op == 1 || op == 2) ? 3 - op : op;
          const Pass p = swapped ? run(pinched, *square, mode) : run(*square, pinched, mode);
          ASSERT_EQ(p.status, 0);
          double total = 0;
          for (const auto& c : contours(p.out)) total += area(p.out, c);
          EXPECT_NEAR(std::fabs(total), want[op], 1) << dump(p.out);
        }
    }
}

TEST(BoolPass, EmptyResultsAndCapacity) {
  Pass p = run(rect(0, 0, 100, 100), rect(200, 0, 300, 100), 0);
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.out.n(), 0);
  EXPECT_FLOAT_EQ(p.extent[0], 0);
  // Group 2 empty: union keeps group 1, intersection nothing.
  p = run(rect(0, 0, 100, 100), Ik(), 3);
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(contours(p.out).size(), 1u);
  p = run(rect(0, 0, 100, 100), Ik(), 0);
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.out.n(), 0);
  // A result beyond the capacity.
  p = run(rect(0, 0, 100, 100), rect(50, 50, 150, 150), 3, 5);
  EXPECT_EQ(p.status, 1);
  // And in arrays with room for it.
  p = run(rect(0, 0, 100, 100), rect(50, 50, 150, 150), 3, 5, 100);
  EXPECT_EQ(p.status, 1);
  // Loading group 1 again starts the store afresh.
  Ik a = rect(0, 0, 10, 10), b = rect(0, 0, 20, 20);
  ASSERT_EQ(loadGroup(1, a, std::vector<float>(6, 0)), 0);
  ASSERT_EQ(loadGroup(1, b, std::vector<float>(6, 0)), 0);
  EXPECT_EQ(bool_engine().seg.contour_count, 1);
  EXPECT_EQ(bool_engine().seg.group_last(1), 1);
}

TEST(BoolPass, ArcStepsAlongTheCircle) {
  float ox, oy;
  arcstep_(100, 0, 100, 0, 0, 50, ox, oy);
  EXPECT_NEAR(std::hypot(ox, oy), 100, 1e-3);
  EXPECT_NEAR(std::hypot(ox - 100, oy), 50, 1e-3);
  EXPECT_GT(oy, 0);
  arcstep_(100, 0, -100, 0, 0, 50, ox, oy);
  EXPECT_LT(oy, 0);
}

TEST(BoolPass, CollinearPointsAreRemoved) {
  struct Row {
    const char* name;
    Ik in;
    std::vector<std::array<float, 3>> out;
  };
  std::vector<Row> rows(6);
  rows[0].name = "mid-side corners";
  rows[0].in.polygon({{0, 0}, {50, 0}, {100, 0}, {100, 50}, {100, 100}, {0, 100}});
  rows[0].out = {{12, 0, 0}, {13, 100, 0}, {13, 100, 100}, {13, 0, 100}, {13, 0, 0}};
  rows[1].name = "a start in the middle of a side";
  rows[1].in.polygon({{50, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}});
  rows[1].out = {{12, 100, 0}, {13, 100, 100}, {13, 0, 100}, {13, 0, 0}, {13, 100, 0}};
  rows[2].name = "a corner 0.3 off the line";
  rows[2].in.polygon({{0, 0}, {50, 0.3f}, {100, 0}, {100, 100}, {0, 100}});
  rows[2].out = {{12, 0, 0}, {13, 50, 0.3f}, {13, 100, 0}, {13, 100, 100}, {13, 0, 100}, {13, 0, 0}};
  rows[3].name = "a corner beside a smooth point";
  rows[3].in.add(12, 0, 0);
  rows[3].in.add(14, 50, 0);
  rows[3].in.add(13, 100, 0);
  rows[3].in.add(13, 100, 100);
  rows[3].in.add(13, 0, 0);
  rows[3].out = {{12, 0, 0}, {14, 50, 0}, {13, 100, 0}, {13, 100, 100}, {13, 0, 0}};
  // Starts in the middle of a side after points taken out of an earlier
  // contour: the new start and closing points land on the right points.
  rows[4].name = "starts on a side after a run of points on one line";
  rows[4].in.polygon({{0, 0}, {25, 0}, {50, 0}, {75, 0}, {100, 0}, {100, 100}, {0, 100}});
  rows[4].in.polygon({{250, 0}, {300, 0}, {300, 100}, {200, 100}, {200, 0}});
  rows[4].in.add(12, 650, 0);
  for (const auto& [l, px, py] : std::vector<std::array<float, 3>>{
           {15, 700, 0}, {13, 700, 100}, {13, 600, 100}, {13, 600, 0}, {13, 650, 0}})
    rows[4].in.add(int(l), px, py);
  rows[4].out = {{12, 0, 0},     {13, 100, 0},   {13, 100, 100}, {13, 0, 100},   {13, 0, 0},
                 {12, 300, 0},   {13, 300, 100}, {13, 200, 100}, {13, 200, 0},   {13, 300, 0},
                 {12, 600, 0},   {15, 700, 0},   {13, 700, 100}, {13, 600, 100}, {13, 600, 0}};
  // A contour longer than the label scan's runs of eight, its closing point
  // and the next contour's start found inside a run.
  rows[5].name = "a start in the middle of a side of a long contour";
  rows[5].in.polygon({{50, 0}, {100, 0}, {110, 10}, {120, 30}, {120, 60}, {115, 80}, {100, 100}, {0, 100},
                      {-10, 80}, {-20, 50}, {-10, 20}, {0, 0}});
  rows[5].in.polygon({{300, 0}, {400, 0}, {400, 100}, {300, 100}});
  rows[5].out = {{12, 100, 0},   {13, 110, 10},  {13, 120, 30},  {13, 120, 60}, {13, 115, 80},
                 {13, 100, 100}, {13, 0, 100},   {13, -10, 80},  {13, -20, 50}, {13, -10, 20},
                 {13, 0, 0},     {13, 100, 0},   {12, 300, 0},   {13, 400, 0},  {13, 400, 100},
                 {13, 300, 100}, {13, 300, 0}};
  for (Row& r : rows) {
    SCOPED_TRACE(r.name);
    int n = r.in.n();
    removecollinear_(n, r.in.l, r.in.x, r.in.y);
    ASSERT_EQ(n, int(r.out.size())) << dump(r.in);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(r.in.l[size_t(i)], int(r.out[size_t(i)][0])) << i;
      EXPECT_FLOAT_EQ(r.in.x[size_t(i)], r.out[size_t(i)][1]) << i;
      EXPECT_FLOAT_EQ(r.in.y[size_t(i)], r.out[size_t(i)][2]) << i;
    }
  }
}

TEST(BoolPass, ResultOrderAndWinding) {
  // Outer, hole and island of group 1, untouched by group 2: the island
  // (depth 2) first, then the outer contour and its hole.
  Ik g;
  g.rect(0, 0, 300, 300);
  g.rect(50, 50, 250, 250, true);
  g.rect(100, 100, 200, 200);
  const Pass p = run(g, rect(1000, 0, 1100, 100), 1);
  ASSERT_EQ(p.status, 0);
  BoolEngine& e = bool_engine();
  ASSERT_EQ(e.result.result_count, 3);
  EXPECT_EQ(e.result.result_end(e.result_order()(1)), 3);
  EXPECT_EQ(e.result.result_end(e.result_order()(2)), 1);
  EXPECT_EQ(e.result.result_end(e.result_order()(3)), 2);
  // Winding about a traced contour: crossing squares' union.
  run(rect(0, 0, 100, 100), rect(50, 50, 150, 150), 3);
  ASSERT_EQ(e.result.traced_count, 1);
  int r;
  resultwinding_(75, 75, 1, r);
  EXPECT_EQ(r, -1);
  resultwinding_(125, 25, 1, r);
  EXPECT_EQ(r, 1);
  EXPECT_FLOAT_EQ(e.result.result_xmin(1), 0);
  EXPECT_FLOAT_EQ(e.result.result_xmax(1), 150);
  float a;
  segmentangle_(10, 0, -10, 0, 10, 0, 0, kBoolArc, 0, 0, a);
  EXPECT_NEAR(a, M_PI, 1e-6);
}

TEST(BoolPass, RobustnessFixturesEndWithStatusZeroOrOne) {
  auto circle = [](float cx, float cy, float r) {
    Ik ik;
    ik.circle(cx, cy, r, 16);
    return ik;
  };
  Ik repeated;
  repeated.polygon({{0, 0}, {0, 0}, {100, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 100}});
  struct Row {
    const char* name;
    Ik a, b;
  };
  const std::vector<Row> rows = {
      {"repeated points", repeated, rect(50, 50, 150, 150)},
      {"a shared edge", rect(0, 0, 100, 100), rect(100, 0, 200, 100)},
      {"a shared corner", rect(0, 0, 100, 100), rect(100, 100, 200, 200)},
      {"circles touching outside", circle(0, 0, 100), circle(200, 0, 100)},
      {"circles touching inside", circle(0, 0, 100), circle(50, 0, 50)},
      {"equal contours", rect(0, 0, 100, 100), rect(0, 0, 100, 100)},
      {"equal circles", circle(0, 0, 100), circle(0, 0, 100)},
      {"a circle in a square, touching", rect(-100, -100, 100, 100), circle(0, 0, 100)},
  };
  for (const Row& r : rows)
    for (int op = 0; op < 4; ++op) {
      SCOPED_TRACE(std::string(r.name) + " " + std::to_string(op));
      const Pass p = run(r.a, r.b, op);
      EXPECT_TRUE(p.status == 0 || p.status == 1);
      for (int i = 0; i < p.out.n(); ++i)
        ASSERT_TRUE(std::isfinite(p.out.x[size_t(i)]) && std::isfinite(p.out.y[size_t(i)])) << dump(p.out);
    }
}

}  // namespace

}  // namespace boolpass_test
