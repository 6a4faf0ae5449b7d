// What the phases of the instruction generator share: glyph point numbers,
// point marks from the hint table and the geometry, the candidate and
// eligibility tests, the link order and the packing of pushes.
#include "hinting/truetype/ttrecords.h"

#include <gtest/gtest.h>

#include <vector>

#include "hinting/truetype/hintlists.h"
#include "tests/hinting/truetype/records.h"

namespace ttrecords_test {

using namespace ttrecords_support;

uint16_t marks(ik_char* ch, int p) { return uint16_t(ch->points.labels[p]) & 0xFFF0; }

TEST(TtRecords, GlyphNumbersDropEachContoursFirstPosition) {
  Record r({polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}}), polygon({{10, 10}, {20, 10}, {20, 20}})});
  const int glyph[9] = {0, 1, 2, 3, 0, 4, 5, 6, 4};
  for (int p = 0; p < 9; ++p) EXPECT_EQ(ttglyfpoint(r.get(), p), glyph[p]) << p;
  const int position[7] = {0, 1, 2, 3, 5, 6, 7};
  for (int g = 0; g < 7; ++g) EXPECT_EQ(ttrecordpoint(r.get(), g), position[g]) << g;
}

TEST(TtRecords, MarksFromTheHintTable) {
  Record r({polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}})});
  ik_char* ch = r.get();
  const int16_t anchorY[1] = {1}, zone[2] = {2, 0}, curveX[3] = {3, 1, -1}, keep[1] = {2}, out[1] = {40};
  ASSERT_EQ(AppInst(6, anchorY, ch), 0);
  ASSERT_EQ(AppInst(8, zone, ch), 0);
  ASSERT_EQ(AppInst(10, curveX, ch), 0);
  ASSERT_EQ(AppInst(13, keep, ch), 0);
  ASSERT_EQ(AppInst(7, out, ch), 0);  // beyond the points: ignored
  ttpointmarks(ch);
  EXPECT_EQ(marks(ch, 1) & 0x0FF0, TT_ANCHOR_Y);
  EXPECT_EQ(marks(ch, 2) & 0x0FF0, TT_ZONE_POINT | TT_KEEP_X);
  EXPECT_EQ(marks(ch, 3) & 0x0FF0, TT_ANCHOR_X | TT_CURVE_STEM);
  EXPECT_EQ(ch->points.labels[1] & 0xF, 13);  // labels keep their bits
  ttpointunmark(ch);
  for (int p = 0; p < 5; ++p) EXPECT_EQ(marks(ch, p), 0) << p;
}

TEST(TtRecords, MarksFromTheGeometry) {
  // A point on the diagonal, an anchored corner and a control point.
  Record r({polygon({{0, 0}, {200, 0}, {200, 200}, {100, 100}}),
            polygon({{300, 0}, {400, 0}, {400, 100}, {300, 100}}),
            {{12, 500, 0}, {14, 550, 80}, {13, 600, 0}, {13, 500, 0}},
            // three positions: no marks from the outline
            {{12, 700, 0}, {13, 700, 50}, {13, 700, 0}}});
  ik_char* ch = r.get();
  const int16_t anchor[1] = {6}, small[1] = {16};
  ASSERT_EQ(AppInst(6, anchor, ch), 0);
  ASSERT_EQ(AppInst(6, small, ch), 0);
  ttpointmarks(ch);
  // Corners between points that share an x or a y stay unmarked.
  const std::vector<uint16_t> want = {
      TT_RUN_AFTER, 0, TT_RUN_BEFORE, TT_IN_RUN, TT_RUN_AFTER,                       // diagonal
      TT_RUN_BEFORE, TT_IN_RUN | TT_ANCHOR_Y, TT_RUN_AFTER, 0, TT_RUN_BEFORE,       // anchored corner
      TT_RUN_BEFORE, TT_IN_RUN, TT_RUN_AFTER, TT_RUN_BEFORE,                        // control
      TT_ANCHOR_Y, 0, TT_ANCHOR_Y};
  // The small contour's first point takes its last point's anchor.
  ASSERT_EQ(ch->points.count, int(want.size()));
  for (int p = 0; p < ch->points.count; ++p) EXPECT_EQ(marks(ch, p), want[size_t(p)]) << p;
  ttpointunmark(ch);
  for (int p = 0; p < ch->points.count; ++p) EXPECT_EQ(marks(ch, p), 0) << p;
}

