// Contours that cross themselves cut into their loops, the others kept as
// they stand, in their places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "outline/crossingsplit.h"

namespace crossingsplit_test {
namespace {

struct Outline {
  std::vector<int16_t> l;
  std::vector<float> x, y;
  // A contour of anchors through the points, closed on its start.
  void polygon(const std::vector<std::pair<float, float>>& pts) {
    for (size_t i = 0; i <= pts.size(); ++i) {
      const auto& [px, py] = pts[i % pts.size()];
      l.push_back(i == 0 ? 12 : 13), x.push_back(px), y.push_back(py);
    }
  }
};

const std::vector<std::pair<float, float>> kSquare = {{200, 0}, {300, 0}, {300, 100}, {200, 100}};
const std::vector<std::pair<float, float>> kOtherSquare = {{400, 0}, {500, 0}, {500, 100}, {400, 100}};
// Two triangles meeting where its sides cross, at (50, 50).
const std::vector<std::pair<float, float>> kBowtie = {{0, 0}, {100, 100}, {100, 0}, {0, 100}};

// Where the contour that crosses itself lies among simple ones, the
// contours before and after it come out as they went in, and it comes out
// as its two loops, each closed on its start at the crossing.
TEST(CrossingSplit, OnlyTheContourCrossingItselfIsCut) {
  for (const bool crossingFirst : {false, true}) {
    SCOPED_TRACE(crossingFirst ? "crossing contour first" : "crossing contour between two squares");
    Outline in;
    if (!crossingFirst) in.polygon(kSquare);
    in.polygon(kBowtie);
    in.polygon(kOtherSquare);
    Outline out = in;
    ASSERT_TRUE(split_self_crossings(out.l, out.x, out.y));
    Outline want;
    if (!crossingFirst) want.polygon(kSquare);
    const size_t before = want.l.size();
    EXPECT_EQ(std::vector<int16_t>(out.l.begin(), out.l.begin() + long(before)), want.l);
    EXPECT_EQ(std::vector<float>(out.x.begin(), out.x.begin() + long(before)), want.x);
    want.polygon(kOtherSquare);
    const size_t after = want.l.size() - before;
    ASSERT_GE(out.l.size(), want.l.size());
    EXPECT_EQ(std::vector<int16_t>(out.l.end() - long(after), out.l.end()),
              std::vector<int16_t>(want.l.end() - long(after), want.l.end()));
    EXPECT_EQ(std::vector<float>(out.x.end() - long(after), out.x.end()),
              std::vector<float>(want.x.end() - long(after), want.x.end()));
    // The bowtie's two loops between them.
    int loops = 0;
    for (size_t i = before; i < out.l.size() - after; ++i)
      if (out.l[i] == 12) {
        ++loops;
        EXPECT_NEAR(out.x[i], 50, 1e-3);
        EXPECT_NEAR(out.y[i], 50, 1e-3);
      }
    EXPECT_EQ(loops, 2);
  }
}

// Two curves of one contour that cross where only some of their chords
// reach into the other's box (each runs one way in x and in y, so those
// chords are found as one run of them): the contour comes out as its two
// loops, both closed on the crossing.
TEST(CrossingSplit, CurvesCrossingPartWayAlongAreCut) {
  Outline in;
  // (0, 0) curving up to (100, 100), down the side to (100, 20), curving
  // back up and left across the first curve to (40, 100), and home.
  const std::vector<std::pair<int16_t, std::pair<float, float>>> points = {
      {12, {0, 0}},   {14, {60, 10}}, {14, {90, 40}},  {13, {100, 100}}, {13, {100, 20}},
      {14, {80, 40}}, {14, {60, 80}}, {13, {40, 100}}, {13, {0, 0}}};
  for (const auto& [label, at] : points) in.l.push_back(label), in.x.push_back(at.first), in.y.push_back(at.second);
  Outline out = in;
  ASSERT_TRUE(split_self_crossings(out.l, out.x, out.y));
  std::vector<std::pair<float, float>> starts;
  for (size_t i = 0; i < out.l.size(); ++i)
    if (out.l[i] == 12) starts.emplace_back(out.x[i], out.y[i]);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0], starts[1]);
  EXPECT_GT(starts[0].first, 60);
  EXPECT_LT(starts[0].first, 100);
}

TEST(CrossingSplit, SimpleContoursAreLeftAsTheyAre) {
  Outline in;
  in.polygon(kSquare);
  in.polygon(kOtherSquare);
  Outline out = in;
  EXPECT_FALSE(split_self_crossings(out.l, out.x, out.y));
  EXPECT_EQ(out.l, in.l);
  EXPECT_EQ(out.x, in.x);
  EXPECT_EQ(out.y, in.y);
}

}  // namespace
}  // namespace crossingsplit_test
