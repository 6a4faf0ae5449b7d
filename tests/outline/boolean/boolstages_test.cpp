// The first stages of a boolean pass on hand-made contours: segments from IK
// outlines, boxes, areas, point location, nesting, the crossing list and
// the touch test.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "outline/boolean/boolpass.h"
#include "outline/boolean/boolsegments.h"
#include "outline/boolean/booltrace.h"
#include "outline/boolean/contact.h"
#include "outline/splines.h"
#include "tests/outline/boolean/boolgroups.h"

namespace boolstages_test {

using boolgroups::Ik;

namespace {

BoolSegmentStore& store() { return bool_engine().seg; }

int segmentsOf(int c) { return store().last_segment(c) - store().first_segment(c) + 1; }

TEST(BoolSegments, OutlinesBecomeLinesAndBiarcs) {
  // A contour of a start point and one further point: two segments, dropped.
  Ik two;
  two.polygon({{0, 0}, {100, 0}});
  two.rect(0, 200, 100, 300);
  ASSERT_EQ(boolgroups::load(1, two), 0);
  EXPECT_EQ(store().contour_count, 1);
  EXPECT_EQ(store().segment_count, 4);
  EXPECT_EQ(store().x(1), 0);
  EXPECT_EQ(store().y(1), 200);
  EXPECT_EQ(store().label(1), 13);  // the closing point's label

  // The first label is forced to 12 when the store is empty.
  Ik first;
  first.rect(0, 0, 100, 100);
  first.l[0] = 13;
  ASSERT_EQ(boolgroups::load(1, first), 0);
  EXPECT_EQ(first.l[0], 12);
  EXPECT_EQ(store().contour_count, 1);

  // A circle of one 12 and only 14s closes smoothly through its start: all
  // arcs about the centre, the doubled area 2πr².
  Ik circle;
  circle.circle(500, 500, 300, 12);
  ASSERT_EQ(boolgroups::load(1, circle), 0);
  ASSERT_EQ(store().contour_count, 1);
  for (int k = 1; k <= store().segment_count; ++k) {
    ASSERT_EQ(store().kind(k), kBoolArc) << k;
    EXPECT_NEAR(std::hypot(store().centre_x(k) - 500, store().centre_y(k) - 500), 0, 15) << k;
    EXPECT_NEAR(std::fabs(store().radius(k)), 300, 15) << k;
  }
  boolgroups::measure();
  EXPECT_NEAR(bool_engine().nest.contour_area(1) / (2 * M_PI * 300 * 300), 1, 2e-3);

  // Straight runs of 14s, too flat and too tight runs give lines.
  struct Case {
    const char* name;
    Ik ik;
  };
  std::vector<Case> cases(3);
  cases[0].name = "a straight 14-run";
  cases[0].ik.add(12, 0, 0);
  cases[0].ik.add(14, 100, 0);
  cases[0].ik.add(14, 200, 0);
  cases[0].ik.add(13, 300, 0);
  cases[0].ik.add(13, 300, 100);
  cases[0].ik.add(13, 0, 0);
  cases[1].name = "a run on a circle of radius 200,000";
  cases[1].ik.add(12, 0, 0);
  for (int i = 1; i <= 3; ++i) {
    const double a = i * 0.002;
    cases[1].ik.add(14, float(200000 * std::sin(a)), float(200000 * (1 - std::cos(a))));
  }
  cases[1].ik.add(13, float(200000 * std::sin(0.008)), float(200000 * (1 - std::cos(0.008))));
  cases[1].ik.add(13, 0, 500);
  cases[1].ik.add(13, 0, 0);
  cases[2].name = "a circle of radius 4";
  cases[2].ik.circle(0, 0, 4, 12);
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(boolgroups::load(1, c.ik), 0);
    ASSERT_EQ(store().contour_count, 1);
    for (int k = 1; k <= store().segment_count; ++k) EXPECT_EQ(store().kind(k), kBoolLine) << k;
  }
}

TEST(BoolSegments, SmoothRunsAreDrawnFromTheirOwnChords) {
  // The loader draws a smooth run from the chord vectors its spline tangents
  // wrote (or the spline memo put back): the segments are those
  // arcsegments_ draws working the chords out itself, to the bit.
  struct Case {
    const char* name;
    Ik ik;
    int first, last, segment, trailing;  // the run, its first segment, the segments after it
  };
  std::vector<Case> cases(3);
  cases[0].name = "a run between corners";
  cases[0].ik.polygon({{0, 0}, {400, 0}, {520, 120}, {540, 300}, {450, 450}, {250, 500}});
  for (int i : {2, 3, 4}) cases[0].ik.l[size_t(i)] = 14;
  cases[0].first = 2, cases[0].last = 6, cases[0].segment = 2, cases[0].trailing = 1;
  cases[1].name = "a run ending on a tangent point";
  cases[1].ik.polygon({{0, 0}, {400, 0}, {470, 60}, {500, 200}, {480, 330}, {200, 400}});
  cases[1].ik.l[2] = cases[1].ik.l[3] = 14, cases[1].ik.l[4] = 15;
  cases[1].first = 2, cases[1].last = 5, cases[1].segment = 2, cases[1].trailing = 2;
  cases[2].name = "a circle closing through its start";
  cases[2].ik.circle(500, 500, 300, 9);
  cases[2].first = 1, cases[2].last = 10, cases[2].segment = 1, cases[2].trailing = 0;
  auto segments = [](int from, int to) {
    std::vector<float> v;
    for (int k = from; k <= to; ++k) {
      const BoolSegmentStore::Segment g = store().segment(k);
      v.insert(v.end(), {g.x, g.y, g.centre_x, g.centre_y, g.radius, float(g.kind), float(k == 1 ? 0 : g.label)});
    }
    return v;
  };
  for (bool memo : {false, true}) {
    for (Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (memo ? ", given back by the spline memo" : ""));
      const int n = c.ik.n();
      std::vector<float> tx(size_t(n) + 1), ty(tx), w(tx), dx(tx), dy(tx), len(tx);
      // With the memo on, the run's tangents are worked out first on their
      // own, so that the load takes them (and the chords) from the memo and
      // draws the arcs anew.
      std::optional<SplineMemoScope> scope;
      if (memo) scope.emplace();
      if (memo) spline_tangents_(c.first, c.last, 1, n, c.ik.l, c.ik.x, c.ik.y, tx, ty, w, dx, dy, len);
      ASSERT_EQ(boolgroups::load(1, c.ik), 0);
      const int runEnd = store().segment_count - c.trailing;
      const std::vector<float> loaded = segments(c.segment, runEnd);
      std::vector<float> tx2(tx.size()), ty2(tx.size()), w2(tx.size()), dx2(tx.size()), dy2(tx.size()), len2(tx.size());
      spline_tangents_(c.first, c.last, 1, n, c.ik.l, c.ik.x, c.ik.y, tx2, ty2, w2, dx2, dy2, len2);
      int count = c.segment - 1, status = 0;
      arcsegments_(c.first, c.last, c.ik.l, c.ik.x, c.ik.y, tx2, ty2, count, status);
      ASSERT_EQ(status, 0);
      ASSERT_EQ(count, runEnd);
      EXPECT_EQ(segments(c.segment, runEnd), loaded);
    }
  }
}

