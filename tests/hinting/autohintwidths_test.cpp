// Standard stem widths: found from the links of sampled records, written
// into the control record's width list, and given to the links near them.
#include "outline/autohintwidths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "hinting/truetype/hintlists.h"
#include "tests/hinting/truetype/records.h"

namespace autohintwidths_test {

using namespace ttrecords_support;

// A record whose links have the given widths: x links (type 5) between
// points at x = 0 and x = w, y links (type 4) between y = 0 and y = w.
struct Links {
  Record record;
  Links(const std::vector<int>& x, const std::vector<int>& y) : record({points(x, y)}) {
    int16_t p = 0;
    for (size_t k = 0; k < x.size(); ++k, p += 2) add(5, p);
    for (size_t k = 0; k < y.size(); ++k, p += 2) add(4, p);
  }
  static std::vector<Pt> points(const std::vector<int>& x, const std::vector<int>& y) {
    std::vector<Pt> out;
    for (int w : x) out.push_back({13, 0, 0}), out.push_back({13, float(w), 0});
    for (int w : y) out.push_back({13, 0, 0}), out.push_back({13, 0, float(w)});
    out.front().label = 12;
    out.push_back({13, out.front().x, out.front().y});
    return out;
  }
  void add(int type, int16_t p) {
    const int16_t item[3] = {p, int16_t(p + 1), 0};
    ASSERT_EQ(AppInst(type, item, record.get()), 0);
  }
};

std::vector<int> widths(const autohint_standard_widths& w, int direction) {
  return std::vector<int>(w.values[direction], w.values[direction] + w.count[direction]);
}

TEST(StandardWidths, TheWidthsMostLinksShareWithinTheTolerance) {
  struct Case {
    std::vector<int> links;
    std::vector<int> expected;
  } cases[] = {
      // Upper and lower case stems fall together on the commoner one; the
      // hairlines make a second width; a lone heavy stem none.
      {{94, 94, 94, 94, 94, 101, 101, 101, 51, 53, 56, 200}, {94, 51}},
      // A second width needs a fifth of the links.
      {{94, 94, 94, 94, 94, 94, 94, 94, 94, 94, 94, 94, 51, 52}, {94}},
      // One link is no standard.
      {{120}, {}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    Links l(c.links.empty() ? std::vector<int>{} : c.links, {50, 50, 52});
    AutohintWidthTally tally;
    tally.add(l.record.get());
    const autohint_standard_widths w = tally.standardWidths(15);
    EXPECT_EQ(widths(w, AUTOHINT_WIDTH_X), c.expected) << ::testing::PrintToString(c.links);
    EXPECT_EQ(widths(w, AUTOHINT_WIDTH_Y), std::vector<int>{50});
  }
}

// The settings of the autohinter's width list: single widths 1200 with
// cut-ins 48, minimum distances 64, no widths.
void settings(hint_pair_list& list) {
  ASSERT_EQ(hint_pair_list_grow(&list, 4), 0);
  const int16_t first[4] = {1200, 1200, 64, 64}, second[4] = {48, 48, 0, 0};
  for (int k = 0; k < 4; ++k) list.first[k] = first[k], list.second[k] = second[k];
  list.count = 0;
}

TEST(StandardWidths, LinksNearAWidthAddressItAndTheSingleWidthGoes) {
  Links l({101, 51, 200}, {48});
  ASSERT_EQ(AppInst(10, std::vector<int16_t>{0, 1, 0}.data(), l.record.get()), 0);  // a curve stem of 101
  // The autohinter's control record: no widths, the settings behind (the
  // lists on the C heap, as the autohinter makes them).
  hint_pair_lists control{};
  settings(control.lists[0]);
  autohint_standard_widths w{};
  w.values[AUTOHINT_WIDTH_Y][0] = 50, w.count[AUTOHINT_WIDTH_Y] = 1;
  w.values[AUTOHINT_WIDTH_X][0] = 94, w.values[AUTOHINT_WIDTH_X][1] = 53, w.count[AUTOHINT_WIDTH_X] = 2;
  ASSERT_EQ(autohint_apply_standard_widths(&control, l.record.get(), &w, 15), 0);
  const hint_pair_list& list = control.lists[0];
  ASSERT_EQ(list.count, 3);
  ASSERT_GE(list.capacity, 7);
  // y widths, x widths, then the settings with no single width.
  EXPECT_EQ(std::vector<int16_t>(list.first, list.first + 7), (std::vector<int16_t>{50, 94, 53, 0, 0, 64, 64}));
  EXPECT_EQ(std::vector<int16_t>(list.second, list.second + 7), (std::vector<int16_t>{0, 0, 0, 0, 0, 0, 0}));
  // 101 takes 94 (position 1), 51 takes 53 (2), 200 none; the y link 50.
  EXPECT_EQ(items(l.record.get(), 5), (std::vector<int16_t>{0, 1, 1, 2, 3, 2, 4, 5, -1}));
  EXPECT_EQ(items(l.record.get(), 4), (std::vector<int16_t>{6, 7, 0}));
  EXPECT_EQ(items(l.record.get(), 10), (std::vector<int16_t>{0, 1, 1}));
  std::free(control.lists[0].first);
  std::free(control.lists[0].second);
  // Without standard widths nothing changes.
  Links m({101}, {});
  hint_pair_lists plain{};
  settings(plain.lists[0]);
  const int16_t* before = plain.lists[0].first;
  const autohint_standard_widths none{};
  ASSERT_EQ(autohint_apply_standard_widths(&plain, m.record.get(), &none, 15), 0);
  EXPECT_EQ(plain.lists[0].count, 0);
  EXPECT_EQ(plain.lists[0].first, before);
  EXPECT_EQ(plain.lists[0].first[0], 1200);
  EXPECT_EQ(items(m.record.get(), 5), (std::vector<int16_t>{0, 1, 0}));
  std::free(plain.lists[0].first);
  std::free(plain.lists[0].second);
}

}  // namespace autohintwidths_test
