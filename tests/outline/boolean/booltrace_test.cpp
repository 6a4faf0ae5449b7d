// The trace stage of a boolean pass on hand-made groups: result contours
// traced through junctions or taken whole, for the four operations.
#include <gtest/gtest.h>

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