TEST(BoolSegments, ARunLoadedAgainIsDrawnAsBefore) {
  // Runs met a second time (the same outline as group 2, after itself as
  // group 1) come back from the memo of drawn runs at their new place in
  // the store: every segment as the first load drew it, and as a load
  // without the memo draws it.
  Ik ik;
  ik.polygon({{0, 0}, {400, 0}, {520, 120}, {540, 300}, {450, 450}, {250, 500}});
  for (int i : {2, 3, 4}) ik.l[size_t(i)] = 14;
  ik.polygon({{1000, 0}, {1400, 0}, {1470, 60}, {1500, 200}, {1480, 330}, {1200, 400}});
  ik.l[9] = ik.l[10] = 14, ik.l[11] = 15;
  ik.circle(700, 1500, 300, 9);
  auto segments = [](int from, int to) {
    std::vector<float> v;
    for (int k = from; k <= to; ++k) {
      const BoolSegmentStore::Segment g = store().segment(k);
      v.insert(v.end(), {g.x, g.y, g.centre_x, g.centre_y, g.radius, float(g.kind), float(g.label)});
    }
    return v;
  };
  ASSERT_EQ(boolgroups::load(1, ik), 0);
  const int count = store().segment_count;
  const std::vector<float> drawn = segments(1, count);
  const SplineMemoScope memo;
  ASSERT_EQ(boolgroups::load(1, ik), 0);
  ASSERT_EQ(store().segment_count, count);
  EXPECT_EQ(segments(1, count), drawn);
  ASSERT_EQ(boolgroups::load(2, ik), 0);
  ASSERT_EQ(store().segment_count, 2 * count);
  EXPECT_EQ(segments(count + 1, 2 * count), drawn);
}

TEST(BoolSegments, NaturalTangentsOfARunOnACircle) {
  // Points on a circle: the natural spline's tangents are close to the
  // circle's, and a closed smooth run gets one tangent at its joint.
  Ik c;
  c.circle(0, 0, 1000, 16);
  std::vector<float> tx(c.l.size()), ty(c.l.size()), scratch(c.l.size());
  naturaltangents_(1, c.n(), c.l, c.x, c.y, tx, ty, scratch, 1);
  for (int i = 3; i <= c.n() - 2; ++i) {
    const double a = 2 * M_PI * ((i - 1) % 16) / 16;
    EXPECT_NEAR(tx[size_t(i - 1)], -std::sin(a), 0.01) << i;
    EXPECT_NEAR(ty[size_t(i - 1)], std::cos(a), 0.01) << i;
  }
  EXPECT_FLOAT_EQ(tx[0], tx[size_t(c.n() - 1)]);
  EXPECT_FLOAT_EQ(ty[0], ty[size_t(c.n() - 1)]);
  EXPECT_NEAR(ty[0], 1, 0.01);
}

