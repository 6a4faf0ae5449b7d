// The trace stage of a boolean pass on hand-made groups: result contours
// traced through junctions or taken whole, for the four operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "outline/boolean/booltrace.h"
#include "outline/boolean/boolsegments.h"
#include "tests/outline/boolean/boolgroups.h"
#include "tests/outline/glyphrings.h"
#include "tests/support/testsupport.h"

namespace booltrace_test {

using boolgroups::Ik;

namespace {

struct Traced {
  int status = -1, traced = 0, whole = 0;
  std::string dump;
};

// Loads both groups, runs the stages before the trace, then the trace.
Traced trace(Ik a, Ik b, int mode) {
  BoolEngine& e = bool_engine();
  e.seg.mode = mode;
  boolgroups::load(1, a);
  boolgroups::load(2, b);
  Traced t;
  if (boolgroups::measure() != 0) return t;
  int status = 0;
  boolcrossings_(status);
  if (status != 0) return t;
  booltrace_(t.status);
  t.traced = e.result.traced_count;
  t.whole = e.result.result_count - e.result.traced_count;
  t.dump = bool_trace_dump();
  return t;
}

Ik rect(float x0, float y0, float x1, float y1, bool reversed = false) {
  Ik ik;
  ik.rect(x0, y0, x1, y1, reversed);
  return ik;
}

Ik circleAt(float cx, float cy, float r) {
  Ik ik;
  ik.circle(cx, cy, r, 16);
  return ik;
}

TEST(BoolTrace, ResultContoursOfFixtures) {
  struct Row {
    const char* name;
    Ik a, b;
    int counts[4];  // result contours for intersection, 1 - 2, 2 - 1, union
  };
  Ik ring = rect(0, 0, 300, 300);
  ring.rect(100, 100, 200, 200, true);
  Ik circle;
  circle.circle(100, 150, 80, 16);
  const std::vector<Row> rows = {
      {"crossing squares", rect(0, 0, 100, 100), rect(50, 50, 150, 150), {1, 1, 1, 1}},
      {"a square in a square", rect(0, 0, 300, 300), rect(100, 100, 200, 200), {1, 2, 0, 1}},
      {"disjoint squares", rect(0, 0, 100, 100), rect(200, 0, 300, 100), {0, 1, 1, 2}},
      {"squares sharing an edge", rect(0, 0, 100, 100), rect(100, 0, 200, 100), {0, 1, 1, 1}},
      // Within the 0.1 tolerance the corner joins the union into one
      // contour through the shared point.
      {"squares sharing a corner", rect(0, 0, 100, 100), rect(100, 100, 200, 200), {0, 1, 1, 1}},
      {"equal squares", rect(0, 0, 100, 100), rect(0, 0, 100, 100), {1, 0, 0, 1}},
      {"a disk through a ring", ring, circle, {1, 2, 1, 2}},
      {"circles touching outside", circleAt(0, 0, 100), circleAt(200, 0, 100), {0, 1, 1, 1}},
      // Touching inside: the difference is traced as one contour through
      // the touching point.
      {"circles touching inside", circleAt(0, 0, 100), circleAt(50, 0, 50), {1, 1, 0, 1}},
  };
  const char* ops[4] = {"intersection", "1 - 2", "2 - 1", "union"};
  for (const Row& r : rows)
    for (int op = 0; op < 4; ++op) {
      SCOPED_TRACE(std::string(r.name) + ", " + ops[op]);
      const Traced t = trace(r.a, r.b, op);
      EXPECT_EQ(t.status, 0) << t.dump;
      EXPECT_EQ(t.traced + t.whole, r.counts[op]) << t.dump;
    }
}

TEST(BoolTrace, ModesOutsideTheRangeAreClamped) {
  const Traced below = trace(rect(0, 0, 300, 300), rect(100, 100, 200, 200), -1);
  EXPECT_EQ(bool_engine().seg.keep(1), -1);
  EXPECT_EQ(bool_engine().seg.keep(2), -1);
  EXPECT_EQ(below.whole, 1);
  const Traced above = trace(rect(0, 0, 300, 300), rect(100, 100, 200, 200), 4);
  EXPECT_EQ(bool_engine().seg.keep(1), 1);
  EXPECT_EQ(bool_engine().seg.keep(2), 1);
  EXPECT_EQ(above.whole, 1);
  // An empty other group: every contour for keep +1, none for keep -1.
  const Traced empty = trace(rect(0, 0, 100, 100), Ik(), 3);
  EXPECT_EQ(empty.whole, 1);
  const Traced none = trace(rect(0, 0, 100, 100), Ik(), 0);
  EXPECT_EQ(none.whole, 0);
}

// Hand-made crossing entries for boolorder_: kind, segment and position.
void setEntries(const std::vector<std::array<float, 3>>& rows) {
  BoolCrossings& cr = bool_engine().cross;
  cr.cross_count = int(rows.size());
  for (int n = 1; n <= cr.cross_count; ++n)
    for (int g = 1; g <= 2; ++g) {
      cr.cross_kind(n, g) = int(rows[size_t(n - 1)][0]);
      cr.cross_segment(n, g) = int(rows[size_t(n - 1)][1]);
      cr.cross_t(n, g) = rows[size_t(n - 1)][2];
    }
}
std::vector<int> order(int g) {
  std::vector<int> o;
  for (int p = 1; p <= bool_engine().cross.cross_count; ++p) o.push_back(bool_engine().cross.cross_order(p, g));
  return o;
}

TEST(BoolTrace, OrderOfTheCrossingEntries) {
  // A zone that closes before every entry there is goes in as one block.
  setEntries({{15, 2, 1}, {16, 2, 3}, {15, 1, 5}, {16, 1, 0.5f}});
  boolorder_(1);
  EXPECT_EQ(order(1), (std::vector<int>{3, 4, 1, 2}));
  // At an equal segment and position the opening goes before the entry
  // there, the exact crossing and the closing after it.
  setEntries({{15, 2, 1}, {16, 2, 3}, {10, 2, 3}, {1, 2, 3.05f}, {11, 2, 3.1f}});
  boolorder_(2);
  EXPECT_EQ(order(2), (std::vector<int>{1, 3, 2, 4, 5}));
  // Two exact crossings of one zone in position order.
  setEntries({{15, 1, 1}, {5, 1, 3}, {5, 1, 2}, {16, 1, 4}});
  boolorder_(1);
  EXPECT_EQ(order(1), (std::vector<int>{1, 3, 2, 4}));
}

TEST(BoolTrace, ContactZonesOfContourPairs) {
  const BoolEngine& e = bool_engine();
  {
    SCOPED_TRACE("three touching contact zones along a shared edge become one");
    Ik b;
    b.polygon({{100, 0}, {200, 0}, {200, 100}, {100, 100}, {100, 66}, {100, 33}});
    const Traced t = trace(rect(0, 0, 100, 100), b, 3);
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.traced + t.whole, 1) << t.dump;
    int cancelled = 0, twoSided = 0;
    for (int n = 1; n <= e.cross.cross_count; ++n) {
      cancelled += e.cross.cross_kind(n, 1) == 0;
      const int k = std::abs(e.cross.cross_kind(n, 1));
      twoSided += k >= 31 && k <= 34;
    }
    EXPECT_GE(cancelled, 4);
    // The shared edge is a two-sided contact: junction kinds 21..24, marked.
    EXPECT_GE(twoSided, 1);
  }
  {
    SCOPED_TRACE("equal squares are cancelled as a pair");
    for (int op : {0, 1, 3}) {
      const Traced t = trace(rect(0, 0, 100, 100), rect(0, 0, 100, 100), op);
      EXPECT_EQ(t.status, 0);
      const bool kept = op != 1;  // signs and keep signs multiply to 1
      EXPECT_EQ(e.trace.contour_state(1), kept ? -1 : -2) << op;
      EXPECT_EQ(e.trace.contour_state(2), -2) << op;
      if (kept) {
        EXPECT_EQ(bool_engine().contour_container()(1), 2);
      }
    }
  }
  {
    SCOPED_TRACE("a pair that only crosses keeps its crossing zones");
    const Traced t = trace(rect(0, 0, 100, 100), rect(50, 50, 150, 150), 3);
    EXPECT_EQ(t.traced, 1);
    for (int n = 1; n <= e.cross.cross_count; ++n) {
      const int k = std::abs(e.cross.cross_kind(n, 1));
      EXPECT_TRUE(k == 10 || k == 11 || k == 30) << n << ": " << k;
    }
  }
  {
    SCOPED_TRACE("a contour inside the other group's outer contour");
    const Traced u = trace(rect(0, 0, 300, 300), rect(100, 100, 200, 200), 3);
    ASSERT_EQ(u.whole, 1);
    EXPECT_EQ(e.result.result_end(1), 1);  // union: the outer contour only
    const Traced i = trace(rect(0, 0, 300, 300), rect(100, 100, 200, 200), 0);
    ASSERT_EQ(i.whole, 1);
    EXPECT_EQ(e.result.result_end(1), 2);  // intersection: the inner one
    EXPECT_EQ(bool_engine().contour_container()(2), 1);
  }
}

TEST(BoolTrace, AMarkedJunctionEndsTheWalk) {
  const Traced t = trace(rect(0, 0, 100, 100), rect(50, 50, 150, 150), 3);
  ASSERT_EQ(t.traced, 1);
  BoolEngine& e = bool_engine();
  // Unmark every junction, then mark one of group 2 as used.
  int marked = 0;
  for (int n = 1; n <= e.cross.cross_count; ++n)
    for (int g = 1; g <= 2; ++g) {
      int& k = e.cross.cross_kind(n, g);
      if (std::abs(k) >= 30) k += k < 0 ? 10 : -10;
    }
  // The group-2 junction the first walk went through.
  int& k = e.cross.cross_kind(e.trace.trace_list(2), 2);
  if (std::abs(k) >= 20 && std::abs(k) <= 24) {
    k += k < 0 ? -10 : 10;
    marked = 1;
  }
  ASSERT_EQ(marked, 1);
  e.result.traced_count = 0;
  int status = -1;
  booltracecontours_(status);
  EXPECT_EQ(status, 1);
}

// The first steps of booltrace_ (keep signs, per-contour clears, each
// group's order, contour ranges and the event index), so that the stages
// after them can be run and looked at one by one.
void orderAndIndex(int mode) {
  BoolEngine& e = bool_engine();
  BoolCrossings& cr = e.cross;
  BoolTrace& tr = e.trace;
  static const int keeps[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  e.seg.mode = mode;
  e.seg.keep(1) = keeps[mode][0];
  e.seg.keep(2) = keeps[mode][1];
  for (int c = 1; c <= kBoolMaxContours; ++c) {
    tr.contour_first_pos(c) = tr.contour_last_pos(c) = tr.contour_state(c) = 0;
    e.contour_container()(c) = 0;
  }
  e.result.traced_count = 0;
  for (int g = 1; g <= 2; ++g) {
    boolorder_(g);
    int c = cr.cross_contour(cr.cross_order(1, g), g);
    tr.contour_first_pos(c) = 1;
    for (int pos = 2; pos <= cr.cross_count; ++pos) {
      const int next = cr.cross_contour(cr.cross_order(pos, g), g);
      if (next != c) tr.contour_last_pos(c) = pos - 1, c = next, tr.contour_first_pos(c) = pos;
    }
    tr.contour_last_pos(c) = cr.cross_count;
    for (int pos = 1; pos <= cr.cross_count; ++pos) {
      const int k = cr.cross_order(pos, g), kind = std::abs(cr.cross_kind(k, g));
      cr.event_position(cr.cross_id(k, g), kind == 11 || kind == 16 ? 2 : 1, g) = pos;
    }
  }
}

// Loads both groups and collects their crossings, then orders them.
void crossed(Ik a, Ik b, int mode) {
  bool_engine().seg.mode = mode;
  boolgroups::load(1, a);
  boolgroups::load(2, b);
  ASSERT_EQ(boolgroups::measure(), 0);
  int status = -1;
  boolcrossings_(status);
  ASSERT_EQ(status, 0);
  orderAndIndex(mode);
}

// Every pair analysed as booltrace_ does (contours in order; enough for the
// one-contour groups used here).
int sharedStage() {
  const BoolEngine& e = bool_engine();
  for (int c1 = 1; c1 <= e.seg.group_last(1); ++c1)
    for (int c2 = e.seg.group_last(1) + 1; c2 <= e.seg.group_last(2); ++c2) {
      if (e.trace.contour_first_pos(c1) <= 0) continue;
      int status = -1;
      boolshared_(c1, c2, status);
      if (status != 0) return status;
    }
  return 0;
}

// The entry of event id that opens (a = 1) or closes (a = 2) it in group g.
int eventEntry(int id, int a, int g) {
  const BoolCrossings& cr = bool_engine().cross;
  return cr.cross_order(cr.event_position(id, a, g), g);
}

// A hand-made crossing list: per entry kind, event id, then per group the
// segment, position and point code; the contours follow from the segments.
struct Entry {
  int kind, id;
  int seg1;
  float t1;
  int code1;
  int seg2;
  float t2;
  int code2;
};
void setCrossings(const std::vector<Entry>& rows) {
  BoolEngine& e = bool_engine();
  BoolCrossings& cr = e.cross;
  cr.cross_count = int(rows.size());
  cr.cross_maxid = 0;
  auto contourOf = [&](int s) {
    int c = 1;
    while (c < e.seg.contour_count && e.seg.contour_end(c) < s) ++c;
    return c;
  };
  for (int n = 1; n <= cr.cross_count; ++n) {
    const Entry& r = rows[size_t(n - 1)];
    const int segs[3] = {0, r.seg1, r.seg2}, codes[3] = {0, r.code1, r.code2};
    const float ts[3] = {0, r.t1, r.t2};
    for (int g = 1; g <= 2; ++g) {
      cr.cross_kind(n, g) = r.kind;
      cr.cross_id(n, g) = r.id;
      cr.cross_segment(n, g) = segs[g];
      cr.cross_t(n, g) = ts[g];
      cr.cross_code(n, g) = codes[g];
      cr.cross_contour(n, g) = contourOf(segs[g]);
      cr.cross_x(n, g) = e.seg.x(segs[g]);
      cr.cross_y(n, g) = e.seg.y(segs[g]);
    }
    cr.cross_maxid = std::max(cr.cross_maxid, r.id);
  }
}

// Groups without crossings collected: the segments for hand-made lists.
void loaded(Ik a, Ik b) {
  boolgroups::load(1, a);
  boolgroups::load(2, b);
  ASSERT_EQ(boolgroups::measure(), 0);
}

TEST(BoolTrace, ZonesJoinOnlyWhenTheyTouchAlongBothContours) {
  // Two contact zones that meet at x = 50 along the square's bottom edge
  // (segment 1). Along the other contour the second zone either follows on
  // the next segment, the first one having ended at its segment's end
  // (codes 23 and 13), or lies two segments on.
  struct Row {
    const char* name;
    int seg2;
    bool joined;
  };
  const Row rows[] = {{"touching along both contours", 6, true}, {"touching along group 1 only", 7, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Ik b;
    b.polygon({{0, 0}, {0, -100}, {100, -100}, {100, -50}, {100, 0}});
    loaded(rect(0, 0, 100, 100), b);
    setCrossings({{15, 1, 1, 0, 3, 5, 0, 13},
                  {16, 1, 1, 50, 3, 5, 100, 23},
                  {15, 2, 1, 50, 3, row.seg2, 0, 13},
                  {16, 2, 1, 100, 3, row.seg2, 50, 23}});
    orderAndIndex(3);
    int related = -1, bOpen = -1, bClose = -1;
    for (int g = 1; g <= 2; ++g) {
      const int first = g == 1 ? 1 : 5, last = g == 1 ? 4 : 9;
      const BoolCrossings& cr = bool_engine().cross;
      zonerelation_(cr.event_position(1, 1, g), cr.event_position(1, 2, g), cr.event_position(2, 1, g),
                    cr.event_position(2, 2, g), cr.cross_segment(eventEntry(1, 2, g), g), cr.cross_t(eventEntry(1, 1, g), g),
                    cr.cross_t(eventEntry(1, 2, g), g), 0, 1, g, first, last, related, bOpen, bClose);
      EXPECT_EQ(related, g == 1 || row.joined ? 1 : 0) << g;
    }
    ASSERT_EQ(sharedStage(), 0);
    const BoolTrace& tr = bool_engine().trace;
    ASSERT_EQ(tr.interval_count, 2);
    EXPECT_EQ(tr.pair_class(1), 1);
    EXPECT_EQ(tr.pair_class(2), row.joined ? 1 : 2);
    // Joined, the inner ends are cancelled and the outer ones carry the
    // first zone's id; apart, every end stays as it was.
    const BoolCrossings& cr = bool_engine().cross;
    const std::vector<int> want = row.joined ? std::vector<int>{15, 0, 0, 16} : std::vector<int>{15, 16, 15, 16};
    for (int n = 1; n <= 4; ++n) {
      EXPECT_EQ(cr.cross_kind(n, 1), want[size_t(n - 1)]) << n;
      EXPECT_EQ(cr.cross_kind(n, 2), want[size_t(n - 1)]) << n;
    }
    if (row.joined) {
      EXPECT_EQ(cr.cross_id(4, 1), 1);
      EXPECT_EQ(cr.event_position(1, 2, 1), 4);
    }
  }
}

// A square above a shape that sends a spike along the square's bottom edge,
// its tip at (50, 0): the contours run together from the tip to the
// square's corner, and the spike doubles back at its tip.
Ik spiked(bool vertexNearCorner) {
  Ik b;
  if (vertexNearCorner)
    b.polygon({{150, -50}, {250, -50}, {250, 50}, {150, 50}, {150, 0}, {100.1f, 0}, {50, 0}, {100.1f, 0}, {150, 0}});
  else
    b.polygon({{150, -50}, {250, -50}, {250, 50}, {150, 50}, {150, 0}, {50, 0}, {150, 0}});
  return b;
}

TEST(BoolTrace, JoinedZoneEndsAreRelabelledNearVertices) {
  // The four contact zones of the spike join into one stretch; its closing
  // end in the square, at (100, 0.1), met the side of the spike's returning
  // edge. With no vertex of that edge within 0.2 it is re-labelled 0; with
  // the edge ending at (100.1, 0) it becomes the end vertex, 4.
  for (bool nearCorner : {false, true}) {
    SCOPED_TRACE(nearCorner ? "a vertex near the corner" : "no vertex near the corner");
    crossed(rect(0, 0, 100, 100), spiked(nearCorner), 3);
    const BoolCrossings& cr = bool_engine().cross;
    int closing = 0;
    for (int n = 1; n <= cr.cross_count; ++n)
      if (cr.cross_kind(n, 1) == 16 && cr.cross_segment(n, 1) == 2 && cr.cross_code(n, 1) % 10 == 1) closing = n;
    ASSERT_NE(closing, 0);
    ASSERT_EQ(sharedStage(), 0);
    EXPECT_EQ(bool_engine().trace.interval_count, 4);
    EXPECT_EQ(cr.cross_kind(closing, 1), 16);
    EXPECT_EQ(cr.cross_code(closing, 1), nearCorner ? 4 : 0);
  }
}

TEST(BoolTrace, AJoinedStretchKeepsOneOpeningAndOneClosingInEachGroup) {
  // With the square clockwise the joining along the square leaves two of
  // the four zones' openings uncovered; the free one found by the walk is
  // kept and the other one, inside the stretch, is cancelled with the
  // inner ends. (Two openings named by one event gave the square a nested
  // interval of its own.)
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "square clockwise" : "square counter-clockwise");
    crossed(rect(0, 0, 100, 100, reversed), spiked(true), 3);
    ASSERT_EQ(sharedStage(), 0);
    const BoolCrossings& cr = bool_engine().cross;
    for (int g = 1; g <= 2; ++g) {
      int openings = 0, closings = 0;
      for (int n = 1; n <= cr.cross_count; ++n) {
        openings += cr.cross_kind(n, g) == 15;
        closings += cr.cross_kind(n, g) == 16;
      }
      EXPECT_EQ(openings, 1) << g;
      EXPECT_EQ(closings, 1) << g;
    }
    int status = -1;
    boolintervals_(status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(bool_engine().trace.interval_count, 1);
    EXPECT_EQ(bool_engine().trace.nested_count(1), 0);
  }
}

TEST(BoolTrace, AnEntryAtADoublingBackVertexWaitsForTheResolution) {
  crossed(rect(0, 0, 100, 100), spiked(false), 3);
  ASSERT_EQ(sharedStage(), 0);
  int status = -1;
  boolintervals_(status);
  ASSERT_EQ(status, 0);
  const BoolCrossings& cr = bool_engine().cross;
  // The square's opening of the joined zone lies at the spike's tip (code 3:
  // the start of the returning edge).
  const int id = std::abs(bool_engine().trace.interval_id(1, 1));
  const int k = eventEntry(id, 1, 1);
  ASSERT_EQ(cr.cross_code(k, 1), 3);
  boolclassify_();
  EXPECT_EQ(cr.cross_code(k, 1), 0);  // undecided
  EXPECT_EQ(cr.cross_kind(k, 1), 15);
  boolresolve_(status);
  ASSERT_EQ(status, 0);
  // Settled in the resolution, from the zone's closing at the square's
  // corner: a side code again, the trace's choice made on it.
  EXPECT_EQ(std::abs(cr.cross_code(k, 1)), 3);
  EXPECT_EQ(std::abs(cr.cross_kind(k, 1)), 15);
}

TEST(BoolTrace, BothEndsAtDoublingBackVerticesAreSettledByASamplePoint) {
  // A stem under a wide rectangle sends spikes both ways along its bottom
  // edge: the joined zone runs from tip to tip, both ends undecided, each
  // the other's neighbour. The resolution takes a point of the rectangle
  // between them, around the contour (its corner before the edge), which
  // lies outside the stem: both ends outside (+3).
  Ik b;
  b.polygon({{140, -100}, {160, -100}, {160, 0}, {250, 0}, {160, 0}, {140, 0}, {50, 0}, {140, 0}});
  crossed(rect(0, 0, 300, 100), b, 3);
  ASSERT_EQ(sharedStage(), 0);
  int status = -1;
  boolintervals_(status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(bool_engine().trace.interval_count, 1);
  const BoolCrossings& cr = bool_engine().cross;
  const int id = std::abs(bool_engine().trace.interval_id(1, 1));
  const int open = eventEntry(id, 1, 1), close = eventEntry(id, 2, 1);
  EXPECT_NEAR(cr.cross_x(open, 1), 50, 0.2);
  EXPECT_NEAR(cr.cross_x(close, 1), 250, 0.2);
  boolclassify_();
  EXPECT_EQ(cr.cross_code(open, 1) % 10, 0);
  EXPECT_EQ(cr.cross_code(close, 1) % 10, 0);
  boolresolve_(status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(cr.cross_code(open, 1), 3);
  EXPECT_EQ(cr.cross_code(close, 1), 3);
}

TEST(BoolTrace, TwoSidedContactsGiveJunctionsAtBothEnds) {
  // The spike's joined zone has its group-1 opening negative and its closing
  // positive: choice 2, junctions at both ends of the zone in both groups;
  // reversing the square flips the product of codes and areas.
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "square clockwise" : "square counter-clockwise");
    crossed(rect(0, 0, 100, 100, reversed), spiked(false), 3);
    ASSERT_EQ(sharedStage(), 0);
    int status = -1;
    boolintervals_(status);
    boolclassify_();
    boolresolve_(status);
    ASSERT_EQ(status, 0);
    boolcontactflags_();
    const int id = std::abs(bool_engine().trace.interval_id(1, 1));
    EXPECT_EQ(bool_engine().trace.trace_list(id), 2);
    boolcontactsides_();
    boolcontactchoice_();
    booltracekinds_();
    const BoolCrossings& cr = bool_engine().cross;
    const int open = reversed ? 21 : 22, close = reversed ? 24 : 23;
    for (int g = 1; g <= 2; ++g) {
      EXPECT_EQ(std::abs(cr.cross_kind(eventEntry(id, 1, g), g)), open) << g;
      EXPECT_EQ(std::abs(cr.cross_kind(eventEntry(id, 2, g), g)), close) << g;
    }
    EXPECT_EQ(bool_engine().trace.contour_state(1), 2);
    booltracecontours_(status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(bool_engine().result.traced_count, 1);
  }
}

TEST(BoolTrace, ZonesOfACoincidentContourAreTakenOutOfTracing) {
  // Group 2 holds the square itself and a rectangle against its right edge:
  // the square pair is cancelled (kept once, as union), and the square's
  // zones with the rectangle become 7 and 8.
  Ik b = rect(0, 0, 100, 100);
  b.rect(100, 25, 200, 75);
  crossed(rect(0, 0, 100, 100), b, 3);
  ASSERT_EQ(sharedStage(), 0);
  BoolEngine& e = bool_engine();
  EXPECT_EQ(e.trace.contour_state(1), -1);
  EXPECT_EQ(e.trace.contour_state(2), -2);
  int status = -1;
  boolintervals_(status);
  boolclassify_();
  boolresolve_(status);
  ASSERT_EQ(status, 0);
  boolcontactflags_();
  boolcontactsides_();
  const BoolCrossings& cr = e.cross;
  // In each group one opening 7 and one closing 8; the joined zone's other
  // ends were cancelled before.
  for (int g = 1; g <= 2; ++g) {
    std::vector<int> kinds;
    for (int n = 1; n <= cr.cross_count; ++n)
      if (cr.cross_contour(n, 2) == 3 && cr.cross_kind(n, g) != 0) kinds.push_back(std::abs(cr.cross_kind(n, g)));
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<int>{7, 8})) << g;
  }
  boolcontactchoice_();
  booltracekinds_();
  booltracecontours_(status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(e.result.traced_count, 0);
  // The square (kept once) and the rectangle, whole.
  e.result.result_count = e.result.traced_count;
  boolwholecontours_(status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(bool_trace_dump(), "whole 1: contour 1\nwhole 2: contour 3\n");
}

TEST(BoolTrace, ACrossingZoneInsideAContactZoneIsANestedPair) {
  // Group 1: a square; group 2: a rectangle below it (segments 5..8) and a
  // triangle across its bottom edge (9..11). Along the square's bottom edge
  // the crossing zone with the triangle lies inside the contact zone with
  // the rectangle.
  Ik b = rect(0, -100, 100, 0);
  b.polygon({{40, -10}, {60, -10}, {50, 10}});
  loaded(rect(0, 0, 100, 100), b);
  setCrossings({{15, 1, 1, 10, 3, 7, 90, 3},
                {16, 1, 1, 80, 3, 7, 20, 3},
                {10, 2, 1, 44, 3, 10, 4, 3},
                {1, 3, 1, 45, 0, 10, 5, 0},
                {11, 2, 1, 46, 3, 10, 6, 3}});
  orderAndIndex(3);
  int status = -1;
  boolintervals_(status);
  ASSERT_EQ(status, 0);
  const BoolTrace& tr = bool_engine().trace;
  EXPECT_EQ(tr.nested_count(1), 1);
  EXPECT_EQ(tr.nested_count(2), 0);
  EXPECT_EQ(tr.contour_first_interval(1), 1);
  EXPECT_EQ(tr.contour_last_interval(1), 2);
  // Both intervals negated, the enclosing one first.
  EXPECT_EQ(tr.interval_id(1, 1), -1);
  EXPECT_EQ(tr.interval_top_open(1, 1), 1);
  EXPECT_EQ(tr.interval_top_close(1, 1), 1);
  EXPECT_EQ(tr.interval_id(2, 1), -2);
  EXPECT_EQ(tr.interval_top_open(2, 1), 0);
  EXPECT_EQ(tr.interval_top_close(2, 1), 0);
  // In group 2 the zones lie on different contours: plain intervals.
  EXPECT_EQ(tr.interval_id(1, 2), 1);
  EXPECT_EQ(tr.interval_id(2, 2), 2);

  // The pair put in sequence: with choice 1 the enclosing zone first, with
  // choice 2 the inner one (opening, exact crossing, closing) ahead of it,
  // on the positions the pair held, from the enclosing opening on.
  const BoolCrossings& cr = bool_engine().cross;
  auto order = [&]() {
    std::vector<int> o;
    for (int p = 1; p <= 5; ++p) o.push_back(cr.cross_order(p, 1));
    return o;
  };
  ASSERT_EQ(order(), (std::vector<int>{1, 3, 4, 5, 2}));
  zonesort_(1, 1, 2);
  EXPECT_EQ(order(), (std::vector<int>{3, 4, 5, 1, 2}));
  EXPECT_EQ(cr.event_position(2, 1, 1), 1);
  EXPECT_EQ(cr.event_position(2, 2, 1), 3);
  EXPECT_EQ(cr.event_position(1, 1, 1), 4);
  EXPECT_EQ(cr.event_position(1, 2, 1), 5);
  orderAndIndex(3);
  zonesort_(1, 1, 1);
  EXPECT_EQ(order(), (std::vector<int>{1, 2, 3, 4, 5}));
}

// Glyph pairs through the whole trace, for the sanitizer tree: every run
// returns, with status 0 or 1 (1 for a few glyphs whose own contours lie on
// one another, which the nesting cannot order).
TEST(BoolTrace, GlyphPairsRunToTheirEnd) {
  const std::vector<glyphrings::Glyph> glyphs = glyphrings::glyphRings(quilltest::requireFont("DejaVuSans.ttf"));
  int runs = 0, failed = 0;
  for (size_t i = 0; i + 1 < glyphs.size(); ++i) {
    if (glyphs[i].rings.empty() || glyphs[i + 1].rings.empty() || !quilltest::inSweep(i, glyphs.size(), 60)) continue;
    const glyphrings::Glyph b = glyphrings::shifted(glyphs[i + 1], 5000, 0);
    for (int op = 0; op < 4; ++op) {
      const Traced t = trace(glyphrings::toIk(glyphs[i].rings), glyphrings::toIk(b.rings), op);
      ++runs;
      EXPECT_TRUE(t.status == 0 || t.status == 1) << glyphs[i].name;
      if (t.status != 0) ++failed;
    }
  }
  std::printf("glyph pairs: %d runs, %d ended with status 1\n", runs, failed);
  EXPECT_GT(runs, 100);
  EXPECT_LE(failed * 20, runs);
}

}  // namespace

}  // namespace booltrace_test
