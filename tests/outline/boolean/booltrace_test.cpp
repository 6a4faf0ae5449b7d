// The trace stage of a boolean pass on hand-made groups: result contours
// traced through junctions or taken whole, for the four operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outline/boolean/booltrace.h"
#include "outline/boolean/boolsegments.h"
#include "tests/outline/boolean/boolgroups.h"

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

}  // namespace
