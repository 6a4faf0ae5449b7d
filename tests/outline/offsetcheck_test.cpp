// The offset check on drawn shapes: exact offsets kept, lost bands and
// bites found, edges long enough to cross the whole outline counted where
// short ones lie beside them, a crack thinner than the tolerance let
// pass, and a result with a point at no place refused.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "outline/kxb.h"
#include "outline/offsetcheck.h"

namespace offsetcheck_test {
namespace {

struct Shape {
  std::vector<int16_t> l;
  std::vector<float> x, y;
  void ring(const std::vector<std::pair<double, double>>& pts) {
    for (size_t i = 0; i < pts.size(); ++i) {
      l.push_back(i == 0 ? KXB_START : KXB_ANCHOR);
      x.push_back(float(pts[i].first));
      y.push_back(float(pts[i].second));
    }
  }
  // Counter-clockwise, as the check's fonts draw shapes.
  Shape& circle(double r, int n, double bite = 0) {
    std::vector<std::pair<double, double>> pts;
    for (int k = 0; k < n; ++k) {
      const double a = 2 * M_PI * k / n;
      // A bite out of the right side, `bite` deep.
      const double rr = std::cos(a) > 0.95 ? r - bite : r;
      pts.emplace_back(rr * std::cos(a), rr * std::sin(a));
    }
    ring(pts);
    return *this;
  }
  Shape& square(double h) {
    ring({{-h, -h}, {h, -h}, {h, h}, {-h, h}});
    return *this;
  }
};

bool keeps(const Shape& source, const Shape& result, double d) {
  return offset_keeps_pieces(source.l, source.x, source.y, result.l, result.x, result.y, d, d > 0 ? 4 : 2);
}

TEST(OffsetCheck, KeepsExactOffsetsAndFindsWhatIsLost) {
  const Shape disc = Shape().circle(200, 256);
  struct Case {
    const char* what;
    Shape result;
    double d;
    bool kept;
  } cases[] = {
      {"grown by the offset", Shape().circle(220, 256), 20, true},
      {"grown, with a bite", Shape().circle(220, 256, 30), 20, false},
      {"not grown at all", Shape().circle(200, 256), 20, false},
      {"shrunk by the offset", Shape().circle(180, 256), -20, true},
      {"shrunk, with a bite", Shape().circle(180, 256, 40), -20, false},
      {"shrunk to nothing", Shape(), -20, false},
  };
  for (const Case& c : cases) EXPECT_EQ(keeps(disc, c.result, c.d), c.kept) << c.what;
}

// A square's four edges run past most of the cells and rows a dense
// circle inside it fills: they count for the fill and the distances all
// the same.
TEST(OffsetCheck, LongEdgesBesideManyShortOnesCount) {
  // Grown: the band between the circle of 210 and the square of 230 is
  // covered by the square's edges alone.
  EXPECT_TRUE(keeps(Shape().circle(200, 256), Shape().square(230).circle(210, 2000), 20));
  EXPECT_FALSE(keeps(Shape().circle(200, 256), Shape().circle(210, 2000), 20));
  // Shrunk: the band the square of 180 leaves inside the square of 200 is
  // near the source's long edges, not its circle.
  EXPECT_TRUE(keeps(Shape().square(200).circle(150, 2000), Shape().square(180), -20));
  EXPECT_FALSE(keeps(Shape().square(200).circle(150, 2000), Shape().square(170), -20));
}

// A grown result whose curves nearly meet inside the grown band leave a
// crack there, thinner than the tolerance: nothing of the offset is lost
// (strokes grown into one another at a 1,024-unit em left such cracks
// where the probe beside an edge fell). A slot as wide as the tolerance
// and more is a lost band all the same.
TEST(OffsetCheck, CrackThinnerThanTheToleranceLosesNothing) {
  const Shape square = Shape().square(100);
  struct Case {
    const char* what;
    double from, to;  // the slot's heights, across the probe beside the bottom edge (at -116)
    bool kept;
  } cases[] = {
      {"a crack of one unit", -116.5, -115.5, true},
      {"a slot of six units", -119, -113, false},
  };
  for (const Case& c : cases) {
    Shape result = Shape().square(120);
    result.ring({{-60, c.from}, {-60, c.to}, {60, c.to}, {60, c.from}});  // clockwise: a hole
    EXPECT_EQ(keeps(square, result, 20), c.kept) << c.what;
  }
}

TEST(OffsetCheck, ResultWithAPointAtNoPlaceIsRefused) {
  const Shape disc = Shape().circle(200, 64);
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    Shape result = Shape().circle(220, 64);
    result.x[5] = bad;
    EXPECT_FALSE(keeps(disc, result, 20)) << bad;
    result.y[5] = bad;
    EXPECT_FALSE(keeps(disc, result, -20)) << bad;
  }
}

}  // namespace
}  // namespace offsetcheck_test
