// The glyph repository on small fixtures built in code: glyph numbers and
// sort order, range clamping, metric records, default metrics, the entry
// record, CFF names and CIDs, units per em from the FontMatrix, the
// predefined charset test, stems, streams, and outlines that fail to load.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fontlib/owner.h"
#include "grx/grx.h"
#include "grx/grxcff.h"
#include "outline/kxbpath.h"
#include "platform/cff/cffmemstreams.h"
#include "tests/platform/cffbuilder.h"

namespace grx_test {

namespace {

using cfftest::Bytes;

// Runs the repository's calls on tables assembled in memory and compares the results with numbers
// worked out by hand. Builders return byte vectors, a read call turns them into a repository, and
// the checks go through glyph indices, entry records or the CFF context behind the target source.
// Output printed on the way is captured here, either to keep it out of the log or to compare it.
// Captures must not nest, since gtest allows one stdout capture at a time. Outlines taken from a
// repository go back through its release call before the repository is freed.
std::string quiet(const std::function<void()>& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

// A name-keyed fixture: a box glyph per name (500 wide, x 50..450).
Bytes nameKeyed(const std::vector<std::string>& names, const Bytes& topExtra = {}) {
  cfftest::Font f;
  f.names = names;
  for (size_t i = 0; i < names.size(); ++i)
    f.glyphs.push_back(cfftest::charstring("500 50 0 rmoveto 400 0 rlineto 0 700 rlineto -400 0 rlineto endchar"));
  f.topExtra = topExtra;
  return cfftest::build(f);
}

// Operands come before their operator in DICT data. The number of values is not checked, which
// lets a test write a matrix that is too short.
Bytes matrix(std::initializer_list<double> values) {
  Bytes d;
  for (double v : values) cfftest::putNumber(d, v, false);
  cfftest::dictOp(d, 1207);
  return d;
}

struct Repo {
  SfntOwner<GRX, grxFreeTable> g;
  int status = -1;
  explicit Repo(const Bytes& cff) {
    // The status is kept rather than checked, so that tests of unreadable fonts can use this too.
    // It stays -1 until the read has answered.
    quiet([&] { status = grxReadCffTable(cff.data(), uint32_t(cff.size()), g.out()); });
  }
};

// A glyf table of one simple glyph, the box 0,0 .. 600,700, in long loca.
struct GlyfFixture {
  // Coordinates are deltas from the previous point: 0,0, then 0,700, then 600,700, then 600,0. The
  // last two bytes pad the glyph to 36, the length passed to the reader and the end offset in
  // loca.
  Bytes glyf = {0, 1, 0, 0, 0, 0, 0x02, 0x58, 0x02, 0xBC,  // 1 contour, box
                0, 3, 0, 0,                                 // end point 3, no instructions
                1, 1, 1, 1,                                 // four on-curve points, word deltas
                0, 0, 0, 0, 0x02, 0x58, 0, 0,               // x 0 0 600 0
                0, 0, 0x02, 0xBC, 0, 0, 0xFD, 0x44,         // y 0 700 0 -700
                0, 0};
  Bytes loca = {0, 0, 0, 0, 0, 0, 0, 36};
};

}  // namespace

TEST(GrxNumbers, NamesGiveNumbersAndTheUneditedSortsFirst) {
  GRX* g = grxNew();
  ASSERT_EQ(grxAddSource(g, nullptr, GRX_SOURCE_BLOBS), 0);
  ASSERT_EQ(grxInsertGlyphs(g, 0, 2), 0);
  struct Case {
    const char* name;
    int32_t number;
  };
  // The digits after the prefix are read up to the first other character, so "VYR12x" is 12. Zero,
  // a minus sign and a missing number all give -1.
  for (const Case& c : {Case{"VYR0", -1}, {"VYR-3", -1}, {"VYRNONAME", -1}, {"VYR12x", 12}, {"VYR7", 7}}) {
    GRXGlyph e{};
    e.name = const_cast<char*>(c.name);
    // With no key to fall back on, the number can come from the name alone.
    e.key = -1;
    EXPECT_EQ(grxIndexNumber(&e), c.number) << c.name;
  }
  // A blob glyph without a name takes its key; two glyphs share number 5.
  GRXGlyph* a = grxGlyph(g, 0);
  GRXGlyph* b = grxGlyph(g, 1);
  a->source = b->source = grxTarget(g);
  a->key = b->key = 5;
  // Both entries have number 5, so the edited outline is what tells them apart: the full
  // comparison puts a first, while the comparison by number calls them equal.
  b->edited = kxb_new();
  EXPECT_EQ(grxCompareEntries(a, b), -1);
  EXPECT_EQ(grxCompareEntries(b, a), 1);
  EXPECT_EQ(grxCompareNumbers(a, b), 0);
  const std::string out = quiet([&] { grxUpdateSortState(g); });
  EXPECT_EQ(out, "*** GRX sorted but not unique, linear search required. ***\n");
  EXPECT_TRUE(grxTestSortState(g, GRX_SORTED, 1));
  // The state has the sorted bit but not the unique one. With 1 as last argument a mask of both
  // bits fails; with 0 one matching bit is enough.
  EXPECT_FALSE(grxTestSortState(g, GRX_SORTED | GRX_UNIQUE, 1));
  EXPECT_TRUE(grxTestSortState(g, GRX_SORTED | GRX_UNIQUE, 0));
  grxFree(&g);
  EXPECT_EQ(g, nullptr);
}

TEST(GrxStructure, RangesClampAndMetricRecordsAreIndexedFromZero) {
  struct Case {
    int32_t count, first, last, n, outFirst, outLast;
  };
  // Last is cut to count - 1: 2..20 of 10 becomes 2..9, eight glyphs. An empty range, whether
  // beyond the end, reversed or in an empty table, comes out as -1..0 with count 0, so the count
  // has to be looked at before the pair.
  for (const Case& c : {Case{10, 2, 20, 8, 2, 9}, {10, 10, 12, 0, -1, 0}, {0, 0, 0, 0, -1, 0}, {10, 5, 4, 0, -1, 0},
                        {10, 3, 3, 1, 3, 3}}) {
    int32_t f = c.first, l = c.last;
    EXPECT_EQ(grxNormaliseRange(c.count, &f, &l), c.n) << c.first << ".." << c.last;
    EXPECT_EQ(f, c.outFirst);
    EXPECT_EQ(l, c.outLast);
  }
  GlyfFixture fx;
  GRX* g = nullptr;
  ASSERT_EQ(grxReadGlyfTable(fx.glyf.data(), 36, fx.loca.data(), 8, 1, 2048, &g), 0);
  ASSERT_EQ(grxInsertGlyphs(g, 1, 9), 0);  // ten entries, nine of them bare
  std::vector<GRXMetric> records(10);
  for (int i = 0; i < 10; ++i) records[size_t(i)] = GRXMetric{uint16_t(100 + i), int16_t(i)};
  // The record is picked by glyph index, not by position within the call: glyph 5 takes records[5]
  // with advance 105, not records[0] with 100.
  ASSERT_EQ(grxIndexSetHorizontalMetrics(g, 5, records.data(), 1), 0);
  EXPECT_EQ(grxGlyph(g, 5)->advanceWidth, 105);
  EXPECT_EQ(grxGlyph(g, 5)->lsb, 5);
  EXPECT_EQ(grxGlyph(g, 4)->advanceWidth, 0);
  // Removing past the end stops at the last glyph; from beyond, nothing.
  EXPECT_EQ(grxRemoveGlyphs(g, 12, 20), 0);
  EXPECT_EQ(grxGlyphCount(g), 10);
  // Indices 7, 8 and 9 go, leaving seven of the ten.
  EXPECT_EQ(grxRemoveGlyphs(g, 7, 100), 0);
  EXPECT_EQ(grxGlyphCount(g), 7);
  // The entry record: metrics at bytes 24-31, little-endian; pointers zero.
  grxGlyph(g, 5)->tsb = -2;
  grxGlyph(g, 5)->key = 5;
  uint8_t rec[GRX_ENTRY_SIZE];
  ASSERT_EQ(grxGlyphEntryWrite(g, 5, rec), 0);
  EXPECT_EQ(grxGlyphEntrySize(), 64u);
  // Advance width 105, left bearing 5, advance height 0 and top bearing -2, two bytes apiece; -2
  // is 0xFFFE, stored as FE FF.
  const uint8_t want[8] = {105, 0, 5, 0, 0, 0, 0xFE, 0xFF};
  EXPECT_EQ(std::memcmp(rec + 24, want, 8), 0);
  EXPECT_EQ(rec[0] | rec[8] | rec[16], 0);
  EXPECT_EQ(rec[12], 5);  // source key
  // The height starts at 1 so that the zero read from the record can be told from a variable left
  // alone.
  uint16_t adv = 0, ah = 1;
  int16_t lsb = 0, tsb = 0;
  grxGlyphEntryMetrics(rec, 0, &adv, &lsb, &ah, &tsb);
  EXPECT_EQ(adv, 105);
  EXPECT_EQ(lsb, 5);
  EXPECT_EQ(ah, 0);
  EXPECT_EQ(tsb, -2);
  grxFreeTable(&g);
}

TEST(GrxGlyf, NamesAreGidsAndDefaultMetricsCentreTheBox) {
  GlyfFixture fx;
  GRX* g = nullptr;
  ASSERT_EQ(grxReadGlyfTable(fx.glyf.data(), 36, fx.loca.data(), 8, 1, 2048, &g), 0);
  EXPECT_EQ(grxTargetKind(g), int32_t(GRX_SOURCE_GLYF));
  EXPECT_EQ(grxTargetOutlineKind(g), KXB_KIND_QQ);
  EXPECT_EQ(grxTargetUnitsPerEm(g), 2048);
  const char* name = nullptr;
  int32_t x0, y0, x1, y1;
  grxIndexGlyphInfo(g, 0, nullptr, nullptr, &name, nullptr, nullptr, nullptr, &x0, &y0, &x1, &y1);
  EXPECT_STREQ(name, "GID0");
  EXPECT_EQ(std::vector<int32_t>({x0, y0, x1, y1}), std::vector<int32_t>({0, 0, 600, 700}));
  // The advances become the 2048 units of the em and the box is centred in them: (2048 - 600) / 2
  // = 724 on the left, (2048 - 700) / 2 = 674 at the top.
  ASSERT_EQ(grxDefaultMetrics(g, 3), 0);
  EXPECT_EQ(grxGlyph(g, 0)->advanceWidth, 2048);
  EXPECT_EQ(grxGlyph(g, 0)->lsb, 724);
  EXPECT_EQ(grxGlyph(g, 0)->advanceHeight, 2048);
  EXPECT_EQ(grxGlyph(g, 0)->tsb, 674);
  // The outline: one closed contour of five points in the target's kind.
  kxb* b = grxIndexOutline(g, 0, 0);
  // The table stores four points; the fifth closes the contour.
  EXPECT_EQ(kxb_get_point_count(b), 5);
  EXPECT_EQ(kxb_get_kind(b), KXB_KIND_QQ);
  // This is the advance that the default metrics put into the entry, as the glyf data holds none.
  EXPECT_EQ(kxb_get_advance_width(b), 2048);
  grxIndexReleaseOutline(g, 0, &b);
  grxFreeTable(&g);
}

TEST(GrxCff, NamesCidsAndCharsets) {
  // A name-keyed glyph named CID12 gives CID 12; ".notdef" none.
  {
    Repo r(nameKeyed({".notdef", "CID12", "A"}));
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(grxTargetKind(r.g.get()), int32_t(GRX_SOURCE_CFF));
    int32_t cid = 0;
    const char* name = nullptr;
    grxIndexGlyphInfo(r.g.get(), 1, nullptr, nullptr, &name, &cid, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(name, "CID12");
    EXPECT_EQ(cid, 12);
    grxIndexGlyphInfo(r.g.get(), 2, nullptr, nullptr, nullptr, &cid, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The name "A" has no CID form, so the 12 left from the call before must be overwritten with
    // -1.
    EXPECT_EQ(cid, -1);
    // Nothing selected: the static info answers "void" and a zero box.
    GRXCff* cff = grxTargetCff(r.g.get());
    grxCffForgetGlyph(cff);
    EXPECT_STREQ(grxCffGlyphName(cff), "void");
    EXPECT_EQ(grxCffGlyphBounds(cff)->right, 0.0f);
    EXPECT_EQ(grxCffSelectGlyph(cff, 2), 0);
    EXPECT_STREQ(grxCffGlyphName(cff), "A");
    // The box starts at 50 and is 400 wide, which puts its right edge at 450.
    EXPECT_EQ(grxCffGlyphBounds(cff)->right, 450.0f);
    EXPECT_EQ(grxCffGlyphBounds(cff)->hAdv, 500.0f);
    EXPECT_EQ(grxCffEncodingKind(r.g.get()), 0);
    // Glyph info of an index out of range: defaults.
    int32_t key = 7, advance = 7;
    // Index 3 is one past the last glyph. The call reports 1 and still writes its outputs, which
    // start at 7 here to make that visible.
    EXPECT_EQ(grxIndexGlyphInfo(r.g.get(), 3, &key, nullptr, nullptr, nullptr, nullptr, &advance, nullptr, nullptr, nullptr,
                                nullptr),
              1);
    EXPECT_EQ(key, -1);
    EXPECT_EQ(advance, 0);
  }
  // 200 glyphs in ISOAdobe order: bit 1 alone (Expert Subset has 87 names).
  {
    std::vector<std::string> names;
    for (uint16_t i = 0; i < 200; ++i) names.push_back(CffIsoAdobeName(i));
    Repo r(nameKeyed(names));
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(grxCffCharsetKind(r.g.get()), 1);
    // Its (predefined) Standard Encoding names SIDs up to 149, all here.
    EXPECT_EQ(grxCffEncodingKind(r.g.get()), 1);
    // One name out of place is enough to lose the predefined charset, even though the other 199
    // still match.
    names[3] = "B";
    Repo other(nameKeyed(names));
    EXPECT_EQ(grxCffCharsetKind(other.g.get()), 0);
  }
  // An empty CharStrings INDEX: a repository without glyphs.
  {
    cfftest::Font f;
    f.names = {".notdef"};
    Repo r(cfftest::build(f));
    // Either answer is accepted for a font without glyphs, but a failed read must not leave a
    // repository behind.
    if (r.status == 0) EXPECT_EQ(grxGlyphCount(r.g.get()), 0);
    else EXPECT_EQ(r.g.get(), nullptr);
  }
  // Bytes that are no CFF: status 2 and nothing left.
  {
    Repo r(Bytes{1, 2, 3, 4, 5});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.g.get(), nullptr);
    GRX* g = reinterpret_cast<GRX*>(1);
    // Missing input is status 1, distinct from the 2 for bytes that cannot be parsed.
    EXPECT_EQ(grxReadCffTable(nullptr, 0, &g), 1);
  }
}

TEST(GrxCff, UnitsPerEmFromTheFontMatrix) {
  struct Case {
    const char* what;
    Bytes top;
    int32_t upm;
  };
  // The em is the reciprocal of the matrix scale: 1 / 0.001 = 1000. A matrix of four numbers is
  // not used, although its values would give 2048, and a singular one (0.001 * 0.001 - 0.001 *
  // 0.001 = 0) falls back to 1000 as well. The singular case is picked again below as cases[3], so
  // keep the order.
  const std::vector<Case> cases = {
    {"0.001", matrix({0.001, 0, 0, 0.001, 0, 0}), 1000},
    {"1/2048", matrix({1.0 / 2048, 0, 0, 1.0 / 2048, 0, 0}), 2048},
    {"four numbers", matrix({1.0 / 2048, 0, 0, 1.0 / 2048}), 1000},
    {"singular", matrix({0.001, 0.001, 0.001, 0.001, 0, 0}), 1000},
    {"none", {}, 1000},
  };
  for (const Case& c : cases) {
    Repo r(nameKeyed({".notdef", "A"}, c.top));
    ASSERT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(grxTargetUnitsPerEm(r.g.get()), c.upm) << c.what;
  }
  // Singular: the bridge itself answers 0, the repository 1000.
  Repo singular(nameKeyed({".notdef"}, cases[3].top));
  EXPECT_EQ(grxCffUnitsPerEm(grxTargetCff(singular.g.get()), 0), 0);
  EXPECT_EQ(grxCffUnitsPerEm(grxTargetCff(singular.g.get()), 1), 0);  // no such FD

  // A CID font whose FDs give no matrix takes the top dictionary's.
  cfftest::Font f;
  f.cid = true;
  f.cids = {0, 12, 40};
  for (int i = 0; i < 3; ++i) f.glyphs.push_back(cfftest::charstring("1000 0 0 rmoveto 1024 0 rlineto endchar"));
  f.fdSelect = {0, 0, 0, 0};
  f.topExtra = matrix({1.0 / 2048, 0, 0, 1.0 / 2048, 0, 0});
  Repo cid(cfftest::build(f));
  ASSERT_EQ(cid.status, 0);
  EXPECT_EQ(grxTargetKind(cid.g.get()), int32_t(GRX_SOURCE_CID));
  EXPECT_EQ(grxTargetUnitsPerEm(cid.g.get()), 2048);
  // The CID comes from the charset and differs from the glyph index: glyph 2 has CID 40.
  EXPECT_EQ(grxIndexCid(cid.g.get(), 2), 40);
  const char* name = nullptr;
  int32_t fd = -1, advance = 0;
  grxIndexGlyphInfo(cid.g.get(), 1, nullptr, nullptr, &name, nullptr, &fd, &advance, nullptr, nullptr, nullptr, nullptr);
  // A CID glyph has no name of its own, so one is made from its CID.
  EXPECT_STREQ(name, "CID12");
  EXPECT_EQ(fd, 0);
  EXPECT_EQ(advance, 1000);
  // All 256 slots exist in a CID font too, but none leads to a glyph.
  for (int32_t slot : std::vector<int32_t>(grxEncoding(cid.g.get()), grxEncoding(cid.g.get()) + 256)) EXPECT_EQ(slot, -1);
}

TEST(GrxCff, CffGlyphsScaleIntoATargetOfOtherUnits) {
  // A 1000-unit CFF source under a 2048-unit CFF target.
  const Bytes target = nameKeyed({".notdef"}, matrix({1.0 / 2048, 0, 0, 1.0 / 2048, 0, 0}));
  GRX* g = nullptr;
  ASSERT_EQ(grxReadCffTable(target.data(), uint32_t(target.size()), &g), 0);
  const Bytes cff = nameKeyed({".notdef", "A"});
  GRXCff* context = nullptr;
  ASSERT_EQ(grxCffNew(cff.data(), uint32_t(cff.size()), &context), 0);
  // Adding a source can move the sources array. Take addresses into it after this call, as for
  // e->source below; the entries already in the table are redirected by the call itself.
  ASSERT_EQ(grxAddSource(g, context, GRX_SOURCE_CFF), 0);
  ASSERT_EQ(grxInsertGlyphs(g, 1, 1), 0);
  GRXGlyph* e = grxGlyph(g, 1);
  e->source = &g->sources[1];
  e->key = 1;
  e->fd = -1;
  EXPECT_EQ(grxGlyph(g, 0)->source, &g->sources[0]);  // moved with the array
  // Target units over source units: 2048 / 1000.
  EXPECT_DOUBLE_EQ(grxSourceScale(g, e->source), 2.048);
  int32_t advance = 0, x0, y0, x1, y1;
  const char* name = nullptr;
  grxIndexGlyphInfo(g, 1, nullptr, nullptr, &name, nullptr, nullptr, &advance, &x0, &y0, &x1, &y1);
  EXPECT_STREQ(name, "A");
  // 500 * 2.048 = 1024. In the box below, 921.2 rounds up to 922 and the top, 700 * 2.048 =
  // 1433.6, to 1434.
  EXPECT_EQ(advance, 1024);
  // x 50..450 scaled: 102.4..921.6, shifted together to 102..921.2.
  EXPECT_EQ(std::vector<int32_t>({x0, y0, x1, y1}), std::vector<int32_t>({102, 0, 922, 1434}));
  // Its outline comes scaled to 2048 units.
  kxb* b = grxIndexOutline(g, 1, 1);
  EXPECT_EQ(kxb_get_kind(b), KXB_KIND_BE);
  EXPECT_EQ(kxb_get_units_per_em(b, 0), 2048);
  // The outline keeps the fraction: 50 * 2.048 = 102.4, without the shift to whole units that the
  // box gets.
  EXPECT_NEAR(kxb_get_xmin(b), 102.4, 0.01);
  grxIndexReleaseOutline(g, 1, &b);
  grxFreeTable(&g);
}

TEST(GrxCff, StemsSkipCounterAndEdgeStems) {
  cfftest::Font f;
  f.names = {".notdef", "A", "B"};
  f.glyphs = {cfftest::charstring("500 endchar"),
              cfftest::charstring("500 10 20 100 30 hstemhm 40 50 vstemhm 0 0 rmoveto 10 0 rlineto endchar"),
              cfftest::charstring("500 700 -20 hstem 0 0 rmoveto 10 0 rlineto endchar")};
  Repo r(cfftest::build(f));
  ASSERT_EQ(r.status, 0);
  GRXCff* cff = grxTargetCff(r.g.get());
  GRXStems* s = nullptr;
  ASSERT_EQ(grxCffGlyphStems(cff, 1, &s), 0);
  // Counts are edges, two to a stem. The operands are distances from the edge before: 10, 10 + 20
  // = 30, 30 + 100 = 130, 130 + 30 = 160, and for the vertical stem 40 and 40 + 50 = 90.
  ASSERT_EQ(grxStemsHCount(s), 4u);
  ASSERT_EQ(grxStemsVCount(s), 2u);
  EXPECT_EQ(std::vector<float>(grxStemsH(s), grxStemsH(s) + 4), std::vector<float>({10, 30, 130, 160}));
  EXPECT_EQ(std::vector<float>(grxStemsV(s), grxStemsV(s) + 2), std::vector<float>({40, 90}));
  EXPECT_EQ(quiet([&] { grxStemsPrint(s); }), "h[4] = 10.000 30.000 130.000 160.000\nv[2] = 40.000 90.000\n");
  grxStemsDelete(&s);
  EXPECT_EQ(s, nullptr);
  EXPECT_EQ(grxCffHasStems(cff, 1), 1);
  // An edge stem only: no stems.
  EXPECT_EQ(grxCffHasStems(cff, 2), 0);
  ASSERT_EQ(grxCffGlyphStems(cff, 2, &s), 0);
  EXPECT_EQ(grxStemsHCount(s) + grxStemsVCount(s), 0u);
  // Empty lists print nothing at all, not a line with a zero count.
  EXPECT_EQ(quiet([&] { grxStemsPrint(s); }), "");
  grxStemsDelete(&s);
}

TEST(GrxCff, StreamsEmptyOnOpenAndTheSourceReadsAtOnce) {
  const Bytes bytes = nameKeyed({".notdef", "A"});
  GRXCff* cff = nullptr;
  ASSERT_EQ(grxCffNew(bytes.data(), uint32_t(bytes.size()), &cff), 0);
  CffStreams* cb = &cff->streams.callbacks;
  // Reopening the same id must start from nothing, or the output of one run would be followed by
  // that of the next.
  for (int id : {CFF_STREAM_DEST, CFF_STREAM_TMP}) {
    void* s = cb->open(cb, id, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(cb->write(cb, s, 5, "12345"), 5u);
    EXPECT_EQ(cb->tell(cb, s), 5);
    cb->close(cb, s);
    s = cb->open(cb, id, 0);
    EXPECT_EQ(cb->tell(cb, s), 0);
    EXPECT_EQ(cb->status(cb, s), CFF_STREAM_EOF);  // emptied
  }
  void* src = cb->open(cb, CFF_STREAM_SOURCE, 0);
  const char* p = nullptr;
  // The whole font arrives in a single read, so the count equals the table's size.
  EXPECT_EQ(cb->read(cb, src, &p), bytes.size());
  EXPECT_EQ(std::memcmp(p, bytes.data(), bytes.size()), 0);
  // An id that is not known gives a null stream.
  EXPECT_EQ(cb->open(cb, 7, 0), nullptr);
  // Writing grows the destination geometrically: a byte at a time stays cheap.
  void* dst = cb->open(cb, CFF_STREAM_DEST, 0);
  for (int i = 0; i < 100000; ++i) cb->write(cb, dst, 1, "x");
  // Holds because opening emptied the stream: the length counts the bytes of this loop alone.
  EXPECT_EQ(grxCffDestinationBuffer(cff)->length, 100000u);
  EXPECT_LT(grxCffDestinationBuffer(cff)->capacity, 300000u);
  // This context was not added to a repository, so the test frees it directly.
  grxCffFree(&cff);
  EXPECT_EQ(cff, nullptr);
}

TEST(GrxCff, TopDictionaryCopyOwnsItsStrings) {
  Repo r(nameKeyed({".notdef", "A"}, matrix({0.001, 0, 0, 0.001, 0, 0})));
  ASSERT_EQ(r.status, 0);
  CffTopDict* top = grxTopDict(r.g.get());
  ASSERT_NE(top, nullptr);
  CffTopDict* reader = grxTargetCff(r.g.get())->readerTop;
  // Distinct arrays show that the repository's dictionary does not share the reader's storage; the
  // FontName pointers below show the same for strings, with equal text at different addresses.
  ASSERT_NE(top->FDArray.array, reader->FDArray.array);
  // A name-keyed font still has one font dictionary, so code that goes through the array needs no
  // special case.
  ASSERT_EQ(grxCffFdArrayCount(top), 1);
  EXPECT_STREQ(grxCffFdArrayDict(top, 0)->FontName, "Fixture");
  EXPECT_NE(grxCffFdArrayDict(top, 0)->FontName, reader->FDArray.array[0].FontName);
  EXPECT_EQ(grxCffRealArrayCount(&grxCffFdArrayDict(top, 0)->FontMatrix.count), 6);
  EXPECT_FLOAT_EQ(grxCffRealArrayValue(&top->FontMatrix.count, top->FontMatrix.array, 0), 0.001f);
  CffTopDict* copy = nullptr;
  ASSERT_EQ(grxCffCopyTopDict(top, &copy), 0);
  // Frees the second copy alone; top stays with the repository.
  grxCffFreeTopDict(&copy);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(grxCffCopyTopDict(nullptr, &copy), 1);
}

TEST(GrxOutlines, AnOutlineThatFailsToLoadComesBackEmpty) {
  // A glyph whose program breaks off: no points, target kind and units,
  // zero metrics.
  cfftest::Font f;
  f.names = {".notdef", "A"};
  // The second program has no endchar, which makes loading fail after some points were already
  // drawn.
  f.glyphs = {cfftest::charstring("500 endchar"), cfftest::charstring("500 0 0 rmoveto 10 0 rlineto")};
  f.topExtra = matrix({1.0 / 2048, 0, 0, 1.0 / 2048, 0, 0});
  Repo r(cfftest::build(f));
  ASSERT_EQ(r.status, 0);
  // Glyph 1 gets the advance 600 on purpose: the empty outline must answer 0 below, not this
  // value.
  GRXMetric m[2] = {{500, 0}, {600, 7}};
  grxIndexSetHorizontalMetrics(r.g.get(), 0, m, 2);
  kxb* b = grxIndexOutline(r.g.get(), 1, 1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(kxb_get_point_count(b), 0);
  EXPECT_EQ(kxb_get_kind(b), KXB_KIND_BE);
  EXPECT_EQ(kxb_get_units_per_em(b, 0), 2048);
  EXPECT_EQ(kxb_get_advance_width(b), 0);
  EXPECT_EQ(kxb_get_char_number(b), -1);
  grxIndexReleaseOutline(r.g.get(), 1, &b);
  EXPECT_EQ(b, nullptr);
  // Glyph 0 loads, with the entry's metrics.
  b = grxIndexOutline(r.g.get(), 0, 0);
  EXPECT_EQ(kxb_get_advance_width(b), 500);
  grxIndexReleaseOutline(r.g.get(), 0, &b);
  // An index past the end gives null, unlike a glyph that exists but fails to load, which gives an
  // empty outline.
  EXPECT_EQ(grxIndexOutline(r.g.get(), 2, 0), nullptr);
  EXPECT_EQ(grxIndexOutline(nullptr, 0, 0), nullptr);
}

TEST(GrxEdits, StoreRevertAndChangedGlyphs) {
  Repo r(nameKeyed({".notdef", "A", "B", "C"}));
  ASSERT_EQ(r.status, 0);
  kxb* b = grxIndexOutline(r.g.get(), 1, 0);
  kxb_translate(b, 1, 10, 0);
  EXPECT_EQ(grxIndexSetKxb(r.g.get(), 1, b, 1), 0);
  // Storing the same outline a second time changes nothing, and its own return code says so.
  EXPECT_EQ(grxIndexSetKxb(r.g.get(), 1, b, 1), GRX_EDIT_UNCHANGED);
  // Releasing b after the store leaves the stored edit in place, as the checks below show.
  grxIndexReleaseOutline(r.g.get(), 1, &b);
  EXPECT_EQ(grxIndexIsUnchanged(r.g.get(), 1), 0);
  EXPECT_EQ(grxIndexIsUnchanged(r.g.get(), 2), 1);
  // The search begins next to the given index and leaves the index itself out: from 1 forward
  // finds nothing although glyph 1 is changed. Starting at -1 covers the whole table in either
  // direction, so backward from -1 begins at the last glyph.
  EXPECT_EQ(grxIndexChanged(r.g.get(), -1, 1), 1);
  EXPECT_EQ(grxIndexChanged(r.g.get(), 1, 1), -1);
  EXPECT_EQ(grxIndexChanged(r.g.get(), -1, -1), 1);
  EXPECT_EQ(grxIndexChanged(r.g.get(), 0, -1), -1);
  // The edited outline is handed out as it is and never deleted by release.
  kxb* edited = grxIndexOutline(r.g.get(), 1, 0);
  EXPECT_EQ(edited, grxIndexEditedOutline(r.g.get(), 1));
  grxIndexReleaseOutline(r.g.get(), 1, &edited);
  // Release sets the pointer to null for an outline loaded for the caller, but leaves it alone for
  // the entry's own edited outline.
  EXPECT_NE(edited, nullptr);
  // The codes tell three cases apart: 0 for an edit dropped, -1 for a glyph with no edit to drop,
  // 1 for an index outside the table.
  EXPECT_EQ(grxIndexRevertGlyph(r.g.get(), 1), 0);
  EXPECT_EQ(grxIndexRevertGlyph(r.g.get(), 1), -1);
  EXPECT_EQ(grxIndexRevertGlyph(r.g.get(), 9), 1);
  EXPECT_EQ(grxIndexChanged(r.g.get(), -1, 1), -1);
}

}  // namespace grx_test