TEST(BoolNesting, PointLocationOnLinesAndArcs) {
  Ik square;
  square.rect(0, 0, 100, 100);
  ASSERT_EQ(boolgroups::load(1, square), 0);
  struct P {
    float x, y;
    int expect;
  };
  for (const P& p : std::vector<P>{{0, 50, 0},      {0.06f, 50, -1}, {-0.06f, 50, 1}, {50, 50, -1}, {150, 50, 1},
                                   {100, 100, 0},   {50, 100.04f, 0}, {50, 100.06f, 1}, {0, 120, 1}, {0, -20, 1},
                                   {100, -20, 1},   {50, -0.04f, 0}}) {
    int r = 9;
    pointcontour_(p.x, p.y, 1, r);
    EXPECT_EQ(r, p.expect) << p.x << " " << p.y;
  }

  // Two half circles about the origin, radius 50, as hand-made arcs.
  BoolSegmentStore& st = store();
  st.segment_count = 2;
  st.contour_count = 1;
  st.contour_end(1) = 2;
  st.group_last(1) = st.group_last(2) = 1;
  st.x(1) = 50, st.y(1) = 0, st.kind(1) = kBoolArc, st.centre_x(1) = 0, st.centre_y(1) = 0, st.radius(1) = 50;
  st.x(2) = -50, st.y(2) = 0, st.kind(2) = kBoolArc, st.centre_x(2) = 0, st.centre_y(2) = 0, st.radius(2) = 50;
  for (const P& p : std::vector<P>{{0, 0, -1},      {0.5f, 0.5f, -1}, {-0.3f, -0.9f, -1}, {0, 49.9f, -1},
                                   {0, 50.04f, 0},  {0, 60, 1},        {49.97f, 0, 0},    {30, 30, -1},
                                   {40, 40, 1},     {-50, 0, 0},       {-50.1f, 0, 1},    {0, -50.2f, 1},
                                   {50, 10, 1},     {-49.5f, 0, -1}}) {
    int r = 9;
    pointcontour_(p.x, p.y, 1, r);
    EXPECT_EQ(r, p.expect) << p.x << " " << p.y;
  }
  float mx, my;
  segmentmidpoint_(50, 0, -50, 0, 50, kBoolArc, mx, my);
  EXPECT_NEAR(mx, 0, 1e-3);
  EXPECT_NEAR(my, 50, 1e-3);
  segmentmidpoint_(50, 0, -50, 0, 50, kBoolLine, mx, my);
  EXPECT_NEAR(my, 0, 1e-6);
}

// The located point with the store's boxes, runs of segments whose box the
// point misses passed over, against every segment's box tried: the same
// answer everywhere, on the outline, beside it and inside, for a contour
// of many segments (several runs, one ending inside a contour), and where
// a segment's box is not a number.
TEST(BoolNesting, PointLocationByRunsOfSegmentsAgrees) {
  Ik g;
  g.rect(-30, -30, 30, 30);
  std::vector<std::pair<float, float>> star;
  for (int i = 0; i < 45; ++i) {
    const double a = 2 * M_PI * i / 45, r = i % 2 ? 400 : 250;
    star.push_back({float(r * std::cos(a)), float(r * std::sin(a))});
  }
  g.polygon(star);
  g.circle(1000, 0, 200, 24);
  ASSERT_EQ(boolgroups::load(1, g), 0);
  BoolSegmentStore& st = store();
  ASSERT_EQ(st.contour_count, 3);
  boolboxes_();
  const int poked = st.first_segment(2) + 20;
  st.segment_box[size_t(poked - 1)].ymin = std::nanf("");
  st.segment_box[size_t(poked)].ymax = std::nanf("");
  for (int c = 1; c <= 3; ++c) {
    const std::vector<BoolSegmentStore::Box> boxes(st.segment_box.begin() + st.first_segment(c) - 1,
                                                   st.segment_box.begin() + st.last_segment(c));
    std::vector<float> probes = {-400.05f, -400, -250, -30.02f, -30, 0, 30, 30.04f, 250, 400, 400.04f, 800,
                                 999.98f, 1000, 1200, 1200.05f};
    for (int k = st.first_segment(c); k <= st.last_segment(c); ++k)
      probes.push_back(st.x(k)), probes.push_back(st.y(k) + 0.03f);
    for (float px : probes)
      for (float py : probes) {
        int culled = 9, whole = 9;
        pointcontourmade_(px, py, c, culled);
        pointcontourboxed_(px, py, c, boxes, whole);
        ASSERT_EQ(culled, whole) << c << " " << px << " " << py;
      }
  }
}

// The runs' boxes are made as the point location asks for them: none made
// for the outline before boolboxes_ ran last may stand for the outline now.
TEST(BoolNesting, RunBoxesFollowTheStoreAfterEachBoxing) {
  auto polygonAt = [](float cx) {
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i < 40; ++i) {
      const double a = 2 * M_PI * i / 40;
      pts.push_back({float(cx + 300 * std::cos(a)), float(300 * std::sin(a))});
    }
    Ik g;
    g.polygon(pts);
    return g;
  };
  for (const float first : {2000.f, 0.f}) {
    Ik away = polygonAt(first), here = polygonAt(0);
    ASSERT_EQ(boolgroups::load(1, away), 0);
    boolboxes_();
    int r = 9;
    pointcontourmade_(0, 0, 1, r);
    EXPECT_EQ(r, first == 0 ? -1 : 1);
    ASSERT_EQ(boolgroups::load(1, here), 0);
    boolboxes_();
    pointcontourmade_(0, 0, 1, r);
    EXPECT_EQ(r, -1) << first;
    pointcontourmade_(300, 0.02f, 1, r);
    EXPECT_EQ(r, 0) << first;
  }
}

