// The hidden-lines entries: components of an outline's contours and their
// combination, on hand-made IK outlines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "outline/boolean/hiddenlines.h"
#include "outline/contourdir.h"
#include "tests/outline/boolean/boolgroups.h"
#include "tests/outline/boolean/randomsets.h"

namespace hiddenlines_test {

using boolgroups::Ik;

namespace {

struct HlRun {
  int status = -1;
  Ik out;
};

HlRun hidden(Ik in, int mode) {
  HlRun r;
  const size_t room = 10001;
  in.l.resize(std::max(in.l.size(), room)), in.x.resize(std::max(in.x.size(), room)),
      in.y.resize(std::max(in.y.size(), room));
  const int n = int(std::count_if(in.l.begin(), in.l.end(), [](int16_t v) { return v != 0; }));
  std::vector<float> aux1(30000), aux2(30000), aux3(30000), record(17, 0);
  record[7] = float(n);
  IkArray<float> rec(record);
  hiddenlinesik_(1, 0, mode, in.l, in.x, in.y, aux1, aux2, aux3, rec, r.status);
  const int m = int(record[7]);
  r.out.l.assign(in.l.begin(), in.l.begin() + m);
  r.out.x.assign(in.x.begin(), in.x.begin() + m);
  r.out.y.assign(in.y.begin(), in.y.begin() + m);
  return r;
}

int contourCount(const Ik& ik) { return int(std::count(ik.l.begin(), ik.l.end(), int16_t(12))); }

// The signed area of an outline of corners (counter-clockwise positive).
double signedArea(const Ik& ik) {
  double twice = 0;
  for (int i = 0; i + 1 < ik.n(); ++i)
    if (ik.l[size_t(i + 1)] != 12)
      twice += double(ik.x[size_t(i)]) * ik.y[size_t(i + 1)] - double(ik.x[size_t(i + 1)]) * ik.y[size_t(i)];
  return twice / 2;
}

TEST(HiddenLines, ContoursApartComeBackUnchanged) {
  Ik one;
  one.rect(0, 0, 100, 100);
  Ik apart = one;
  apart.rect(300, 0, 400, 100);
  apart.circle(700, 50, 50, 12);
  for (const Ik& in : {one, apart})
    for (int mode = 0; mode < 4; ++mode) {
      const HlRun r = hidden(in, mode);
      ASSERT_EQ(r.status, 0);
      ASSERT_EQ(r.out.n(), in.n());
      for (int i = 0; i < in.n(); ++i) {
        EXPECT_EQ(r.out.l[size_t(i)], in.l[size_t(i)]) << i;
        EXPECT_NEAR(r.out.x[size_t(i)], in.x[size_t(i)], 1e-3) << i;
        EXPECT_NEAR(r.out.y[size_t(i)], in.y[size_t(i)], 1e-3) << i;
      }
    }
  EXPECT_EQ(bool_engine().saved.component_count, 1);
}

TEST(HiddenLines, OverlappingDisksUnite) {
  Ik disks;
  disks.circle(0, 0, 1000, 12);
  disks.circle(1200, 0, 1000, 12);
  const HlRun r = hidden(disks, 3);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(bool_engine().saved.component_count, 2);
  EXPECT_EQ(contourCount(r.out), 1);
  // Its points stay near the two circles' outer sides.
  for (int i = 0; i < r.out.n(); ++i) {
    const double d = std::min(std::hypot(r.out.x[size_t(i)], r.out.y[size_t(i)]),
                              std::hypot(r.out.x[size_t(i)] - 1200, r.out.y[size_t(i)]));
    EXPECT_NEAR(d, 1000, 30) << i;
  }
}

TEST(HiddenLines, AHoleStaysWithItsOuterContour) {
  Ik o;
  o.circle(0, 0, 1000, 12);   // outer contour of an "o"
  o.circle(0, 0, 600, 12);    // its hole
  o.circle(900, 0, 400, 12);  // a disk across the ring
  const HlRun r = hidden(o, 3);
  ASSERT_EQ(r.status, 0);
  const HlSaved& sv = bool_engine().saved;
  ASSERT_EQ(sv.component_count, 2);
  EXPECT_EQ(sv.component_end(1), 2);
  EXPECT_EQ(sv.component_list(1), 1);
  EXPECT_EQ(sv.component_list(2), 2);
  EXPECT_EQ(sv.component_list(3), 3);
}

// An outline listing a counter before its outer contour is put in order
// before its components are made. The segments, boxes and areas the
// ordering leaves are those a walk of the ordered outline makes: moved
// with their contours, or made again where a contour closes on a tangent
// point.
TEST(HiddenLines, OrderedContoursKeepTheSegmentsOfAWalk) {
  for (const bool tangentClose : {false, true}) {
    Ik o;
    for (int i = 0; i <= 12; ++i) {  // the counter, clockwise
      const double a = 2 * M_PI * (i % 12) / 12;
      o.add(i == 0 ? 12 : 14, float(300 * std::cos(a)), float(-300 * std::sin(a)));
    }
    if (tangentClose) o.l.back() = 15;
    o.circle(0, 0, 1000, 12);
    o.rect(2000, 0, 2100, 100);
    BoolEngine& e = bool_engine();
    e.hl.point_count = o.n();
    for (int i = 1; i <= o.n(); ++i)
      e.hl.label(i) = o.l[size_t(i - 1)], e.hl.x(i) = o.x[size_t(i - 1)], e.hl.y(i) = o.y[size_t(i - 1)];
    for (int k = 1; k <= 6; ++k) e.hl.extent_record(k) = 0;
    int status = -1;
    hlsaveinput_(status);
    ASSERT_EQ(status, 0);
    hlcomponents_(status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(e.hl.x(1), 1000.f) << "the outer contour goes first";
    const auto keptStore = std::make_unique<BoolSegmentStore>(e.seg);  // too large for the stack
    const BoolSegmentStore& kept = *keptStore;
    std::vector<float> areas;
    for (int c = 1; c <= kept.contour_count; ++c) areas.push_back(e.nest.contour_area(c));
    BoolSegmentStore& st = e.seg;
    int segments = 0, contours = 0;
    componentsegments_(e.hl.point_count, e.hl.label.view(), e.hl.x.view(), e.hl.y.view(), e.hl.work1.view(),
                       e.hl.work2.view(), e.hl.work3.view(), 1, segments, contours, status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(segments, kept.segment_count);
    ASSERT_EQ(contours, kept.contour_count);
    st.segment_count = segments, st.contour_count = contours;
    boolboxes_();
    contourareas_();
    for (int c = 1; c <= contours; ++c) {
      EXPECT_EQ(st.contour_end(c), kept.contour_end(c)) << c;
      EXPECT_EQ(st.box_xmin(c), kept.box_xmin(c)) << c;
      EXPECT_EQ(st.box_ymax(c), kept.box_ymax(c)) << c;
      EXPECT_EQ(e.nest.contour_area(c), areas[size_t(c - 1)]) << c;
    }
    for (int k = 1; k <= segments; ++k) {
      EXPECT_EQ(st.x(k), kept.x(k)) << k;
      EXPECT_EQ(st.y(k), kept.y(k)) << k;
      EXPECT_EQ(st.radius(k), kept.radius(k)) << k;
      EXPECT_EQ(st.centre_x(k), kept.centre_x(k)) << k;
      EXPECT_EQ(st.kind(k), kept.kind(k)) << k;
      EXPECT_EQ(st.label(k), kept.label(k)) << k;
      EXPECT_EQ(st.segment_box[size_t(k - 1)].xmax, kept.segment_box[size_t(k - 1)].xmax) << k;
      EXPECT_EQ(st.segment_box[size_t(k - 1)].ymin, kept.segment_box[size_t(k - 1)].ymin) << k;
    }
  }
}

TEST(HiddenLines, DisjointShapesWithOverlappingBoxes) {
  // An "L" and a square reaching into its box, apart: two components, and
  // an empty intersection.
  Ik in;
  in.polygon({{0, 0}, {1000, 0}, {1000, 200}, {200, 200}, {200, 1000}, {0, 1000}});
  in.rect(500, 500, 1100, 900);
  const HlRun inter = hidden(in, 0);
  EXPECT_EQ(inter.status, 0);
  EXPECT_EQ(inter.out.n(), 0);
  EXPECT_EQ(bool_engine().saved.component_count, 2);
  const HlRun uni = hidden(in, 3);
  EXPECT_EQ(uni.status, 0);
  EXPECT_EQ(contourCount(uni.out), 2);
  // A square wholly inside the L's box but outside the L is known to be
  // apart: one component, the outline unchanged.
  Ik inside;
  inside.polygon({{0, 0}, {1000, 0}, {1000, 200}, {200, 200}, {200, 1000}, {0, 1000}});
  inside.rect(500, 500, 900, 900);
  const HlRun same = hidden(inside, 0);
  EXPECT_EQ(same.status, 0);
  EXPECT_EQ(bool_engine().saved.component_count, 1);
  EXPECT_EQ(same.out.n(), inside.n());
}

// A glyph united with a copy of itself shifted a little, or by its width so
// that the two touch along an edge: each counter must stay with its own
// outer contour (it lies inside both), whatever order the outline lists its
// contours in. Corners only, so the result's area is
// exact: the outer contours' union less the counters' overlaps plus the
// islands' union.
TEST(HiddenLines, ShapesUnitedWithAShiftedCopyKeepTheirCounters) {
  enum Part { kOuter, kLeft, kRight, kIsland };
  auto add = [](Ik& ik, Part p, float dx, float dy, bool flip) {
    switch (p) {
      case kOuter: ik.rect(0 + dx, 0 + dy, 600 + dx, 300 + dy, flip); break;
      case kLeft: ik.rect(100 + dx, 100 + dy, 250 + dx, 200 + dy, !flip); break;
      case kRight: ik.rect(350 + dx, 100 + dy, 500 + dx, 200 + dy, !flip); break;
      case kIsland: ik.rect(150 + dx, 130 + dy, 200 + dx, 170 + dy, flip); break;
    }
  };
  struct Row {
    const char* name;
    std::vector<Part> order;
    bool flip;
    float dx, dy;  // the copy's shift
    int contours;
    double area;
  };
  // Shifted by (20, 10): one outer contour, two counters, the islands'
  // union. Shifted by the width, the copy touches the shape along its
  // right edge: one outer contour, four counters, two islands.
  const double overlapping = (2 * 600.0 * 300 - 580.0 * 290) - 2 * 130.0 * 90 + (2 * 50.0 * 40 - 30.0 * 30);
  const double touching = 2 * 600.0 * 300 - 4 * 150.0 * 100 + 2 * 50.0 * 40;
  const std::vector<Row> rows = {
      {"outer contour first", {kOuter, kLeft, kIsland, kRight}, false, 20, 10, 4, overlapping},
      {"counters first, running the other way", {kLeft, kRight, kOuter, kIsland}, true, 20, 10, 4, overlapping},
      {"the island first", {kIsland, kOuter, kLeft, kRight}, false, 20, 10, 4, overlapping},
      {"counters on both sides of the outer contour", {kLeft, kOuter, kRight, kIsland}, true, 20, 10, 4, overlapping},
      {"the copy touching along an edge", {kOuter, kLeft, kIsland, kRight}, false, 600, 0, 7, touching},
      {"the copy touching along an edge, counters first", {kLeft, kRight, kOuter, kIsland}, true, 600, 0, 7, touching},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Ik in;
    for (Part p : row.order) add(in, p, 0, 0, row.flip);
    for (Part p : row.order) add(in, p, row.dx, row.dy, row.flip);
    const HlRun r = hidden(in, 3);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(contourCount(r.out), row.contours);
    const double area = signedArea(r.out);
    EXPECT_NEAR(std::fabs(area), row.area, 1.0);
  }
}

// Squares of a checkerboard, touching at their corners, united with a copy
// shifted so that its squares share edges with the others and their corners
// lie on those edges, at a scale that puts the edges between whole units
// (a shade glyph at 15,000 units to the em). A pass's result lies on whole
// units and the next component did not: contact zones of two contours
// meeting at a corner overlapped along the third, and the trace ended with
// status 1.
TEST(HiddenLines, CheckerboardUnitedWithItsCopyOffTheUnitGrid) {
  const float scale = 15000.0f / 2048, dx = 488;
  const float squares[][4] = {{393, 590, 226, 465},     {590, 787, -14, 226},     {590, 787, -492, -253},
                              {787, 984, -253, -14},    {787, 984, 226, 465},     {984, 1181, -14, 226},
                              {984, 1181, -492, -253},  {1181, 1378, -253, -14},  {1378, 1575, -492, -253}};
  Ik in;
  for (float shift : {0.0f, dx})
    for (const auto& q : squares) {
      const float x0 = (q[0] + shift) * scale, x1 = (q[1] + shift) * scale, y0 = q[2] * scale, y1 = q[3] * scale;
      in.polygon({{x1, y0}, {x0, y0}, {x0, y1}, {x1, y1}});
    }
  const HlRun r = hidden(in, 3);
  ASSERT_EQ(r.status, 0);
  const double area = signedArea(r.out);
  // The union's area in the squares' own units (shapely), within the
  // rounding of the edges to whole units.
  EXPECT_NEAR(std::fabs(area) / (double(scale) * scale), 725094.0, 725094.0 * 0.001);
}

// Each counter lies in both outer contours, and the copy of the large
// counter reaches into the small one. A counter given to the copy's outer
// contour must not meet the counters placed there already (two holes of one
// shape that meet would make the later one a shape of its own, filled).
// Exact area: the outer contours' union less the three places that no
// outer contour covers more often than a counter does.
TEST(HiddenLines, HolesOfOneShapeNeverMeet) {
  enum Part { kOuter, kLarge, kSmall };
  auto add = [](Ik& ik, Part p, float dx, float dy) {
    switch (p) {
      case kOuter: ik.rect(0 + dx, 0 + dy, 1000 + dx, 400 + dy); break;
      case kLarge: ik.rect(100 + dx, 100 + dy, 500 + dx, 300 + dy, true); break;
      case kSmall: ik.rect(560 + dx, 100 + dy, 900 + dx, 300 + dy, true); break;
    }
  };
  const std::vector<std::vector<Part>> orders = {
      {kLarge, kOuter, kSmall}, {kSmall, kOuter, kLarge}, {kOuter, kLarge, kSmall}, {kLarge, kSmall, kOuter}};
  for (const std::vector<Part>& order : orders) {
    SCOPED_TRACE(testing::Message() << "order " << order[0] << order[1] << order[2]);
    Ik in;
    for (Part p : order) add(in, p, 0, 0);
    for (Part p : order) add(in, p, 80, 20);
    const HlRun r = hidden(in, 3);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(contourCount(r.out), 4);  // outer contour and three holes
    const double area = signedArea(r.out);
    const double outers = 2 * 1000.0 * 400 - 920.0 * 380;
    const double holes = 320.0 * 180 + 20.0 * 180 + 260.0 * 180;  // large, large copy in small, small
    EXPECT_NEAR(std::fabs(area), outers - holes, 1.0);
  }
}

// A contour inside a counter is a shape of its own (an island) where it runs
// against the counter, and the counter's hole too where it runs the
// counter's way; the holes of one shape must lie apart, so that no choice
// of parents holds for the second (the counter holds it), and the run says
// so. Whether one contour holds another running its way is tried only where
// the choice asks.
TEST(HiddenLines, AContourInACounterIsAnIslandOrUndecided) {
  for (const bool islandReversed : {false, true}) {
    SCOPED_TRACE(islandReversed ? "running the counter's way" : "running against the counter");
    Ik in;
    in.rect(0, 0, 1000, 1000);
    in.rect(100, 100, 900, 900, true);
    in.rect(300, 300, 700, 700, islandReversed);
    const HlRun r = hidden(in, 3);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(hiddenlines_nesting_undecided(), islandReversed);
    if (!islandReversed) {
      EXPECT_EQ(contourCount(r.out), 3);
      EXPECT_NEAR(std::fabs(signedArea(r.out)), 1000.0 * 1000 - 800.0 * 800 + 400.0 * 400, 1.0);
    }
  }
}

// Counters that meet their outer contour, or each other, at a corner and
// lie apart from it everywhere else (CJK glyphs draw a counter so under a
// bar, or two counters on either side of a stroke ending on a ring): each
// stays a counter of its shape, in any order of the contours. They had been
// taken as shapes of their own (a counter meeting a contour was never held
// by it), and filled.
TEST(HiddenLines, CountersMeetingAtACornerStay) {
  // An outer contour with a notch at the top, its corner (500, 800) also a
  // corner of a triangular counter; and a square with two square counters
  // meeting at (500, 500).
  const std::vector<std::pair<float, float>> notched = {{0, 0},     {1000, 0}, {1000, 1000}, {600, 1000},
                                                        {500, 800}, {400, 1000}, {0, 1000}};
  const std::vector<std::pair<float, float>> triangle = {{500, 800}, {700, 300}, {300, 300}};
  struct Case {
    std::vector<std::vector<std::pair<float, float>>> contours;
    int want;
    double area;
  };
  const std::vector<Case> cases = {
      {{notched, triangle}, 2, 1000.0 * 1000 - 200.0 * 200 / 2 - 400.0 * 500 / 2},
      {{{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}},
        {{100, 100}, {100, 500}, {500, 500}, {500, 100}},
        {{500, 500}, {500, 900}, {900, 900}, {900, 500}}},
       3,
       1000.0 * 1000 - 2 * 400.0 * 400}};
  for (const Case& c : cases)
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.want << " contours, " << (reversed ? "counters first" : "outer first"));
      Ik in;
      std::vector<size_t> order(c.contours.size());
      for (size_t k = 0; k < order.size(); ++k) order[k] = reversed ? order.size() - 1 - k : k;
      for (size_t k : order) in.polygon(c.contours[k]);
      const HlRun r = hidden(in, 3);
      ASSERT_EQ(r.status, 0);
      EXPECT_EQ(contourCount(r.out), c.want);
      const double area = signedArea(r.out);
      EXPECT_NEAR(area, c.area, 1.0);
    }
}

// The tests of which contours touch, made while the contours are put in
// order, serve again once they are: a counter listed first whose probe
// point is a corner on its outer contour (it touches it, and lies in it
// though they meet), beside a second counter whose box meets the first's
// (the two tried against each other, apart). Taken for the pair of the
// second counter and the first, the first counter's touch is missed and it
// becomes a shape of its own, filled.
TEST(HiddenLines, OrderingKeepsEachPairsTouchTest) {
  const std::vector<std::pair<float, float>> notched = {{0, 0},     {1000, 0}, {1000, 1000}, {600, 1000},
                                                        {500, 800}, {400, 1000}, {0, 1000}};
  const std::vector<std::pair<float, float>> triangle = {{700, 300}, {300, 300}, {500, 800}};
  const std::vector<std::pair<float, float>> square = {{650, 450}, {650, 700}, {900, 700}, {900, 450}};
  const double area = 1000.0 * 1000 - 200.0 * 200 / 2 - 400.0 * 500 / 2 - 250.0 * 250;
  for (const auto& order : std::vector<std::vector<int>>{{0, 1, 2}, {1, 0, 2}, {2, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << "listed " << order[0] << order[1] << order[2]);
    Ik in;
    for (int k : order) in.polygon(k == 0 ? triangle : k == 1 ? square : notched);
    const HlRun r = hidden(in, 3);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(contourCount(r.out), 3);
    EXPECT_NEAR(std::fabs(signedArea(r.out)), area, 1.0);
  }
}

// The cubic entry repairs the labels of each contour of its IK form by the
// ranges the contour directory lists, which it takes without making the
// directory, and refits the result by a directory of the ranges and
// directions alone: the same ranges, directions and status as fkhik_ and
// ik_contour_range_, points before the first start point and a directory
// too small included.
TEST(HiddenLines, ContourRangesAsTheDirectoryListsThem) {
  const int16_t S = 12, A = 13;
  struct Case {
    std::vector<int16_t> labels;
    int dirWords;
  };
  const std::vector<Case> cases = {
      {{S, A, A, A, S, A, A, S, A, A, A, A}, 100}, {{A, A, S, A, A, A, S, A, A}, 100}, {{A, A, A}, 100},
      {{S}, 100},                                  {{S}, 7},                          {{}, 100},
      {{S, A, A, S, A, A}, 14},                    {{S, A, A, S, A, A}, 13},          {{S, A}, 1}};
  for (const Case& c : cases) {
    const int n = int(c.labels.size());
    SCOPED_TRACE(testing::Message() << n << " points, " << c.dirWords << " words");
    std::vector<int16_t> labels = c.labels;
    labels.resize(16, 0);
    // Each contour's points round a circle and back to its start, the
    // contours turning each way by turns; the points before the first
    // start point elsewhere.
    std::vector<float> x(16, 5.f), y(16, -3.f);
    for (size_t f = 0, turn = 0; f < size_t(n); ++turn) {
      size_t e = f + 1;
      while (e < size_t(n) && labels[e] != S) ++e;
      if (labels[f] == S)
        for (size_t i = f; i < e; ++i) {
          const double a = 2 * M_PI * double(i - f) / double(std::max<size_t>(e - f - 1, 1)) * (turn % 2 ? -1 : 1);
          x[i] = float(100 * std::cos(a)), y[i] = float(100 * std::sin(a));
        }
      f = e;
    }
    std::vector<int16_t> dir(size_t(c.dirWords) + 4, 0);
    int status = 0;
    fkhik_(labels, x, y, n, dir, c.dirWords, status);
    std::vector<std::array<int, 2>> want;
    for (int k = 1; status == 0; ++k) {
      int direction, depth, first, last, st = 0;
      ik_contour_range_(dir, k, direction, depth, first, last, st);
      if (st != 0) break;
      want.push_back({first, last});
    }
    std::vector<std::array<int, 2>> got;
    EXPECT_EQ(hiddenlines_ik_contour_ranges(labels, n, c.dirWords, got), status);
    if (status == 0) {
      EXPECT_EQ(got, want);
    }
    // The refit's directory: the same ranges and directions.
    std::vector<int16_t> refit(dir.size(), 0);
    ASSERT_EQ(hiddenlines_ranges_directory(labels, x, y, n, refit, c.dirWords), status);
    for (int k = 1; status == 0; ++k) {
      int direction, depth, first, last, st = 0;
      ik_contour_range_(dir, k, direction, depth, first, last, st);
      int direction2, depth2, first2, last2, st2 = 0;
      ik_contour_range_(refit, k, direction2, depth2, first2, last2, st2);
      ASSERT_EQ(st2, st);
      if (st != 0) break;
      EXPECT_EQ(std::vector<int>({direction2, first2, last2}), std::vector<int>({direction, first, last})) << k;
    }
  }
}

TEST(HiddenLines, TooManyPointsChangeNothing) {
  const int n = kBoolMaxInputPoints + 1;
  const size_t count = static_cast<size_t>(n);
  std::vector<int16_t> l(count, 13);
  std::vector<float> x(count), y(count), aux(count), record(17, 0);
  for (int i = 0; i < n; ++i) x[size_t(i)] = float(i % 100), y[size_t(i)] = float(i / 100);
  l[0] = 12;
  const std::vector<float> before = x;
  record[7] = float(n);
  int status = -1;
  hiddenlinesik_(1, 0, 3, l, x, y, aux, aux, aux, IkArray<float>(record), status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(x, before);
  EXPECT_EQ(record[7], float(n));
}

TEST(HiddenLines, TangentPointsAreRepaired) {
  struct Row {
    std::vector<int16_t> in, out;
  };
  const std::vector<Row> rows = {
      {{12, 14, 15, 14, 13, 13}, {12, 14, 14, 14, 13, 13}},  // between smooth points: smooth
      {{12, 13, 15, 13, 13, 13}, {12, 13, 13, 13, 13, 13}},  // between corners: a corner
      {{12, 14, 15, 13, 13, 13}, {12, 14, 15, 13, 13, 13}},  // a real tangent point stays
      {{12, 14, 13, 15}, {12, 14, 13, 15}},                  // too short: nothing
      {{15, 14, 13, 13, 14, 15}, {12, 14, 13, 13, 14, 14}},  // the closing point against point 2
  };
  for (const Row& r : rows) {
    std::vector<int16_t> l = r.in;
    iklabelrepair_(1, int(l.size()), l);
    EXPECT_EQ(l, r.out);
  }
}

TEST(HiddenLines, RandomSetsEndWithStatusZeroOrOne) {
  std::mt19937 rng(150150);
  int ok = 0, refused = 0;
  for (int i = 0; i < 5000; ++i) {
    const randomsets::Set set = randomsets::make(rng);
    const HlRun r = hidden(set.ik, int(rng() % 4));
    ASSERT_TRUE(r.status == 0 || r.status == 1) << i;
    (r.status == 0 ? ok : refused)++;
    for (int k = 0; k < r.out.n(); ++k)
      ASSERT_TRUE(std::isfinite(r.out.x[size_t(k)]) && std::isfinite(r.out.y[size_t(k)])) << i;
  }
  std::printf("random sets: %d with status 0, %d with status 1\n", ok, refused);
  EXPECT_GT(ok, 4000);
}

}  // namespace

}  // namespace hiddenlines_test