TEST(TtRecords, PointsBetweenAPairAreMarked) {
  Record r({polygon({{0, 0}, {100, 0}, {100, 100}, {50, 150}, {0, 100}})});
  ik_char* ch = r.get();
  const int16_t pair[4] = {1, 3, -1, -1};
  ASSERT_EQ(AppInst(15, pair, ch), 0);
  ttpointmarks(ch);
  for (int p = 0; p < 6; ++p) EXPECT_EQ((marks(ch, p) & TT_BETWEEN_PAIR) != 0, p >= 1 && p <= 3) << p;
  // Candidates: the pair's first point only in x, its second only in y.
  EXPECT_EQ(ttrefcandidate(ch, TT_X, 1, 100), 0);
  EXPECT_EQ(ttrefcandidate(ch, TT_Y, 1, 0), 1);
  EXPECT_EQ(ttrefcandidate(ch, TT_X, 3, 50), 1);
  EXPECT_EQ(ttrefcandidate(ch, TT_Y, 3, 150), 0);
  EXPECT_EQ(ttrefcandidate(ch, TT_Y, 2, 100), 0);  // between the pair without a pair mark
  EXPECT_EQ(ttrefcandidate(ch, TT_Y, 0, 1), 0);    // not at the coordinate
  ttpointunmark(ch);
}

TEST(TtRecords, EligibilityAndKinds) {
  struct Case {
    uint16_t word;
    bool x, y;
    int kindX, kindY;
  } cases[] = {
      {13, true, true, 0, 0},
      {13 | TT_IN_RUN, false, false, 0, 0},
      {13 | TT_IN_RUN | TT_RUN_BEFORE, true, true, 0, 0},
      {13 | TT_IN_RUN | TT_ANCHOR_Y, false, true, 0, 1},
      {13 | TT_IN_RUN | TT_ANCHOR_Y | TT_CURVE_STEM, false, false, 0, 1},
      {13 | TT_IN_RUN | TT_KEEP_X, true, false, 2, 0},
      {13 | TT_BETWEEN_PAIR, false, false, 0, 0},
      {13 | TT_BETWEEN_PAIR | TT_PAIR_SECOND, true, false, 0, 0},
      {13 | TT_BETWEEN_PAIR | TT_PAIR_FIRST | TT_KEEP_Y, false, true, 0, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tteligible(c.word, TT_X), c.x) << std::hex << c.word;
    EXPECT_EQ(tteligible(c.word, TT_Y), c.y) << std::hex << c.word;
    EXPECT_EQ(ttpointkind(c.word, TT_X), c.kindX) << std::hex << c.word;
    EXPECT_EQ(ttpointkind(c.word, TT_Y), c.kindY) << std::hex << c.word;
  }
}

std::vector<int16_t> linkList(hint_list* l) {
  return std::vector<int16_t>(l->items, l->items + l->usNumOfInstr * 3);
}

TEST(TtRecords, LinksComeAfterTheLinkMovingTheirReference) {
  ik_char ch{};
  // Link k moves point k from point k - 1, given from k = 10 down to 1.
  for (int k = 10; k >= 1; --k) {
    const int16_t item[3] = {int16_t(k), int16_t(k - 1), -1};
    ASSERT_EQ(AppInst(4, item, &ch), 0);
  }
  EXPECT_EQ(ttsortlinks(&ch.hints[3]), 0);
  std::vector<int16_t> want;
  for (int k = 1; k <= 10; ++k) want.insert(want.end(), {int16_t(k), int16_t(k - 1), -1});
  EXPECT_EQ(linkList(&ch.hints[3]), want);
  // Unrelated links and a cycle keep list order; a link joins after the
  // one moving its reference.
  const int16_t items[5][3] = {{20, 21, -1}, {21, 20, -1}, {30, 40, 0}, {31, 32, 0}, {40, 50, 0}};
  for (const auto& it : items) ASSERT_EQ(AppInst(5, it, &ch), 0);
  EXPECT_EQ(ttsortlinks(&ch.hints[4]), 0);
  EXPECT_EQ(linkList(&ch.hints[4]),
            (std::vector<int16_t>{20, 21, -1, 21, 20, -1, 31, 32, 0, 40, 50, 0, 30, 40, 0}));
  EXPECT_EQ(ttsortlinks(&ch.hints[0]), 1);  // not a link list
  const int16_t a[3] = {1, 2, 0}, b[3] = {3, 1, 0}, c[3] = {2, 4, 0};
  EXPECT_EQ(ttlinkorder(a, b), -1);
  EXPECT_EQ(ttlinkorder(b, a), 1);
  EXPECT_EQ(ttlinkorder(a, c), 1);
  EXPECT_EQ(ttlinkorder(b, c), 0);
  hint_table_delete(&ch.hints);
}