TEST(BoolNesting, ContainersSignsAndParents) {
  // An outer contour, a hole in it, an island in the hole, and a separate
  // square beside them.
  Ik g;
  g.rect(0, 0, 300, 300);
  g.rect(50, 50, 250, 250, true);
  g.rect(100, 100, 200, 200);
  g.rect(400, 0, 500, 100);
  ASSERT_EQ(boolgroups::load(1, g), 0);
  ASSERT_EQ(store().contour_count, 4);
  ASSERT_EQ(boolgroups::measure(), 0);
  const BoolNesting& ne = bool_engine().nest;
  struct Row {
    int c, count, sign, parent, level;
  };
  for (const Row& r : std::vector<Row>{{1, 0, 1, 0, 1}, {2, 1, -1, 1, 1}, {3, 2, 1, 2, 1}, {4, 0, 1, 0, 1}}) {
    SCOPED_TRACE(r.c);
    EXPECT_EQ(ne.container_count(r.c), r.count);
    EXPECT_EQ(ne.contour_sign(r.c), r.sign);
    EXPECT_EQ(ne.contour_parent(r.c), r.parent);
    EXPECT_EQ(ne.contour_level(r.c), r.level);
  }
  EXPECT_EQ(ne.containers(1, 3), 1);
  EXPECT_EQ(ne.containers(2, 3), 2);
  EXPECT_FLOAT_EQ(ne.contour_area(1), 2 * 300 * 300);
  EXPECT_FLOAT_EQ(ne.contour_area(2), -2 * 200 * 200);

  // With a parity modulus of 2 the hole and the island count as one level.
  ASSERT_EQ(boolgroups::measure(2), 0);
  EXPECT_EQ(ne.contour_sign(2), 1);
  EXPECT_EQ(ne.contour_level(2), 2);
  EXPECT_EQ(ne.contour_sign(3), -1);
  EXPECT_EQ(ne.contour_level(3), 1);

  // Two identical contours: every point of one lies on the other.
  Ik same;
  same.rect(0, 0, 100, 100);
  same.rect(0, 0, 100, 100);
  ASSERT_EQ(boolgroups::load(1, same), 0);
  EXPECT_EQ(boolgroups::measure(), 1);
}

// Twice the signed area of contour 1's segment starts as a polygon.
double chordArea() {
  double sum = 0;
  const int first = store().first_segment(1), last = store().last_segment(1);
  for (int k = first; k <= last; ++k) {
    const int n = k == last ? first : k + 1;
    sum += double(store().x(k)) * store().y(n) - double(store().y(k)) * store().x(n);
  }
  return sum;
}

// The areas of contours met before are kept: an edit of anything the area
// reads (here with the segment starts unchanged) must not bring back the
// area of the contour as it was.
TEST(BoolNesting, KeptAreasFollowEveryChangeOfAContour) {
  Ik circle;
  circle.circle(500, 500, 300, 12);
  ASSERT_EQ(boolgroups::load(1, circle), 0);
  boolboxes_();
  contourareas_();
  const float round = bool_engine().nest.contour_area(1);
  ASSERT_NEAR(round / (2 * M_PI * 300 * 300), 1, 2e-3);
  const double chords = chordArea();
  ASSERT_LT(chords, 0.995 * round);
  const int first = store().first_segment(1), last = store().last_segment(1);
  // Arcs as lines: the polygon of the starts.
  for (int k = first; k <= last; ++k) store().kind(k) = kBoolLine;
  contourareas_();
  EXPECT_NEAR(bool_engine().nest.contour_area(1) / chords, 1, 1e-5);
  // Arcs again, of a radius so large they are all but their chords.
  std::vector<float> radius;
  for (int k = first; k <= last; ++k) {
    store().kind(k) = kBoolArc;
    radius.push_back(store().radius(k));
    store().radius(k) = store().radius(k) > 0 ? 1e6f : -1e6f;
  }
  contourareas_();
  EXPECT_NEAR(bool_engine().nest.contour_area(1) / chords, 1, 1e-4);
  // As it was: the same area as the first time.
  for (int k = first; k <= last; ++k) store().radius(k) = radius[size_t(k - first)];
  contourareas_();
  EXPECT_EQ(bool_engine().nest.contour_area(1), round);
  // One start moved, the box kept: the lookup hashes a few of the starts
  // (not this one, the second of 24) and must still compare them all.
  ASSERT_EQ(last - first + 1, 24);
  const float kept = store().x(first + 1);
  store().x(first + 1) = kept + (kept > 500 ? -20.f : 20.f);
  contourareas_();
  EXPECT_NE(bool_engine().nest.contour_area(1), round);
  store().x(first + 1) = kept;
  contourareas_();
  EXPECT_EQ(bool_engine().nest.contour_area(1), round);
}

// Areas are worked out when read: each call of contourareas_ makes every
// area of the store as it stands then due again, of as many contours as
// there are, and an area assigned stays as assigned.
TEST(BoolNesting, AreasReadAfterEachReloadAreTheStoresOwn) {
  Ik big, small;
  big.rect(0, 0, 300, 300);
  big.rect(1000, 0, 1100, 100);
  small.rect(0, 0, 100, 100, true);
  ASSERT_EQ(boolgroups::load(1, big), 0);
  boolboxes_();
  contourareas_();
  EXPECT_FLOAT_EQ(bool_engine().nest.contour_area(1), 2 * 300 * 300);
  EXPECT_FLOAT_EQ(bool_engine().nest.contour_area(2), 2 * 100 * 100);
  // The store reloaded with one contour (its second area never read).
  ASSERT_EQ(boolgroups::load(1, big), 0);
  boolboxes_();
  contourareas_();
  ASSERT_EQ(boolgroups::load(1, small), 0);
  boolboxes_();
  contourareas_();
  EXPECT_FLOAT_EQ(bool_engine().nest.contour_area(1), -2 * 100 * 100);
  bool_engine().nest.contour_area(1) = 7;
  EXPECT_EQ(bool_engine().nest.contour_area(1), 7);
  contourareas_();
  EXPECT_FLOAT_EQ(bool_engine().nest.contour_area(1), -2 * 100 * 100);
}

