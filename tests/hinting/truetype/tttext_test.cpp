// The hint text commands of a glyph, as golden text: anchors and links in
// y with the lines they carry, the side bearings in x, zone and control
// value numbers, padding; and a long text on a glyph whose points share
// one line.
#include "hinting/truetype/tttext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "hinting/truetype/hintlists.h"
#include "tests/hinting/truetype/records.h"

namespace tttext_test {

using namespace ttrecords_support;

// The autohinter's control record: no widths, the four zones.
struct Control {
  hint_pair_lists lists{};
  std::vector<int16_t> w1, w2, z1{700, 500, 0, -200}, z2{0, 0, 0, 0};
  Control() {
    lists.lists[1] = {4, 4, z1.data(), z2.data()};
    lists.lists[0] = {0, 0, nullptr, nullptr};
  }
  void widths(int count, int position, int16_t id) {
    w1.assign(size_t(count) + 4, 0);
    w2.assign(size_t(count) + 4, -1);
    w2[size_t(position)] = id;
    lists.lists[0] = {int16_t(count + 4), int16_t(count), w1.data(), w2.data()};
  }
};

std::string text(Record& r, const Control& c, int mode = 0) {
  tt_glyph_record out{};
  out.text_mode = uint16_t(mode);
  out.push_count = 9;
  EXPECT_EQ(ttinstrtext(&c.lists, r.get(), &out), 0);
  EXPECT_EQ(out.push_count, 0);
  std::string s(out.text ? out.text : "", out.text_length);
  std::free(out.text);
  return s;
}

void add(Record& r, int type, std::vector<int16_t> item) { ASSERT_EQ(AppInst(type, item.data(), r.get()), 0); }

TEST(HintText, AnchorOnTheLeftmostPointTiesTheLeftSide) {
  Record r({polygon({{100, 0}, {500, 0}, {500, 700}, {100, 700}})});
  add(r, 2, {0});
  // The left edge (points 3 to 0) lies on the anchor's line as well.
  EXPECT_EQ(text(r, Control()), "XDist(4,0)\rXDist(4,3)\rXDist(5,1)\rSmooth()\r");
}

TEST(HintText, HorizontalStemWithoutZoneOrWidths) {
  Record r({polygon({{0, 0}, {250, 0}, {500, 0}, {500, 100}, {250, 100}, {0, 100}})});
  add(r, 4, {2, 3, -1});
  add(r, 1, {3});
  // Odd length: a second carriage return pads it.
  EXPECT_EQ(text(r, Control()),
            "YAnchor(3)\rYAnchor(4)\rYDist(3,2,>=)\rYDist(2,0) /* line in same contour */\r"
            "XDist(6,0)\rXDist(7,2)\rSmooth()\r\r");
  // With a standard width the link names its control value.
  Control c;
  c.widths(60, 49, 0);
  add(r, 4, {5, 3, 0});
  EXPECT_NE(text(r, c).find("YLink(3,5,114,>=)\r"), std::string::npos);
  c.widths(60, 7, 0);  // mode 2 tries positions 7 and 8 first
  EXPECT_NE(text(r, c, 2).find("YLink(3,5,72,>=)\r"), std::string::npos);
  EXPECT_NE(text(r, c, 3).find("YDist(3,5,>=)\r"), std::string::npos);  // 7 is not tried in mode 3
}

TEST(HintText, ZoneAnchorsOutsideTheZoneListArePlain) {
  Record r({polygon({{100, 0}, {500, 0}, {500, 700}, {100, 700}})});
  add(r, 8, {1, 0});
  add(r, 8, {2, 7});
  EXPECT_EQ(text(r, Control()), "YAnchor(1,1)\rYAnchor(2)\rXDist(4,0)\rXDist(5,1)\rSmooth()\r\r");
}

TEST(HintText, NoTableNoText) {
  Record r({polygon({{100, 0}, {500, 0}, {500, 700}})});
  hint_table_delete(&r->hints);
  tt_glyph_record out{};
  EXPECT_EQ(ttinstrtext(nullptr, r.get(), &out), 0);
  EXPECT_EQ(out.text, nullptr);
  EXPECT_EQ(out.text_length, 0u);
}

TEST(HintText, ContourFamilies) {
  Record r({polygon({{0, 0}, {1, 0}, {1, 1}}), polygon({{0, 0}, {1, 0}, {1, 1}}), polygon({{0, 0}, {1, 0}, {1, 1}}),
            polygon({{0, 0}, {1, 0}, {1, 1}}), polygon({{0, 0}, {1, 0}, {1, 1}})},
           {0, 1, 1, 0, 1});
  const int want[5][2] = {{0, 2}, {0, 3}, {0, 3}, {1, 3}, {3, 4}};
  for (int c = 0; c < 5; ++c) {
    int32_t first = -1, last = -1;
    ttcontourfamily(r.get(), c, &first, &last);
    EXPECT_EQ(first, want[c][0]) << c;
    EXPECT_EQ(last, want[c][1]) << c;
  }
}

TEST(HintText, ManyPointsOnOneLineGrowTheText) {
  std::vector<Pt> line;
  for (int i = 0; i < 4999; ++i) line.push_back({i == 0 ? 12 : 13, float(i), 0});
  line.push_back({13, 0, 0});
  Record r({line});
  add(r, 1, {0});
  add(r, 4, {1, 0, -1});
  add(r, 2, {0});
  add(r, 5, {2, 3, -1});
  const std::string s = text(r, Control());
  EXPECT_GT(s.size(), size_t(25 * 5000 + 1000));
  EXPECT_EQ(s.size() % 2, 0u);
  EXPECT_NE(s.find("Smooth()\r"), std::string::npos);
  size_t lines = 0;
  for (char c : s) lines += c == '\r';
  EXPECT_GT(lines, size_t(9000));
}

}  // namespace tttext_test
