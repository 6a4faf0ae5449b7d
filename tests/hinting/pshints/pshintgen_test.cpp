// Stem groups and the PostScript hint generator: touching and overlapping
// stems, groups never reused, members by stem number, the group limits,
// hint replacement repeating the other direction's stems, ghost stems,
// counters, the scaling to the 1000-unit em and the point limit.
#include "hinting/pshints/pshintgen.h"

#include <gtest/gtest.h>

#include <vector>

#include "hinting/pshints/psgroups.h"
#include "hinting/truetype/hintlists.h"
#include "tests/hinting/truetype/records.h"

namespace pshintgen_test {

using namespace ttrecords_support;

struct Groups {
  std::vector<ps_point> r;
  ps_stem_list h{}, v{};
  HintGroupTable ht, vt;
  int16_t hc = -9, vc = -9;
  Groups(const std::vector<std::pair<int, int>>& stems, const std::vector<int>& visits) {
    for (const auto& s : stems) {
      h.position[h.count] = int16_t(s.first), h.width[h.count] = int16_t(s.second);
      ++h.count;
    }
    for (int k : visits) {
      ps_point p{};
      p.hstem = int16_t(k);
      r.push_back(p);
    }
  }
  int16_t run() { return psstemgroups(r.data(), int32_t(r.size()), &h, &v, ht.entries(), &hc, vt.entries(), &vc); }
  std::vector<int> members(int g) const { return std::vector<int>(ht[g].stems, ht[g].stems + ht[g].member_count); }
};

TEST(HintGroups, TouchingStemsShareAGroupOverlappingOnesDoNot) {
  Groups touch({{100, 20}, {120, 30}}, {1, 2});
  ASSERT_EQ(touch.run(), 0);
  EXPECT_EQ(touch.hc, 1);
  EXPECT_EQ(touch.vc, 0);
  EXPECT_EQ(touch.members(0), (std::vector<int>{1, 2}));
  Groups overlap({{100, 20}, {110, 30}}, {1, 2});
  ASSERT_EQ(overlap.run(), 0);
  EXPECT_EQ(overlap.hc, 2);
  const int16_t pos[1] = {100}, wid[1] = {20};
  EXPECT_EQ(psstemoverlap(120, 30, nullptr, 1, pos, wid), 0);
  EXPECT_EQ(psstemoverlap(110, 30, nullptr, 1, pos, wid), 1);
  EXPECT_EQ(psstemoverlap(100, 20, nullptr, 1, pos, wid), 1);  // itself
  EXPECT_EQ(psstemoverlap(90, -10, nullptr, 1, pos, wid), 0);  // (80, 90) below
}

TEST(HintGroups, AGroupLeftIsNeverReused) {
  Groups g({{100, 20}, {110, 30}}, {1, 2, 2, 1, 0, 1});
  ASSERT_EQ(g.run(), 0);
  EXPECT_EQ(g.hc, 3);
  const int want[6] = {1, 2, 2, 3, 0, 3};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(g.r[size_t(i)].hgroup, want[i]) << i;
  EXPECT_EQ(g.members(2), (std::vector<int>{1}));
}

TEST(HintGroups, MembersByStemNumber) {
  Groups g({{0, 10}, {100, 10}, {50, 10}}, {2, 3, 1});
  ASSERT_EQ(g.run(), 0);
  EXPECT_EQ(g.hc, 1);
  EXPECT_EQ(g.members(0), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(std::vector<int16_t>(g.ht[0].positions, g.ht[0].positions + 3), (std::vector<int16_t>{0, 100, 50}));
}

TEST(HintGroups, WidthZeroStemsAreNotGrouped) {
  Groups g({{100, 0}}, {1, 1});
  ASSERT_EQ(g.run(), 0);
  EXPECT_EQ(g.hc, 0);
  EXPECT_EQ(g.r[0].hgroup, 0);
}

TEST(HintGroups, Limits) {
  std::vector<int> visits;
  for (int i = 0; i < 200; ++i) visits.push_back(1 + i % 2);
  Groups two00({{100, 20}, {110, 30}}, visits);
  EXPECT_EQ(two00.run(), 0);
  EXPECT_EQ(two00.hc, 200);
  visits.push_back(1);
  Groups two01({{100, 20}, {110, 30}}, visits);
  EXPECT_EQ(two01.run(), 4345);
  // 251 stems side by side in one group: the 251st member is refused.
  std::vector<std::pair<int, int>> stems;
  std::vector<int> all;
  for (int i = 0; i < 251; ++i) stems.push_back({2 * i, 1}), all.push_back(i + 1);
  Groups wide(stems, all);
  EXPECT_EQ(wide.run(), 4345);
  all.pop_back();
  Groups fits(stems, all);
  EXPECT_EQ(fits.run(), 0);
  EXPECT_EQ(fits.ht[0].member_count, 250);
}

// Two squares: a horizontal stem (0, 100) and a vertical stem (0, 100) on
// the first, a horizontal stem (50, 150) overlapping it on the second.
struct TwoSquares : Record {
  explicit TwoSquares(float scale)
      : Record({polygon({{0, 0}, {100 * scale, 0}, {100 * scale, 100 * scale}, {0, 100 * scale}}),
                polygon({{200 * scale, 50 * scale}, {300 * scale, 50 * scale}, {300 * scale, 200 * scale},
                         {200 * scale, 200 * scale}})}) {
    get()->bbox_width = get()->xmax = 300 * scale;
    get()->ymax = 200 * scale;
    get()->advance_width = 400 * scale;
  }
};

void add(Record& r, int type, std::vector<int16_t> item) { ASSERT_EQ(AppInst(type, item.data(), r.get()), 0); }

struct Output {
  std::vector<int32_t> a[12];
  int32_t hints = -7, groups = -7, counters = -7, most = -7;
  ps_hint_output out{};
  Output() {
    for (auto& v : a) v.assign(PS_MAX_ENTRIES, -5);
    out = {&hints,       &groups,     a[0].data(), a[1].data(), a[2].data(), a[3].data(),  a[4].data(),
           a[5].data(),  &counters,   &most,       a[6].data(), a[7].data(), a[8].data(),  a[9].data()};
  }
  std::vector<std::vector<int>> stems() const {
    std::vector<std::vector<int>> s;
    for (int i = 0; i < hints; ++i) s.push_back({a[0][size_t(i)], a[1][size_t(i)], a[2][size_t(i)], a[3][size_t(i)]});
    return s;
  }
};

// The two squares' stems in two hint sets: the first square's height, then
// the second's, each beside both squares' widths.
const std::vector<std::vector<int>> kTwoSets = {{0, 1, 0, 100},  {0, 2, 0, 100}, {0, 2, 200, 300},
                                                {1, 1, 50, 200}, {1, 2, 0, 100}, {1, 2, 200, 300}};

TEST(HintGenerator, ReplacementRepeatsTheOtherDirection) {
  TwoSquares r(15);
  add(r, 4, {2, 1, -1});
  add(r, 4, {7, 6, -1});
  add(r, 5, {1, 0, -1});
  Output o;
  const ps_zone_input z{15000, 700 * 15, 500 * 15, -200 * 15};
  ASSERT_EQ(pshintgen(r.get(), &z, &o.out, 0), 0);
  EXPECT_EQ(o.groups, 2);
  // The second square's sides pair up as a stem of their own (200, 300).
  EXPECT_EQ(o.stems(), kTwoSets);
  EXPECT_EQ(o.a[4][0], 0);
  EXPECT_EQ(o.a[5][0], 5);
  EXPECT_EQ(o.a[4][1], 5);
  EXPECT_EQ(o.a[5][1], 9);
  // The record is left in the 1000-unit em.
  EXPECT_FLOAT_EQ(r->points.x[6], 300);
  EXPECT_FLOAT_EQ(r->points.y[7], 200);
  EXPECT_FLOAT_EQ(r->bbox_width, 300);
  EXPECT_EQ(o.counters, 0);
}

TEST(HintGenerator, OneGroupCoversEveryPoint) {
  Record r({polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}})});
  r->bbox_width = r->xmax = r->ymax = 100;
  r->advance_width = 200;
  add(r, 4, {2, 1, -1});
  add(r, 5, {1, 0, -1});
  Output o;
  const ps_zone_input z{1000, 700, 500, -200};
  ASSERT_EQ(pshintgen(r.get(), &z, &o.out, 0), 0);
  EXPECT_EQ(o.groups, 1);
  EXPECT_EQ(o.a[4][0], 0);
  EXPECT_EQ(o.a[5][0], 4);
  EXPECT_EQ(o.stems(), (std::vector<std::vector<int>>{{0, 1, 0, 100}, {0, 2, 0, 100}}));
}

