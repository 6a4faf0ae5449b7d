// Contour hierarchy, overlap removal and the contouring pass: exact depths,
// grouping by depth, merges through the boolean engine and the finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "outline/boolean/boolrecords.h"
#include "outline/contourdir.h"
#include "outline/contouring/contourpass.h"
#include "outline/contouring/contourstate.h"
#include "outline/contouring/hierarchy.h"
#include "outline/contouring/overlaps.h"

namespace contouring_overlap_test {

namespace {

using Ring = std::vector<std::pair<double, double>>;

// Four corners without a closing point, counterclockwise with y upwards, or clockwise from the
// same corner for use as a hole. The point stores add the closing point, so a rectangle takes five
// places there.
Ring rect(double x0, double y0, double x1, double y1, bool ccw = true) {
  if (ccw) return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
}

struct Points {
  std::vector<int16_t> labels;
  std::vector<float> x, y;
  void add(int16_t l, double px, double py) {
    labels.push_back(l);
    x.push_back(float(px));
    y.push_back(float(py));
  }
  // Label 12 starts the contour, 13 marks the further corners, and the first corner is repeated at
  // the end. That makes five points a rectangle, the figure behind the fixed indices 5, 10 and 15
  // and the counts 10 and 20 in the tests.
  void ring(const Ring &r) {
    for (size_t k = 0; k < r.size(); ++k) add(k == 0 ? 12 : 13, r[k].first, r[k].second);
    add(13, r[0].first, r[0].second);
  }
  int count() const { return int(labels.size()); }
};

std::vector<int> depthsOf(const std::vector<int16_t> &dir) {
  std::vector<int> out;
  // The table's used length is split over its first two entries; after those two, each contour
  // takes six. Three contours give a length of 20, and (20 - 2) / 6 = 3.
  const int n = (split_pair_read(dir[0], dir[1]) - 2) / 6;
  for (int k = 1; k <= n; ++k) {
    int direction = 0, depth = 0, f = 0, l = 0, st = 0;
    ik_contour_range_(dir, k, direction, depth, f, l, st);
    out.push_back(depth);
  }
  return out;
}

// Signed area over 0-based points first to last, positive when counterclockwise. It needs last to
// repeat first, since no closing edge is added: a closed 10 by 10 square sums to 200 and gives
// 100.
double shoelace(const std::vector<float> &x, const std::vector<float> &y, int first, int last) {
  double s = 0;
  for (int i = first; i < last; ++i)
    s += double(x[size_t(i)]) * y[size_t(i) + 1] - double(x[size_t(i) + 1]) * y[size_t(i)];
  return s / 2;
}

// The state of one test's pass.
struct StateScope {
  ContourState state;
  // Corner mode 1 gives the mitred corners that the expected areas assume. The arrays hold a
  // pointer to this state, so the scope has to outlive the run.
  StateScope(float d, float sign, int overlap_mode = 1) {
    contour_state_defaults_(state, 1, overlap_mode);
    state.pass_dx = d;
    state.pass_dy = d;
    state.pass_sign = sign;
  }
};

// One cubic-road pass over corner rings, after grouping.
struct PassRun {
  // Room in points for the outline and its scratch copies alike. The split storage and the
  // direction table have room for 200 contours.
  static constexpr int kCap = 6000;
  OffsetStorage store{kCap};
  SplitStorage split{12000, kCap, 200};
  std::vector<int16_t> dir = std::vector<int16_t>(2 + 6 * 200, 0);
  std::vector<int32_t> depths = std::vector<int32_t>(1000, 0), starts = std::vector<int32_t>(2000, 0),
                       cstarts = std::vector<int32_t>(1000, 0), gstarts = std::vector<int32_t>(1000, 0);
  std::vector<int16_t> sl = std::vector<int16_t>(kCap);
  std::vector<float> sx = std::vector<float>(kCap), sy = std::vector<float>(kCap);
  std::vector<std::vector<float>> work = std::vector<std::vector<float>>(6, std::vector<float>(kCap));
  std::vector<float> extent = std::vector<float>(6, 0);
  int status = 0;

