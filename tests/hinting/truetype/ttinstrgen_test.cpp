// The instruction generator's programs, read back as the values the
// instructions take (in the order they take them) and the opcodes: anchors
// and links of a stem, a missing reference, zone anchor groups of four and
// three, link colours and the single width, interpolation around a stem,
// untouched points, the minimum distance; and the glyph encoder's bytes.
#include "hinting/truetype/ttinstrgen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "hinting/truetype/hintlists.h"
#include "hinting/truetype/ttglyfencode.h"
#include "tests/hinting/truetype/records.h"

namespace ttinstrgen_test {

using namespace ttrecords_support;

struct Program {
  std::vector<int> values;  // in the order the instructions take them
  std::vector<int> ops;
};

Program decode(const uint8_t* p, int n) {
  Program out;
  std::vector<int> pushed;
  for (int i = 0; i < n;) {
    const int op = p[i++];
    if (op == 0x40 || op == 0x41 || (op >= 0xB0 && op <= 0xBF)) {
      const bool words = op == 0x41 || op >= 0xB8;
      const int count = op == 0x40 || op == 0x41 ? p[i++] : (op & 7) + 1;
      for (int k = 0; k < count; ++k) {
        pushed.push_back(words ? int16_t(p[i] << 8 | p[i + 1]) : p[i]);
        i += words ? 2 : 1;
      }
    } else {
      out.ops.push_back(op);
    }
  }
  out.values.assign(pushed.rbegin(), pushed.rend());
  return out;
}

// The autohinter's control record: no widths, the four settings, zones.
struct Control {
  hint_pair_lists lists{};
  std::vector<int16_t> w1{1200, 1200, 64, 64}, w2{48, 48, 0, 0}, z1{700, 500, 0, -200}, z2{0, 1, 2, 3};
  Control(int16_t singleWidthY = 1200, int16_t minY = 64) {
    w1[0] = singleWidthY, w1[2] = minY;
    lists.lists[0] = {4, 0, w1.data(), w2.data()};
    lists.lists[1] = {4, 4, z1.data(), z2.data()};
  }
};

Program compile(Record& r, const Control& c, int16_t want = 0) {
  uint8_t* program = nullptr;
  tt_glyph_record out{};
  EXPECT_EQ(ttinstrgen(&c.lists, r.get(), &program, &out), want);
  Program p = decode(program, out.instruction_length);
  EXPECT_EQ(out.push_count, int(p.values.size()));
  std::free(program);
  for (int i = 0; i < r->points.count; ++i) EXPECT_EQ(r->points.labels[i] & 0xFFF0, 0) << "marks left at " << i;
  return p;
}

void add(Record& r, int type, std::vector<int16_t> item) { ASSERT_EQ(AppInst(type, item.data(), r.get()), 0); }

using V = std::vector<int>;

TEST(TtInstr, HorizontalStemAnchorAndLink) {
  Record r({polygon({{0, 0}, {500, 0}, {500, 100}, {0, 100}})});
  add(r, 4, {1, 2, -1});
  add(r, 1, {2});
  const Program p = compile(r, Control());
  // x: nothing hinted, every point rounded; y: the anchor group at 100,
  // the link group at 0 from its first point (rounded, at least a pixel),
  // inside SSW/SSWCI.
  EXPECT_EQ(p.values, (V{0, 1, 2, 3, 1, 2, 3, 1200, 48, 2, 1, 0, 1, 0, 0}));
  EXPECT_EQ(p.ops, (V{0x2F, 0x2F, 0x2F, 0x2F, 0x00, 0x17, 0x2F, 0x3C, 0x1F, 0x1E, 0x10, 0x17, 0xDC, 0x3C, 0x1F, 0x1E,
                      0x31, 0x30}));
}

TEST(TtInstr, LinkWithoutReferenceWritesTheErrorLine) {
  Record r({polygon({{0, 0}, {500, 0}, {500, 100}, {0, 100}})});
  add(r, 4, {1, 2, -1});  // no anchor at point 2
  testing::internal::CaptureStderr();
  const Program p = compile(r, Control());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), ">>> ERROR: absolute reference stem not found !\n");
  for (int op : p.ops) EXPECT_LT(op, 0xC0) << "no link move";
}

