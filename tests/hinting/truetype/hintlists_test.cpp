// The hint-expression lists: insertion and its refusals, appending, the
// renumbering of a table for another outline, and the cubic form of a
// quadratic outline with its map back to the source points.
#include "hinting/truetype/hintlists.h"

#include <gtest/gtest.h>

#include <vector>

#include "outline/contourdir.h"
#include "tests/hinting/truetype/records.h"

namespace hintlists_test {

using namespace ttrecords_support;

TEST(HintLists, InsertionRefusesDuplicatesBadPointsAndBadTypes) {
  Record r({polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}})});
  ik_char* ch = r.get();
  hint_table_delete(&ch->hints);
  const int16_t first[3] = {5, 2, -1}, same[3] = {5, 9, -1}, other[3] = {6, 9, -1}, bad[3] = {7, 1, -2},
                out[3] = {10, 1, -1};
  EXPECT_EQ(insinsbe_stripped(ch, 10, first, 4), 0);  // the table is made by the first append
  ASSERT_NE(ch->hints, nullptr);
  EXPECT_EQ(insinsbe_stripped(ch, 10, same, 4), 998);
  EXPECT_EQ(items(ch, 4), (std::vector<int16_t>{5, 2, -1}));
  EXPECT_EQ(insinsbe_stripped(ch, 10, other, 4), 0);
  EXPECT_EQ(items(ch, 4), (std::vector<int16_t>{5, 2, -1, 6, 9, -1}));
  EXPECT_EQ(insinsbe_stripped(ch, 10, bad, 4), 998);  // third value below -1
  EXPECT_EQ(insinsbe_stripped(ch, 10, out, 4), 998);  // first point beyond the outline
  // Type 1 has one value: the words after it are not looked at.
  EXPECT_EQ(insinsbe_stripped(ch, 10, bad, 1), 0);
  EXPECT_EQ(items(ch, 1), (std::vector<int16_t>{7}));
  for (int type : {0, 27}) {
    EXPECT_EQ(insinsbe_stripped(ch, 10, other, type), 999) << type;
    EXPECT_EQ(AppInst(type, other, ch), 0) << type;
  }
  for (int k = 0; k < HINT_LIST_TYPES; ++k)
    EXPECT_EQ(ch->hints[k].usNumOfInstr, k == 0 ? 1 : k == 3 ? 2 : 0) << k;
}

TEST(HintLists, AppendsGrowGeometrically) {
  ik_char ch{};
  const int16_t item[1] = {3};
  EXPECT_EQ(AppInst(0, item, &ch), 0);
  EXPECT_EQ(ch.hints, nullptr);  // a bad type does not make a table
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(AppInst(2, item, &ch), 0);
  EXPECT_EQ(ch.hints[1].usNumOfInstr, 1000);
  EXPECT_GE(ch.hints[1].capacity, 1000);
  EXPECT_LT(ch.hints[1].capacity, 2100);
  hint_table_delete(&ch.hints);
}

TEST(HintLists, RenumberingDropsItemsWithoutImage) {
  hint_list* source = hint_table_new();
  ik_char holder{};
  holder.hints = source;
  const int16_t link[3] = {1, 2, -1}, lost[3] = {3, 1, -1}, zone[2] = {2, 3}, pair[4] = {0, 1, 7, 2};
  ASSERT_EQ(AppInst(4, link, &holder), 0);
  ASSERT_EQ(AppInst(4, lost, &holder), 0);
  ASSERT_EQ(AppInst(3, zone, &holder), 0);
  ASSERT_EQ(AppInst(15, pair, &holder), 0);
  // Source point 3 has no image.
  const int32_t map[4] = {10, 11, 12, -1};
  hint_list* target = nullptr;
  EXPECT_EQ(reinstr(source, &target, 4, map), -1);
  ASSERT_NE(target, nullptr);
  ik_char view{};
  view.hints = target;
  EXPECT_EQ(items(&view, 4), (std::vector<int16_t>{11, 12, -1}));
  EXPECT_EQ(items(&view, 3), (std::vector<int16_t>{12, 3}));  // the zone is kept
  EXPECT_EQ(items(&view, 15), (std::vector<int16_t>{10, 11, 7, 2}));
  EXPECT_EQ(target[3].capacity, 2);
  hint_table_delete(&target);
  // Everything mapped: a complete copy.
  const int32_t all[4] = {0, 1, 2, 3};
  EXPECT_EQ(reinstr(source, &target, 4, all), 0);
  EXPECT_EQ(target[3].usNumOfInstr, 2);
  hint_table_delete(&target);
  hint_table_delete(&source);
}

TEST(HintLists, InverseMapTakesTheLowerSourceOfASharedImage) {
  // Source points 1 and 3 (0-based) share image 2; point 2 has none.
  const int32_t image[4] = {1, 2, 0, 2};
  int32_t inverse[3] = {9, 9, 9};
  hint_map_invert(image, 4, inverse, 3);
  EXPECT_EQ(inverse[0], 1);
  EXPECT_EQ(inverse[1], 2);
  EXPECT_EQ(inverse[2], 0);
}