// Areas put in order with the store's contours go with their contours,
// whether worked out (the first) or still due (the second).
TEST(BoolNesting, AreasInOrderFollowTheirContours) {
  Ik ik, swapped;
  ik.rect(0, 0, 300, 300);
  ik.rect(1000, 0, 1100, 100, true);
  swapped.rect(1000, 0, 1100, 100, true);
  swapped.rect(0, 0, 300, 300);
  ASSERT_EQ(boolgroups::load(1, ik), 0);
  boolboxes_();
  contourareas_();
  EXPECT_FLOAT_EQ(bool_engine().nest.contour_area(1), 2 * 300 * 300);
  ASSERT_EQ(bool_engine().nest.contour_area.due(2), 1);
  ASSERT_EQ(boolgroups::load(1, swapped), 0);
  boolboxes_();
  boolcontourareasinorder_({2, 1});
  EXPECT_EQ(bool_engine().nest.contour_area.due(1), 1);
  EXPECT_FLOAT_EQ(bool_engine().nest.contour_area(1), -2 * 100 * 100);
  EXPECT_FLOAT_EQ(bool_engine().nest.contour_area(2), 2 * 300 * 300);
}

// The boxes boolboxes_ makes, four segments at a time where it can, are
// those of each segment alone: contours of every length against the step
// of four, arcs running either way (each passing its circle's extremes),
// lines among them, and arcs of group 2 marked near group 1 on a boxing
// that keeps nothing in the memo (the second, boxing the marked kinds).
TEST(BoolNesting, SegmentBoxesOfAWholeContourAreThoseOfEachSegment) {
  Ik one, two;
  for (int n = 3; n <= 12; ++n) {
    const float cx = 1000.0f * float(n), r = 40.0f + 7.0f * float(n);
    one.circle(cx, 0, r, n);
    // Clockwise, starting at another angle.
    for (int i = 0; i <= n; ++i) {
      const double a = 0.3 - 2 * M_PI * (i % n) / n;
      one.add(i == 0 ? 12 : 14, float(cx + r * std::cos(a)), float(500 + r * std::sin(a)));
    }
    two.circle(cx + 20, 10, r, n + 1);
  }
  // Lines and arcs mixed: smooth points between corners.
  one.add(12, 0, 0), one.add(13, 100, 0), one.add(14, 150, 50), one.add(14, 120, 120), one.add(13, 40, 160);
  one.add(14, -20, 90), one.add(13, 0, 0);
  ASSERT_EQ(boolgroups::load(1, one), 0);
  ASSERT_EQ(boolgroups::load(2, two), 0);
  BoolSegmentStore& st = store();
  for (int boxing = 1; boxing <= 2; ++boxing) {
    boolboxes_(false);
    bool marked = false;
    for (int c = 1; c <= st.group_last(2); ++c) {
      std::vector<BoolSegmentStore::Box> fresh;
      contoursegmentboxes_(c, fresh);
      float box[4] = {1e20f, -1e20f, 1e20f, -1e20f};
      for (size_t i = 0; i < fresh.size(); ++i) {
        const int k = st.first_segment(c) + int(i);
        const BoolSegmentStore::Box &a = fresh[i], &b = st.segment_box[size_t(k - 1)];
        EXPECT_TRUE(a.xmin == b.xmin && a.xmax == b.xmax && a.ymin == b.ymin && a.ymax == b.ymax) << c << " " << k;
        box[0] = std::min(box[0], a.xmin), box[1] = std::max(box[1], a.xmax);
        box[2] = std::min(box[2], a.ymin), box[3] = std::max(box[3], a.ymax);
        marked = marked || (c > st.group_last(1) && st.kind(k) == kBoolArc + kBoolNearMark);
      }
      EXPECT_TRUE(st.box_xmin(c) == box[0] && st.box_xmax(c) == box[1] && st.box_ymin(c) == box[2] &&
                  st.box_ymax(c) == box[3])
          << c;
    }
    EXPECT_TRUE(marked);
  }
}

// A contour's box bound of zero is the one met first in segment order,
// +0 or -0, as the boxes are widened one after another: here -0 on the
// second segment, +0 on the fifth (which a widening four segments abreast
// would take first).
TEST(BoolNesting, AContourBoxOfZeroKeepsTheSignMetFirst) {
  Ik ten;
  std::vector<std::pair<float, float>> points;
  for (int i = 0; i < 10; ++i) points.push_back({float(50 + 10 * i), float(i * i)});
  ten.polygon(points);
  ASSERT_EQ(boolgroups::load(1, ten), 0);
  BoolSegmentStore& st = store();
  ASSERT_EQ(st.last_segment(1) - st.first_segment(1) + 1, 10);
  const float xs[10] = {50, 60, -0.0f, 70, 80, 0.0f, 90, 100, 110, 120};
  for (int i = 0; i < 10; ++i) st.x(st.first_segment(1) + i) = xs[i];
  boolboxes_(false);
  EXPECT_EQ(st.box_xmin(1), 0);
  EXPECT_TRUE(std::signbit(st.box_xmin(1)));
}