TEST(TtInstr, ZoneAnchorGroupsOfFourAndThree) {
  Record r({polygon({{0, 0}, {100, 0}, {100, 500}, {0, 500}}), polygon({{200, 0}, {300, 0}, {300, 500}, {200, 500}}),
            polygon({{400, 300}, {500, 300}, {450, 700}}), polygon({{600, 300}, {700, 300}, {650, 700}})},
           {0, 0, 0, 0});
  Control own;
  r->pairs = &own.lists;  // the record's zones
  add(r, 3, {2, 1});      // four points at the x height
  add(r, 3, {12, 0});     // the two apexes at the cap height
  const Program p = compile(r, Control());
  // Group of four: SLOOP 3, MIAP on zone 1, one ALIGNRP.
  const V four = {3, 1, 2, 3, 6, 7};
  EXPECT_NE(std::search(p.values.begin(), p.values.end(), four.begin(), four.end()), p.values.end());
  const V fourOps = {0x17, 0x3F, 0x3C};
  EXPECT_NE(std::search(p.ops.begin(), p.ops.end(), fourOps.begin(), fourOps.end()), p.ops.end());
  // Two points on the cap-height zone: MIAP and one ALIGNRP.
  const V two = {0, 10, 13};
  EXPECT_NE(std::search(p.values.begin(), p.values.end(), two.begin(), two.end()), p.values.end());
  Record t({polygon({{0, 0}, {100, 0}, {100, 500}, {0, 500}}), polygon({{400, 300}, {500, 300}, {450, 500}})},
           {0, 0});
  t->pairs = &own.lists;
  add(t, 3, {2, 1});
  const Program q = compile(t, Control());
  const V three = {1, 2, 3, 6};
  EXPECT_NE(std::search(q.values.begin(), q.values.end(), three.begin(), three.end()), q.values.end());
  const V threeOps = {0x00, 0x3F, 0x3C, 0x3C};
  EXPECT_NE(std::search(q.ops.begin(), q.ops.end(), threeOps.begin(), threeOps.end()), q.ops.end());
}

// A zone anchor on the top of a bowl (an on-curve point between controls
// at its height, in a run of points that no group takes) is a group of its
// own: MIAP on its zone. It used to be listed with no point at all, and the
// round top stayed where scaling put it.
TEST(TtInstr, ZoneAnchorOnARoundTop) {
  Record r({{{12, 0, 0}, {13, 0, 300}, {14, 0, 500}, {13, 100, 500}, {14, 200, 500}, {13, 200, 300}, {13, 200, 0},
             {13, 0, 0}}});
  Control own;
  r->pairs = &own.lists;
  add(r, 3, {3, 1});  // the top, on the zone at 500
  const Program p = compile(r, Control());
  const auto y = std::find(p.ops.begin(), p.ops.end(), 0x00);  // SVTCA[y]
  ASSERT_NE(y, p.ops.end());
  EXPECT_NE(std::find(y, p.ops.end(), 0x3F), p.ops.end()) << "no MIAP";
  const V miap = {1, 3};  // zone 1, point 3
  EXPECT_NE(std::search(p.values.begin(), p.values.end(), miap.begin(), miap.end()), p.values.end());
}

TEST(TtInstr, LinkColoursAndTheSingleWidth) {
  // A one-point link group (the moved point alone at its height), white:
  // listed under type 21 and above its reference. Every link keeps the
  // minimum distance, grey and white too: a stem is never rounded away.
  Record r({polygon({{0, 0}, {500, 0}, {250, 300}})});
  add(r, 1, {0});
  add(r, 4, {2, 0, -1});
  add(r, 21, {2});
  const Program p = compile(r, Control(0));  // single width 0: no SSW
  const V link = {0x10, 0xDE};
  EXPECT_NE(std::search(p.ops.begin(), p.ops.end(), link.begin(), link.end()), p.ops.end());
  for (int op : p.ops) EXPECT_NE(op, 0x1F);
  // Type 20 and above: black.
  Record b({polygon({{0, 0}, {500, 0}, {250, 300}})});
  add(b, 1, {0});
  add(b, 4, {2, 0, -1});
  add(b, 20, {2});
  const Program q = compile(b, Control(0));
  EXPECT_NE(std::find(q.ops.begin(), q.ops.end(), 0xDD), q.ops.end());
}

// A link of a standard width is a MIRP against its control value (the
// zones first, then the widths), with the minimum distance; a link without
// one stays an MDRP. Straight links set rp0 to the moved point, curve
// links leave it.
TEST(TtInstr, StandardWidthLinksMoveAgainstTheirControlValue) {
  std::vector<int16_t> w1{100, 0, 0, 64, 64}, w2(5, 0), z1{700, 500, 0, -200}, z2{0, 1, 2, 3};
  hint_pair_lists control{};
  control.lists[0] = {5, 1, w1.data(), w2.data()};
  control.lists[1] = {4, 4, z1.data(), z2.data()};
  // The values: the reference (glyph 2), for a straight link the loop
  // count of its group of two, the control value, the moved points.
  // The ops: SRP0, SLOOP and the move with ALIGNRP for the group of two of
  // a straight link; SRP0 and the move for a curve link.
  struct Case {
    int type;
    int16_t width;
    V ops;
    V values;
  } cases[] = {{4, 0, {0x10, 0x17, 0xFC, 0x3C}, {2, 1, 4, 0, 1}},
               {4, -1, {0x10, 0x17, 0xDC, 0x3C}, {2, 1, 0, 1}},
               {9, 0, {0x10, 0xEC}, {2, 4, 1}},
               {9, -1, {0x10, 0xCC}, {2, 1}}};
  for (const Case& c : cases) {
    Record r({polygon({{0, 0}, {500, 0}, {500, 100}, {0, 100}})});
    add(r, 1, {2});
    add(r, c.type, {1, 2, c.width});
    uint8_t* program = nullptr;
    tt_glyph_record out{};
    ASSERT_EQ(ttinstrgen(&control, r.get(), &program, &out), 0);
    const Program p = decode(program, out.instruction_length);
    std::free(program);
    EXPECT_NE(std::search(p.ops.begin(), p.ops.end(), c.ops.begin(), c.ops.end()), p.ops.end())
        << "type " << c.type << " width " << c.width;
    EXPECT_NE(std::search(p.values.begin(), p.values.end(), c.values.begin(), c.values.end()), p.values.end())
        << "type " << c.type << " width " << c.width;
  }
}