struct PushCase {
  const char* what;
  std::vector<int16_t> values;
  std::vector<uint8_t> head;  // the program's first bytes
  int size;
};

TEST(TtRecords, PushPacking) {
  std::vector<int16_t> nine(9, 3), eight(8, 4), words(300, 1000);
  const PushCase cases[] = {
      {"5 ends on top", {5, 300, 7}, {0xB0, 7, 0xB8, 0x01, 0x2C, 0xB0, 5}, 7},
      {"nine bytes", nine, {0x40, 9, 3, 3}, 11},
      {"eight bytes", eight, {0xB7, 4}, 9},
      {"300 words", words, {0x41, 255, 0x03, 0xE8}, 2 + 510 + 2 + 90},
      {"negative is a word", {-1}, {0xB8, 0xFF, 0xFF}, 3},
      {"256 is a word", {255, 256}, {0xB8, 0x01, 0x00, 0xB0, 0xFF}, 5},
  };
  for (const PushCase& c : cases) {
    std::vector<uint8_t> program(2000, 0xEE);
    int32_t length = 0;
    EXPECT_EQ(ttpushpack(c.values.data(), int32_t(c.values.size()), program.data(), 2000, &length), 0) << c.what;
    EXPECT_EQ(length, c.size) << c.what;
    EXPECT_EQ(std::vector<uint8_t>(program.begin(), program.begin() + long(c.head.size())), c.head) << c.what;
  }
  // The second NPUSHW holds the 45 words left.
  std::vector<uint8_t> program(700);
  int32_t length = 0;
  ASSERT_EQ(ttpushpack(words.data(), 300, program.data(), 700, &length), 0);
  EXPECT_EQ(program[512], 0x41);
  EXPECT_EQ(program[513], 45);
  // Room: a run must leave a free byte (3000) and fit whole (3010).
  const int16_t three[3] = {1, 2, 3};
  length = 5;
  EXPECT_EQ(ttpushpack(three, 3, program.data(), 5, &length), 3010);
  EXPECT_EQ(ttpushpack(three, 3, program.data(), 8, &length), 3000);
  EXPECT_EQ(ttpushpack(three, 3, program.data(), 9, &length), 0);
  EXPECT_EQ(length, 9);
  const int16_t big[3] = {1000, 1000, 1000};
  length = 0;
  EXPECT_EQ(ttpushpack(big, 3, program.data(), 6, &length), 3010);
  const uint8_t ops[2] = {0x30, 0x31};
  length = 7;
  EXPECT_EQ(ttopcodecopy(ops, 2, program.data(), 8, &length), 3010);
  EXPECT_EQ(ttopcodecopy(ops, 2, program.data(), 9, &length), 0);
  EXPECT_EQ(length, 9);
}

TEST(TtRecords, WorkBuffersAreSizedByThePoints) {
  TtWork work;
  ASSERT_EQ(work.alloc(10), 0);
  tt_work* w = work.get();
  EXPECT_EQ(w->value_capacity, 200);
  EXPECT_EQ(w->opcode_capacity, 200);
  EXPECT_EQ(w->program_capacity, 200);
  EXPECT_EQ(w->list_capacity, 50);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(tt_add_value(w, i), 0);
  EXPECT_EQ(tt_add_value(w, 1), 3000);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(tt_add_opcode(w, 0x2F), 0);
  EXPECT_EQ(tt_add_opcode(w, 0x2F), 3010);
  for (int l = 0; l < TT_WORK_LISTS; ++l) EXPECT_EQ(w->lists[l][49], 0);
}

}  // namespace ttrecords_test