// An area compared with 0 gives the sign of the area that reading it
// works out: where the arcs' bounds settle it, without working it out (the
// area stays due); where they do not (a figure eight of two loops of about
// one size), by the area itself. A sign known for one store is not taken
// for the next.
TEST(BoolNesting, AreaSignsAgreeWithTheAreas) {
  auto eight = [](Ik& ik, float r, float lean) {
    for (int i = 0; i <= 24; ++i) {
      const double t = 2 * M_PI * (i % 24) / 24;
      ik.add(i == 0 ? 12 : 14, float(r * std::sin(t)), float(r * std::sin(t) * std::cos(t) + lean * std::sin(t)));
    }
  };
  struct Case {
    const char* name;
    bool reversed, eightShape, settledByBounds;
  };
  for (const Case& k : {Case{"counter-clockwise", false, false, true}, Case{"clockwise", true, false, true},
                        Case{"eight", false, true, false}}) {
    Ik ik;
    if (k.eightShape)
      eight(ik, 300, 0.01f);
    else if (k.reversed)
      for (int i = 0; i <= 9; ++i) {
        const double a = -2 * M_PI * (i % 9) / 9;
        ik.add(i == 0 ? 12 : 14, float(500 + 300 * std::cos(a)), float(500 + 300 * std::sin(a)));
      }
    else
      ik.circle(500, 500, 300, 9);
    ASSERT_EQ(boolgroups::load(1, ik), 0) << k.name;
    boolboxes_(false);
    contourareas_();
    const BoolContourAreas& areas = bool_engine().nest.contour_area;
    const bool negative = areas(1) < 0, positive = areas(1) > 0;
    EXPECT_EQ(areas.due(1) == 1, k.settledByBounds) << k.name;
    const float area = areas(1);
    EXPECT_EQ(negative, area < 0) << k.name;
    EXPECT_EQ(positive, area > 0) << k.name;
    if (!k.eightShape) EXPECT_EQ(negative, k.reversed) << k.name;
  }
}

// The sign of an area told without working it out agrees with the area:
// where the arcs outweigh the polygon of their ends (a thin rectangle
// whose long sides bulge inwards past each other) and where an area was
// assigned.
TEST(BoolNesting, AreaSignsHoldWhereArcsOutweighTheirEnds) {
  Ik g;
  g.rect(0, 0, 300, 300);
  g.rect(400, 0, 500, 100, true);
  g.circle(900, 500, 300, 12);
  g.rect(0, 1000, 100, 1010);
  // Thinner, of five segments a side (the sums four segments at a time).
  std::vector<std::pair<float, float>> thin;
  for (int i = 0; i <= 5; ++i) thin.push_back({20.f * i, 2000});
  for (int i = 5; i >= 0; --i) thin.push_back({20.f * i, 2002});
  g.polygon(thin);
  ASSERT_EQ(boolgroups::load(1, g), 0);
  ASSERT_EQ(store().contour_count, 5);
  for (int c = 4; c <= 5; ++c) {
    int bent = 0;
    for (int k = store().first_segment(c); k <= store().last_segment(c); ++k) {
      const int next = k == store().last_segment(c) ? store().first_segment(c) : k + 1;
      if (store().y(k) != store().y(next)) continue;
      // A quarter circle about a centre beyond the other long side.
      const float half = std::fabs(store().x(next) - store().x(k)) / 2;
      store().kind(k) = kBoolArc;
      store().centre_x(k) = (store().x(k) + store().x(next)) / 2;
      store().centre_y(k) = store().y(k) + (store().x(next) > store().x(k) ? -half : half);
      store().radius(k) = std::sqrt(2 * half * half);
      ++bent;
    }
    ASSERT_EQ(bent, c == 4 ? 2 : 10);
  }
  boolboxes_();
  contourareas_();
  double bounds[5][2];
  for (int c = 1; c <= 5; ++c) {
    boolcontourareabounds_(c, bounds[c - 1][0], bounds[c - 1][1]);
    // The squares' areas may be known already (the contour memo).
    if (c < 3) continue;
    EXPECT_EQ(bool_engine().nest.contour_area.due(c), 1) << c;
    EXPECT_LT(bounds[c - 1][0], bounds[c - 1][1]) << c;
  }
  const bool expected[] = {false, true, false, true, true};
  bool told[5];
  for (int c = 1; c <= 5; ++c) told[c - 1] = bool_engine().nest.contour_area(c) < 0;
  for (int c = 1; c <= 5; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(told[c - 1], expected[c - 1]);
    // Against the area itself, worked out.
    EXPECT_EQ(told[c - 1], float(bool_engine().nest.contour_area(c)) < 0);
  }
  // Bounds on each area hold the area read after them, which they leave
  // due; an area known is its own bounds.
  for (int c = 1; c <= 5; ++c) {
    SCOPED_TRACE(c);
    const float area = bool_engine().nest.contour_area(c);
    EXPECT_LE(bounds[c - 1][0], area);
    EXPECT_GE(bounds[c - 1][1], area);
    double lo = 0, hi = 0;
    boolcontourareabounds_(c, lo, hi);
    EXPECT_EQ(lo, area);
    EXPECT_EQ(hi, area);
  }
  contourareas_();
  bool_engine().nest.contour_area(3) = -1;
  EXPECT_TRUE(bool_engine().nest.contour_area(3) < 0);
}