TEST(TtInstr, PointsAroundAStem) {
  // The stem from 100 to 200; points below at 0, between at 150 (four of
  // them) and above at 300.
  Record r({polygon({{0, 0}, {50, 100}, {100, 100}, {150, 150}, {120, 150}, {100, 200}, {50, 200}, {20, 300},
                     {-10, 150}, {-40, 150}})});
  add(r, 4, {2, 5, -1});
  add(r, 1, {5});
  const Program p = compile(r, Control(0));
  // In y: below from the lower edge's first point (glyph 1), above from the
  // upper edge's (glyph 5), the four between with SLOOP 4 and one IP.
  const V below = {1, 0};
  EXPECT_NE(std::search(p.values.begin(), p.values.end(), below.begin(), below.end()), p.values.end());
  const V above = {5, 7};
  EXPECT_NE(std::search(p.values.begin(), p.values.end(), above.begin(), above.end()), p.values.end());
  const V between = {1, 5, 4, 3, 4, 8, 9};
  EXPECT_NE(std::search(p.values.begin(), p.values.end(), between.begin(), between.end()), p.values.end());
  const V ops = {0x10, 0xC0, 0x10, 0xC0, 0x11, 0x12, 0x17, 0x39, 0x31, 0x30};
  EXPECT_NE(std::search(p.ops.begin(), p.ops.end(), ops.begin(), ops.end()), p.ops.end());
}

TEST(TtInstr, ZoneReferencesUseTwilightPoints) {
  // The baseline zone (a type 14 point) below an anchor at 100: the points
  // at 0 move from twilight point 2, the point between is interpolated
  // between the zone and the anchor, each wrapped in SZP0 / SZP1.
  Record r({polygon({{0, 0}, {100, 0}, {100, 100}, {30, 60}})});
  Control own;
  r->pairs = &own.lists;
  add(r, 1, {2});
  add(r, 14, {0, 2});
  const Program p = compile(r, Control(0));
  const V below = {0, 2, 0, 1, 1}, belowOps = {0x13, 0x10, 0xC0, 0xC0, 0x13};
  EXPECT_NE(std::search(p.values.begin(), p.values.end(), below.begin(), below.end()), p.values.end());
  EXPECT_NE(std::search(p.ops.begin(), p.ops.end(), belowOps.begin(), belowOps.end()), p.ops.end());
  const V between = {0, 2, 2, 3, 1}, betweenOps = {0x13, 0x11, 0x12, 0x39, 0x13};
  EXPECT_NE(std::search(p.values.begin(), p.values.end(), between.begin(), between.end()), p.values.end());
  EXPECT_NE(std::search(p.ops.begin(), p.ops.end(), betweenOps.begin(), betweenOps.end()), p.ops.end());
}

TEST(TtInstr, UntouchedPointsAndTheMinimumDistance) {
  Record r({polygon({{0, 0}, {100, 0}, {100, 100}})});
  add(r, 6, {1});  // marks point 1 as anchored in y: rounded
  const Program p = compile(r, Control(1200, 96));
  // Point 1 lies in a run of its own in x (anchored in y): not touched
  // there; the others are rounded in x, touched or rounded (the anchored
  // one) in y.
  EXPECT_EQ(p.values, (V{0, 2, 96, 0, 1, 2}));
  EXPECT_EQ(p.ops, (V{0x2F, 0x2F, 0x00, 0x1A, 0x2E, 0x2F, 0x2E, 0x31, 0x30}));
  // A bare frame is no program.
  Record e({{{12, 0, 0}}});
  uint8_t* program = reinterpret_cast<uint8_t*>(1);
  tt_glyph_record out{};
  const Control c;
  EXPECT_EQ(ttinstrgen(&c.lists, e.get(), &program, &out), 0);
  EXPECT_EQ(program, nullptr);
  EXPECT_EQ(out.instruction_length, 0);
}

