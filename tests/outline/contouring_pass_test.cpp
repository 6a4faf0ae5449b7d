// The contour offset pass: removal of vanishing contours, corner joins,
// inner corners and their loops, sharp-turn marks, and the self-overlap
// splitting with its keep rule.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <tuple>
#include <vector>

#include "outline/contourdir.h"
#include "outline/contouring/cleanup.h"
#include "outline/contouring/contourstate.h"
#include "outline/contouring/offsetpass.h"
#include "outline/contouring/split.h"
#include "outline/ikgeometry.h"

namespace contouring_pass_test {

namespace {

constexpr double kPi = 3.14159265358979323846;
using Ring = std::vector<std::pair<double, double>>;

// The state of one test's pass.
struct StateScope {
  ContourState state;
  // A sign of 1 offsets outward and -1 inward, for an outline whose outer contours run
  // counterclockwise and holes clockwise: the tests below grow a square of side 100 to 180 with d
  // 40 and sign 1, and shrink it to 20 with sign -1.
  StateScope(float d, float sign, int corner_mode = 1, int overlap_mode = 1) {
    // The defaults go in first, so that the pass's own distances and sign set after them stand.
    contour_state_defaults_(state, corner_mode, overlap_mode);
    state.pass_dx = d;
    state.pass_dy = d;
    state.pass_sign = sign;
  }
  // The storage's arrays, run with this state.
  OffsetArrays& on(OffsetStorage& points) {
    // Only a pointer is stored, so the StateScope has to outlive every call that uses these
    // arrays.
    points.arrays().state = &state;
    return points.arrays();
  }
  SplitWork& on(SplitStorage& split) {
    split.work().state = &state;
    return split.work();
  }
};

// An outline of corner rings in IK form with its directory and work arrays.
struct Outline {
  // The point arrays are counted from 1: the loops over them run from 1 to count.
  OffsetStorage points{4000};
  SplitStorage split{8000, 4000, 200};
  // Two words of header, then six words for each contour, which gives room for 200 contours.
  // depths and starts hold one entry for each contour and must have room for as many.
  std::vector<int16_t> dir = std::vector<int16_t>(2 + 6 * 200, 0);
  std::vector<int16_t> depths = std::vector<int16_t>(200, 0);
  std::vector<int32_t> starts = std::vector<int32_t>(200, 0);
  explicit Outline(const std::vector<Ring>& rings) {
    // Each ring becomes one closed contour: label 12 on its first point, 13 on the rest, and a
    // copy of the first point at the end. A square thus takes five points. rings() takes the
    // closing copy off again, so a ring passed in must not carry one itself.
    for (const Ring& r : rings) {
      for (size_t k = 0; k < r.size(); ++k) points.push(k == 0 ? 12 : 13, float(r[k].first), float(r[k].second));
      points.push(13, float(r[0].first), float(r[0].second));
    }
    // The directory has to exist before the loop below, as contours() and ik_contour_range_ both
    // read it.
    directory();
    // Contours are numbered from 1, while the depths vector is indexed from 0.
    for (int k = 1; k <= contours(); ++k) {
      int direction = 0, depth = 0, f = 0, l = 0, st = 0;
      ik_contour_range_(dir, k, direction, depth, f, l, st);
      depths[size_t(k - 1)] = int16_t(depth);
    }
  }
  // A separate function because ASSERT_EQ can only stand in one that returns void, which a
  // constructor is not. A failure leaves this function and marks the test failed.
  void directory() {
    OffsetArrays& a = points.arrays();
    int st = 0;
    fkhik_(a.labels, a.x, a.y, a.count, dir, int(dir.size()), st);
    ASSERT_EQ(st, 0);
  }
  // The first two words together hold the length of the directory in words. Taking off the
  // header's 2 and dividing by 6 gives the contours: a length of 14 means two.
  int contours() const { return (split_pair_read(dir[0], dir[1]) - 2) / 6; }
  int run(StateScope& scope) {
    // Starting at -1 keeps a pass that never sets its status from looking like success, which is
    // 0. The other tests start their status the same way.
    int st = -1;
    offsetcontoursik_(scope.on(points), scope.on(split), dir, depths, starts, st);
    return st;
  }
  // Rings of the result (closing points dropped).
  std::vector<Ring> rings() {
    OffsetArrays& a = points.arrays();
    std::vector<Ring> out;
    // Contours are found by their label 12 and not through the directory, so this reads whatever
    // the pass left in the point arrays. Points of arc joins come out as ordinary corners of the
    // ring.
    for (int i = 1; i <= a.count; ++i) {
      if (a.labels[i] == 12) out.emplace_back();
      if (out.empty()) continue;
      out.back().push_back({a.x[i], a.y[i]});
    }
    // The last point of each contour is taken to be the copy of its first without a check. A ring
    // here holds at least its label 12 point, so pop_back never meets an empty one.
    for (Ring& r : out) r.pop_back();
    return out;
  }
};

// Half the sum of the cross products of neighbouring points; the index wraps round, so the ring
// needs no closing point. Counterclockwise rings come out positive and clockwise ones, such as
// holes, negative: a square of side 100 gives 10000 or -10000.
double ringArea(const Ring& r) {
  double s = 0;
  for (size_t k = 0; k < r.size(); ++k) {
    const auto& p = r[k];
    const auto& q = r[(k + 1) % r.size()];
    s += p.first * q.second - q.first * p.second;
  }
  return s / 2;
}

Ring square(double x, double y, double side, bool ccw = true) {
  Ring r = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
  // The first point stays in place and only the order of the other three turns round, so both
  // directions start at (x, y).
  if (!ccw) std::reverse(r.begin() + 1, r.end());
  return r;
}

TEST(OffsetPass, VanishingContoursAreRemoved) {
  struct Case {
    const char* what;
    std::vector<Ring> rings;
    float d, sign;
    int contours;
    double area;  // of the first contour left, signed
  };
  // Each side moves by d, so a width changes by 2d. Inward by 60 the square of 100 would be 100 -
  // 120 = -20 wide and goes; by 40 it keeps 20, an area of 400. Outward, a hole shrinks while its
  // outer contour grows: 60 - 2 * 30 = 0 removes the hole, 200 - 60 leaves 140, and the outer side
  // becomes 1060 in both cases.
  const std::vector<Case> cases = {
      {"square 100 inward by 60", {square(1000, 1000, 100)}, 60, -1, 0, 0},
      {"square 100 inward by 40", {square(1000, 1000, 100)}, 40, -1, 1, 400},
      {"square 100 outward by 40", {square(1000, 1000, 100)}, 40, 1, 1, 180 * 180},
      {"hole 60 wide, outward by 30", {square(1000, 1000, 1000), square(1400, 1400, 60, false)}, 30, 1, 1,
       1060 * 1060},
      {"hole 200 wide, outward by 30", {square(1000, 1000, 1000), square(1400, 1400, 200, false)}, 30, 1, 2,
       1060 * 1060},
  };
  for (const Case& c : cases) {
    StateScope st(c.d, c.sign);
    Outline o(c.rings);
    ASSERT_EQ(o.run(st), 0) << c.what;
    const auto rings = o.rings();
    ASSERT_EQ(int(rings.size()), c.contours) << c.what;
    if (c.contours > 0) EXPECT_NEAR(ringArea(rings[0]), c.area, 1) << c.what;
    // A hole must keep its clockwise direction, hence the negative area.
    if (c.contours == 2) EXPECT_NEAR(ringArea(rings[1]), -140.0 * 140, 1) << c.what;
    // Every contour stays closed.
    const OffsetArrays& a = o.points.arrays();
    // The comparison is exact on purpose: the closing point has to be the same float as the first
    // point, not merely close to it.
    for (int i = 1; i <= a.count; ++i) {
      if (a.labels[i] != 12) continue;
      int l = i;
      while (l < a.count && a.labels[l + 1] != 12) ++l;
      EXPECT_EQ(a.x[i], a.x[l]) << c.what;
      EXPECT_EQ(a.y[i], a.y[l]) << c.what;
    }
  }
}

TEST(OffsetPass, CutCornersBelow80UseMitres) {
  StateScope st(50, 1, 0);
  Outline o({square(1000, 1000, 400)});
  ASSERT_EQ(o.run(st), 0);
  const auto rings = o.rings();
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_EQ(rings[0].size(), 4u);
  // Mitred corners keep the square a square of side 400 + 2 * 50 = 500. Arcs would have added
  // points and taken area off the corners.
  EXPECT_NEAR(ringArea(rings[0]), 500.0 * 500, 1);
  EXPECT_EQ(st.state.corner_mode, 0);  // restored after the contour
}

TEST(OffsetPass, ArcJoinsStepBy30Degrees) {
  struct Case {
    double turnDeg;
    int inserted;
  };
  // The points inserted are the turn divided by 30 degrees and rounded up: 100 degrees needs 4
  // steps of 25, 20 degrees needs one, and the direction of the turn does not change the count.
  for (const Case& c : std::vector<Case>{{100, 4}, {20, 1}, {-100, 4}}) {
    StateScope st(100, 1, 0);
    OffsetStorage pts(40);
    // Only the corner at (1000, 1000) matters for the result. The directions before and after it
    // are handed to arcjoin_ directly, which is why the same four points serve every angle.
    pts.push(12, 0, 1000);
    pts.push(13, 1000, 1000);
    pts.push(13, 2000, 2000);
    pts.push(13, 0, 1000);
    OffsetArrays& a = st.on(pts);
    const double t = c.turnDeg * kPi / 180;
    // The direction of the edge leaving the corner; the one arriving is (1, 0). A turn of 100
    // degrees gives about (-0.174, 0.985).
    const float cx = float(std::cos(t)), cy = float(std::sin(t));
    const float s = c.turnDeg > 0 ? 1.0f : -1.0f;  // outside of the turn
    int i = 2, last = 4, status = -1;
    arcjoin_(a, i, 1, last, 1, 0, cx, cy, -s, status);
    ASSERT_EQ(status, 0);
    // The corner itself becomes the start of the arc, so four insertions give five points on the
    // circle, 2 to 6. last moves from 4 to 8, and i ends on the arc's final point.
    EXPECT_EQ(last, 4 + c.inserted) << c.turnDeg;
    EXPECT_EQ(i, 2 + c.inserted);
    for (int k = 2; k <= 2 + c.inserted; ++k)
      EXPECT_NEAR(std::hypot(a.x[k] - 1000, a.y[k] - 1000), 100, 0.01) << c.turnDeg << " " << k;
    EXPECT_EQ(a.labels[2 + c.inserted], 15);
    // Label 15 stands on the last point of the arc and 14 on those between. With a single
    // insertion point 3 is already the last, so there is no 14 to look for.
    if (c.inserted > 1) EXPECT_EQ(a.labels[3], 14);
  }
}

TEST(OffsetPass, ConcaveCornerLoopIsCutToOneCrossing) {
  // An L: the inner corner at (1200, 1200).
  const Ring l = {{1000, 1000}, {1600, 1000}, {1600, 1200}, {1200, 1200}, {1200, 1600}, {1000, 1600}};
  {
    StateScope st(30, 1);
    OffsetStorage pts(40);
    pts.push(12, 1600, 1200);
    pts.push(13, 1200, 1200);
    pts.push(13, 1200, 1600);
    pts.push(13, 1600, 1200);
    OffsetArrays& a = st.on(pts);
    int i = 2, last = 4, status = -1;
    // The edge arrives along (-1, 0) and leaves along (0, 1). The corner is replaced by its two
    // shifted copies, 30 above for the first edge and 30 to the right for the second, which makes
    // last grow from 4 to 5. The shifted edges now cross at (1230, 1230) and leave a small loop.
    innercorner_(a, i, last, -1, 0, 0, 1, -1, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(last, 5);
    // The ordinary label 13 plus 1000 marks the point that the inner corner added, for the loop
    // cutting that follows.
    EXPECT_EQ(a.labels[3], 1013);
    EXPECT_NEAR(a.x[2], 1200, 1e-3);
    EXPECT_NEAR(a.y[2], 1230, 1e-3);
    EXPECT_NEAR(a.x[3], 1230, 1e-3);
    EXPECT_NEAR(a.y[3], 1200, 1e-3);
  }
  StateScope st(30, 1);
  Outline o({l});
  ASSERT_EQ(o.run(st), 0);
  const auto rings = o.rings();
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_EQ(rings[0].size(), 6u);
  bool crossing = false;
  // The whole pass has to replace the loop by the point where the two shifted edges meet: the
  // corner (1200, 1200) moved by 30 in both directions.
  for (const auto& p : rings[0]) crossing |= std::fabs(p.first - 1230) < 0.01 && std::fabs(p.second - 1230) < 0.01;
  EXPECT_TRUE(crossing);
  // The outer square grows from 600 to 660. The notch keeps its side of 400, because all its sides
  // move the same way: it now runs from 1230 to 1630.
  EXPECT_NEAR(ringArea(rings[0]), 660.0 * 660 - 400.0 * 400, 1);
  const OffsetArrays& a = o.points.arrays();
  // The marks of 1000 and up are for use within the pass and must not reach its result.
  for (int i = 1; i <= a.count; ++i) EXPECT_LT(a.labels[i], 1000);
}

// Where a shrinking contour pinches, a "loop" between the wedge of an inner
// corner and the edge it crosses can hold a part of the outline (here the
// frame of a box whose offset pinches off at x 5055, as a CJK glyph gave
// it): that part must stay for the splitting, not be cut away. The wedge
// alone is still cut.
TEST(Cleanup, LoopCuttingKeepsAPinchedPart) {
  for (const bool withFrame : {true, false}) {
    StateScope st(450, -1);
    std::vector<std::tuple<int, float, float>> ring = {
        {12, 7260, 11475}, {13, 7260, 7215}, {13, 8577, 7215}, {13, 7428, 5271}, {13, 6488, 4106},
        {13, 6151, 3756},  {13, 5055, 2721}};
    if (withFrame)
      for (const auto& p : std::vector<std::tuple<int, float, float>>{{13, 5055, 3720},
                                                                      {13, 1800, 3720},
                                                                      {13, 1800, -615},
                                                                      {13, 1890, -615},
                                                                      {13, 1890, 330},
                                                                      {13, 5055, 330}})
        ring.push_back(p);
    for (const auto& p : std::vector<std::tuple<int, float, float>>{{13, 5055, 4292},
                                                                    {13, 5882, 3535},
                                                                    {1013, 5881, 3536},
                                                                    {13, 5954, 3469},
                                                                    {13, 6167, 3275},
                                                                    {13, 6346, 3095},
                                                                    {1013, 5702, 3113},
                                                                    {13, 6975, 4349},
                                                                    {13, 6975, 1374},
                                                                    {13, 9000, 1000},
                                                                    {13, 9000, 11475},
                                                                    {13, 7260, 11475}})
      ring.push_back(p);
    OffsetStorage pts(100);
    for (const auto& [l, x, y] : ring) pts.push(int16_t(l), x, y);
    SplitStorage split(400, 100, 20);
    OffsetArrays& a = st.on(pts);
    int last = a.count, status = -1;
    // The cut is asked for on contour points 1 to last. The two points labelled 1013 are the
    // marked inner corners it works from.
    cutloops_(a, st.on(split), 1, 0, 1, last, status);
    ASSERT_EQ(status, 0);
    int frame = 0, wedge = 0;
    // Counting stops before last, the closing copy of the start. The frame is known by its two
    // points at x 1800, the wedge by those at x 5055; these whole numbers are exact as floats, so
    // == is enough.
    for (int i = 1; i < last; ++i) {
      frame += a.x[i] == 1800;
      wedge += a.x[i] == 5055;
    }
    EXPECT_EQ(frame, withFrame ? 2 : 0) << withFrame;
    if (!withFrame) EXPECT_EQ(wedge, 0);
  }
}

TEST(Cleanup, SharpTurnMarks) {
  // Curve points with two sharp turns three points apart, and one alone.
  auto make = [](bool pair) {
    OffsetStorage pts(60);
    std::vector<std::pair<float, float>> p = {{0, 0},     {100, 0},   {200, 0},   {300, 0},  {400, 200},
                                              {500, 0},   {600, 0},   {700, 0},   {800, 0},  {900, 0},
                                              {1000, 0},  {1100, 0},  {1200, 0},  {1300, 0}, {1300, 1000},
                                              {0, 1000}};
    // Index 7 is point 8 in the arrays counted from 1, three after the spike at index 4, which is
    // point 5.
    if (pair) p[7] = {700, 200};
    // The first thirteen points lie on the curve, labelled 14 after the opening 12. The last three
    // are corners labelled 13, and their right angles must stay unmarked.
    for (size_t k = 0; k < p.size(); ++k) pts.push(k == 0 ? 12 : k < 13 ? 14 : 13, p[k].first, p[k].second);
    pts.push(13, 0, 0);
    return pts;
  };
  {
    OffsetStorage pts = make(false);
    OffsetArrays& a = pts.arrays();
    marksharpturns_(a, 1, a.count);
    for (int i = 1; i <= a.count; ++i) EXPECT_LT(a.labels[i], 1000) << i;
  }
  {
    OffsetStorage pts = make(true);
    OffsetArrays& a = pts.arrays();
    marksharpturns_(a, 1, a.count);
    // The mark is added to the label, 1000 + 14, so the original label can be had back by taking
    // 1000 off.
    EXPECT_EQ(a.labels[5], 1014);
    EXPECT_EQ(a.labels[8], 1014);
  }
  {
    // Overlap mode 3: marks cleared, nothing cut.
    StateScope st(30, 1, 1, 3);
    OffsetStorage pts = make(true);
    OffsetArrays& a = st.on(pts);
    SplitStorage split(200, 60, 10);
    marksharpturns_(a, 1, a.count);
    const int before = a.count;
    int last = a.count, status = -1;
    cutloops_(a, st.on(split), 1, 0, 1, last, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(last, before);
    for (int i = 1; i <= a.count; ++i) EXPECT_LT(a.labels[i], 1000) << i;
  }
}

// Chains built by hand: a list of (label, x, y) lines.
void loadChain(SplitWork& w, const std::vector<std::tuple<int, float, float>>& pts) {
  // Loading replaces whatever the arrays held, so a test can load a chain again after a call has
  // changed it. Label 28 opens a chain and 45 ends a straight element; the centre and radius are
  // cleared because only arcs use them.
  w.count = 0;
  for (const auto& [l, x, y] : pts) {
    ++w.count;
    w.labels[w.count] = int16_t(l);
    w.x[w.count] = x;
    w.y[w.count] = y;
    w.cox[w.count] = w.coy[w.count] = w.radius[w.count] = 0;
  }
}

std::vector<std::tuple<int, float, float>> squareChain(float x, float y, float side, bool ccw) {
  std::vector<std::tuple<int, float, float>> v = {{28, x, y}};
  if (ccw) {
    v.push_back({45, x + side, y});
    v.push_back({45, x + side, y + side});
    v.push_back({45, x, y + side});
  } else {
    v.push_back({45, x, y + side});
    v.push_back({45, x + side, y + side});
    v.push_back({45, x + side, y});
  }
  // The start is repeated as the last point, so each chain takes five entries.
  v.push_back({45, x, y});
  return v;
}

TEST(Split, KeepRule) {
  struct Case {
    const char* what;
    float sign;
    std::vector<std::vector<std::tuple<int, float, float>>> chains;
    int kept;
    int cavities = -1, reached = -1;  // checked where given
  };
  const std::vector<Case> cases = {
      {"outward: the wider of two, the hole stays", 1,
       {squareChain(0, 0, 100, true), squareChain(500, 0, 300, true), squareChain(600, 100, 50, false)}, 2},
      {"inward: other orientation and small ones go", -1,
       {squareChain(0, 0, 100, true), squareChain(500, 0, 9, true), squareChain(600, 100, 50, false)}, 1},
      {"inward: the other orientation reaching into a kept piece stays, last", -1,
       {squareChain(20, 10, 40, false), squareChain(0, 0, 100, true), squareChain(600, 100, 50, false)}, 2},
      // The two sides of a stroke thinner than twice the offset crossed over:
      // the side running the contour's way lies inside the other's loop.
      {"inward: a piece inside a loop running the other way goes", -1,
       {squareChain(0, 0, 100, false), squareChain(20, 20, 40, true)}, 0},
      {"inward: a piece inside a cavity of a kept piece stays", -1,
       {squareChain(0, 0, 300, true), squareChain(50, 50, 200, false), squareChain(100, 100, 50, true)}, 3},
      {"inward: two cavities reaching into one kept piece both stay", -1,
       {squareChain(0, 0, 300, true), squareChain(20, 20, 40, false), squareChain(200, 200, 40, false)}, 3, 2, 1},
  };
  for (const Case& c : cases) {
    StateScope st(10, c.sign);
    SplitStorage s(200, 100, 10);
    std::vector<std::tuple<int, float, float>> all;
    for (const auto& ch : c.chains) all.insert(all.end(), ch.begin(), ch.end());
    loadChain(s.work(), all);
    int status = -1;
    keeppieces_(st.on(s), 1, 0, status);
    EXPECT_EQ(status, 0);
    int starts = 0;
    // Each kept chain still opens with one label 28, so counting these counts the pieces.
    for (int i = 1; i <= s.work().count; ++i) starts += s.work().labels[i] == 28;
    EXPECT_EQ(starts, c.kept) << c.what;
    // Only the case of the single cavity in a kept piece is both inward and left with two chains,
    // so this block checks that one alone.
    if (c.kept == 2 && c.sign < 0) {
      EXPECT_EQ(s.work().cavity_chains, 1) << c.what;
      EXPECT_EQ(s.work().reached_chains, 1) << c.what;
      EXPECT_FLOAT_EQ(s.work().x[s.work().count], 20) << c.what;  // the cavity, after the piece
    }
    if (c.cavities >= 0) EXPECT_EQ(s.work().cavity_chains, c.cavities) << c.what;
    // Two cavities in the same piece give 2 cavity chains but 1 reached chain, as the piece is
    // counted once.
    if (c.reached >= 0) EXPECT_EQ(s.work().reached_chains, c.reached) << c.what;
  }
}

// The pieces of a shrinking contour less the cavities kept with them: a
// cavity reaching over a piece's edge cuts a bite, one inside leaves a
// hole, and two cavities that overlap each other are both cut, over the
// edge or inside.
TEST(Split, CavitiesAreCutFromThePieces) {
  struct Box {
    float x0, y0, x1, y1;
  };
  struct Case {
    const char* what;
    std::vector<Box> cavities;  // each running the other way
    int contours;
    double area;
  };
  // The bite covers x 500 to 1000 and y 250 to 750 of the box, 500 by 500. Two bites share the
  // square from 500 to 750 both ways, so 250 * 250 is added back; they also part the corner from
  // 750 to 1000 from the rest, which makes two contours. The two holes merge into one, sharing 200
  // by 200, and leave the outer contour and one hole.
  const Case cases[] = {
      {"bite over the edge", {{500, 250, 1500, 750}}, 1, 1000.0 * 1000 - 500.0 * 500},
      {"hole inside", {{250, 250, 750, 750}}, 2, 1000.0 * 1000 - 500.0 * 500},
      // The corner between the two bites is cut off.
      {"two bites over the edges that overlap", {{500, 250, 1500, 750}, {250, 500, 750, 1500}}, 2,
       1000.0 * 1000 - 2 * 500.0 * 500 + 250.0 * 250},
      {"two holes inside that overlap", {{200, 200, 600, 600}, {400, 400, 800, 800}}, 2,
       1000.0 * 1000 - 2 * 400.0 * 400 + 200.0 * 200},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> l;
    std::vector<float> x, y;
    auto ring = [&](std::vector<std::pair<float, float>> pts) {
      pts.push_back(pts.front());
      for (size_t k = 0; k < pts.size(); ++k)
        l.push_back(k == 0 ? 12 : 13), x.push_back(pts[k].first), y.push_back(pts[k].second);
    };
    ring({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
    // The pieces come first and the cavities after them; this index is where the cavities begin.
    // These vectors count from 0, unlike the point arrays of the pass.
    const size_t split = l.size();
    for (const Box& b : c.cavities) ring({{b.x0, b.y0}, {b.x0, b.y1}, {b.x1, b.y1}, {b.x1, b.y0}});
    cutcavities_(l, x, y, 0, split);
    int contours = 0;
    double area = 0;
    for (size_t i = 0; i < l.size(); ++i) {
      contours += l[i] == 12;
      // Contours carry their closing point, so no edge has to be added, and the step from one
      // contour's end to the next label 12 is skipped. Holes run against the outer contour and
      // subtract themselves; the fabs below leaves the overall direction open.
      if (i + 1 < l.size() && l[i + 1] != 12) area += double(x[i]) * y[i + 1] - double(x[i + 1]) * y[i];
    }
    EXPECT_EQ(contours, c.contours) << c.what;
    EXPECT_NEAR(std::fabs(area) / 2, c.area, 1) << c.what;
  }
}

TEST(Split, FigureEightIsCutOnce) {
  // A bow tie crossing itself at (100, 50): two pieces of opposite turn.
  StateScope st(10, 1);
  SplitStorage s(200, 100, 10);
  st.on(s);
  loadChain(s.work(), {{28, 0, 0}, {45, 200, 100}, {45, 200, 0}, {45, 0, 100}, {45, 0, 0}});
  // The last crossing is compared with new ones, so it is cleared before a chain that must be cut.
  s.work().last_crossing = SplitCrossing{};
  int h = 1, l = 5, made = 0, status = -1;
  splitchain_(s.work(), h, l, made, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(made, 1);
  int starts = 0;
  for (int i = 1; i <= s.work().count; ++i) starts += s.work().labels[i] == 28;
  EXPECT_EQ(starts, 2);
  EXPECT_FLOAT_EQ(s.work().last_crossing.x, 100);
  EXPECT_FLOAT_EQ(s.work().last_crossing.y, 50);
  // A second crossing within one unit of the last is not cut again.
  loadChain(s.work(), {{28, 0, 0}, {45, 200, 100}, {45, 200, 0}, {45, 0, 100}, {45, 0, 0}});
  // Half a unit away in each direction from the crossing at (100, 50), near enough to count as the
  // same one.
  s.work().last_crossing.x = 100.5f, s.work().last_crossing.y = 50.5f;
  l = 5;
  splitchain_(s.work(), h, l, made, status);
  // made still held 1 from the first call, so the 0 also shows that the call sets it anew.
  EXPECT_EQ(made, 0);
}

TEST(Split, ShortElementAndRepeatedCrossingRules) {
  SplitStorage s(200, 100, 10);
  // Elements separated by one element shorter than 1.5 units touch but are
  // not cut.
  loadChain(s.work(), {{28, 0, 0}, {45, 100, 0}, {45, 100, 1}, {45, 0.5f, -0.5f}, {45, 0, 100}, {45, 0, 0}});
  s.work().last_crossing = SplitCrossing{};
  int h = 1, l = 6, made = 0, status = -1;
  splitchain_(s.work(), h, l, made, status);
  // The third element falls from y 1 to y -0.5 and meets the first, on y 0, at about x 33.7. Only
  // the element of length 1 lies between them, so this crossing must not count.
  EXPECT_EQ(made, 0);
  // A previous crossing on an end point makes two arcs count as lines.
  loadChain(s.work(), {{28, 0, 0}, {77, 100, 0}, {45, 100, 100}, {45, 50, -50}});
  // The centre is given relative to the arc's end point: 100 - 50 puts it at (50, 0), with a
  // radius of 50.
  s.work().cox[2] = -50, s.work().coy[2] = 0, s.work().radius[2] = 50;
  // xx and xy carry the previous crossing in and the new one out. (100, 0) is the arc's end point,
  // so the chord is used: the line from (100, 100) to (50, -50) reaches y 0 after two thirds of
  // its way, at 100 - 100 / 3 = 66.67.
  float xx = 100, xy = 0;
  elementcrossing_(s.work(), 1, 2, 3, 4, xx, xy, status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(xx, 200.0 / 3, 1e-3);  // the chord 0..100 along y = 0
  EXPECT_NEAR(xy, 0, 1e-3);
  // (-1, -1) is no end point of either element, so the arc is taken as an arc this time.
  xx = -1, xy = -1;
  elementcrossing_(s.work(), 1, 2, 3, 4, xx, xy, status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(std::hypot(xx - 50, xy), 50, 0.01);  // on the arc's circle
}

// Random simple polygons (stars with spikes, necks and near-collinear runs)
// offset both ways come back.
TEST(OffsetPass, RandomPolygonsReturn) {
  // The fixed seed repeats the same polygons on each run with the same library, so the n printed
  // by a failure can be found again.
  std::mt19937 rng(1152);
  std::uniform_real_distribution<double> u(0, 1);
  int done = 0;
  for (int n = 0; n < 2000; ++n) {
    const int m = 5 + int(u(rng) * 30);
    Ring r;
    for (int k = 0; k < m; ++k) {
      // The jitter is at most 0.3 of a step, so the angles keep growing round the centre (7500,
      // 7500) and the polygon does not cross itself before rounding.
      const double t = 2 * kPi * (k + 0.3 * u(rng)) / m;
      double rad = 200 + u(rng) * 1500;
      if (u(rng) < 0.1) rad = 40 + u(rng) * 60;  // a neck
      if (u(rng) < 0.1) rad *= 2;                // a spike
      r.push_back({7500 + rad * std::cos(t), 7500 + rad * std::sin(t)});
      if (u(rng) < 0.1 && k + 1 < m) {  // a near-collinear point
        // Half a step is beyond the largest jitter of 0.3 and short of the next corner, so the
        // extra point keeps the order of angles.
        const double t2 = 2 * kPi * (k + 0.5) / m;
        r.push_back({7500 + rad * std::cos(t2) * 0.999, 7500 + rad * std::sin(t2)});
      }
    }
    for (auto& p : r) p.first = std::round(p.first), p.second = std::round(p.second);
    const float d = float(10 + u(rng) * 400);
    // The sign alternates and every third polygon uses corner mode 2, so both directions meet both
    // corner modes within six rounds.
    StateScope st(d, n % 2 == 0 ? 1.0f : -1.0f, n % 3 == 0 ? 2 : 1);
    Outline o({r});
    const int status = o.run(st);
    // The shape of the result is not checked, as random input has no known answer. What counts is
    // that each call returns, with one of these three statuses.
    EXPECT_TRUE(status == 0 || status == 1 || status == 2) << n;
    ++done;
  }
  EXPECT_EQ(done, 2000);
}

}  // namespace

}  // namespace contouring_pass_test