// Segment boxes of contours met before are kept: after each boxing the
// boxes and the contour's box are those of the segments as they stand, an
// arc changed (its start kept) or made a line included.
TEST(BoolNesting, KeptBoxesFollowEveryChangeOfAContour) {
  Ik circle;
  circle.circle(500, 500, 300, 9);
  ASSERT_EQ(boolgroups::load(1, circle), 0);
  BoolSegmentStore& st = store();
  // Boxes again; those of the segments and of the contour as they stand.
  auto boxedAsTheyStand = [&](int k) {
    boolboxes_();
    std::vector<BoolSegmentStore::Box> fresh;
    contoursegmentboxes_(1, fresh);
    float xmin = 1e20f, xmax = -1e20f, ymin = 1e20f, ymax = -1e20f;
    for (size_t i = 0; i < fresh.size(); ++i) {
      const BoolSegmentStore::Box &a = fresh[i], &b = st.segment_box[size_t(st.first_segment(1) - 1) + i];
      EXPECT_TRUE(a.xmin == b.xmin && a.xmax == b.xmax && a.ymin == b.ymin && a.ymax == b.ymax) << i;
      xmin = std::min(xmin, a.xmin), xmax = std::max(xmax, a.xmax);
      ymin = std::min(ymin, a.ymin), ymax = std::max(ymax, a.ymax);
    }
    EXPECT_TRUE(st.box_xmin(1) == xmin && st.box_xmax(1) == xmax && st.box_ymin(1) == ymin && st.box_ymax(1) == ymax)
        << k;
  };
  // The arc of the widest span in x (over the top or the bottom of the
  // circle, its box reaching past its ends): of twice the radius, taller;
  // as a line, flat; as it was, as at first.
  boxedAsTheyStand(1);
  int wide = st.first_segment(1);
  auto span = [&](int k) { return std::fabs(st.x(k == st.last_segment(1) ? st.first_segment(1) : k + 1) - st.x(k)); };
  for (int k = st.first_segment(1); k <= st.last_segment(1); ++k)
    if (span(k) > span(wide)) wide = k;
  ASSERT_TRUE(bool_is_arc(st.kind(wide)));
  auto height = [&]() {
    boxedAsTheyStand(wide);
    return st.segment_box[size_t(wide - 1)].ymax - st.segment_box[size_t(wide - 1)].ymin;
  };
  const float was = height(), radius = st.radius(wide);
  ASSERT_GT(was, 1);
  st.radius(wide) = 2 * radius;
  EXPECT_GT(height(), was + 100);
  st.radius(wide) = radius, st.kind(wide) = kBoolLine;
  EXPECT_LT(height(), 1e-3f);
  st.kind(wide) = kBoolArc;
  EXPECT_EQ(height(), was);
}

TEST(BoolNesting, BoxesMarkGroupTwoSegmentsNearGroupOne) {
  Ik a, b;
  a.rect(0, 0, 100, 100);
  b.rect(100.5f, 0, 200, 100);  // its left side within the widening
  b.rect(500, 500, 600, 600);   // far away
  ASSERT_EQ(boolgroups::load(1, a), 0);
  ASSERT_EQ(boolgroups::load(2, b), 0);
  boolgroups::measure();
  const BoolSegmentStore& st = store();
  EXPECT_FLOAT_EQ(bool_engine().nest.group_xmax(1), 101);
  EXPECT_FLOAT_EQ(bool_engine().nest.group_ymin(1), -1);
  // Contour 2 (segments 5..8): bottom, right, top, left; all but the right
  // side reach group 1's widened box.
  EXPECT_EQ(st.kind(5), 10);
  EXPECT_EQ(st.kind(6), 0);
  EXPECT_EQ(st.kind(7), 10);
  EXPECT_EQ(st.kind(8), 10);
  for (int k = 9; k <= 12; ++k) EXPECT_EQ(st.kind(k), 0);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(st.kind(k), 0);
}

struct Crossings {
  int status = -1;
  std::vector<int> kinds;
};
Crossings collect(Ik& a, Ik& b) {
  boolgroups::load(1, a);
  boolgroups::load(2, b);
  boolgroups::measure();
  Crossings c;
  boolcrossings_(c.status);
  for (int i = 1; i <= bool_engine().cross.cross_count; ++i) c.kinds.push_back(bool_engine().cross.cross_kind(i, 1));
  return c;
}

TEST(BoolCrossings, EntriesOfContourPairs) {
  {
    SCOPED_TRACE("two crossing squares");
    Ik a, b;
    a.rect(0, 0, 100, 100);
    b.rect(50, 50, 150, 150);
    const Crossings c = collect(a, b);
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.kinds, (std::vector<int>{10, 1, 11, 10, 1, 11}));
    const BoolCrossings& cr = bool_engine().cross;
    EXPECT_EQ(cr.cross_maxid, 4);
    // Ids run in blocks: 1, 2, 1 then 3, 4, 3.
    EXPECT_EQ(cr.cross_id(5, 1), 4);
    EXPECT_EQ(cr.cross_id(6, 2), 3);
    EXPECT_EQ(cr.cross_contour(1, 2), 2);
  }
  {
    SCOPED_TRACE("groups more than 1 apart");
    Ik a, b;
    a.rect(0, 0, 100, 100);
    b.rect(101.5f, 0, 200, 100);
    const Crossings c = collect(a, b);
    EXPECT_EQ(c.status, 0);
    EXPECT_TRUE(c.kinds.empty());
  }
  {
    SCOPED_TRACE("squares sharing an edge touch: contact zones only");
    Ik a, b;
    a.rect(0, 0, 100, 100);
    b.rect(100, 20, 200, 80);
    const Crossings c = collect(a, b);
    EXPECT_EQ(c.status, 0);
    ASSERT_FALSE(c.kinds.empty());
    for (int k : c.kinds) EXPECT_TRUE(k == 15 || k == 16) << k;
  }
  {
    SCOPED_TRACE("a line of group 2 against an arc of group 1");
    Ik a, b;
    a.circle(0, 0, 100, 12);
    b.rect(-20, 90, 20, 200);
    const Crossings c = collect(a, b);
    EXPECT_EQ(c.status, 0);
    ASSERT_EQ(c.kinds.size(), 6u);
    const BoolCrossings& cr = bool_engine().cross;
    const BoolSegmentStore& st = store();
    for (int i = 1; i <= cr.cross_count; ++i) {
      EXPECT_EQ(st.kind(cr.cross_segment(i, 1)), kBoolArc);
      EXPECT_EQ(st.kind(cr.cross_segment(i, 2)), kBoolLine + kBoolNearMark);
      // Column 1's point lies on the group-1 circle.
      EXPECT_NEAR(std::hypot(cr.cross_x(i, 1), cr.cross_y(i, 1)), 100, 0.5);
    }
  }
}