// ---- the encoder

std::vector<uint8_t> encode(Record& r, int16_t want = 0, float lsb = 0) {
  r->lsb = lsb;
  tt_glyph_record out{};
  EXPECT_EQ(ttglyfencode(nullptr, r.get(), 0, &out), want);
  std::vector<uint8_t> b(out.glyph_data, out.glyph_data + out.glyph_size);
  std::free(out.glyph_data);
  EXPECT_EQ(b.size() % 2, 0u);
  return b;
}

TEST(TtGlyf, EmptySquareAndSideBearing) {
  Record none({});
  tt_glyph_record out{};
  none->xmin = 10, none->xmax = 60, none->lsb = 7;
  EXPECT_EQ(ttglyfencode(nullptr, none.get(), 0, &out), 0);
  EXPECT_EQ(out.glyph_data, nullptr);
  EXPECT_EQ(out.lsb, 0);
  EXPECT_EQ(out.x_max, 50);
  Record sq({polygon({{10, 0}, {110, 0}, {110, 100}, {10, 100}})});
  hint_table_delete(&sq->hints);
  sq->xmin = 10, sq->xmax = 110, sq->ymax = 100;
  const std::vector<uint8_t> b = encode(sq, 0, 30);
  // One contour ending at 3, no instructions, xMin 30, four on-curve
  // points starting at the start position, the first x delta the bearing.
  EXPECT_EQ(b, (std::vector<uint8_t>{0, 1, 0, 30, 0, 0, 0, 130, 0, 100, 0, 3, 0, 0,  // header, ends, no program
                                     0x33, 0x33, 0x35, 0x23,  // flags
                                     30, 100, 100,            // x
                                     100}));                  // y
}

TEST(TtGlyf, FlagRunsDeltasAndPadding) {
  // Points along x by 1: equal flags after the first point.
  struct Run {
    int points;
    std::vector<uint8_t> flags;
  } runs[] = {{2, {0x31, 0x33, 0x33}}, {10, {0x31, 0x3B, 9}}, {257, {0x31, 0x3B, 255, 0x33}}};
  for (const Run& run : runs) {
    std::vector<Pt> line;
    for (int i = 0; i <= run.points; ++i) line.push_back({i ? 13 : 12, float(i), 0});
    line.push_back({13, 0, 0});
    Record r({line});
    hint_table_delete(&r->hints);
    const std::vector<uint8_t> b = encode(r);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 14, b.begin() + 14 + long(run.flags.size())), run.flags) << run.points;
    EXPECT_EQ(b.size(), size_t(14 + run.flags.size() + run.points + 1) / 2 * 2) << run.points;  // padded
  }
  // Deltas of 255, 256 and -255.
  Record d({polygon({{0, 0}, {255, 0}, {511, 0}, {256, 10}})});
  hint_table_delete(&d->hints);
  const std::vector<uint8_t> b = encode(d);
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 14, b.begin() + 18), (std::vector<uint8_t>{0x31, 0x33, 0x21, 0x27}));
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 18, b.begin() + 22), (std::vector<uint8_t>{255, 1, 0, 255}));
  // A coordinate beyond 16 bits is refused.
  Record big({polygon({{0, 0}, {40000, 0}, {0, 10}})});
  tt_glyph_record out{};
  EXPECT_EQ(ttglyfencode(nullptr, big.get(), 0, &out), 7006);
  EXPECT_EQ(out.glyph_data, nullptr);
}

TEST(TtGlyf, GeneratorFailureLeavesNoBytes) {
  // Forty pairs on a three-point glyph need more values than its lists
  // hold (20 a point).
  Record r({polygon({{0, 0}, {100, 0}, {50, 100}})});
  for (int i = 0; i < 40; ++i) add(r, 15, {0, 1, -1, -1});
  tt_glyph_record out{};
  const Control c;
  EXPECT_EQ(ttglyfencode(&c.lists, r.get(), 0, &out), 3000);
  EXPECT_EQ(out.glyph_data, nullptr);
  EXPECT_EQ(out.glyph_size, 0u);
  for (int i = 0; i < r->points.count; ++i) EXPECT_EQ(r->points.labels[i] & 0xFFF0, 0) << i;
  // The text form of the same record has no instructions.
  out = tt_glyph_record{};
  out.text_mode = 2;
  EXPECT_EQ(ttglyfencode(&c.lists, r.get(), 1, &out), 0);
  ASSERT_NE(out.glyph_data, nullptr);
  EXPECT_EQ(out.instruction_length, 0);
  EXPECT_EQ(out.glyph_data[12] << 8 | out.glyph_data[13], 0);
  std::free(out.glyph_data);
  std::free(out.text);
}

}  // namespace ttinstrgen_test