  explicit PassRun(const std::vector<Ring> &rings) {
    for (const Ring &r : rings) {
      for (size_t k = 0; k < r.size(); ++k) store.push(k == 0 ? 12 : 13, float(r[k].first), float(r[k].second));
      store.push(13, float(r[0].first), float(r[0].second));
    }
  }
  int run(ContourState &state) {
    OffsetArrays &a = store.arrays();
    a.state = &state;
    split.work().state = &state;
    int st = 0;
    // Depths come first because grouping orders the contours by them. A failure in this step or in
    // the grouping ends the run before any offset is made.
    contourdepthik_(a.labels, a.x, a.y, a.count, dir, int(dir.size()), st);
    if (st != 0) return st;
    int contours = 0, deepest = 0;
    groupcontours_(kCap, a.count, a.x, a.y, a.labels, kCap, sx, sy, sl, 1000, contours, gstarts, deepest, depths, dir,
                   st);
    if (st != 0) return st;
    // Grouping moves whole contours inside the arrays, so the table is worked out again for their
    // new places before the pass takes it.
    contourdepthik_(a.labels, a.x, a.y, a.count, dir, int(dir.size()), st);
    ContourPass p;
    p.arr = &a;
    p.split = &split.work();
    p.dir = dir;
    p.depths = depths;
    p.starts = starts;
    p.contour_starts = cstarts;
    p.scratch_labels = sl;
    p.scratch_x = sx;
    p.scratch_y = sy;
    p.scratch_capacity = kCap;
    for (int k = 0; k < 6; ++k) p.work[size_t(k)] = work[size_t(k)];
    p.extent = extent;
    contourpassbe_(p, st);
    return st;
  }
  // Signed areas of the result contours.
  std::vector<double> areas() {
    // Labels are read from index 1, while the copies made from data() start at 0. Hence i - 1 is
    // the contour's last point in the copies and i the first of the next: with two squares, i = 5
    // measures points 0 to 4 and sets first to 5. No points give an empty list.
    OffsetArrays &a = store.arrays();
    std::vector<double> out;
    std::vector<float> x(a.x.data(), a.x.data() + a.count), y(a.y.data(), a.y.data() + a.count);
    int first = 0;
    for (int i = 1; i <= a.count; ++i) {
      const bool end = i == a.count || a.labels[i + 1] == 12;
      if (end) {
        out.push_back(shoelace(x, y, first, i - 1));
        first = i;
      }
    }
    return out;
  }
};

// The signed areas are added before the sign is dropped, so a hole running against its outer
// contour is subtracted, while the direction of the outline as a whole doesn't matter.
double absSum(const std::vector<double> &v) {
  double s = 0;
  for (double a : v) s += a;
  return std::fabs(s);
}

}  // namespace

TEST(ContourHierarchy, ExactStageRunsFromExtentTenAndStopsOnStrangeData) {
  // A lone control point in a curve: the exact stage says so, when it runs.
  struct Case {
    double extent;
    bool runs;
  } cases[] = {{9.9, false}, {10.0, true}};
  // The two extents lie just below and exactly on the limit, so the test pins that 10 itself is
  // included.
  for (const Case &c : cases) {
    Points p;
    p.add(12, 0, 0);
    p.add(13, c.extent, 0);
    p.add(14, c.extent, c.extent / 2);
    p.add(13, c.extent / 2, c.extent);
    p.add(13, 0, 0);
    std::vector<int16_t> dir(64, 0), standard(64, 0);
    int st = -1, st2 = -1;
    // The plain direction table is the reference: status and table must match it whether the exact
    // stage is left out or gives up.
    fkhik_(p.labels, p.x, p.y, p.count(), standard, 64, st2);
    // The message on standard output is the only sign here that the exact stage ran, so the
    // capture encloses that one call and the text is compared in full.
    testing::internal::CaptureStdout();
    fkhbegenau(p.labels, p.x, p.y, p.count(), dir, 64, st);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(st, st2);
    EXPECT_EQ(out == "fkkbegenau: strange data\n", c.runs) << c.extent << ": " << out;
    EXPECT_EQ(dir, standard);
  }
}

TEST(ContourHierarchy, DepthsOfNestedOverlappingAndOpenContours) {
  struct Case {
    const char *name;
    std::vector<Ring> rings;
    bool last_open;
    std::vector<int> depths;
  } cases[] = {
      {"island in hole in outer",
       {rect(0, 0, 1000, 1000), rect(100, 100, 900, 900, false), rect(300, 300, 700, 700)},
       false,
       {0, 1, 2}},
      {"overlapping, not nested", {rect(0, 0, 1000, 1000), rect(400, 400, 1400, 1400)}, false, {0, 0}},
      {"mostly inside", {rect(0, 0, 1000, 1000), rect(100, 100, 1100, 900)}, false, {0, 1}},
      {"open contour inside", {rect(0, 0, 1000, 1000), rect(200, 200, 800, 800)}, true, {0, 0}},
  };
  // Overlap alone doesn't make a contour nested: the second case has 36 % of the square inside the
  // first and stays at depth 0, while the third has 90 % inside and gets depth 1 although it
  // sticks out by 100 units.
  for (const Case &c : cases) {
    Points p;
    for (const Ring &r : c.rings) p.ring(r);
    if (c.last_open) {
      // Four of the last ring's five points go, leaving its starting point alone. It lies inside
      // the first contour but counts as open, so its depth stays 0.
      for (int k = 0; k < 4; ++k) p.labels.pop_back(), p.x.pop_back(), p.y.pop_back();
    }
    std::vector<int16_t> dir(64, 0);
    int st = -1;
    fkhbegenau(p.labels, p.x, p.y, p.count(), dir, 64, st);
    EXPECT_EQ(st, 0) << c.name;
    EXPECT_EQ(depthsOf(dir), c.depths) << c.name;
    // The IK variant fills the same table again from the same points, and for outlines made of
    // corners it has to agree.
    contourdepthik_(p.labels, p.x, p.y, p.count(), dir, 64, st);
    EXPECT_EQ(st, 0) << c.name;
    EXPECT_EQ(depthsOf(dir), c.depths) << c.name << " (IK)";
  }
}

TEST(ContourHierarchy, CurvedIkContourInsideAnother) {
  // A circle of IK curve points inside a square: flattened along its arcs.
  Points p;
  p.ring(rect(0, 0, 1000, 1000));
  // Nine points at steps of 45 degrees, with the ninth back at the start. The points labelled 14
  // lie on the circle itself; it spans 200 to 800 and so stays well inside the square.
  for (int k = 0; k <= 8; ++k) {
    const double a = k * 3.14159265358979 / 4;
    p.add(k == 0 ? 12 : (k == 8 ? 13 : 14), 500 + 300 * std::cos(a), 500 + 300 * std::sin(a));
  }
  // The cosine and sine of a full turn needn't round to the start's values, so the closing point
  // is copied from index 5, the circle's first point after the square's five.
  p.x.back() = p.x[5], p.y.back() = p.y[5];
  std::vector<int16_t> dir(64, 0);
  int st = -1;
  contourdepthik_(p.labels, p.x, p.y, p.count(), dir, 64, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(depthsOf(dir), (std::vector<int>{0, 1}));
}

TEST(ContourHierarchy, LongDiagonalsStayWithinTheFlattenedRoom) {
  // Three points of long diagonals need more than 100 flattened points each.
  Points p;
  // The outline crosses itself at (500, 500), with two diagonals of about 1414 units. The check is
  // agreement with the plain table, not a particular status.
  p.add(12, 0, 0);
  p.add(13, 1000, 1000);
  p.add(13, 0, 1000);
  p.add(13, 1000, 0);
  p.add(13, 0, 0);
  std::vector<int16_t> dir(64, 0), standard(64, 0);
  int st = -1, st2 = -1;
  fkhik_(p.labels, p.x, p.y, p.count(), standard, 64, st2);
  fkhbegenau(p.labels, p.x, p.y, p.count(), dir, 64, st);
  EXPECT_EQ(st, st2);
  EXPECT_EQ(dir, standard);
}

TEST(ContourHierarchy, GroupingPutsDeepestEvenFirstAndHolesAfterTheirOuter) {
  Points p;
  p.ring(rect(0, 0, 1000, 1000));
  p.ring(rect(100, 100, 900, 900, false));
  p.ring(rect(300, 300, 700, 700));
  p.ring(rect(2000, 0, 2500, 500));  // a second outer contour
  std::vector<int16_t> dir(64, 0);
  int st = -1;
  fkhbegenau(p.labels, p.x, p.y, p.count(), dir, 64, st);
  ASSERT_EQ(st, 0);
  const int cap = 200;
  // Grouping needs spare places beyond the outline. From here count() gives 200, so the true
  // number of points, 20, is passed by hand.
  p.labels.resize(cap), p.x.resize(cap), p.y.resize(cap);
  std::vector<int16_t> sl(cap);
  std::vector<float> sx(cap), sy(cap);
  std::vector<int32_t> starts(10), depths(10);
  int contours = 0, deepest = -1;
  groupcontours_(cap, 20, p.x, p.y, p.labels, cap, sx, sy, sl, 10, contours, starts, deepest, depths, dir, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(deepest, 2);
  // Depths are listed in the new order: the island at 2, then an outer contour at 0 with its hole
  // at 1, then the other outer contour at 0. Every contour has five points, so the checks below
  // read the x of each start at 0, 5, 10 and 15.
  EXPECT_EQ(std::vector<int32_t>(depths.begin(), depths.begin() + 4), (std::vector<int32_t>{2, 0, 1, 0}));
  // Island first, then the first outer contour with its hole.
  EXPECT_EQ(p.x[0], 300);
  EXPECT_EQ(p.x[5], 0);
  EXPECT_EQ(p.x[10], 100);
  EXPECT_EQ(p.x[15], 2000);

  // Too many contours: status 2; a block that cannot go back: status 1 and
  // the outline as it was.
  int st2 = 0;
  // The room for contours is 3 and the outline has four.
  groupcontours_(cap, 20, p.x, p.y, p.labels, cap, sx, sy, sl, 3, contours, starts, deepest, depths, dir, st2);
  EXPECT_EQ(st2, 2);
  Points q;
  q.ring(rect(0, 0, 1000, 1000));
  q.ring(rect(300, 300, 700, 700));
  std::vector<int16_t> qdir(64, 0);
  fkhbegenau(q.labels, q.x, q.y, q.count(), qdir, 64, st);
  // Depths 0 then 2 would need the second moved first; swap roles so a
  // move is needed: a hole listed before its outer contour.
  Points r;
  r.ring(rect(2000, 0, 2500, 500));
  r.ring(rect(300, 300, 700, 700));
  r.ring(rect(100, 100, 900, 900, false));
  r.ring(rect(0, 0, 1000, 1000));
  std::vector<int16_t> rdir(64, 0);
  fkhbegenau(r.labels, r.x, r.y, r.count(), rdir, 64, st);
  const Points before = r;
  // The capacity equals the number of points, so there are 20 places for 20 points and none to
  // spare. The scratch arrays are as large as before, which leaves the outline's own room as the
  // cause of the failure.
  groupcontours_(r.count(), r.count(), r.x, r.y, r.labels, cap, sx, sy, sl, 10, contours, starts, deepest, depths, rdir,
                 st2);
  EXPECT_EQ(st2, 1);
  EXPECT_EQ(r.x, before.x);
  EXPECT_EQ(r.labels, before.labels);
}

TEST(ContourOverlaps, CombineOfNothingLeftGivesNoPoints) {
  Points p;
  p.ring(rect(100, 100, 200, 200));
  p.ring(rect(0, 0, 1000, 1000));
  const int cap = 400;
  p.labels.resize(cap), p.x.resize(cap), p.y.resize(cap);
  std::vector<std::vector<float>> w(6, std::vector<float>(cap));
  std::array<IkArray<float>, 6> work{w[0], w[1], w[2], w[3], w[4], w[5]};
  std::vector<float> extent(6, 0);
  int count = 10, st = -1;
  // The last number before the status is the 1-based point where the second group starts: the
  // small square takes points 1 to 5, the large one starts at 6. Small minus large leaves nothing,
  // and that counts as success with a count of 0, not as an error.
  contourcombine_(kBoolFirstMinusSecond, 1, cap, count, extent, p.labels, p.x, p.y, work, 6, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(count, 0);
}

// An offset contour that runs back along its own edge (a spur of no width,
// left where a stroke is exactly twice an inward offset thick), combined
// with a square against that edge from inside and from outside, the spur
// in either group: it bounds no ground and the result is the plain
// square's (the engine's trace ended with status 1).
TEST(ContourOverlaps, SpurAlongAnEdgeBoundsNothing) {
  // A square of side 300 whose top edge runs left to x = 60, back to 240 and then on to 0. The way
  // there and back encloses nothing, so the signed area stays 90000.
  const Ring spurred = {{0, 0}, {300, 0}, {300, 300}, {60, 300}, {240, 300}, {0, 300}};
  struct Case {
    int mode;
    double y0, y1;
    bool spurFirst;
    double want;
  };
  // The other square is 100 wide, from x = 100 to 200, and so touches the spur along its whole
  // side. Taken away from inside it leaves 90000 - 10000 = 80000, joined from outside it gives
  // 100000, and less the spurred square, which it only touches, it keeps its own 10000.
  for (const Case &c : {Case{kBoolFirstMinusSecond, 200, 300, true, 80000}, Case{kBoolUnion, 300, 400, true, 100000},
                        Case{kBoolUnion, 300, 400, false, 100000}, Case{kBoolFirstMinusSecond, 300, 400, false, 10000}}) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.y0) + (c.spurFirst ? " spur first" : " spur second"));
    Points p;
    p.ring(c.spurFirst ? spurred : rect(100, c.y0, 200, c.y1));
    // The start of the second group, counted from 1: 8 when the spurred ring with its seven points
    // comes first, 6 when the rectangle does.
    const int split = p.count() + 1;
    p.ring(c.spurFirst ? rect(100, c.y0, 200, c.y1) : spurred);
    const int cap = 400;
    // The count has to be taken before the arrays grow to their capacity, since count() is just
    // the size of the label array.
    int count = p.count(), st = -1;
    p.labels.resize(cap), p.x.resize(cap), p.y.resize(cap);
    std::vector<std::vector<float>> w(6, std::vector<float>(cap));
    std::array<IkArray<float>, 6> work{w[0], w[1], w[2], w[3], w[4], w[5]};
    std::vector<float> extent(6, 0);
    contourcombine_(c.mode, 1, cap, count, extent, p.labels, p.x, p.y, work, split, st);
    ASSERT_EQ(st, 0);
    // Signed areas are added over all result contours, so the check holds however the result is
    // divided and a hole would be subtracted.
    double total = 0;
    for (int f = 0; f < count;) {
      int l = f;
      while (l + 1 < count && p.labels[size_t(l) + 1] != 12) ++l;
      total += shoelace(p.x, p.y, f, l);
      f = l + 1;
    }
    EXPECT_NEAR(std::fabs(total), c.want, 1);
  }
}

TEST(ContourOverlaps, OutwardMergeLeavesOutContoursWithoutPoints) {
  // Input contour 2 left no points (equal starts): only 1 and 3 merge.
  Points p;
  p.ring(rect(0, 0, 1000, 1000));
  p.ring(rect(900, 0, 2000, 1000));
  const int cap = 400;
  p.labels.resize(cap), p.x.resize(cap), p.y.resize(cap);
  std::vector<std::vector<float>> w(6, std::vector<float>(cap));
  std::vector<int16_t> sl(cap);
  std::vector<float> sx(cap), sy(cap), extent(6, 0);
  // Starts are 1-based, and a contour ends where the next one starts: contours 2 and 3 both start
  // at 6, so 2 is empty and 3 has the second rectangle.
  std::vector<int32_t> depths{0, 0, 0}, starts{1, 6, 6};
  OverlapRun run{p.labels, p.x, p.y,    cap,   10, sl, sx, sy, cap, {w[0], w[1], w[2], w[3], w[4], w[5]},
                 extent,   3,   depths, starts};
  StateScope scope(20, 1);
  int st = -1;
  contouroverlaps_(scope.state, run, st);
  EXPECT_EQ(st, 0);
  int starts12 = 0;
  for (int i = 0; i < run.count; ++i) starts12 += p.labels[size_t(i)] == 12;
  EXPECT_EQ(starts12, 1);
  // The rectangles share a strip 100 wide, so the union has 2,000,000 square units where the
  // separate areas add up to 2,100,000.
  EXPECT_NEAR(std::fabs(shoelace(p.x, p.y, 0, run.count - 1)), 2000.0 * 1000, 1);
}

TEST(ContourPass, MergesAndShapesOfOnePass) {
  // The areas follow from moving each side by d. Outward by 20, a gap of 30 closes with 10 to
  // spare, giving a width of 2070. Inward by 60, the hole from 100 to 900 grows past the outer
  // contour's new sides at 60 and 940, leaving two bars of 880 by 180. Holes 100 apart meet when
  // both grow by 60 and span 140 to 1860, or 1720. A square of 100 has nothing left after losing
  // 120, which is status 1.
  struct Case {
    const char *name;
    std::vector<Ring> rings;
    float d, sign;
    int status;
    std::vector<double> areas;  // absolute areas of the result's contours, any order
    double net;                 // absolute area of the region
  } cases[] = {
      {"two squares merged outward",
       {rect(0, 0, 1000, 1000), rect(1030, 0, 2030, 1000)},
       20,
       1,
       0,
       {2070.0 * 1040},
       2070.0 * 1040},
      {"hole kept inside the union",
       {rect(0, 0, 1000, 1000), rect(300, 300, 700, 700, false)},
       20,
       1,
       0,
       {1040.0 * 1040, 360.0 * 360},
       1040.0 * 1040 - 360.0 * 360},
      {"inward ring cut in two",
       {rect(0, 0, 1000, 1000), rect(100, 300, 900, 700, false)},
       60,
       -1,
       0,
       {880.0 * 180, 880.0 * 180},
       2 * 880.0 * 180},
      {"sign -2 inward, merged as outward",
       {rect(0, 0, 1000, 1000), rect(300, 300, 700, 700, false)},
       20,
       -2,
       0,
       {960.0 * 960, 440.0 * 440},
       960.0 * 960 - 440.0 * 440},
      {"two holes grown into one",
       {rect(0, 0, 2000, 1000), rect(200, 200, 950, 800, false), rect(1050, 200, 1800, 800, false)},
       60,
       -1,
       0,
       {1880.0 * 880, 1720.0 * 720},
       1880.0 * 880 - 1720.0 * 720},
      {"two glyph parts, each with a hole",
       {rect(0, 0, 1000, 1000), rect(300, 300, 700, 700, false), rect(2000, 0, 3000, 1000),
        rect(2300, 300, 2700, 700, false)},
       60,
       -1,
       0,
       {880.0 * 880, 520.0 * 520, 880.0 * 880, 520.0 * 520},
       2 * (880.0 * 880 - 520.0 * 520)},
      {"inward to nothing", {rect(0, 0, 100, 100)}, 60, -1, 1, {}, 0},
  };
  for (const Case &c : cases) {
    StateScope scope(c.d, c.sign);
    PassRun r(c.rings);
    EXPECT_EQ(r.run(scope.state), c.status) << c.name;
    // The pass itself changes the sign in the state from -2 to 1. The outer square still shrinks
    // to 960 and the hole grows to 440, so -2 sets the direction of the offset and 1 that of the
    // merge.
    if (c.sign == -2) EXPECT_EQ(scope.state.pass_sign, 1.0f) << c.name;
    std::vector<double> got = r.areas();
    // Stops here on a different number of contours, because the loop below uses one index for both
    // lists.
    ASSERT_EQ(got.size(), c.areas.size()) << c.name;
    std::vector<double> mags;
    for (double a : got) mags.push_back(std::fabs(a));
    // Both lists are sorted because the order of the result's contours isn't part of what is
    // tested.
    std::sort(mags.begin(), mags.end());
    std::vector<double> want = c.areas;
    std::sort(want.begin(), want.end());
    for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(mags[k], want[k], want[k] * 0.002 + 1) << c.name;
    // The sizes alone would also fit a hole that runs the same way as its outer contour. The
    // signed sum tells them apart: 1040 squared less 360 squared is 952,000, where equal
    // directions would give 1,211,200.
    EXPECT_NEAR(absSum(got), c.net, c.net * 0.002 + 1) << c.name;
  }
}

TEST(ContourPass, SmallOffsetCleanupSwitchesOverlapRemovalOff) {
  // A 9x5 bar grows to 19x5 (below 100 square units) at offsets 5 and 0
  // and goes; the rest of the call then runs without overlap removal.
  StateScope scope(5, 1);
  // The scope sets both offsets to 5, so the vertical one is cleared afterwards. The bar then
  // grows in width only, to 19 by 5, or 95 square units.
  scope.state.pass_dy = 0;
  PassRun r({rect(0, 0, 1000, 1000), rect(2000, 0, 2009, 5)});
  EXPECT_EQ(r.run(scope.state), 0);
  EXPECT_EQ(r.areas().size(), 1u);
  // The pass writes this into the state it was given, so a state used for another run would start
  // without overlap removal. Each test therefore makes its own.
  EXPECT_EQ(scope.state.overlap_mode, 0);
}

TEST(ContourPass, IkRoadUsesHalfTheRoomAsScratch) {
  // Two squares on the IK road: merged outward within half the arrays; an
  // input larger than half the room is refused before anything changes.
  for (const bool fits : {true, false}) {
    StateScope scope(20, 1);
    // The two squares have 10 points. Half of 4000 holds them easily; half of 16 is 8 and doesn't.
    const int cap = fits ? 4000 : 16;
    OffsetStorage store(cap);
    for (const Ring &r : {rect(0, 0, 1000, 1000), rect(1030, 0, 2030, 1000)}) {
      for (size_t k = 0; k < r.size(); ++k) store.push(k == 0 ? 12 : 13, float(r[k].first), float(r[k].second));
      store.push(13, float(r[0].first), float(r[0].second));
    }
    OffsetArrays &a = store.arrays();
    SplitStorage split(8000, cap, 20);
    a.state = split.work().state = &scope.state;
    std::vector<int16_t> dir(2 + 6 * 20, 0);
    int st = 0;
    // The IK pass is given a ready direction table, here without the depth and grouping steps that
    // PassRun takes first.
    fkhik_(a.labels, a.x, a.y, a.count, dir, int(dir.size()), st);
    ASSERT_EQ(st, 0);
    std::vector<int32_t> depths(20), starts(40), cstarts(20);
    std::vector<std::vector<float>> work(6, std::vector<float>(size_t(cap)));
    std::vector<float> extent(6);
    ContourPass p;
    p.arr = &a;
    p.split = &split.work();
    p.dir = dir;
    p.depths = depths;
    p.starts = starts;
    p.contour_starts = cstarts;
    p.contour_capacity = 20;
    // No scratch arrays are set, unlike in PassRun: on this road the pass uses the upper part of
    // the point arrays' own room.
    for (size_t k = 0; k < 6; ++k) p.work[k] = work[k];
    p.extent = extent;
    // A copy of the coordinates from before the call, to show that a refused outline keeps its
    // points as well as its count.
    const std::vector<float> before(a.x.data(), a.x.data() + a.count);
    contourpassik_(p, st);
    if (!fits) {
      EXPECT_EQ(st, 1);
      EXPECT_EQ(a.count, 10);
      EXPECT_EQ(std::vector<float>(a.x.data(), a.x.data() + a.count), before);
      continue;
    }
    EXPECT_EQ(st, 0);
    std::vector<float> x(a.x.data(), a.x.data() + a.count), y(a.y.data(), a.y.data() + a.count);
    int contours = 0;
    for (int i = 1; i <= a.count; ++i) contours += a.labels[i] == 12;
    EXPECT_EQ(contours, 1);
    EXPECT_NEAR(std::fabs(shoelace(x, y, 0, a.count - 1)), 2070.0 * 1040, 3);
  }
}

TEST(ContourPassFinish, SmallContoursAreDroppedBelowTheMinimumArea) {
  struct Case {
    double w, h;
    // The limit is 2000 square units and is itself kept. The bar of 2000 by 1 and the block of 40
    // by 50 have the same area, so it is area that decides and not width.
    bool kept;
  } cases[] = {{1999, 1, false}, {2000, 1, true}, {40, 50, true}};
  for (const Case &c : cases) {
    StateScope scope(0, 1);
    Points p;
    p.ring(rect(0, 0, c.w, c.h));
    int count = p.count(), st = -1;
    dropsmallcontours_(scope.state, p.labels, p.x, p.y, count, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(count, c.kept ? 5 : 0) << c.w << "x" << c.h;
  }
  // An open contour stays and reports status 1.
  Points p;
  // The last point differs from the first, so the contour isn't closed. Its triangle of 50 square
  // units is far below the limit, yet it isn't dropped.
  p.add(12, 0, 0), p.add(13, 10, 0), p.add(13, 10, 10);
  int count = 3, st = 0;
  StateScope scope(0, 1);
  dropsmallcontours_(scope.state, p.labels, p.x, p.y, count, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(count, 3);
}

TEST(ContourPassFinish, SmoothPointsBetweenCornersBecomeCorners) {
  Points p;
  p.add(12, 0, 0), p.add(15, 100, 0), p.add(13, 200, 0), p.add(14, 250, 50), p.add(15, 200, 100), p.add(13, 0, 100),
      p.add(13, 0, 0);
  std::vector<int32_t> starts(10);
  int st = -1;
  // Only labels are passed, so the choice can't depend on positions. The first point labelled 15
  // stands between a start and a corner and becomes 13; the second follows a curve point labelled
  // 14 and stays smooth.
  straightsmooth_(p.labels, p.count(), 10, starts, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(p.labels[1], 13);
  EXPECT_EQ(p.labels[4], 15);
}

TEST(ContourPassFinish, CollinearPointsWithinTheTolerance) {
  // Point 2 sits `off` units off the line from point 1 to 3, `before` units
  // before point 3.
  struct Case {
    double off, before;
    bool removed;
  } cases[] = {{4.9, 6, true}, {5.1, 6, false}, {4.9, 5, false}};
  // Both conditions are needed: 4.9 units off the line goes and 5.1 stays, but 4.9 also stays when
  // the point is just 5 units before its neighbour. A removal takes the six points down to five.
  for (const Case &c : cases) {
    StateScope scope(0, 1);
    Points p;
    p.add(12, 0, 0), p.add(13, 100 - c.before, c.off), p.add(13, 100, 0), p.add(13, 100, 100), p.add(13, 0, 100),
        p.add(13, 0, 0);
    std::vector<int32_t> starts(10);
    int count = p.count(), st = -1;
    dropcollinear_(scope.state, count, p.x, p.y, p.labels, starts, 10, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(count, c.removed ? 5 : 6) << c.off << " " << c.before;
  }
  // Removing the last point moves the first onto the new last.
  StateScope scope(0, 1);
  Points p;
  // The contour starts in the middle of its bottom edge, so the point to remove is both first and
  // last. Once the closing point goes, the start has to move to (0, 0), or the contour would be
  // left open.
  p.add(12, 50, 0), p.add(13, 100, 0), p.add(13, 100, 100), p.add(13, 0, 100), p.add(13, 0, 0), p.add(13, 50, 0);
  std::vector<int32_t> starts(10);
  int count = p.count(), st = -1;
  dropcollinear_(scope.state, count, p.x, p.y, p.labels, starts, 10, st);
  EXPECT_EQ(count, 5);
  // Equal first and last points show that the contour is still closed.
  EXPECT_EQ(p.x[size_t(count) - 1], p.x[0]);
  EXPECT_EQ(p.y[size_t(count) - 1], p.y[0]);
}

TEST(ContourPassFinish, CollinearRemovalStaysWithinTheToleranceAlongAGentleCurve) {
  // A 60-degree arc of radius 5,000 in steps of a tenth of a degree (8.7
  // units): every point lies 0.01 units off the chord of its neighbours.
  // Removed one after another, each tested only against its current
  // neighbours, they would wear the arc down to chords hundreds of units
  // off it; every point removed stays within 5 units of the line that
  // replaces it.
  StateScope scope(0, 1);
  Points p;
  std::vector<std::pair<double, double>> arc;
  // Angles count tenths of a degree from -30 to 30 degrees, which makes 601 points. The exact
  // positions are kept in arc because the call changes the stored points.
  for (int a = -300; a <= 300; ++a)
    arc.push_back({5000 * std::cos(a * M_PI / 1800), 5000 * std::sin(a * M_PI / 1800)});
  for (size_t k = 0; k < arc.size(); ++k) p.add(k == 0 ? 12 : 13, float(arc[k].first), float(arc[k].second));
  // The centre and a repeat of the first point close the arc into a sector of 603 points.
  p.add(13, 0, 0), p.add(13, float(arc[0].first), float(arc[0].second));
  std::vector<int32_t> starts(10);
  int count = p.count(), st = -1;
  dropcollinear_(scope.state, count, p.x, p.y, p.labels, starts, 10, st);
  EXPECT_EQ(st, 0);
  // Guards against passing by removing nothing: fewer than a quarter of the points may stay. The
  // arrays keep their size, so p.count() is still 603 after the call. A chord 5 units off this arc
  // spans about 447 units, or some 51 steps, so far fewer points are enough.
  EXPECT_LT(count, p.count() / 4);
  double worst = 0;
  // For each original arc point, takes the distance to the nearest segment of the result. The
  // position along the segment is held between 0 and 1 so that its extension doesn't count, and a
  // segment of no length is treated as a point to avoid dividing by zero.
  for (const auto &[ax, ay] : arc) {
    double best = 1e9;
    for (int i = 0; i + 1 < count; ++i) {
      const double x0 = p.x[size_t(i)], y0 = p.y[size_t(i)], dx = p.x[size_t(i) + 1] - x0, dy = p.y[size_t(i) + 1] - y0;
      const double l2 = dx * dx + dy * dy;
      const double t = l2 > 0 ? std::clamp(((ax - x0) * dx + (ay - y0) * dy) / l2, 0.0, 1.0) : 0;
      best = std::min(best, std::hypot(ax - x0 - t * dx, ay - y0 - t * dy));
    }
    worst = std::max(worst, best);
  }
  // The extra hundredth allows for coordinates stored as floats.
  EXPECT_LE(worst, 5.01);
}

}  // namespace contouring_overlap_test
