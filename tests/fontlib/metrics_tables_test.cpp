// Codecs of the header and metrics tables (head, hhea, hmtx, vhea, vmtx,
// VORG, maxp, OS/2, PCLT) on small fixtures built here: round trips, the
// count rules of the metrics tables, the table forms chosen by length and
// version, truncated tables and failing allocations.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/head.h"
#include "fontlib/hhea.h"
#include "fontlib/hmtx.h"
#include "fontlib/maxp.h"
#include "fontlib/os2.h"
#include "fontlib/owner.h"
#include "fontlib/pclt.h"
#include "fontlib/vhea.h"
#include "fontlib/vmtx.h"
#include "fontlib/vorg.h"

namespace metrics_tables_test {

namespace {

using Bytes = std::vector<uint8_t>;

using HeadRec = SfntOwner<HeadTable, SfntFreeHead>;
using HheaRec = SfntOwner<HheaTable, SfntFreeHhea>;
using VheaRec = SfntOwner<VheaTable, SfntFreeVhea>;
using HmtxRec = SfntOwner<HmtxMetric, SfntFreeHmtx>;
using VmtxRec = SfntOwner<VmtxTable, SfntFreeVmtx>;
using VorgRec = SfntOwner<VorgTable, SfntFreeVorg>;
using MaxpRec = SfntOwner<MaxpTable, SfntFreeMaxp>;
using Os2Rec = SfntOwner<Os2Table, SfntFreeOs2>;
using PcltRec = SfntOwner<PcltTable, SfntFreePclt>;

// A built table: the buffer and the length reported with it.
struct Built {
  // Null and zero until a builder fills them, so the destructor's free does nothing when a build
  // is refused.
  uint8_t* data = nullptr;
  uint32_t length = 0;
  Built() = default;
  // A copy would hold the same buffer and free it a second time.
  Built(const Built&) = delete;
  // Builders hand their buffer over to the caller, and it goes back through std::free, so an
  // allocation hook must return memory that free accepts, as countedAlloc does.
  ~Built() { std::free(data); }
  Bytes table() const { return Bytes(data, data + length); }
  // The bytes between the table's end and the buffer's rounded end.
  Bytes padding() const { return Bytes(data + length, data + SfntRound4(length)); }
};

// Stands in for the allocator and refuses every size, so the first allocation a codec tries is the
// one that fails.
void* failingAlloc(size_t) { return nullptr; }

// Keeps the failing hook installed for the length of a scope. The destructor clears it on every
// way out, since a hook left behind would make later tests fail.
struct FailingAllocations {
  FailingAllocations() { SfntSetAllocHook(failingAlloc); }
  ~FailingAllocations() { SfntSetAllocHook(nullptr); }
};

// n bytes in which no two neighbouring 16-bit fields are alike, so a dropped,
// doubled or misplaced field changes the bytes built back.
Bytes patterned(size_t n) {
  Bytes b(n);
  // The step 37 is odd, so byte values repeat only after 256 bytes, more than any fixture here.
  // The first bytes are 0x11, 0x36, 0x5B, 0x80, which give the fields 0x1136 and 0x5B80.
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(0x11 + 37 * i);
  return b;
}

// Overwrites two bytes in place without a bounds check, so off + 2 must not pass the end of b.
void put16(Bytes& b, size_t off, uint16_t v) { SfntPutUShort(v, &b[off]); }
void put32(Bytes& b, size_t off, uint32_t v) { SfntPutULong(v, &b[off]); }

// Compares the length, then the bytes, then the fill up to the next multiple of four. A 14-byte
// table must have two zero bytes after it, so builders have to allocate the rounded size and clear
// the tail. The length reported stays the unrounded one.
void expectBuiltBack(const Built& built, const Bytes& expected, const std::string& what) {
  EXPECT_EQ(built.length, expected.size()) << what;
  EXPECT_EQ(built.table(), expected) << what;
  EXPECT_EQ(built.padding(), Bytes(SfntRound4(built.length) - built.length, 0)) << what;
}

// ---- head ------------------------------------------------------------------

TEST(Head, KeepsBothHalvesOfTheDatesAndBuildsBackTheSameBytes) {
  Bytes in = patterned(54);
  // The two dates are 64-bit values stored as two 32-bit halves. A parser that dropped the high
  // half would return 0x23456789 here instead of 0x0000000123456789.
  put32(in, 20, 0x00000001);  // created, high half
  put32(in, 24, 0x23456789);
  // With all bits set in the high half, the low half must be joined in without disturbing it, and
  // the result must stay unsigned.
  put32(in, 28, 0xFFFFFFFF);  // modified, high half
  put32(in, 32, 0x00000002);
  HeadRec head;
  ASSERT_EQ(SfntExtIntHead(in.data(), head.out(), uint32_t(in.size())), SFNT_OK);
  EXPECT_EQ(head->created, 0x0000000123456789ull);
  EXPECT_EQ(head->modified, 0xFFFFFFFF00000002ull);
  EXPECT_EQ(head->unitsPerEm, SfntGetUShort(&in[18]));
  EXPECT_EQ(head->xMin, int16_t(SfntGetUShort(&in[36])));
  // The getter returns an unsigned value, so signed fields are compared after a cast. The pattern
  // puts 0x95BA at offset 52, which must come out as -27206 and not 38330.
  EXPECT_EQ(head->glyphDataFormat, int16_t(SfntGetUShort(&in[52])));

  Built built;
  ASSERT_EQ(SfntIntExtHead(head.get(), &built.data, &built.length), SFNT_OK);
  expectBuiltBack(built, in, "head");
}

// ---- hhea and vhea ----------------------------------------------------------

TEST(HorizontalAndVerticalHeaders, KeepEveryFieldIncludingTheOldOnes) {
  // Both headers are 36 bytes with fields at the same offsets, so one fixture serves both. Only
  // the names and some of the types differ, as with offset 30, unsigned in hhea and signed in
  // vhea.
  const Bytes in = patterned(36);
  HheaRec hhea;
  ASSERT_EQ(SfntExtIntHhea(in.data(), hhea.out(), 36), SFNT_OK);
  EXPECT_EQ(hhea->maxInterCharExpansion, int16_t(SfntGetUShort(&in[22])));
  EXPECT_EQ(hhea->slopRatio, SfntGetUShort(&in[30]));
  // The count is unsigned: the pattern has 0xFB20 here, which is 64288, and a signed read would
  // give -1248.
  EXPECT_EQ(hhea->numberLongMetrics, SfntGetUShort(&in[34]));
  Built hb;
  ASSERT_EQ(SfntIntExtHhea(hhea.get(), &hb.data, &hb.length), SFNT_OK);
  expectBuiltBack(hb, in, "hhea");

  VheaRec vhea;
  ASSERT_EQ(SfntExtIntVhea(in.data(), vhea.out(), 36), SFNT_OK);
  EXPECT_EQ(vhea->caretOffset, int16_t(SfntGetUShort(&in[22])));
  EXPECT_EQ(vhea->reserved3, int16_t(SfntGetUShort(&in[30])));
  EXPECT_EQ(vhea->numberOfLongVerMetrics, SfntGetUShort(&in[34]));
  Built vb;
  ASSERT_EQ(SfntIntExtVhea(vhea.get(), &vb.data, &vb.length), SFNT_OK);
  expectBuiltBack(vb, in, "vhea");
}

// ---- hmtx ------------------------------------------------------------------------

TEST(Hmtx, TrailingGlyphsTakeTheLastLongAdvance) {
  // Two long metrics and three side bearings: 2 * 4 + 3 * 2 = 14 bytes.
  const Bytes in = {0x01, 0xF4, 0x00, 0x0A,  0x02, 0x58, 0xFF, 0xF6,  // (500, 10) (600, -10)
                    0x00, 0x01, 0x80, 0x00, 0x7F, 0xFF};              // 1, -32768, 32767
  HmtxRec m;
  // hmtx takes its two counts before the output pointer, while vmtx takes them after it. Neither
  // count is in the table itself, so the caller must supply the same pair for parsing and
  // building.
  ASSERT_EQ(SfntExtIntHmtx(in.data(), 5, 2, m.out(), uint32_t(in.size())), SFNT_OK);
  // The parsed array has one full entry per glyph: glyphs 2 to 4 have only a bearing in the table
  // and repeat the advance 600 of glyph 1.
  const HmtxMetric expected[5] = {{500, 10}, {600, -10}, {600, 1}, {600, -32768}, {600, 32767}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(m.get()[i].advanceWidth, expected[i].advanceWidth) << "glyph " << i;
    EXPECT_EQ(m.get()[i].leftSideBearing, expected[i].leftSideBearing) << "glyph " << i;
  }
  Built built;
  // Building with two long metrics writes the advances of glyphs 0 and 1 and only bearings for the
  // rest, which brings the 14 bytes back.
  ASSERT_EQ(SfntIntExtHmtx(m.get(), 5, 2, &built.data, &built.length), SFNT_OK);
  expectBuiltBack(built, in, "hmtx");
  EXPECT_EQ(SfntRound4(built.length), 16u);
}

// At least one long metric is required, because trailing glyphs need an advance to repeat, and
// there may not be more of them than glyphs. A font with no glyphs therefore has no valid count.
TEST(Hmtx, ParseAndBuildRefuseTheSameMetricsCounts) {
  // Large enough for each pair below, as even six long metrics take only 24 bytes, so the counts
  // alone cause the refusal.
  const Bytes in(64, 0);
  const HmtxMetric metrics[6] = {};
  const struct {
    uint16_t numGlyphs, numberLongMetrics;
  } bad[] = {{5, 0}, {5, 6}, {0, 0}, {0, 1}};
  for (const auto& c : bad) {
    // A marker address that is never read through. It differs from null, so the test can tell an
    // output left alone from one that was cleared. A plain pointer is used because an owner would
    // try to free the marker.
    HmtxMetric* sentinel = reinterpret_cast<HmtxMetric*>(0x10);
    HmtxMetric* out = sentinel;
    EXPECT_EQ(SfntExtIntHmtx(in.data(), c.numGlyphs, c.numberLongMetrics, &out, 64), SFNT_ERR_BAD_DATA)
        << c.numberLongMetrics << " of " << c.numGlyphs;
    EXPECT_EQ(out, sentinel);
    Built built;
    EXPECT_EQ(SfntIntExtHmtx(metrics, c.numGlyphs, c.numberLongMetrics, &built.data, &built.length),
              SFNT_ERR_BAD_DATA)
        << c.numberLongMetrics << " of " << c.numGlyphs;
    EXPECT_EQ(built.data, nullptr);
    EXPECT_EQ(built.length, 0u);
  }
}

TEST(Hmtx, ATableShorterThanItsCountsIsRefused) {
  // One byte short, which cuts the last side bearing in half.
  const Bytes in(13, 0);  // 2 long metrics of 5 glyphs need 14
  HmtxRec m;
  EXPECT_EQ(SfntExtIntHmtx(in.data(), 5, 2, m.out(), 13), SFNT_ERR_BAD_DATA);
  EXPECT_EQ(m.get(), nullptr);
  // The largest counts are sized in 64 bits: 65535 long metrics need 262140 bytes.
  EXPECT_EQ(SfntExtIntHmtx(in.data(), 65535, 65535, m.out(), 13), SFNT_ERR_BAD_DATA);
}

// ---- vmtx ------------------------------------------------------------------------

TEST(Vmtx, NoLongMetricsMakesEveryGlyphAnExtraSideBearing) {
  const Bytes in = {0x00, 0x05, 0xFF, 0xFB, 0x12, 0x34};
  VmtxRec v;
  // Zero long metrics is valid for vmtx, unlike hmtx, because the record keeps bearings in arrays
  // of their own and needs no advance to repeat. Three glyphs then take 3 * 2 = 6 bytes.
  ASSERT_EQ(SfntExtIntVmtx(in.data(), v.out(), 3, 0, 6), SFNT_OK);
  // An array with no entries is null, so code that reads these records must check the counts
  // before indexing.
  EXPECT_EQ(v->advanceHeight, nullptr);
  EXPECT_EQ(v->topSideBearing, nullptr);
  ASSERT_NE(v->extraTopSideBearing, nullptr);
  EXPECT_EQ(v->extraTopSideBearing[0], 5);
  EXPECT_EQ(v->extraTopSideBearing[1], -5);
  EXPECT_EQ(v->extraTopSideBearing[2], 0x1234);
  Built built;
  ASSERT_EQ(SfntIntExtVmtx(v.get(), 3, 0, &built.data, &built.length), SFNT_OK);
  expectBuiltBack(built, in, "vmtx");
  EXPECT_EQ(SfntRound4(built.length), 8u);
}

TEST(Vmtx, LongMetricsAndExtrasRoundTrip) {
  // Two long metrics, (1000, 16) and (900, -16), then the extra bearings 32 and 48: 2 * 4 + 2 * 2
  // = 12 bytes.
  const Bytes in = {0x03, 0xE8, 0x00, 0x10, 0x03, 0x84, 0xFF, 0xF0, 0x00, 0x20, 0x00, 0x30};
  VmtxRec v;
  ASSERT_EQ(SfntExtIntVmtx(in.data(), v.out(), 4, 2, 12), SFNT_OK);
  EXPECT_EQ(v->advanceHeight[1], 900);
  EXPECT_EQ(v->topSideBearing[1], -16);
  // Extras are indexed from the first glyph without a long metric, so glyph 3 is at index 3 - 2 =
  // 1.
  EXPECT_EQ(v->extraTopSideBearing[1], 0x30);
  Built built;
  ASSERT_EQ(SfntIntExtVmtx(v.get(), 4, 2, &built.data, &built.length), SFNT_OK);
  expectBuiltBack(built, in, "vmtx");
  // Every glyph has long metrics: no extra array.
  VmtxRec all;
  // The same 12 bytes read as three pairs, 3 * 4, with the former extras forming the third pair.
  ASSERT_EQ(SfntExtIntVmtx(in.data(), all.out(), 3, 3, 12), SFNT_OK);
  EXPECT_EQ(all->extraTopSideBearing, nullptr);
}

TEST(Vmtx, CountsAboveTheGlyphsShortTablesAndMissingArraysAreRefused) {
  const Bytes in(16, 0);
  VmtxRec v;
  // Four long metrics would fit in the 16 bytes, so this is refused for the count being above the
  // three glyphs.
  EXPECT_EQ(SfntExtIntVmtx(in.data(), v.out(), 3, 4, 16), SFNT_ERR_BAD_DATA);
  // Four glyphs with two long metrics need 12 bytes.
  EXPECT_EQ(SfntExtIntVmtx(in.data(), v.out(), 4, 2, 11), SFNT_ERR_BAD_DATA);
  EXPECT_EQ(v.get(), nullptr);

  int16_t extras[3] = {1, 2, 3};
  // Points at an array on the stack, so this record must never be passed to SfntFreeVmtx.
  VmtxTable onlyExtras = {nullptr, nullptr, extras};
  Built built;
  EXPECT_EQ(SfntIntExtVmtx(&onlyExtras, 3, 4, &built.data, &built.length), SFNT_ERR_BAD_DATA);
  // One long metric is a valid count for three glyphs, but the advance and bearing arrays it calls
  // for are null. The builder has to check this before it copies anything.
  EXPECT_EQ(SfntIntExtVmtx(&onlyExtras, 3, 1, &built.data, &built.length), SFNT_ERR_BAD_DATA);
  VmtxTable noExtras = {nullptr, nullptr, nullptr};
  // The opposite gap: with no long metrics all three bearings must come from the extra array,
  // which is null.
  EXPECT_EQ(SfntIntExtVmtx(&noExtras, 3, 0, &built.data, &built.length), SFNT_ERR_BAD_DATA);
  EXPECT_EQ(built.data, nullptr);
  // The same record builds once the count matches the arrays it has, which ties the refusals above
  // to the count. The shared buffer can be reused because each refusal left it null.
  ASSERT_EQ(SfntIntExtVmtx(&onlyExtras, 3, 0, &built.data, &built.length), SFNT_OK);
  EXPECT_EQ(built.length, 6u);
}

// ---- VORG ------------------------------------------------------------------------

TEST(Vorg, RoundTripsHeaderAndRecords) {
  const Bytes in = {0x00, 0x01, 0x00, 0x00, 0x03, 0x70, 0x00, 0x02,  // 1.0, default 880, 2 records
                    0x00, 0x05, 0x03, 0x84, 0xFF, 0xFF, 0xFF, 0x9C};  // (5, 900) (65535, -100)
  VorgRec v;
  ASSERT_EQ(SfntExtIntVorg(in.data(), v.out(), uint32_t(in.size())), SFNT_OK);
  EXPECT_EQ(v->majorVersion, 1);
  EXPECT_EQ(v->defaultVerticalOrigin, 880);
  ASSERT_EQ(v->numVertOriginYMetrics, 2);
  // Glyph indexes are unsigned and origins signed: 0xFFFF stays 65535, while 0xFF9C becomes -100.
  EXPECT_EQ(v->vertOriginYMetrics[1].glyphIndex, 65535);
  EXPECT_EQ(v->vertOriginYMetrics[1].vertOriginY, -100);
  Built built;
  ASSERT_EQ(SfntIntExtVorg(v.get(), &built.data, &built.length), SFNT_OK);
  expectBuiltBack(built, in, "VORG");

  // No records: no array, and 8 bytes back.
  VorgRec empty;
  const Bytes header = {0x00, 0x01, 0x00, 0x00, 0x03, 0x70, 0x00, 0x00};
  ASSERT_EQ(SfntExtIntVorg(header.data(), empty.out(), 8), SFNT_OK);
  EXPECT_EQ(empty->vertOriginYMetrics, nullptr);
  Built eb;
  ASSERT_EQ(SfntIntExtVorg(empty.get(), &eb.data, &eb.length), SFNT_OK);
  expectBuiltBack(eb, header, "empty VORG");

  // The count claims more records than the table holds.
  VorgRec shortTable;
  // Two records need 8 + 2 * 4 = 16 bytes.
  EXPECT_EQ(SfntExtIntVorg(in.data(), shortTable.out(), 15), SFNT_ERR_BAD_DATA);
  EXPECT_EQ(shortTable.get(), nullptr);
  // A record that claims records but has none cannot be built.
  VorgTable claims = {1, 0, 880, 3, nullptr};
  Built refused;
  // The builder must look at the pointer as well as the count, or it would read three records
  // through null.
  EXPECT_EQ(SfntIntExtVorg(&claims, &refused.data, &refused.length), SFNT_ERR_BAD_DATA);
  EXPECT_EQ(refused.data, nullptr);
}

TEST(Vorg, FixUpSortsByUnsignedGlyphAndKeepsTheFirstOfEachGlyph) {
  VorgMetric m[4] = {{0xFFFF, 1}, {5, 10}, {2, 20}, {7, 40}};
  // Compared as signed values, 0xFFFF would be -1 and sort first. The glyphs here are all
  // different, since qsort promises no order among records that compare equal.
  std::qsort(m, 4, sizeof(VorgMetric), SfntVorgCompare);
  EXPECT_EQ(m[0].glyphIndex, 2);
  EXPECT_EQ(m[3].glyphIndex, 0xFFFF);

  // Glyphs 5, 2, 5, 7 once sorted; the first record of glyph 5 is kept.
  VorgMetric sorted[4] = {{2, 20}, {5, 10}, {5, 30}, {7, 40}};
  VorgTable fix = {1, 0, 0, 4, sorted};
  // Works in place: (5, 30) is dropped, (7, 40) moves down from index 3 to 2 and the count falls
  // from 4 to 3. The array is on the stack, so the call may not free or reallocate it.
  EXPECT_EQ(SfntVorgUnique(&fix), SFNT_OK);
  ASSERT_EQ(fix.numVertOriginYMetrics, 3);
  EXPECT_EQ(sorted[0].glyphIndex, 2);
  EXPECT_EQ(sorted[1].glyphIndex, 5);
  EXPECT_EQ(sorted[1].vertOriginY, 10);
  EXPECT_EQ(sorted[2].glyphIndex, 7);
  EXPECT_EQ(sorted[2].vertOriginY, 40);

  // A null array is accepted when the count is zero, the state the parser leaves for a table
  // without records.
  VorgTable none = {1, 0, 0, 0, nullptr};
  EXPECT_EQ(SfntVorgUnique(&none), SFNT_OK);
  EXPECT_EQ(none.numVertOriginYMetrics, 0);
}

// ---- maxp ------------------------------------------------------------------------

TEST(Maxp, TheShortFormIsChosenByLengthNotVersion) {
  const Bytes in = {0x00, 0x00, 0x50, 0x00, 0x01, 0x2C};  // version 0.5, 300 glyphs
  MaxpRec m;
  ASSERT_EQ(SfntExtIntMaxp(in.data(), m.out(), 6), SFNT_OK);
  EXPECT_EQ(m->version, 0x00005000);
  EXPECT_EQ(m->numGlyphs, 300);
  // Fields that the short form lacks read as zero and not as leftover memory.
  EXPECT_EQ(m->maxPoints, 0);
  EXPECT_EQ(m->maxComponentDepth, 0);
  // The record remembers the length it was parsed from, and the builder picks the form by this
  // value.
  EXPECT_EQ(m->tableLength, 6u);
  Built built;
  ASSERT_EQ(SfntIntExtMaxp(m.get(), 300, &built.data, &built.length), SFNT_OK);
  expectBuiltBack(built, in, "maxp 0.5");
  EXPECT_EQ(SfntRound4(built.length), 8u);

  // Raising the version changes the four version bytes only. The table stays at 6 bytes, unlike
  // OS/2, where the version decides how much is written.
  m->version = 0x00010000;
  Built raised;
  ASSERT_EQ(SfntIntExtMaxp(m.get(), 300, &raised.data, &raised.length), SFNT_OK);
  EXPECT_EQ(raised.length, 6u);
  EXPECT_EQ(raised.table(), Bytes({0x00, 0x01, 0x00, 0x00, 0x01, 0x2C}));
}

TEST(Maxp, TheFullFormTakesTheGlyphCountGivenAndDropsExtraBytes) {
  // Six bytes more than the full form holds. The parser accepts them, and they are not carried
  // into the record.
  Bytes in = patterned(38);
  put32(in, 0, 0x00010000);
  MaxpRec m;
  ASSERT_EQ(SfntExtIntMaxp(in.data(), m.out(), 38), SFNT_OK);
  EXPECT_EQ(m->maxPoints, SfntGetUShort(&in[6]));
  EXPECT_EQ(m->maxComponentDepth, SfntGetUShort(&in[30]));
  Built built;
  // The count passed in replaces the one parsed from offset 4, so a caller that changes the number
  // of glyphs need not edit the record first.
  ASSERT_EQ(SfntIntExtMaxp(m.get(), 0x1234, &built.data, &built.length), SFNT_OK);
  Bytes expected(in.begin(), in.begin() + 32);
  put16(expected, 4, 0x1234);
  expectBuiltBack(built, expected, "maxp 1.0");
}

TEST(Maxp, LengthsThatHoldNeitherFormAreRefused) {
  const Bytes in = patterned(32);
  // Below 6 bytes not even the short form fits, and from 7 to 31 the table is neither exactly
  // short nor long enough to be full.
  for (uint32_t length : {0u, 5u, 7u, 31u}) {
    MaxpRec m;
    EXPECT_EQ(SfntExtIntMaxp(in.data(), m.out(), length), SFNT_ERR_BAD_DATA) << length;
    EXPECT_EQ(m.get(), nullptr);
  }
}

// ---- OS/2 ------------------------------------------------------------------------

Bytes os2Fixture(uint16_t version, size_t length) {
  Bytes b = patterned(length);
  put16(b, 0, version);
  return b;
}

// Each size is the exact one for its version: version 1 adds two 32-bit code page fields to 78
// bytes, version 2 five 16-bit fields, and version 5 two more. Versions 2 to 4 share one layout.
TEST(Os2, EveryVersionBuildsBackItsOwnBytes) {
  const struct {
    uint16_t version;
    size_t length;
  } cases[] = {{0, 78}, {1, 86}, {2, 96}, {3, 96}, {4, 96}, {5, 100}};
  for (const auto& c : cases) {
    const Bytes in = os2Fixture(c.version, c.length);
    Os2Rec t;
    ASSERT_EQ(SfntExtIntOs2(in.data(), t.out(), uint32_t(in.size())), SFNT_OK) << c.version;
    EXPECT_EQ(t->version, c.version);
    EXPECT_EQ(t->panose.bXHeight, in[41]);
    // The vendor tag is four characters without a terminator, so it is compared by length and not
    // as a string.
    EXPECT_EQ(std::memcmp(t->achVendID, &in[58], 4), 0);
    // The last field of the 78-byte layout, and so present in every version.
    EXPECT_EQ(t->usWinDescent, SfntGetUShort(&in[76]));
    Built built;
    ASSERT_EQ(SfntIntExtOs2(t.get(), &built.data, &built.length), SFNT_OK) << c.version;
    expectBuiltBack(built, in, "OS/2 version " + std::to_string(c.version));
  }
}

TEST(Os2, VersionFiveKeepsItsOpticalSizesAndTheEarlierFields) {
  Bytes in = os2Fixture(5, 100);
  put32(in, 78, 0x2000009F);   // ulCodePageRange1
  put16(in, 86, 500);          // sxHeight
  put16(in, 94, 3);            // usMaxContext
  // The OpenType unit is a twentieth of a point, so this is 8 points.
  put16(in, 96, 20 * 8);       // usLowerOpticalPointSize
  // Close to the top of the range; a signed field would turn it into -2.
  put16(in, 98, 0xFFFE);       // usUpperOpticalPointSize
  Os2Rec t;
  ASSERT_EQ(SfntExtIntOs2(in.data(), t.out(), 100), SFNT_OK);
  EXPECT_EQ(t->ulCodePageRange1, 0x2000009Fu);
  EXPECT_EQ(t->sxHeight, 500);
  EXPECT_EQ(t->usMaxContext, 3);
  EXPECT_EQ(t->usLowerOpticalPointSize, 160);
  EXPECT_EQ(t->usUpperOpticalPointSize, 0xFFFE);
}

TEST(Os2, TablesWithoutCodePagesGetLatinOneAndWriteThemOnlyFromVersionOne) {
  // Version 6 is not a known layout and gets the same treatment as version 0: only the common 78
  // bytes are read.
  for (uint16_t version : {uint16_t(0), uint16_t(6)}) {
    // The 96 bytes would have room for code pages, which shows that the version and not the length
    // selects the layout.
    const Bytes in = os2Fixture(version, 96);  // longer than the 78 bytes read
    Os2Rec t;
    ASSERT_EQ(SfntExtIntOs2(in.data(), t.out(), 96), SFNT_OK);
    // Bit 0 of the first range is Latin 1. Both ranges get the value 1 in place of whatever the
    // table has at offsets 78 and 82.
    EXPECT_EQ(t->ulCodePageRange1, 1u);
    EXPECT_EQ(t->ulCodePageRange2, 1u);
    EXPECT_EQ(t->sxHeight, 0);
    Built built;
    ASSERT_EQ(SfntIntExtOs2(t.get(), &built.data, &built.length), SFNT_OK);
    expectBuiltBack(built, Bytes(in.begin(), in.begin() + 78), "OS/2 version " + std::to_string(version));

    // The defaults matter once the version is raised: the builder then adds both ranges after the
    // common part, 78 + 8 = 86 bytes.
    t->version = 1;
    Built raised;
    ASSERT_EQ(SfntIntExtOs2(t.get(), &raised.data, &raised.length), SFNT_OK);
    ASSERT_EQ(raised.length, 86u);
    EXPECT_EQ(SfntGetULong(raised.data + 78), 1u);
    EXPECT_EQ(SfntGetULong(raised.data + 82), 1u);
  }
}

TEST(Os2, ATableShorterThanItsVersionIsRefused) {
  // Several of these would be long enough for an earlier version, such as version 4 with 78 bytes
  // or version 5 with 96. The parser must refuse them and not fall back to the shorter layout.
  const struct {
    uint16_t version;
    size_t length;
  } cases[] = {{0, 77}, {1, 85}, {2, 95}, {4, 78}, {5, 96}, {5, 99}, {7, 1}};
  for (const auto& c : cases) {
    // The fixture always has room for the version, while the parser is told the true length. For
    // version 7 that is one byte, too short even to read the version from.
    const Bytes in = os2Fixture(c.version, c.length < 2 ? 2 : c.length);
    Os2Rec t;
    EXPECT_EQ(SfntExtIntOs2(in.data(), t.out(), uint32_t(c.length)), SFNT_ERR_BAD_DATA)
        << "version " << c.version << " length " << c.length;
    EXPECT_EQ(t.get(), nullptr);
  }
}

// ---- PCLT ------------------------------------------------------------------------

TEST(Pclt, EveryFieldComesFromItsOffsetAndTheBytesBuildBack) {
  Bytes in = patterned(54);
  // Exactly 16 characters with the trailing spaces, copied without a terminator because the field
  // is fixed in width.
  std::memcpy(&in[20], "Quill Roman     ", 16);
  std::memcpy(&in[44], "QR00RG", 6);
  PcltRec p;
  ASSERT_EQ(SfntExtIntPclt(in.data(), p.out(), 54), SFNT_OK);
  // Offsets and widths are spelled out here on their own, so that a parser and builder sharing the
  // same wrong offset, which a round trip would not notice, still fail.
  const struct {
    const char* name;
    uint32_t value;
    size_t offset, width;
  } fields[] = {
      {"Version", uint32_t(p->Version), 0, 4},   {"FontNumber", p->FontNumber, 4, 4},
      {"Pitch", p->Pitch, 8, 2},                 {"xHeight", p->xHeight, 10, 2},
      {"Style", p->Style, 12, 2},                {"TypeFamily", p->TypeFamily, 14, 2},
      {"CapHeight", p->CapHeight, 16, 2},        {"SymbolSet", p->SymbolSet, 18, 2},
      {"CharacterComplement1", p->CharacterComplement1, 36, 1},
      {"CharacterComplement8", p->CharacterComplement8, 43, 1},
      {"StrokeWeight", p->StrokeWeight, 50, 1}, {"WidthType", p->WidthType, 51, 1},
      {"SerifStyle", p->SerifStyle, 52, 1},     {"Reserved", p->Reserved, 53, 1},
  };
  for (const auto& f : fields) {
    uint32_t expected = 0;
    // Joins the bytes with the highest first: a 2-byte field 0x39, 0x5E becomes 0x395E.
    for (size_t i = 0; i < f.width; ++i) expected = (expected << 8) | in[f.offset + i];
    EXPECT_EQ(f.value, expected) << f.name;
  }
  // The length is given because neither text field ends in a zero byte.
  EXPECT_EQ(std::string(p->Typeface, 16), "Quill Roman     ");
  EXPECT_EQ(std::string(p->FileName, 6), "QR00RG");
  Built built;
  ASSERT_EQ(SfntIntExtPclt(p.get(), &built.data, &built.length), SFNT_OK);
  expectBuiltBack(built, in, "PCLT");
  EXPECT_EQ(SfntRound4(built.length), 56u);
}

// ---- what every codec shares ---------------------------------------------------------

// A parse routine over (bytes, length) for tables with a fixed minimum size;
// the record is released inside, so only the status and whether the output
// was touched come back.
struct ParseCase {
  const char* name;
  Bytes table;
  std::function<SfntStatus(const uint8_t*, uint32_t, bool* touched)> parse;
};

template <typename T, void (*Free)(T**)>
std::function<SfntStatus(const uint8_t*, uint32_t, bool*)> parser(SfntStatus (*fn)(const uint8_t*, T**, uint32_t)) {
  // Captures the typed parse function and hides its record type, so codecs with different records
  // fit in one list. Free is a template argument, which ties each record to its own release
  // function.
  return [fn](const uint8_t* d, uint32_t n, bool* touched) {
    // A non-null marker, so a parser that cleared the output on bad data would count as having
    // touched it.
    T* const sentinel = reinterpret_cast<T*>(0x10);
    T* out = sentinel;
    SfntStatus s = fn(d, &out, n);
    *touched = out != sentinel;
    // Only a replaced pointer may be freed; the marker was never allocated.
    if (*touched) Free(&out);
    return s;
  };
}

// Each table has exactly the size its own header or version calls for, so every shorter prefix
// lacks something. hmtx and vmtx are not in this list because their parsers also need counts.
std::vector<ParseCase> fixedSizeCases() {
  Bytes maxp = patterned(32), os2 = os2Fixture(4, 96), vorg = {0, 1, 0, 0, 0, 0, 0, 2, 0, 1, 0, 1, 0, 2, 0, 2};
  return {
      {"head", patterned(54), parser<HeadTable, SfntFreeHead>(SfntExtIntHead)},
      {"hhea", patterned(36), parser<HheaTable, SfntFreeHhea>(SfntExtIntHhea)},
      {"vhea", patterned(36), parser<VheaTable, SfntFreeVhea>(SfntExtIntVhea)},
      {"VORG", vorg, parser<VorgTable, SfntFreeVorg>(SfntExtIntVorg)},
      {"maxp", maxp, parser<MaxpTable, SfntFreeMaxp>(SfntExtIntMaxp)},
      {"OS/2", os2, parser<Os2Table, SfntFreeOs2>(SfntExtIntOs2)},
      {"PCLT", patterned(54), parser<PcltTable, SfntFreePclt>(SfntExtIntPclt)},
  };
}

TEST(MetricsCodecs, EveryTruncationIsBadDataWithTheOutputUntouched) {
  for (const auto& c : fixedSizeCases()) {
    for (uint32_t n = 0; n < c.table.size(); ++n) {
      // Compared as a string, since two char pointers would be compared by address.
      if (std::string(c.name) == "maxp" && n == 6) continue;  // the short form
      // A heap copy of exactly n bytes, so a read past it shows under the sanitizers.
      std::unique_ptr<uint8_t[]> exact(new uint8_t[n ? n : 1]);
      std::memcpy(exact.get(), c.table.data(), n);
      // Starts at the value the check below rejects, so a wrapper that forgot to set it would be
      // noticed.
      bool touched = true;
      EXPECT_EQ(c.parse(exact.get(), n, &touched), SFNT_ERR_BAD_DATA) << c.name << " of " << n << " bytes";
      EXPECT_FALSE(touched) << c.name << " of " << n << " bytes";
    }
    bool touched = false;
    // The whole table must parse, which shows that the refusals above came from the length and not
    // from the fixture.
    EXPECT_EQ(c.parse(c.table.data(), uint32_t(c.table.size()), &touched), SFNT_OK) << c.name;
    EXPECT_TRUE(touched);
  }
}

TEST(MetricsCodecs, FailingAllocationsLeaveNoRecordAndNoBuffer) {
  // Records to build from, parsed while memory is still there.
  const Bytes t54 = patterned(54), t36 = patterned(36), maxp = patterned(32), os2 = os2Fixture(3, 96);
  const Bytes vorg = {0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1};
  // These outlive the case list below, whose functions capture them by reference. Parsing has to
  // finish before the failing hook goes in.
  HeadRec head;
  HheaRec hhea;
  VheaRec vhea;
  VorgRec vorgRec;
  MaxpRec maxpRec;
  Os2Rec os2Rec;
  PcltRec pclt;
  HmtxRec hmtx;
  VmtxRec vmtx;
  ASSERT_EQ(SfntExtIntHead(t54.data(), head.out(), 54), SFNT_OK);
  ASSERT_EQ(SfntExtIntHhea(t36.data(), hhea.out(), 36), SFNT_OK);
  ASSERT_EQ(SfntExtIntVhea(t36.data(), vhea.out(), 36), SFNT_OK);
  ASSERT_EQ(SfntExtIntVorg(vorg.data(), vorgRec.out(), 12), SFNT_OK);
  ASSERT_EQ(SfntExtIntMaxp(maxp.data(), maxpRec.out(), 32), SFNT_OK);
  ASSERT_EQ(SfntExtIntOs2(os2.data(), os2Rec.out(), 96), SFNT_OK);
  ASSERT_EQ(SfntExtIntPclt(t54.data(), pclt.out(), 54), SFNT_OK);
  // Six glyphs with three long metrics need 3 * 4 + 3 * 2 = 18 bytes, so 36 are plenty for hmtx
  // and vmtx alike.
  ASSERT_EQ(SfntExtIntHmtx(t36.data(), 6, 3, hmtx.out(), 36), SFNT_OK);
  ASSERT_EQ(SfntExtIntVmtx(t36.data(), vmtx.out(), 6, 3, 36), SFNT_OK);

  // Each parse function makes its own owner and notes whether a record is held before that owner
  // goes out of scope. Each build function uses a record parsed earlier, so its only failure is
  // the output buffer.
  const struct {
    const char* name;
    std::function<SfntStatus(bool* recordLeft)> parse;
    std::function<SfntStatus(uint8_t**, uint32_t*)> build;
  } cases[] = {
      {"head", [&](bool* left) { HeadRec r; auto s = SfntExtIntHead(t54.data(), r.out(), 54); *left = r.get(); return s; },
       [&](uint8_t** o, uint32_t* l) { return SfntIntExtHead(head.get(), o, l); }},
      {"hhea", [&](bool* left) { HheaRec r; auto s = SfntExtIntHhea(t36.data(), r.out(), 36); *left = r.get(); return s; },
       [&](uint8_t** o, uint32_t* l) { return SfntIntExtHhea(hhea.get(), o, l); }},
      {"vhea", [&](bool* left) { VheaRec r; auto s = SfntExtIntVhea(t36.data(), r.out(), 36); *left = r.get(); return s; },
       [&](uint8_t** o, uint32_t* l) { return SfntIntExtVhea(vhea.get(), o, l); }},
      {"VORG", [&](bool* left) { VorgRec r; auto s = SfntExtIntVorg(vorg.data(), r.out(), 12); *left = r.get(); return s; },
       [&](uint8_t** o, uint32_t* l) { return SfntIntExtVorg(vorgRec.get(), o, l); }},
      {"maxp", [&](bool* left) { MaxpRec r; auto s = SfntExtIntMaxp(maxp.data(), r.out(), 32); *left = r.get(); return s; },
       [&](uint8_t** o, uint32_t* l) { return SfntIntExtMaxp(maxpRec.get(), 7, o, l); }},
      {"OS/2", [&](bool* left) { Os2Rec r; auto s = SfntExtIntOs2(os2.data(), r.out(), 96); *left = r.get(); return s; },
       [&](uint8_t** o, uint32_t* l) { return SfntIntExtOs2(os2Rec.get(), o, l); }},
      {"PCLT", [&](bool* left) { PcltRec r; auto s = SfntExtIntPclt(t54.data(), r.out(), 54); *left = r.get(); return s; },
       [&](uint8_t** o, uint32_t* l) { return SfntIntExtPclt(pclt.get(), o, l); }},
      {"hmtx",
       [&](bool* left) { HmtxRec r; auto s = SfntExtIntHmtx(t36.data(), 6, 3, r.out(), 36); *left = r.get(); return s; },
       [&](uint8_t** o, uint32_t* l) { return SfntIntExtHmtx(hmtx.get(), 6, 3, o, l); }},
      {"vmtx",
       [&](bool* left) { VmtxRec r; auto s = SfntExtIntVmtx(t36.data(), r.out(), 6, 3, 36); *left = r.get(); return s; },
       [&](uint8_t** o, uint32_t* l) { return SfntIntExtVmtx(vmtx.get(), 6, 3, o, l); }},
  };
  testing::internal::CaptureStderr();  // vyrmalloc reports each failure
  for (const auto& c : cases) {
    // Made anew in each round and cleared at its end, so both calls below run with no memory to be
    // had.
    FailingAllocations failing;
    bool left = true;
    EXPECT_EQ(c.parse(&left), SFNT_ERR_NO_MEMORY) << c.name;
    EXPECT_FALSE(left) << c.name;
    // Garbage on purpose: a builder that runs out of memory must overwrite both outputs, so that a
    // caller who frees the pointer regardless does not free a stray address.
    uint8_t* out = reinterpret_cast<uint8_t*>(0x10);
    uint32_t length = 99;
    EXPECT_EQ(c.build(&out, &length), SFNT_ERR_NO_MEMORY) << c.name;
    EXPECT_EQ(out, nullptr) << c.name;
    EXPECT_EQ(length, 0u) << c.name;
  }
  // Ends the capture and drops the text. The loop uses only EXPECT checks, because an ASSERT would
  // return early and leave stderr captured.
  testing::internal::GetCapturedStderr();
}

// The vmtx parse makes up to four blocks; running out at any of them frees
// the ones already made (the sanitizer build reports a leak otherwise).
int allowedAllocations = 0;
// The counter is tested before it is lowered: with 2 allowed, the calls see 2 and 1 and succeed,
// then 0 and every later call fail. It has to be set again before each round.
void* countedAlloc(size_t size) { return allowedAllocations-- > 0 ? std::malloc(size) : nullptr; }

TEST(MetricsCodecs, VmtxRunningOutOfMemoryPartWayLeavesNothing) {
  const Bytes in(36, 0);
  testing::internal::CaptureStderr();
  // Three long metrics and three extras make all the arrays non-empty, so the parse needs its full
  // four blocks and fails with 0, 1, 2 or 3 of them. With four it would succeed.
  for (int allowed = 0; allowed < 4; ++allowed) {
    allowedAllocations = allowed;
    SfntSetAllocHook(countedAlloc);
    VmtxTable* out = reinterpret_cast<VmtxTable*>(0x10);
    SfntStatus s = SfntExtIntVmtx(in.data(), &out, 6, 3, 36);
    // Cleared straight after the call, before the checks, so the limit applies to this one parse.
    SfntSetAllocHook(nullptr);
    EXPECT_EQ(s, SFNT_ERR_NO_MEMORY) << allowed;
    // Running out of memory sets the output to null, whereas bad data leaves it as it was.
    EXPECT_EQ(out, nullptr) << allowed;
  }
  testing::internal::GetCapturedStderr();
}

TEST(MetricsCodecs, FreeNullsThePointerAndIgnoresNull) {
  const Bytes t = patterned(54);
  HeadTable* head = nullptr;
  ASSERT_EQ(SfntExtIntHead(t.data(), &head, 54), SFNT_OK);
  SfntFreeHead(&head);
  EXPECT_EQ(head, nullptr);
  // A second release through the same pointer finds null and does nothing, so cleanup code may run
  // twice.
  SfntFreeHead(&head);
  // Here the address of the pointer is itself null, a separate check from the one above.
  SfntFreeHead(nullptr);
  VmtxTable* vmtx = nullptr;
  // These two records own arrays as well, so their free functions must test the record for null
  // before reaching for its members.
  SfntFreeVmtx(&vmtx);
  VorgTable* vorg = nullptr;
  SfntFreeVorg(&vorg);
  EXPECT_EQ(vorg, nullptr);
}

}  // namespace

}  // namespace metrics_tables_test