struct PrepareCase {
  const char* what;
  std::vector<Pt> points;  // one contour
  int16_t status;
  std::vector<int> labels;  // written
};

class Prepare : public ::testing::TestWithParam<PrepareCase> {};

TEST_P(Prepare, Case) {
  const PrepareCase& c = GetParam();
  const int n = int(c.points.size());
  std::vector<int16_t> labels;
  std::vector<float> x, y;
  for (const Pt& p : c.points) labels.push_back(int16_t(p.label)), x.push_back(p.x), y.push_back(p.y);
  std::vector<int16_t> dir(2 + 6 * 4);
  int st = 0;
  // The directory of the contour as if it started on the curve.
  std::vector<int16_t> started = labels;
  started[0] = 12;
  fkhik_(started, x, y, n, dir, int(dir.size()), st);
  ASSERT_EQ(st, 0);
  const int cap = 2 * n;
  std::vector<int16_t> ol(size_t(cap), 0);
  std::vector<float> ox(static_cast<size_t>(cap)), oy(static_cast<size_t>(cap));
  std::vector<int32_t> map(size_t(cap), -7);
  int32_t count = 0;
  EXPECT_EQ(qqhintprepare(dir.data(), int32_t(dir.size()), n, labels.data(), x.data(), y.data(), ol.data(), ox.data(),
                          oy.data(), map.data(), cap, &count),
            c.status);
  EXPECT_EQ(std::vector<int>(ol.begin(), ol.begin() + count), c.labels);
}

INSTANTIATE_TEST_SUITE_P(
    HintLists, Prepare,
    ::testing::Values(
        PrepareCase{"curve then lines", {{12, 0, 0}, {14, 30, 60}, {13, 90, 0}, {13, 0, 0}}, 0, {12, 14, 14, 15, 13}},
        PrepareCase{"lines", {{12, 0, 0}, {13, 90, 0}, {15, 90, 90}, {13, 0, 0}}, 0, {12, 13, 13, 13}},
        PrepareCase{"starts off the curve", {{14, 0, 0}, {13, 90, 0}, {13, 90, 90}, {14, 0, 0}}, 1, {}},
        PrepareCase{"two controls in a row", {{12, 0, 0}, {14, 30, 60}, {14, 60, 60}, {13, 0, 0}}, 1, {12, 14, 14}},
        PrepareCase{"ends off the curve", {{12, 0, 0}, {13, 90, 0}, {14, 0, 0}}, 1, {12, 13, 14, 14}}),
    [](const ::testing::TestParamInfo<PrepareCase>& i) {
      std::string s = i.param.what;
      for (char& ch : s)
        if (ch == ' ') ch = '_';
      return s;
    });

TEST(HintLists, PreparationMapsEveryPointToItsSource) {
  // 12, 14, 13, 13: the control becomes two cubic controls; the second is
  // its image.
  const int16_t labels[4] = {12, 14, 13, 13};
  const float x[4] = {0, 30, 90, 0}, y[4] = {0, 60, 0, 0};
  std::vector<int16_t> dir(8);
  int st = 0;
  fkhik_(IkArray<const int16_t>(labels, 4), IkArray<const float>(x, 4), IkArray<const float>(y, 4), 4, dir, 8, st);
  ASSERT_EQ(st, 0);
  int16_t ol[8];
  float ox[8], oy[8];
  int32_t map[8], count = 0;
  ASSERT_EQ(qqhintprepare(dir.data(), 8, 4, labels, x, y, ol, ox, oy, map, 8, &count), 0);
  ASSERT_EQ(count, 5);
  EXPECT_EQ(std::vector<int32_t>(map, map + 5), (std::vector<int32_t>{1, 0, 2, 3, 4}));
  EXPECT_FLOAT_EQ(ox[1], 20);
  EXPECT_FLOAT_EQ(oy[1], 40);
  EXPECT_FLOAT_EQ(ox[2], 50);
  EXPECT_FLOAT_EQ(oy[2], 40);
  // A control on the chord: both controls at the chord's middle.
  const float flat[4] = {0, 30, 90, 0}, level[4] = {0, 0, 0, 0};
  ASSERT_EQ(qqhintprepare(dir.data(), 8, 4, labels, flat, level, ol, ox, oy, map, 8, &count), 0);
  EXPECT_FLOAT_EQ(ox[1], 45);
  EXPECT_FLOAT_EQ(ox[2], 45);
  // The output is checked before each point is stored.
  for (int cap = 0; cap < 5; ++cap) {
    ol[cap] = -1;
    EXPECT_EQ(qqhintprepare(dir.data(), 8, 4, labels, x, y, ol, ox, oy, map, cap, &count), 17) << cap;
    EXPECT_EQ(count, cap);
    EXPECT_EQ(ol[cap], -1) << cap;
  }
}

}  // namespace hintlists_test
