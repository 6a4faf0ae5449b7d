// The crossing test of two closed polylines that the cut-out rewrite asks
// for each pair of contours, against trying every pair of chords.
#include "outline/toolcutouts.h"

#include <gtest/gtest.h>

#include <random>

namespace toolcutouts_test {
namespace {

using tooldrivers::Polyline;

int side(const std::pair<double, double>& p, const std::pair<double, double>& q, const std::pair<double, double>& r) {
  const double v = (q.first - p.first) * (r.second - p.second) - (q.second - p.second) * (r.first - p.first);
  return (v > 0) - (v < 0);
}

bool everyPairCrosses(const Polyline& a, const Polyline& b) {
  for (size_t i = 0; i + 1 < a.size(); ++i)
    for (size_t j = 0; j + 1 < b.size(); ++j)
      if (side(a[i], a[i + 1], b[j]) * side(a[i], a[i + 1], b[j + 1]) < 0 &&
          side(b[j], b[j + 1], a[i]) * side(b[j], b[j + 1], a[i + 1]) < 0)
        return true;
  return false;
}

Polyline square(double x, double y, double side) {
  return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}};
}

TEST(ToolCutOuts, PolylinesCross) {
  struct Case {
    Polyline a, b;
    bool cross;
  };
  const Case cases[] = {
      {square(0, 0, 10), square(5, 5, 10), true},    // overlapping corners
      {square(0, 0, 10), square(2, 2, 4), false},    // one inside the other
      {square(0, 0, 10), square(10, 0, 10), false},  // sharing a side
      {square(0, 0, 10), square(10, 10, 5), false},  // touching at a corner
      {square(0, 0, 10), square(30, 0, 10), false},  // apart
      // A long chord from far left reaching the other's box, whose crossing
      // chord starts right of every other chord's left end.
      {{{-100, 5}, {20, 5}, {20, 6}, {-100, 6}, {-100, 5}}, square(8, 0, 10), true},
      {{}, square(0, 0, 10), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tooldrivers::polylinesCross(c.a, c.b), c.cross);
    EXPECT_EQ(tooldrivers::polylinesCross(c.b, c.a), c.cross);
  }
}

// Random closed polylines on a small grid, of one run of chords or a few
// (many chords starting at one x, ends on the other's chords, collinear
// runs): a crossing is found exactly where some pair of chords crosses.
TEST(ToolCutOuts, PolylinesCrossAsEveryPair) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> coord(0, 12), count(2, 40);
  auto polyline = [&](int dx) {
    Polyline l;
    const int n = count(rng);
    for (int i = 0; i < n; ++i) l.emplace_back(coord(rng) + dx, coord(rng));
    l.push_back(l.front());
    return l;
  };
  int crossing = 0;
  for (int k = 0; k < 3000; ++k) {
    const Polyline a = polyline(0), b = polyline(k % 3 * 5);
    const bool want = everyPairCrosses(a, b);
    crossing += want;
    ASSERT_EQ(tooldrivers::polylinesCross(a, b), want) << k;
  }
  EXPECT_GT(crossing, 500);
  EXPECT_LT(crossing, 2900);
}

}  // namespace
}  // namespace toolcutouts_test
