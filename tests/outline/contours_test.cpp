// Contour start points, reversal, nesting order and reordering.
#include "outline/contours.h"

#include <gtest/gtest.h>

#include <vector>

namespace contours_test {

namespace {

// Labels and coordinates are parallel arrays that must stay the same length. square() returns the
// object itself, so calls chain into one outline; each call adds five entries, so three squares
// start at 1-based positions 1, 6 and 11.
struct Pts {
  std::vector<int16_t> l;
  std::vector<float> x, y;
  // A closed square; the closing point carries `closing`.
  Pts& square(float x0, float y0, float size, bool clockwise = false, int16_t closing = 13) {
    // The corners run counter-clockwise with y up. Swapping the second and fourth reverses the
    // direction but keeps (x0, y0) as the start.
    std::vector<std::pair<float, float>> p = {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
    if (clockwise) std::swap(p[1], p[3]);
    // The index wraps at i = 4, so the closing point repeats the start exactly, and tests may
    // compare the two for equality.
    for (int i = 0; i <= 4; ++i) {
      l.push_back(i == 0 ? 12 : i == 4 ? closing : 13);
      x.push_back(p[size_t(i % 4)].first);
      y.push_back(p[size_t(i % 4)].second);
    }
    return *this;
  }
  int n() const { return int(l.size()); }
};

// In the first case the start moves to the corner at x = 20. The old duplicate closing point goes,
// the points rotate, and a new closing point repeats x = 20 and takes the corner's label 13, while
// the old start becomes an ordinary 14 in the middle.
TEST(ContourStart, Candidates) {
  struct Case {
    const char* what;
    std::vector<int16_t> l;
    std::vector<float> x, y;
    std::vector<int16_t> expectL;
    std::vector<float> expectX;
  };
  const std::vector<Case> cases = {
      {"third point a corner", {12, 14, 13, 14, 14}, {0, 10, 20, 10, 0}, {0, -5, 0, 5, 0},
       {12, 14, 14, 14, 13}, {20, 10, 0, 10, 20}},
      {"already at a corner", {12, 14, 13, 14, 13}, {0, 10, 20, 10, 0}, {0, -5, 0, 5, 0},
       {12, 14, 13, 14, 13}, {0, 10, 20, 10, 0}},
      {"straight segment between tangent points", {12, 14, 15, 15, 14, 14}, {0, 10, 20, 30, 20, 0},
       {0, -5, -5, 0, 5, 0}, {12, 15, 14, 14, 14, 15}, {20, 30, 20, 0, 10, 20}},
      {"negative label", {12, 14, -1, 14, 14}, {0, 10, 20, 10, 0}, {0, -5, 0, 5, 0},
       {12, 14, -1, 14, 14}, {0, 10, 20, 10, 0}},
      {"not closed", {12, 14, 13, 14, 14}, {0, 10, 20, 10, 1}, {0, -5, 0, 5, 0},
       {12, 14, 13, 14, 14}, {0, 10, 20, 10, 1}},
      // Curve points only, starting in the middle of the lower flank: the
      // first reversal (in y) is at the rightmost point.
      {"turning point", {12, 14, 14, 14, 14, 14}, {0, 10, 20, 10, 0, 0}, {-1, -4, 0, 4, 1, -1},
       {12, 14, 14, 14, 14, 14}, {10, 20, 10, 0, 0, 10}},
      {"start already a turning point", {12, 14, 14, 14, 14}, {20, 10, 0, 10, 20}, {0, 5, 0, -5, 0},
       {12, 14, 14, 14, 14}, {20, 10, 0, 10, 20}},
  };
  for (const Case& c : cases) {
    // contour_start_ rewrites its arrays in place, so each case works on copies and the table
    // keeps the input for the closure check below.
    auto l = c.l;
    auto x = c.x, y = c.y;
    // Both bounds are 1-based and inclusive.
    const int first = 1, last = int(l.size());
    EXPECT_EQ(contour_start_(first, last, l, x, y), 0);
    EXPECT_EQ(l, c.expectL) << c.what;
    EXPECT_EQ(x, c.expectX) << c.what;
    // Only input that was closed must come out closed; the "not closed" case starts at x = 0 and
    // ends at x = 1, so it skips this check.
    if (c.x.front() == c.x.back() && c.y.front() == c.y.back()) {
      EXPECT_EQ(x.front(), x.back()) << c.what;
      EXPECT_EQ(y.front(), y.back()) << c.what;
    }
  }
}

TEST(ContourStart, Rotations) {
  std::vector<float> v = {1, 2, 3, 4, 5, 6, 7};
  // Positions 2 to 7 rotate until the value at position 5 stands at position 2; the 1 ahead of the
  // range must not move.
  rotate_floats_(2, 7, 5, v);
  EXPECT_EQ(v, (std::vector<float>{1, 5, 6, 7, 2, 3, 4}));
  std::vector<int16_t> s = {1, 2, 3, 4, 5, 6};
  rotate_shorts_(1, 6, 3, s);  // shift 2 over 6: two cycles
  EXPECT_EQ(s, (std::vector<int16_t>{3, 4, 5, 6, 1, 2}));
  // Position 1 is a shift of zero and position 7, one past the end, a shift by the whole length of
  // 6. Both must leave the data as it was.
  for (int k : {1, 7}) {
    auto t = s;
    rotate_shorts_(1, 6, k, t);
    EXPECT_EQ(t, s) << k;
  }
}

TEST(ContourAnalysis, ReverseAndStarts) {
  std::vector<int16_t> l = {12, 13, 14, 15, 13};
  std::vector<float> x = {1, 2, 3, 4, 5}, y = {5, 4, 3, 2, 1};
  // Coordinates reverse completely, but the first and last labels stay in place: only the inner
  // 13, 14, 15 turn into 15, 14, 13, so the contour still begins with 12.
  reverse_range_(1, 5, l, x, y);
  EXPECT_EQ(x, (std::vector<float>{5, 4, 3, 2, 1}));
  EXPECT_EQ(y, (std::vector<float>{1, 2, 3, 4, 5}));
  EXPECT_EQ(l, (std::vector<int16_t>{12, 15, 14, 13, 13}));
  // A range of one point is a no-op, so x[1] keeps the 4 from the reversal before.
  reverse_range_(2, 2, l, x, y);
  EXPECT_EQ(x[1], 4);

  Pts p;
  p.square(0, 0, 10).square(20, 0, 10).square(40, 0, 10);
  std::vector<int32_t> starts(3, -1);
  int found = -1, status = -1;
  contour_starts_(p.l, p.n(), 3, found, starts, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(starts, (std::vector<int32_t>{1, 6, 11}));
  // With room for two starts and three contours present, the count stops at the limit and status 1
  // reports the excess.
  contour_starts_(p.l, p.n(), 2, found, starts, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(found, 2);
  // Without a single label 12 there is no contour to find, which gives status 2 instead of 1.
  std::vector<int16_t> none = {13, 13};
  contour_starts_(none, 2, 2, found, starts, status);
  EXPECT_EQ(status, 2);
}

// Runs contour_starts_ and then contour_matrix_, which needs the starts and their count. The
// buffers are filled with 7, so the results can't lean on zeroed memory, and the spare tail is cut
// off before comparing. The status kept is that of contour_matrix_.
struct Nesting {
  std::vector<int16_t> matrix, order;
  std::vector<int32_t> depths, starts;
  int status = -1;
  explicit Nesting(const Pts& p) {
    int found = 0, s = 0;
    starts.assign(64, 0);
    contour_starts_(p.l, p.n(), 64, found, starts, s);
    matrix.assign(size_t((found + 1) * (found + 1)), 7);
    depths.assign(size_t(found + 10), 7);
    order.assign(size_t(found + 10), 7);
    contour_matrix_(p.x, p.y, starts, found, p.n(), int(matrix.size()), matrix, depths, order, status);
    order.resize(size_t(found));
    depths.resize(size_t(found));
  }
};

// Order lists 1-based contour numbers in output sequence, while depths stay indexed by stored
// position. With the hole stored first, order is {2, 1} and depths {1, 0}. In these cases status 4
// accompanies a changed order and 0 an unchanged one.
TEST(ContourAnalysis, NestingOrder) {
  struct Case {
    const char* what;
    Pts pts;
    std::vector<int16_t> order;
    std::vector<int32_t> depths;
    int status;
  };
  const std::vector<Case> cases = {
      {"O", Pts().square(0, 0, 100).square(10, 10, 80, true), {1, 2}, {0, 1}, 0},
      {"hole stored first", Pts().square(10, 10, 80, true).square(0, 0, 100), {2, 1}, {1, 0}, 4},
      {"four deep", Pts().square(0, 0, 100).square(10, 10, 80, true).square(20, 20, 60).square(30, 30, 40, true),
       {3, 4, 1, 2}, {0, 1, 2, 3}, 4},
      {"side by side", Pts().square(0, 0, 10).square(20, 0, 10), {1, 2}, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    Nesting r(c.pts);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.order, c.order) << c.what;
    EXPECT_EQ(r.depths, c.depths) << c.what;
  }

  // Three of five samples inside count; a single-point contour has none.
  Pts part;
  part.square(0, 0, 100);
  // Points 1, 2 and 4, counted from 0, lie inside the 100-unit square; the others sit at x = 150,
  // outside it.
  const float hx[] = {150, 50, 60, 150, 50, 150, 150}, hy[] = {50, 50, 50, 60, 60, 70, 50};
  for (int i = 0; i < 7; ++i) {
    part.l.push_back(i == 0 ? 12 : 13);
    part.x.push_back(hx[i]);
    part.y.push_back(hy[i]);
  }
  // This lone point at (50, 50) is within the square, yet its expected depth is 0.
  part.l.push_back(12);
  part.x.push_back(50);
  part.y.push_back(50);
  Nesting r(part);
  EXPECT_EQ(r.depths, (std::vector<int32_t>{0, 1, 0}));

  // Too small a matrix.
  std::vector<int16_t> m(3), o(4), starts16;
  std::vector<int32_t> d(4), starts = {1, 6};
  Pts two;
  two.square(0, 0, 10).square(20, 0, 10);
  int status = -1;
  contour_matrix_(two.x, two.y, starts, 2, two.n(), 3, m, d, o, status);
  EXPECT_EQ(status, 1);
}

TEST(ContourAnalysis, TakeAndReorder) {
  std::vector<int16_t> matrix(9, 1), order(3, 0);
  int count = 0;
  int32_t depth = 0;
  // Taking contour 2 appends it to the order, clears its three matrix cells and turns its depth d
  // into -d - 2: 0 becomes -2 here, and 1 becomes -3 below. The result is negative even for depth
  // 0, so a taken contour can be told from a waiting one.
  take_contour_(depth, order, count, 2, 3, matrix);
  EXPECT_EQ(depth, -2);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(order[0], 2);
  EXPECT_EQ(matrix, (std::vector<int16_t>{1, 1, 1, 0, 0, 0, 1, 1, 1}));
  depth = 1;
  take_contour_(depth, order, count, 1, 3, matrix);
  EXPECT_EQ(depth, -3);

  Pts p;
  p.square(0, 0, 10).square(20, 0, 10);
  p.l.push_back(12);
  p.x.push_back(99);
  p.y.push_back(99);
  std::vector<int32_t> starts = {1, 6, 11};
  // The single point moves to the front, so the first square shifts to index 1 and the second to
  // index 6. The scratch arrays have room for all 11 points.
  std::vector<int16_t> o = {3, 1, 2}, sl(11);
  std::vector<float> sx(11), sy(11);
  reorder_contours_(p.l, p.x, p.y, starts, 3, p.n(), o, sx, sy, sl);
  EXPECT_EQ(p.x[0], 99);
  EXPECT_EQ(p.x[1], 0);
  EXPECT_EQ(p.x[6], 20);
  EXPECT_EQ(p.l[1], 12);
}

}  // namespace

}  // namespace contours_test