// Without a single expression the squares' sides still pair up as stems
// (each square's height and width); the baseline ghost comes only where
// baselines count, in a hint set apart from the first square's height.
TEST(HintGenerator, BaselineGhostWithoutExpressions) {
  for (int ignore : {0, 1}) {
    TwoSquares r(1);
    Output o;
    const ps_zone_input z{1000, 700, 500, -200};
    ASSERT_EQ(pshintgen(r.get(), &z, &o.out, ignore), 0);
    if (ignore) {
      EXPECT_EQ(o.stems(), kTwoSets);
      EXPECT_EQ(o.groups, 2);
    } else {
      EXPECT_EQ(o.stems(), (std::vector<std::vector<int>>{{0, 1, 0, 20},
                                                          {0, 2, 0, 100},
                                                          {0, 2, 200, 300},
                                                          {1, 1, 0, 100},
                                                          {1, 2, 0, 100},
                                                          {1, 2, 200, 300},
                                                          {2, 1, 0, 20},
                                                          {2, 1, 50, 200},
                                                          {2, 2, 0, 100},
                                                          {2, 2, 200, 300}}));
      EXPECT_EQ(o.groups, 3);
    }
  }
}

TEST(HintGenerator, CounterGroupsFrom1To99) {
  TwoSquares r(1);
  add(r, 18, {1, 2, 0});
  add(r, 18, {1, 2, 99});
  add(r, 18, {1, 2, 100});
  add(r, 19, {0, 6, 3});
  add(r, 19, {0, 60, 3});  // a point beyond the outline
  Output o;
  const ps_zone_input z{1000, 700, 500, -200};
  ASSERT_EQ(pshintgen(r.get(), &z, &o.out, 0), 0);
  EXPECT_EQ(o.counters, 2);
  EXPECT_EQ(o.most, 99);
  EXPECT_EQ((std::vector<int32_t>{o.a[6][0], o.a[7][0], o.a[8][0], o.a[9][0]}), (std::vector<int32_t>{1, 99, 0, 100}));
  EXPECT_EQ((std::vector<int32_t>{o.a[6][1], o.a[7][1], o.a[8][1], o.a[9][1]}), (std::vector<int32_t>{2, 3, 0, 300}));
}