TEST(BoolCrossings, TheEntryPastTwoThousandFails) {
  // 100 squares, each crossed by two bars in eight places: 2,400 entries.
  Ik a, b;
  for (int i = 0; i < 100; ++i) {
    const float x = float(i % 10) * 300, y = float(i / 10) * 300;
    a.rect(x, y, x + 100, y + 100);
    b.rect(x - 50, y + 40, x + 150, y + 60);
    b.rect(x + 40, y - 50, x + 60, y + 150);
  }
  const Crossings c = collect(a, b);
  EXPECT_EQ(c.status, 1);
  EXPECT_EQ(bool_engine().cross.cross_count, 2000);
}

// The entries the crossing collection should find, tried pair by pair
// over every segment of group 1 against every near-marked segment of group
// 2 in order, without any box test: per pair (K, L) the count of entries
// the contact kernels keep.
std::vector<std::array<int, 3>> everyPairEntries() {
  const BoolSegmentStore& st = store();
  auto next = [&](int k, int c) { return k == st.last_segment(c) ? st.first_segment(c) : k + 1; };
  std::vector<std::array<int, 3>> out;
  for (int c1 = 1; c1 <= st.group_last(1); ++c1)
    for (int K = st.first_segment(c1); K <= st.last_segment(c1); ++K)
      for (int c2 = st.group_last(1) + 1; c2 <= st.group_last(2); ++c2)
        for (int L = st.first_segment(c2); L <= st.last_segment(c2); ++L) {
          if (st.kind(L) <= 9) continue;
          const int kn = next(K, c1), ln = next(L, c2);
          ContactRecord rec;
          const bool kArc = bool_is_arc(st.kind(K)), lArc = bool_is_arc(st.kind(L));
          if (kArc && lArc)
            contactarcarc_(st.x(K), st.y(K), st.x(kn), st.y(kn), st.centre_x(K), st.centre_y(K), st.radius(K), st.x(L),
                           st.y(L), st.x(ln), st.y(ln), st.centre_x(L), st.centre_y(L), st.radius(L), rec);
          else if (kArc)
            contactlinearc_(st.x(L), st.y(L), st.x(ln), st.y(ln), st.x(K), st.y(K), st.x(kn), st.y(kn), st.centre_x(K),
                            st.centre_y(K), st.radius(K), rec);
          else if (lArc)
            contactlinearc_(st.x(K), st.y(K), st.x(kn), st.y(kn), st.x(L), st.y(L), st.x(ln), st.y(ln), st.centre_x(L),
                            st.centre_y(L), st.radius(L), rec);
          else
            contactlineline_(st.x(K), st.y(K), st.x(kn), st.y(kn), st.x(L), st.y(L), st.x(ln), st.y(ln), rec);
          int kept = 0;
          for (int i = 1; i <= rec.n; ++i)
            kept += rec.kind(i) != kContactDisagreeing && rec.kind(i) != kContactAgreeing ? 1 : 0;
          if (kept > 0) out.push_back({K, L, kept});
        }
  return out;
}

TEST(BoolCrossings, LongContoursKeepEveryPairInOrder) {
  // Contours of hundreds of segments, crossing in many runs and blocks of
  // each other's: the collection passes over runs by their boxes and lists
  // the runs near each run of group 1; the pairs it finds, in their order,
  // are those of every pair tried.
  auto wavy = [](Ik& ik, float cx, float cy, float r, float wave, int n, int waves) {
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * M_PI * i / n, rr = r + wave * std::sin(waves * a);
      pts.push_back({float(cx + rr * std::cos(a)), float(cy + rr * std::sin(a))});
    }
    ik.polygon(pts);
  };
  Ik a, b;
  wavy(a, 0, 0, 500, 30, 400, 17);
  a.circle(1400, 0, 300, 90);
  wavy(b, 3, 2, 500, 25, 300, 13);
  b.circle(1000, 0, 320, 70);
  b.rect(-700, -20, 1800, 20);
  const Crossings c = collect(a, b);
  ASSERT_EQ(c.status, 0);
  std::vector<std::array<int, 3>> found;
  const BoolCrossings& cr = bool_engine().cross;
  for (int n = 1; n <= cr.cross_count; ++n) {
    const int K = cr.cross_segment(n, 1), L = cr.cross_segment(n, 2);
    if (!found.empty() && found.back()[0] == K && found.back()[1] == L)
      ++found.back()[2];
    else
      found.push_back({K, L, 1});
  }
  EXPECT_GT(found.size(), 40u);
  EXPECT_EQ(found, everyPairEntries());
}

TEST(BoolCrossings, ContourTouchTest) {
  Ik g;
  g.rect(0, 0, 100, 100);
  g.rect(100.08f, 0, 200, 100);  // 0.08 from the first
  g.rect(300, 0, 400, 100);      // far
  g.polygon({{400.05f, 100.05f}, {500, 100}, {500, 200}});  // one corner near the third
  ASSERT_EQ(boolgroups::load(1, g), 0);
  boolgroups::measure();
  struct Row {
    int a, b, touches;
  };
  for (const Row& r : std::vector<Row>{{1, 2, 1}, {2, 1, 1}, {1, 3, 0}, {2, 3, 0}, {3, 4, 1}, {4, 3, 1}, {1, 4, 0}}) {
    int t = -1;
    boolcontourstouch_(r.a, r.b, t);
    EXPECT_EQ(t, r.touches) << r.a << " " << r.b;
  }
  EXPECT_EQ(segmentsOf(1), segmentsOf(2));
}

}  // namespace

}  // namespace boolstages_test