TEST(HintGenerator, PointLimit) {
  for (int points : {5000, 5001}) {
    std::vector<Pt> line;
    for (int i = 0; i < points - 1; ++i) line.push_back({i == 0 ? 12 : 13, float(i % 100), float(i / 100)});
    line.push_back({13, 0, 0});
    Record r({line});
    r->bbox_width = 100, r->ymax = 50;
    Output o;
    const ps_zone_input z{1000, 700, 500, -200};
    EXPECT_EQ(pshintgen(r.get(), &z, &o.out, 0), points > 5000 ? 4345 : 0) << points;
    EXPECT_EQ(o.hints, points > 5000 ? -7 : 1) << points;  // refused: untouched
  }
}

TEST(HintGenerator, TooManyEntriesLeaveTheOutputsUntouched) {
  // 150 overlapping horizontal stems visited in turn with 10 vertical stems
  // make more than 1000 entries.
  std::vector<Pt> pts;
  for (int i = 0; i < 300; ++i) pts.push_back({i == 0 ? 12 : 13, float(i * 3), float((i % 2) * 40 + i)});
  pts.push_back({13, 0, 0});
  Record r({pts});
  r->bbox_width = 900, r->ymax = 400;
  for (int i = 0; i + 1 < 300; i += 2) add(r, 4, {int16_t(i + 1), int16_t(i), -1});
  for (int i = 0; i < 20; i += 2) add(r, 5, {int16_t(i + 1), int16_t(i), -1});
  Output o;
  const ps_zone_input z{1000, 700, 500, -200};
  EXPECT_EQ(pshintgen(r.get(), &z, &o.out, 1), 4345);
  EXPECT_EQ(o.hints, -7);
  EXPECT_EQ(o.a[0][0], -5);
}

}  // namespace pshintgen_test
