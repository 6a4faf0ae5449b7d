// cmap table: raw layer, parsing into mapping lists and building again for
// every format, cleaning, the searches, and the comparison with fontTools
// on every installed font and on a format-2 table fontTools builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/cmap.h"
#include "fontlib/owner.h"
#include "fontlib/reader.h"
#include "tests/support/testsupport.h"

namespace cmap_test {

namespace {

using Bytes = std::vector<uint8_t>;
using Triple = std::tuple<uint32_t, uint32_t, uint16_t>;  // code, varSelector, gid

// ---- building bytes by hand -------------------------------------------------------

struct Be {
  Bytes b;
  // Keeps the low 8 bits. The wider writers are built on it, so bits above their width are dropped
  // and negative deltas can be passed after a cast.
  Be& u8(uint32_t v) { b.push_back(uint8_t(v)); return *this; }
  Be& u16(uint32_t v) { u8(v >> 8); return u8(v); }
  Be& u24(uint32_t v) { u8(v >> 16); return u16(v); }
  Be& u32(uint32_t v) { u16(v >> 16); return u16(v); }
  Be& raw(const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); return *this; }
};

struct RawSub {
  // Written into the encoding record as they are; the bytes below are not checked against them.
  uint16_t platform, encoding;
  Bytes bytes;     // the whole subtable
  int shareWith;   // -1, or an earlier record whose subtable this one reuses
};

// Lays out the 4-byte header, 8 bytes for each record and then the subtables without padding. With
// two records the first subtable starts at 4 + 16 = 20.
Bytes tableOf(const std::vector<RawSub>& subs, uint16_t version = 0) {
  Be head;
  head.u16(version).u16(uint16_t(subs.size()));
  std::vector<uint32_t> offsets;
  uint32_t at = 4 + 8 * uint32_t(subs.size());
  Bytes bodies;
  for (const RawSub& s : subs) {
    if (s.shareWith >= 0) {
      // A sharing record takes over the offset already worked out, so shareWith must name an
      // earlier record; its own bytes are ignored.
      offsets.push_back(offsets[size_t(s.shareWith)]);
      continue;
    }
    offsets.push_back(at + uint32_t(bodies.size()));
    bodies.insert(bodies.end(), s.bytes.begin(), s.bytes.end());
  }
  for (size_t i = 0; i < subs.size(); ++i) head.u16(subs[i].platform).u16(subs[i].encoding).u32(offsets[i]);
  return head.raw(bodies).b;
}

struct Seg {
  // delta is added modulo 65536. rangeOffset counts bytes from its own slot in the offset array,
  // and 0 means that delta alone gives the glyph.
  uint16_t start, end, delta, rangeOffset;
};

Bytes format4(const std::vector<Seg>& segs, const std::vector<uint16_t>& glyphs = {}) {
  Be b;
  const uint32_t n = uint32_t(segs.size());
  // The length is 14 header bytes, 2 bytes of padding after the end codes, 8 bytes for each
  // segment and 2 for each glyph. The three search fields stay 0, which the parser accepts.
  b.u16(4).u16(16 + 8 * n + 2 * uint32_t(glyphs.size())).u16(0).u16(2 * n).u16(0).u16(0).u16(0);
  for (const Seg& s : segs) b.u16(s.end);
  b.u16(0);
  for (const Seg& s : segs) b.u16(s.start);
  for (const Seg& s : segs) b.u16(s.delta);
  for (const Seg& s : segs) b.u16(s.rangeOffset);
  for (uint16_t g : glyphs) b.u16(g);
  return b.b;
}

Bytes format12(const std::vector<std::array<uint32_t, 3>>& groups) {
  Be b;
  // A 16-byte header followed by 12 bytes for each group of start code, end code and first glyph.
  b.u16(12).u16(0).u32(16 + 12 * uint32_t(groups.size())).u32(0).u32(uint32_t(groups.size()));
  for (const auto& g : groups) b.u32(g[0]).u32(g[1]).u32(g[2]);
  return b.b;
}

// One selector with default ranges (start, additional) and mappings (code, gid).
Bytes format14(uint32_t vs, const std::vector<std::pair<uint32_t, uint8_t>>& ranges,
               const std::vector<std::pair<uint32_t, uint16_t>>& maps) {
  // 21 bytes come before the first inner table: 6 for format and length, 4 for the selector count
  // and 11 for the one selector record. Offsets count from the subtable start, and 0 says there is
  // no such table.
  const uint32_t defOff = ranges.empty() ? 0 : 21;
  const uint32_t defLen = ranges.empty() ? 0 : 4 + 4 * uint32_t(ranges.size());
  const uint32_t nonOff = maps.empty() ? 0 : 21 + defLen;
  const uint32_t len = 21 + defLen + (maps.empty() ? 0 : 4 + 5 * uint32_t(maps.size()));
  Be b;
  b.u16(14).u32(len).u32(1).u24(vs).u32(defOff).u32(nonOff);
  if (!ranges.empty()) {
    b.u32(uint32_t(ranges.size()));
    // The second number is how many codes follow the start, so {0x41, 2} covers 0x41 to 0x43.
    for (auto& r : ranges) b.u24(r.first).u8(r.second);
  }
  if (!maps.empty()) {
    b.u32(uint32_t(maps.size()));
    for (auto& m : maps) b.u24(m.first).u16(m.second);
  }
  return b.b;
}

// ---- records owned by the test --------------------------------------------------------

using CmapPtr = SfntOwner<CmapTable, SfntFreeCmap>;

// Owns a buffer that a build function allocated. Hand it on by pointer or reference, because a
// copy would free the same block twice.
struct BufPtr {
  uint8_t* p = nullptr;
  // The exact length. The buffer itself is zero-filled up to the next multiple of 4.
  uint32_t n = 0;
  ~BufPtr() { std::free(p); }
  Bytes bytes() const { return Bytes(p, p + n); }
};

struct SubLayout {
  uint16_t platform, encoding, format;
  std::vector<Triple> mappings;
};

// Builds a parsed table without going through the parser. vyrmalloc zeroes its blocks, so fields
// not set here, such as rawBody, are null or 0, and the blocks are released by SfntFreeCmap
// through CmapPtr.
CmapTable* makeTable(const std::vector<SubLayout>& layouts) {
  auto* t = static_cast<CmapTable*>(vyrmalloc(sizeof(CmapTable)));
  t->numTables = uint16_t(layouts.size());
  // -1 means the glyph count is not known, so no upper glyph limit applies.
  t->numGlyphs = -1;
  // One element more than needed keeps the block large enough for an element when there are no
  // layouts.
  t->subtables = static_cast<CmapSubtable*>(vyrmalloc(int32_t(sizeof(CmapSubtable) * (layouts.size() + 1))));
  for (size_t i = 0; i < layouts.size(); ++i) {
    CmapSubtable& s = t->subtables[i];
    s.platformID = layouts[i].platform;
    s.encodingID = layouts[i].encoding;
    s.format = layouts[i].format;
    s.mappings.items =
        static_cast<CmapMapping*>(vyrmalloc(int32_t(sizeof(CmapMapping) * (layouts[i].mappings.size() + 1))));
    for (const Triple& m : layouts[i].mappings)
      s.mappings.items[s.mappings.count++] = {std::get<0>(m), std::get<1>(m), std::get<2>(m)};
    s.mappings.capacity = uint32_t(s.mappings.count);
  }
  return t;
}

// Keeps list order, duplicates and glyph 0, unlike glyphMap, so it suits checks where the exact
// list matters.
std::vector<Triple> triples(const CmapSubtable& s) {
  std::vector<Triple> out;
  for (int32_t i = 0; i < s.mappings.count; ++i)
    out.emplace_back(s.mappings.items[i].code, s.mappings.items[i].varSelector, s.mappings.items[i].gid);
  return out;
}

// code -> gid of the mappings with a glyph, in list order (later wins, as fontTools reads).
std::map<uint32_t, uint16_t> glyphMap(const CmapSubtable& s) {
  std::map<uint32_t, uint16_t> out;
  for (int32_t i = 0; i < s.mappings.count; ++i)
    if (s.mappings.items[i].gid) out[s.mappings.items[i].code] = s.mappings.items[i].gid;
  return out;
}

SfntStatus parse(const Bytes& table, CmapPtr* out) { return SfntExtIntCmap(table.data(), out->out(), int64_t(table.size())); }

// Builds the table and parses the result again.
void roundTrip(const CmapTable* table, CmapPtr* again, BufPtr* built = nullptr) {
  // Holds the built bytes when the caller does not want them. They are freed on return while the
  // caller goes on using the table parsed from them.
  BufPtr local;
  BufPtr* buf = built ? built : &local;
  // A failed assertion here leaves this helper only; the calling test carries on.
  ASSERT_EQ(SfntIntExtCmap(table, &buf->p, &buf->n), SFNT_OK);
  ASSERT_EQ(SfntExtIntCmap(buf->p, again->out(), buf->n), SFNT_OK);
}

// The first three codes run in step with their glyphs. 0x61 and 0x62 are neighbours, but their
// glyphs 10 and 12 are not, so they cannot be written with one delta.
const CmapMapping kFormat4Example[] = {
    {0x41, SFNT_CMAP_NO_VARSEL, 3}, {0x42, SFNT_CMAP_NO_VARSEL, 4}, {0x43, SFNT_CMAP_NO_VARSEL, 5},
    {0x61, SFNT_CMAP_NO_VARSEL, 10}, {0x62, SFNT_CMAP_NO_VARSEL, 12}};

// The bodies of formats 2 and 4 come from their build functions in host byte order and without the
// format, length and language fields, so plain 16-bit words can be compared.
std::vector<uint16_t> words(const BufPtr& b) {
  std::vector<uint16_t> w(b.n / 2);
  std::memcpy(w.data(), b.p, w.size() * 2);
  return w;
}

// ---- raw layer and table level ----------------------------------------------------------

TEST(CmapTable, SharedSubtableReadsAsTwoCopiesAndIsWrittenSharedWhileEqual) {
  const Bytes table = tableOf({{3, 1, format4({{0x41, 0x43, uint16_t(3 - 0x41), 0}, {0xFFFF, 0xFFFF, 1, 0}}), -1},
                               {0, 3, {}, 0}});
  CmapPtr t;
  ASSERT_EQ(parse(table, &t), SFNT_OK);
  ASSERT_EQ(t->numTables, 2);
  // Equal contents in separate arrays, so that an edit of one subtable does not reach the other.
  EXPECT_EQ(triples(t->subtables[0]), triples(t->subtables[1]));
  EXPECT_NE(t->subtables[0].mappings.items, t->subtables[1].mappings.items);
  EXPECT_EQ(t->numGlyphs, -1);

  // Equal bytes are written once, both records pointing at them.
  BufPtr out;
  ASSERT_EQ(SfntIntExtCmap(t.get(), &out.p, &out.n), SFNT_OK);
  SfntReader r(out.p, out.n);
  // Bytes 8 and 16 hold the offsets of the first and second encoding records.
  EXPECT_EQ(r.u32(8), r.u32(16));
  for (uint32_t i = out.n; i < SfntRound4(out.n); ++i) EXPECT_EQ(out.p[i], 0);
  CmapPtr again;
  ASSERT_EQ(SfntExtIntCmap(out.p, again.out(), out.n), SFNT_OK);
  EXPECT_EQ(triples(again->subtables[1]), triples(t->subtables[0]));

  // A change to one copy parts them: two offsets, each with its own mappings.
  t->subtables[1].mappings.items[0].gid = 7;
  BufPtr parted;
  ASSERT_EQ(SfntIntExtCmap(t.get(), &parted.p, &parted.n), SFNT_OK);
  EXPECT_GT(parted.n, out.n);
  SfntReader q(parted.p, parted.n);
  EXPECT_NE(q.u32(8), q.u32(16));
  CmapPtr third;
  ASSERT_EQ(SfntExtIntCmap(parted.p, third.out(), parted.n), SFNT_OK);
  EXPECT_EQ(triples(third->subtables[0]), triples(t->subtables[0]));
  EXPECT_EQ(triples(third->subtables[1]), triples(t->subtables[1]));
}

TEST(CmapTable, UnknownFormatTravelsAsRawBytesAndVersionBecomesZero) {
  Be f13;
  // One 12-byte group behind a 16-byte header makes the 28 bytes expected below.
  f13.u16(13).u16(0).u32(28).u32(0).u32(1).u32(0x20).u32(0x10FFFF).u32(1);
  const Bytes table = tableOf({{3, 10, f13.b, -1}}, /*version=*/1);
  CmapPtr t;
  ASSERT_EQ(parse(table, &t), SFNT_OK);
  EXPECT_EQ(t->version, 1);
  ASSERT_NE(t->subtables[0].rawBody, nullptr);
  EXPECT_EQ(t->subtables[0].length, 28u);  // the room up to the table end

  BufPtr out;
  ASSERT_EQ(SfntIntExtCmap(t.get(), &out.p, &out.n), SFNT_OK);
  Bytes expected = table;
  // Byte 1 is the low byte of the version, the one place where output and input may differ.
  expected[1] = 0;
  EXPECT_EQ(out.bytes(), expected);
  // The buffer behind the exact length is zero up to the next multiple of 4.
  for (uint32_t i = out.n; i < SfntRound4(out.n); ++i) EXPECT_EQ(out.p[i], 0);
  uint32_t length = 0;
  EXPECT_EQ(SfntCmapSubtblLength(t.get(), 0, &length), SFNT_OK);
  EXPECT_EQ(length, 28u);
  // The table has one subtable, so index 1 is outside it.
  EXPECT_EQ(SfntCmapSubtblLength(t.get(), 1, &length), SFNT_ERR_BAD_DATA);
}

TEST(CmapTable, DamagedTablesAreRefusedWithNothingAllocated) {
  const Bytes good = tableOf({{3, 1, format4({{0x41, 0x43, 1, 0}, {0xFFFF, 0xFFFF, 1, 0}}), -1}});
  struct Case {
    const char* what;
    Bytes table;
    int64_t length;
  };
  Bytes longer = good;
  // With one record the subtable starts at byte 12. Its length is 32, and setting the low byte to
  // 0xFF claims 255 bytes.
  longer[4 + 8 + 3] = 0xFF;  // subtable length beyond its room
  Bytes badOffset = good;
  badOffset[11] = 0xF0;  // subtable offset past the table end
  Bytes f0 = tableOf({{1, 0, Be().u16(0).u16(262).u16(0).b, -1}});  // format 0 without its glyph array
  Bytes f12 = tableOf({{3, 10, format12({{5, 4, 1}}), -1}});          // start above end
  Bytes f12count = tableOf({{3, 10, format12({{1, 2, 1}}), -1}});
  f12count[12 + 15] = 2;  // two groups claimed, one present
  // The offset array has two slots, so 4 bytes from the first slot is the end of the subtable,
  // where no glyph follows.
  Bytes f4 = tableOf({{3, 1, format4({{0x41, 0x43, 0, 4}, {0xFFFF, 0xFFFF, 1, 0}}), -1}});  // glyphs past the body
  Bytes f14 = tableOf({{0, 5, format14(0xFE00, {{0x41, 0}}, {}), -1}});
  // Byte 13 of the subtable is the top byte of the default table offset, which goes from 21 to
  // 0xF0000015.
  f14[12 + 13] = 0xF0;  // default table offset past the body
  const Case cases[] = {
      {"no length given", good, -1},
      {"header cut", good, 3},
      {"encoding records cut", good, 10},
      {"subtable offset past the end", badOffset, int64_t(badOffset.size())},
      {"subtable length beyond its room", longer, int64_t(longer.size())},
      {"format 0 shorter than its minimum", f0, int64_t(f0.size())},
      {"format 12 group start above end", f12, int64_t(f12.size())},
      {"format 12 more groups than bytes", f12count, int64_t(f12count.size())},
      {"format 4 glyph index outside the body", f4, int64_t(f4.size())},
      {"format 14 offset outside the body", f14, int64_t(f14.size())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts as a pointer that is not null, which proves that the parser itself clears the output
    // on failure.
    CmapTable* out = reinterpret_cast<CmapTable*>(0x1);
    EXPECT_EQ(SfntExtIntCmap(c.table.data(), &out, c.length), SFNT_ERR_BAD_DATA);
    EXPECT_EQ(out, nullptr);
  }
}

TEST(CmapTable, OutOfMemoryLeavesNoTable) {
  const Bytes table = tableOf({{3, 1, format4({{0x41, 0x43, 1, 0}, {0xFFFF, 0xFFFF, 1, 0}}), -1}});
  SfntSetAllocHook([](size_t) -> void* { return nullptr; });
  // Swallows the message the failed allocation prints, so that it does not clutter the test
  // output.
  testing::internal::CaptureStderr();
  CmapTable* out = nullptr;
  SfntStatus s = SfntExtIntCmap(table.data(), &out, int64_t(table.size()));
  testing::internal::GetCapturedStderr();
  SfntSetAllocHook(nullptr);
  EXPECT_EQ(s, SFNT_ERR_NO_MEMORY);
  EXPECT_EQ(out, nullptr);
}

TEST(CmapTable, OverlappingRangesCannotExpandWithoutBound) {
  // 2000 segments each claiming 0..0xFFFE: far more mappings than a cmap holds.
  std::vector<Seg> segs(2000, Seg{0, 0xFFFE, 1, 0});
  // 2000 segments of 65535 codes would make about 131 million mappings from some 16 KB of table.
  segs.push_back({0xFFFF, 0xFFFF, 1, 0});
  const Bytes table = tableOf({{3, 1, format4(segs), -1}});
  CmapPtr t;
  EXPECT_EQ(parse(table, &t), SFNT_ERR_BAD_DATA);
  // The same holds for many encoding records sharing one large subtable.
  std::vector<RawSub> shared = {{3, 1, format4({{0, 0xFFFE, 1, 0}, {0xFFFF, 0xFFFF, 1, 0}}), -1}};
  // Each of the 201 records holds just 65535 codes, but together they would copy out over 13
  // million, so the limit has to apply to the whole table.
  for (int i = 0; i < 200; ++i) shared.push_back({3, 1, {}, 0});
  CmapPtr t2;
  EXPECT_EQ(parse(tableOf(shared), &t2), SFNT_ERR_BAD_DATA);
}

// ---- format 4 ----------------------------------------------------------------------------

TEST(CmapFormat4, BuildsDeltaAndGlyphArraySegments) {
  BufPtr b;
  ASSERT_EQ(SfntCmapBuildFormat4(kFormat4Example, 5, &b.p, &b.n), SFNT_OK);
  // 8 bytes of search fields, 3 segments of 8 bytes, 2 of padding and 2 glyphs of 2 bytes. The
  // third segment is the added closing one at 0xFFFF.
  EXPECT_EQ(b.n, 38u);
  // segCountX2, searchRange, entrySelector, rangeShift, endCode[3], pad,
  // startCode[3], idDelta[3], idRangeOffset[3], glyphIdArray[2]
  EXPECT_EQ(words(b), (std::vector<uint16_t>{6, 4, 1, 2, 0x43, 0x62, 0xFFFF, 0, 0x41, 0x61, 0xFFFF, 0xFFC2, 0, 1, 0,
                                             4, 0, 10, 12}));
}

TEST(CmapFormat4, ClosingSegmentOnlyWhenNeeded) {
  BufPtr empty;
  ASSERT_EQ(SfntCmapBuildFormat4(nullptr, 0, &empty.p, &empty.n), SFNT_OK);
  // Only the closing segment remains: 8 bytes of search fields, 2 of padding and 8 for the
  // segment.
  EXPECT_EQ(empty.n, 18u);
  EXPECT_EQ(words(empty)[0], 2);

  // 0xFFFE and 0xFFFF map to 7 and 8, so one delta covers both. That run already ends at 0xFFFF
  // and serves as the closing segment.
  const CmapMapping last[] = {{0xFFFE, SFNT_CMAP_NO_VARSEL, 7}, {0xFFFF, SFNT_CMAP_NO_VARSEL, 8}};
  BufPtr b;
  ASSERT_EQ(SfntCmapBuildFormat4(last, 2, &b.p, &b.n), SFNT_OK);
  EXPECT_EQ(words(b)[0], 2);  // one segment, ending at 0xFFFF
}

TEST(CmapFormat4, MappingsUpToFFFFSurviveReadAndSave) {
  // A font's own segment F000..FFFF with its sentinel folded in, and a lone
  // mapping of 0xFFFF as the last segment.
  for (const auto& segs : {std::vector<Seg>{{0x41, 0x41, 1, 0}, {0xF000, 0xFFFF, uint16_t(100 - 0xF000), 0}},
                           std::vector<Seg>{{0x41, 0x41, 1, 0}, {0xFFFF, 0xFFFF, 6, 0}}}) {
    const Bytes table = tableOf({{3, 1, format4(segs), -1}});
    CmapPtr t;
    ASSERT_EQ(parse(table, &t), SFNT_OK);
    const std::map<uint32_t, uint16_t> read = glyphMap(t->subtables[0]);
    // 0xFFFF carries a real glyph in both cases: 100 + 0xFFF = 4195 in the first, and 0xFFFF + 6
    // wrapping to 5 in the second. A parser that dropped this code as a mere end marker would fail
    // here.
    EXPECT_EQ(read.count(0xFFFF), 1u);
    EXPECT_EQ(read.at(0x41), 0x42);
    CmapPtr again;
    roundTrip(t.get(), &again);
    EXPECT_EQ(glyphMap(again->subtables[0]), read);
  }
  // The usual closing segment maps to glyph 0 and is left out.
  CmapPtr t;
  ASSERT_EQ(parse(tableOf({{3, 1, format4({{0x41, 0x41, 1, 0}, {0xFFFF, 0xFFFF, 1, 0}}), -1}}), &t), SFNT_OK);
  EXPECT_EQ(triples(t->subtables[0]), (std::vector<Triple>{{0x41, SFNT_CMAP_NO_VARSEL, 0x42}}));
}

TEST(CmapFormat4, TooLargeForSixteenBitLengthIsRefused) {
  // 20000 isolated codes need 20000 segments: far past 65535 bytes.
  std::vector<Triple> maps;
  // Steps of 2 keep codes from being neighbours, so no two share a segment. The glyph is at least
  // 1, as glyph 0 would be cleaned away and spoil the count.
  for (uint32_t c = 0; c < 40000; c += 2) maps.emplace_back(c, SFNT_CMAP_NO_VARSEL, uint16_t(1 + c % 500));
  CmapPtr t;
  t.reset(makeTable({{3, 1, 4, maps}}));
  BufPtr out;
  EXPECT_EQ(SfntIntExtCmap(t.get(), &out.p, &out.n), SFNT_ERR_BAD_DATA);
  EXPECT_EQ(out.p, nullptr);
  // The same mappings fit format 12.
  t->subtables[0].format = 12;
  CmapPtr again;
  roundTrip(t.get(), &again);
  EXPECT_EQ(again->subtables[0].mappings.count, 20000);
}

TEST(CmapFormat6, SpanBeyondSixteenBitLengthIsRefused) {
  CmapPtr t;
  // Format 6 stores a glyph for each code between first and last: 61425 entries of 2 bytes, far
  // past 65535.
  t.reset(makeTable({{1, 0, 6, {{0x10, SFNT_CMAP_NO_VARSEL, 1}, {0xF000, SFNT_CMAP_NO_VARSEL, 2}}}}));
  BufPtr out;
  EXPECT_EQ(SfntIntExtCmap(t.get(), &out.p, &out.n), SFNT_ERR_BAD_DATA);
  // Moving the last code down to 0x20 makes the same table small enough to build.
  t->subtables[0].mappings.items[1].code = 0x20;
  CmapPtr again;
  roundTrip(t.get(), &again);
  // firstCode + entryCount <= 256: all 256 codes come back, gid 0 outside.
  EXPECT_EQ(again->subtables[0].mappings.count, 256);
  // glyphMap passes over the 254 codes that came back with glyph 0.
  EXPECT_EQ(glyphMap(again->subtables[0]), (std::map<uint32_t, uint16_t>{{0x10, 1}, {0x20, 2}}));
}

// ---- format 12 -------------------------------------------------------------------------

TEST(CmapFormat12, GlyphsPastFFFEAreLeftOutWithAWarning) {
  CmapPtr t;
  // The group would give glyphs 65533, 65534 and 65535. The last is the marker for default
  // entries, so two mappings stay.
  ASSERT_EQ(parse(tableOf({{3, 10, format12({{0x10000, 0x10002, 65533}}), -1}}), &t), SFNT_WARN_GID_RANGE);
  EXPECT_EQ(t->subtables[0].mappings.count, 2);
  CmapPtr t2;
  // Leaving out part of one group must not end the parse: the second group adds its two mappings.
  ASSERT_EQ(parse(tableOf({{3, 10, format12({{0x10000, 0x10002, 65533}, {0x20000, 0x20001, 5}}), -1}}), &t2),
            SFNT_WARN_GID_RANGE);
  EXPECT_EQ(t2->subtables[0].mappings.count, 4);
}

TEST(CmapFormat12, GroupSpanningAllCodesIsBoundedByTheGlyphRange) {
  const auto start = std::chrono::steady_clock::now();
  CmapPtr t;
  // Only the first 65535 codes of the first group reach a glyph from 0 to 65534; the second group
  // starts at glyph 70000 and gives none. Both end at 0xFFFFFFFF, where a 32-bit code counter
  // would wrap.
  ASSERT_EQ(parse(tableOf({{3, 10, format12({{0, 0xFFFFFFFFu, 0}, {0xFFFFFFF0u, 0xFFFFFFFFu, 70000}}), -1}}), &t),
            SFNT_WARN_GID_RANGE);
  EXPECT_EQ(t->subtables[0].mappings.count, 65535);
  // A loop over four billion codes would take far longer, so the generous limit tells whether the
  // groups were cut before expanding.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(CmapFormat12, GroupsJoinRunsOfCodesAndGlyphs) {
  CmapPtr t;
  t.reset(makeTable({{3, 10, 12,
                    {{0x20, SFNT_CMAP_NO_VARSEL, 1}, {0x21, SFNT_CMAP_NO_VARSEL, 2}, {0x22, SFNT_CMAP_NO_VARSEL, 4},
                     {0x1F600, SFNT_CMAP_NO_VARSEL, 5}}}}));
  BufPtr b;
  uint32_t length = 0;
  ASSERT_EQ(SfntCmapBuildSubtable(t.get(), 0, &b.p, &length), SFNT_OK);
  b.n = length;
  // The built body is the group count and three groups, without the 12 bytes before them. 0x22
  // follows 0x21, but its glyph jumps from 2 to 4, so it opens a new group.
  ASSERT_EQ(length, 4u + 12 * 3);
  std::vector<uint32_t> w(length / 4);
  std::memcpy(w.data(), b.p, length);
  EXPECT_EQ(w, (std::vector<uint32_t>{3, 0x20, 0x21, 1, 0x22, 0x22, 4, 0x1F600, 0x1F600, 5}));
}

// ---- format 14 ---------------------------------------------------------------------------

TEST(CmapFormat14, DefaultEntriesStayDefaultThroughParseCleanAndBuild) {
  // Base maps 0x41 -> 5 and 0x43 -> 9; 0x42 is not in the base.
  const Bytes table = tableOf({{3, 1, format4({{0x41, 0x41, uint16_t(5 - 0x41), 0}, {0x43, 0x43, uint16_t(9 - 0x43), 0},
                                               {0xFFFF, 0xFFFF, 1, 0}}),
                                -1},
                               {0, 5, format14(0xFE00, {{0x41, 2}}, {{0x44, 7}}), -1}});
  CmapPtr t;
  ASSERT_EQ(parse(table, &t), SFNT_OK);
  // The range covers 0x41 to 0x43. 0xFFFF marks an entry that takes its glyph from the base
  // subtable; 0x42 keeps the marker although the base does not map it.
  const std::vector<Triple> expected = {
      {0x41, 0xFE00, 0xFFFF}, {0x42, 0xFE00, 0xFFFF}, {0x43, 0xFE00, 0xFFFF}, {0x44, 0xFE00, 7}};
  EXPECT_EQ(triples(t->subtables[1]), expected);
  EXPECT_EQ(SfntCmapFindUvsBase(t.get(), 1), 0);

  // 8 is below the marker 0xFFFF, which therefore has to be exempt from the limit, while glyph 7
  // of 0x44 is within it.
  t->numGlyphs = 8;  // a glyph limit must not drop default entries
  CmapPtr again;
  roundTrip(t.get(), &again);
  EXPECT_EQ(triples(again->subtables[1]), expected);

  // The base changes its glyph: the default entries still follow it.
  t->subtables[0].mappings.items[0].gid = 6;
  CmapPtr third;
  roundTrip(t.get(), &third);
  EXPECT_EQ(triples(third->subtables[1]), expected);
}

TEST(CmapFormat14, MappingEqualToTheBaseIsWrittenAsDefault) {
  CmapPtr t;
  // 0x41 has glyph 5 in both subtables and needs no glyph of its own under the selector. 0x42 has
  // 6 in the base and 7 here, so it stays explicit.
  t.reset(makeTable({{3, 1, 4, {{0x41, SFNT_CMAP_NO_VARSEL, 5}, {0x42, SFNT_CMAP_NO_VARSEL, 6}}},
                   {0, 5, 14, {{0x41, 0xFE00, 5}, {0x42, 0xFE00, 7}}}}));
  CmapPtr again;
  roundTrip(t.get(), &again);
  EXPECT_EQ(triples(again->subtables[1]), (std::vector<Triple>{{0x41, 0xFE00, 0xFFFF}, {0x42, 0xFE00, 7}}));
}

TEST(CmapFormat14, LongDefaultRunsSplitIntoRangesOf256) {
  std::vector<CmapMapping> maps;
  // A range stores its extra codes in one byte and so covers 256 codes at most: 300 codes need one
  // range with 255 extra and one with 43.
  for (uint32_t c = 0x4E00; c < 0x4E00 + 300; ++c) maps.push_back({c, 0xE0100, SFNT_CMAP_DEFAULT_GID});
  BufPtr b;
  ASSERT_EQ(SfntCmapBuildFormat14(maps.data(), int32_t(maps.size()), &b.p, &b.n), SFNT_OK);
  // Format 14 bodies come in big-endian order, unlike those of formats 2, 4 and 12, so they are
  // read with SfntReader instead of being copied into words.
  SfntReader r(b.p, b.n);
  ASSERT_EQ(r.u32(0), 1u);
  EXPECT_EQ(r.u24(4), 0xE0100u);
  // Stored offsets count from the subtable start, while the buffer begins after the 6 bytes of
  // format and length.
  const uint32_t def = r.u32(7) - 6;
  EXPECT_EQ(r.u32(11), 0u);  // no non-default table
  ASSERT_EQ(r.u32(def), 2u);
  EXPECT_EQ(r.u24(def + 4), 0x4E00u);
  EXPECT_EQ(r.u8(def + 7), 255);
  EXPECT_EQ(r.u24(def + 8), 0x4E00u + 256);
  EXPECT_EQ(r.u8(def + 11), 43);
  // Selector count, one 11-byte selector record, range count and two 4-byte ranges: 27 bytes.
  EXPECT_EQ(b.n, 4u + 11 + 4 + 8);

  BufPtr empty;
  ASSERT_EQ(SfntCmapBuildFormat14(nullptr, 0, &empty.p, &empty.n), SFNT_OK);
  EXPECT_EQ(empty.n, 4u);
  EXPECT_EQ(SfntReader(empty.p, 4).u32(0), 0u);
}

TEST(CmapFormat14, SeveralSelectorsRoundTrip) {
  std::vector<Triple> maps;
  // The step through the codes depends on the selector, 3, 1, 1 and 2, so the selectors get
  // different code sets. There is no base subtable here, so no explicit glyph can turn into a
  // default entry.
  for (uint32_t vs : {0xFE00u, 0xFE01u, 0xE0100u, 0xE0101u})
    for (uint32_t c = 0x4E00; c < 0x4E40; c += 1 + vs % 3)
      maps.emplace_back(c, vs, (c + vs) % 5 ? uint16_t(10 + c % 97) : SFNT_CMAP_DEFAULT_GID);
  CmapPtr t;
  t.reset(makeTable({{0, 5, 14, maps}}));
  CmapPtr again;
  roundTrip(t.get(), &again);
  std::vector<Triple> sorted = maps;
  // The subtable is stored selector by selector, but the parsed list is ordered by code and then
  // by selector, which is how the triples sort.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(triples(again->subtables[0]), sorted);
}

// ---- cleaning and searches -------------------------------------------------------------

TEST(CmapClean, MasksSortsAndKeepsTheSmallestValidGlyph) {
  struct Case {
    const char* what;
    uint16_t format;
    int32_t numGlyphs;
    std::vector<Triple> in, out;
  };
  const uint32_t v = SFNT_CMAP_NO_VARSEL;
  // numGlyphs is the first glyph number that is too high: glyph 10 goes with a limit of 10.
  // Masking comes before duplicates are joined, so in format 14 0x1000041 becomes 0x41, meets the
  // entry with glyph 3, and the smaller glyph 0 stays.
  const Case cases[] = {
      {"duplicate code keeps the smaller glyph", 4, -1, {{0x41, v, 7}, {0x41, v, 5}}, {{0x41, v, 5}}},
      {"glyph 0 and glyphs past numGlyphs go", 12, 10, {{3, v, 0}, {2, v, 10}, {1, v, 9}}, {{1, v, 9}}},
      {"format 0 takes low bytes and glyphs below 256",
       0,
       -1,
       {{0x141, v, 2}, {0x42, v, 300}, {0x40, v, 1}},
       {{0x40, v, 1}, {0x41, v, 2}}},
      {"format 14 keeps glyph 0 and defaults, masks to 24 bits",
       14,
       5,
       {{0x1000041, 0xFE00, 0}, {0x42, 0xFE00, SFNT_CMAP_DEFAULT_GID}, {0x43, 0xFE00, 5}, {0x41, 0xFE00, 3}},
       {{0x41, 0xFE00, 0}, {0x42, 0xFE00, SFNT_CMAP_DEFAULT_GID}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CmapPtr t;
    t.reset(makeTable({{3, 1, c.format, c.in}}));
    CmapMappingList& list = t->subtables[0].mappings;
    // Source and destination are the same list, so the cleaning has to work in place.
    EXPECT_EQ(SfntCmapCleanMappings(list.items, &list, c.numGlyphs, c.format), SFNT_OK);
    EXPECT_EQ(triples(t->subtables[0]), c.out);
  }
}

TEST(CmapSearch, MappingListSearchesFindTheFirstMatch) {
  const CmapMapping items[] = {{0x41, 0xFE00, 3}, {0x42, 0xFE01, 3}, {0x41, 0xFE01, 4}, {0x43, 0xFE00, 5}};
  // The last argument is the number of matches to pass over: glyph 3 stands at indexes 0 and 1, so
  // passing over two finds nothing.
  EXPECT_EQ(SfntCmapFindGid(3, 4, items, 0), 0);
  EXPECT_EQ(SfntCmapFindGid(3, 4, items, 1), 1);
  EXPECT_EQ(SfntCmapFindGid(3, 4, items, 2), -1);
  EXPECT_EQ(SfntCmapFindGid(3, 4, items, -1), -1);
  EXPECT_EQ(SfntCmapFindCode(0x43, 4, items), 3);
  EXPECT_EQ(SfntCmapFindVarSel(0xFE01, 4, items), 1);
  EXPECT_EQ(SfntCmapFindCodeVarSel(0x41, 0xFE01, 4, items), 2);
  EXPECT_EQ(SfntCmapFindCodeGid(0x41, 4, 4, items), 2);
  EXPECT_EQ(SfntCmapFindVarSelGid(0xFE00, 5, 4, items), 3);
  // Each value occurs somewhere, but 0x41 with 0xFE01 has glyph 4, and a match needs all three in
  // one entry.
  EXPECT_EQ(SfntCmapFindCodeVarSelGid(0x41, 0xFE01, 3, 4, items), -1);
  EXPECT_EQ(SfntCmapFindCode(0x44, 4, items), -1);
}

TEST(CmapSearch, CodesToGlyphsChoosesTheFullRangeSubtableFirst) {
  const uint32_t v = SFNT_CMAP_NO_VARSEL;
  // Each subtable maps 0x41 to a glyph of its own, so the glyph found tells which subtable was
  // searched.
  const SubLayout mac = {1, 0, 6, {{0x41, v, 1}}};
  const SubLayout bmp = {3, 1, 4, {{0x41, v, 2}}};
  const SubLayout ucs4 = {3, 10, 12, {{0x41, v, 3}}};
  const SubLayout uni = {0, 3, 4, {{0x41, v, 4}}};
  struct Case {
    const char* what;
    std::vector<SubLayout> subs;
    int32_t bmpIndex;
    int32_t expected;
  };
  const Case cases[] = {
      {"3/10 format 12 wins", {mac, uni, bmp, ucs4}, 2, 3},
      {"then 3/1 format 4", {mac, uni, bmp}, 2, 2},
      {"then the first format 4", {mac, uni}, 1, 4},
      {"else subtable 0", {mac}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CmapPtr t;
    t.reset(makeTable(c.subs));
    // This search stays with the format 4 subtable even when 3/10 is present, while the glyph
    // lookup below prefers 3/10. In the first case they give index 2 and glyph 3.
    EXPECT_EQ(SfntCmapFindBmpSubtbl(t.get()), c.bmpIndex);
    const uint32_t codes[] = {0x41, 0, 0x41, 0x99};
    // -1 marks a slot still to be filled, so a caller can run several lookups over the same array.
    int32_t gids[] = {-1, -1, 7, -1};
    SfntCmapCodesToGids(t.get(), codes, gids, 4);
    EXPECT_EQ(gids[0], c.expected);
    EXPECT_EQ(gids[1], -1);  // code 0 is left alone
    EXPECT_EQ(gids[2], 7);   // a slot that holds a glyph is left alone
    EXPECT_EQ(gids[3], -1);  // not mapped
  }
  CmapPtr none;
  none.reset(makeTable({}));
  EXPECT_EQ(SfntCmapFindBmpSubtbl(none.get()), -1);
  // The lookup of a single code answers 0 when nothing is mapped, whereas the array form leaves
  // the slot at -1.
  EXPECT_EQ(SfntCmapCodeToGid(none.get(), 0, 0x41), 0);
}

TEST(CmapSearch, UvsBasePrefersFormat12ThenLowerPlatformThenHigherEncoding) {
  const uint32_t v = SFNT_CMAP_NO_VARSEL;
  CmapPtr t;
  // Indexes 3, 4 and 5 are format 12. The list order is mixed on purpose, so taking the first or
  // the last candidate would give a wrong base.
  t.reset(makeTable({{3, 1, 4, {{1, v, 1}}},
                   {0, 3, 4, {{1, v, 1}}},
                   {0, 5, 14, {}},
                   {3, 10, 12, {{1, v, 1}}},
                   {0, 4, 12, {{1, v, 1}}},
                   {0, 6, 12, {{1, v, 1}}}}));
  // Platform 0 beats 3/10 among the format 12 subtables. 0/6 has the higher encoding and still is
  // not chosen.
  EXPECT_EQ(SfntCmapFindUvsBase(t.get(), 2), 4);
  // Subtable 0 is not format 14 and index 9 does not exist; neither has a base.
  EXPECT_EQ(SfntCmapFindUvsBase(t.get(), 0), -1);
  EXPECT_EQ(SfntCmapFindUvsBase(t.get(), 9), -1);
  t->subtables[3].format = 4;
  t->subtables[4].format = 4;
  // 0/6 is now the only format 12 subtable and is still passed over. Among the format 4 ones 0/4
  // wins over 0/3.
  EXPECT_EQ(SfntCmapFindUvsBase(t.get(), 2), 4);  // format 4: platform 0, highest Unicode encoding
}

// ---- format 2 ----------------------------------------------------------------------------

struct Format2Body {
  // 256 key words first, then the headers of 4 words each, then the glyph array.
  std::vector<uint16_t> w;
  // The key is the byte offset of a header, 8 times its index; 0 leads to header 0, which serves
  // the single-byte codes.
  uint16_t key(int h) const { return w[size_t(h)]; }
  // First trail byte, number of entries, delta and range offset, in this order.
  std::array<uint16_t, 4> header(int i) const {
    return {w[256 + 4 * size_t(i)], w[257 + 4 * size_t(i)], w[258 + 4 * size_t(i)], w[259 + 4 * size_t(i)]};
  }
};

Format2Body build2(const std::vector<CmapMapping>& maps, uint32_t* length) {
  BufPtr b;
  // EXPECT because the function returns a value, and a fatal assertion is allowed only where the
  // return type is void.
  EXPECT_EQ(SfntCmapBuildFormat2(maps.data(), int32_t(maps.size()), &b.p, &b.n), SFNT_OK);
  *length = b.n;
  return {words(b)};
}

TEST(CmapFormat2, EqualRunsShareGlyphArrayEntries) {
  const uint32_t v = SFNT_CMAP_NO_VARSEL;
  uint32_t length = 0;
  Format2Body b = build2({{0x8140, v, 1}, {0x8141, v, 2}, {0x8240, v, 7}, {0x8241, v, 8}}, &length);
  // 512 bytes of keys, 3 headers of 8 bytes, 256 single-byte slots of 2 bytes and one shared slice
  // of 2 glyphs.
  EXPECT_EQ(length, 1052u);
  EXPECT_EQ(b.key(0x81), 8);
  EXPECT_EQ(b.key(0x82), 16);
  // No single byte is mapped, so header 0 covers no codes. Its range offset counts from its own
  // slot: 24 bytes of headers less the 6 before that slot gives 18, the start of the glyph array.
  EXPECT_EQ(b.header(0), (std::array<uint16_t, 4>{0, 0, 0, uint16_t(2 * (3 * 4) - 6)}));
  const uint16_t arrayWord = 256 + 12;
  EXPECT_EQ(b.w[arrayWord + 256], 1);
  EXPECT_EQ(b.w[arrayWord + 257], 2);
  // Same slice, idDelta 0 and 6.
  EXPECT_EQ(b.header(1)[2], 0);
  // The second row has glyphs 7 and 8, which are the shared values 1 and 2 plus 6.
  EXPECT_EQ(b.header(2)[2], 6);
  // Header 2 lies 8 bytes further on, so its offset to the same slice is 8 smaller.
  EXPECT_EQ(b.header(1)[3] - 8, b.header(2)[3]);

  b = build2({{0x8150, v, 9}}, &length);
  EXPECT_EQ(b.header(1), (std::array<uint16_t, 4>{0x50, 1, b.header(1)[2], b.header(1)[3]}));

  b = build2({{0x20, v, 3}, {0x22, v, 5}}, &length);
  EXPECT_EQ(length, 512u + 8 + 512);
  // The single bytes 0x20 to 0x22 make 3 entries, the unmapped 0x21 included. The offset passes
  // its own slot (2) and 0x20 glyph slots of 2 bytes.
  EXPECT_EQ(b.header(0), (std::array<uint16_t, 4>{0x20, 3, 0, uint16_t(2 + 2 * 0x20)}));
  EXPECT_EQ(b.w[260 + 0x20], 3);
  EXPECT_EQ(b.w[260 + 0x22], 5);

  b = build2({}, &length);
  // Even without mappings the keys, header 0 and the 256 single-byte slots are written.
  EXPECT_EQ(length, 1032u);
}

TEST(CmapFormat2, RunsWhoseGlyphsDriftApartStillRoundTrip) {
  // The second run continues the first one's steps, so the shared glyph
  // values would climb past 16 bits; each run then gets its own slice.
  const uint32_t v = SFNT_CMAP_NO_VARSEL;
  const std::vector<Triple> maps = {{0x8140, v, 1}, {0x8141, v, 40001}, {0x8240, v, 5000}, {0x8241, v, 35000},
                                    {0x8340, v, 20000}, {0x8341, v, 50000}};
  CmapPtr t;
  t.reset(makeTable({{3, 2, 2, maps}}));
  CmapPtr again;
  roundTrip(t.get(), &again);
  EXPECT_EQ(triples(again->subtables[0]), maps);
}

TEST(CmapFormat2, TooLargeForSixteenBitLengthIsRefused) {
  // Every row of its own shape: no sharing, far past 65535 bytes.
  std::vector<Triple> maps;
  // A fixed seed gives the same glyph numbers in each run.
  uint32_t seed = 1;
  for (uint32_t h = 1; h < 256; ++h)
    for (uint32_t l = 0; l < 256; l += 2) {
      seed = seed * 1103515245u + 12345u;
      // Random glyphs leave no two rows a shared slice, and each of the 255 rows spans 255
      // entries, about 130000 bytes in all. Adding 1 keeps glyph 0 out, which would be cleaned
      // away.
      maps.emplace_back(h << 8 | l, SFNT_CMAP_NO_VARSEL, uint16_t(1 + (seed >> 16) % 60000));
    }
  CmapPtr t;
  t.reset(makeTable({{3, 2, 2, maps}}));
  BufPtr out;
  EXPECT_EQ(SfntIntExtCmap(t.get(), &out.p, &out.n), SFNT_ERR_BAD_DATA);
  EXPECT_EQ(out.p, nullptr);
}

// Shift-JIS shaped codes: single bytes 0x20..0x7E and 0xA1..0xDF, two-byte
// codes from the given lead bytes with trail bytes 0x40..0x7E and 0x80..0xFC.
// Glyphs run on within a row; every fourth row has a few unassigned codes,
// so rows come in several shapes.
std::vector<CmapMapping> shiftJisLike(const std::vector<int>& leads) {
  std::vector<CmapMapping> maps;
  uint16_t gid = 1;
  for (uint32_t c = 0x20; c <= 0xDF; ++c)
    if (c <= 0x7E || c >= 0xA1) maps.push_back({c, SFNT_CMAP_NO_VARSEL, gid++});
  for (int lead : leads) {
    // Leaves 0 to 2 glyph numbers unused before a row, so rows of one shape start at uneven
    // distances.
    gid = uint16_t(gid + lead % 3);
    for (uint32_t trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      // Skipped codes use up no glyph number, so the glyphs run on across the hole. For lead 0x88
      // the first trail bytes left out are 0x55, 0x6C and 0x83.
      if (lead % 4 == 0 && (uint32_t(lead) * 31 + trail) % 23 == 0) continue;
      maps.push_back({uint32_t(lead << 8) | trail, SFNT_CMAP_NO_VARSEL, gid++});
    }
  }
  return maps;
}

// Writes the same "code glyph" lines that the Python script further down prints, so the two texts
// can be compared directly. The script sorts by code, so the list has to be in ascending order,
// and hence the leads too.
std::string mapText(const std::vector<CmapMapping>& maps) {
  std::ostringstream s;
  for (const CmapMapping& m : maps) s << m.code << ' ' << m.gid << '\n';
  return s.str();
}

TEST(CmapFormat2, FontToolsTableRoundTrips) {
  // 0x88 and 0xE0 are divisible by 4 and bring rows with holes; the other three rows are full.
  const std::vector<CmapMapping> maps = shiftJisLike({0x81, 0x82, 0x88, 0x89, 0xE0});
  quilltest::TempDir dir;
  const std::string text = mapText(maps);
  ASSERT_TRUE(quilltest::writeFile(dir.file("map.txt"), Bytes(text.begin(), text.end())));
  int code = 0;
  // Glyph names are made from their numbers and stand at that position in the glyph order, so g5
  // is compiled as glyph 5.
  const char* buildScript = R"(
import sys
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable
pairs = [tuple(map(int, l.split())) for l in open(sys.argv[1]) if l.strip()]
font = TTFont()
font.setGlyphOrder(['.notdef'] + ['g%d' % i for i in range(1, 70000)])
st = CmapSubtable.newSubtable(2)
st.platformID, st.platEncID, st.language = 3, 2, 0
st.cmap = {c: 'g%d' % g for c, g in pairs}
t = newTable('cmap'); t.tableVersion = 0; t.tables = [st]
open(sys.argv[2], 'wb').write(t.compile(font))
print('ok')
)";
  ASSERT_EQ(quilltest::runPython(buildScript, {dir.file("map.txt"), dir.file("fonttools.bin")}, &code), "ok\n");
  const Bytes table = quilltest::readFile(dir.file("fonttools.bin"));
  CmapPtr t;
  ASSERT_EQ(parse(table, &t), SFNT_OK);
  ASSERT_EQ(t->subtables[0].format, 2);
  std::map<uint32_t, uint16_t> expected;
  for (const CmapMapping& m : maps) expected[m.code] = m.gid;
  EXPECT_EQ(glyphMap(t->subtables[0]), expected);

  BufPtr built;
  CmapPtr again;
  roundTrip(t.get(), &again, &built);
  EXPECT_EQ(glyphMap(again->subtables[0]), expected);
  // glyphMap would hide extra entries with glyph 0, so the count checks that the holes in the rows
  // did not come back as mappings.
  EXPECT_EQ(again->subtables[0].mappings.count, int32_t(maps.size()));

  // fontTools reads our table to the same mapping.
  ASSERT_TRUE(quilltest::writeFile(dir.file("ours.bin"), built.bytes()));
  const char* readScript = R"(
import sys
from fontTools.ttLib.tables._c_m_a_p import table__c_m_a_p
class Glyphs:
    lazy = False
    def getGlyphName(self, gid): return gid
    def getGlyphNameMany(self, gids): return list(gids)
t = table__c_m_a_p(); t.decompile(open(sys.argv[1], 'rb').read(), Glyphs())
for c, g in sorted(t.tables[0].cmap.items()): print(c, g)
)";
  EXPECT_EQ(quilltest::runPython(readScript, {dir.file("ours.bin")}, &code), text);
}

TEST(CmapFormat2, LargeLegacyEncodingBuildsQuickly) {
  std::vector<int> leads;
  for (int h = 0x81; h <= 0x9F; ++h) leads.push_back(h);
  for (int h = 0xE0; h <= 0xFC; ++h) leads.push_back(h);
  const std::vector<CmapMapping> maps = shiftJisLike(leads);
  // 60 lead bytes with up to 188 trail bytes each, so the test keeps its size if the generator is
  // changed.
  ASSERT_GT(maps.size(), 9000u);
  std::vector<Triple> tri;
  for (const CmapMapping& m : maps) tri.emplace_back(m.code, m.varSelector, m.gid);
  CmapPtr t;
  t.reset(makeTable({{3, 2, 2, tri}}));
  const auto start = std::chrono::steady_clock::now();
  BufPtr built;
  CmapPtr again;
  roundTrip(t.get(), &again, &built);
  // Covers building and parsing together; comparing rows with each other in a wasteful way would
  // show here.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  std::vector<Triple> read = triples(again->subtables[0]);
  std::sort(read.begin(), read.end());  // read by high byte: 0xA1 comes after 0x81xx
  EXPECT_EQ(read, tri);
  // Rows of one shape share their glyph array entries: far below one slice per row.
  EXPECT_LT(built.n, (4 + 8 + 6 + 512 + 8 * 61 + 2 * (256 + 188 * 60)) / 4);
}

// ---- every installed font against fontTools ------------------------------------------------

// The cmap bytes of every font in a file (each font of a collection).
std::vector<Bytes> cmapTables(const std::string& path) {
  // Read in large blocks: the collections are tens of megabytes and the
  // sanitizer build is unoptimised.
  Bytes file;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fseek(f, 0, SEEK_END);
    // ftell gives -1 on failure, which is raised to 0 before the cast would turn it into a huge
    // size.
    file.resize(size_t(std::max(0L, std::ftell(f))));
    std::fseek(f, 0, SEEK_SET);
    // A short read counts as no file. An empty buffer reads as 0 tables below, so the result is an
    // empty list.
    if (std::fread(file.data(), 1, file.size(), f) != file.size()) file.clear();
    std::fclose(f);
  }
  SfntReader r(file.data(), file.size());
  std::vector<uint64_t> dirs;
  if (r.u32(0) == SFNT_TAG('t', 't', 'c', 'f')) {
    // The count comes from the file. The reader keeps its failure, so ok() ends the loop at the
    // first offset that lies outside.
    for (uint32_t i = 0, n = r.u32(8); i < n && r.ok(); ++i) dirs.push_back(r.u32(12 + 4 * i));
  } else {
    dirs.push_back(0);
  }
  std::vector<Bytes> out;
  for (uint64_t dir : dirs) {
    for (uint32_t i = 0, n = r.u16(dir + 4); i < n && r.ok(); ++i) {
      // Table records are 16 bytes and start 12 bytes into the directory, with the offset at byte
      // 8 and the length at byte 12 of each. 64-bit sums keep large directory offsets from
      // wrapping.
      const uint64_t rec = dir + 12 + 16 * i;
      if (r.u32(rec) != SFNT_TAG('c', 'm', 'a', 'p')) continue;
      const uint64_t off = r.u32(rec + 8), len = r.u32(rec + 12);
      // Must come before the iterators are formed, as offset and length are unchecked numbers from
      // the file.
      if (r.has(off, len)) out.emplace_back(file.begin() + ptrdiff_t(off), file.begin() + ptrdiff_t(off + len));
    }
  }
  return out;
}


TEST(CmapFonts, EveryInstalledFontMatchesFontToolsAfterParseAndBuild) {
  std::vector<std::string> fonts;
  for (const char* folder : {"truetype/dejavu", "truetype/noto", "truetype/liberation2", "opentype/noto"})
    for (const std::string& f : quilltest::fontsUnder(folder)) fonts.push_back(f);
  // Without installed fonts the loops below would compare nothing, so their absence is a failure.
  ASSERT_GT(fonts.size(), 100u);

  quilltest::TempDir dir;
  std::unordered_set<std::string> seen;
  int n = 0, warnings = 0;
  for (const std::string& path : fonts) {
    for (const Bytes& table : cmapTables(path)) {
      // Many fonts carry identical cmap bytes; each distinct table is parsed and compared once.
      if (!seen.insert(std::string(table.begin(), table.end())).second) continue;
      SCOPED_TRACE(path);
      CmapPtr t;
      const SfntStatus s = parse(table, &t);
      // Warnings are let through and counted, since real fonts may hold glyph numbers that get
      // left out.
      ASSERT_FALSE(SfntFailed(s)) << s;
      if (s != SFNT_OK) ++warnings;
      BufPtr built;
      ASSERT_EQ(SfntIntExtCmap(t.get(), &built.p, &built.n), SFNT_OK);
      // Our lists: per subtable platform, encoding, format, count (all ones
      // for a format held raw) and (code, selector, gid) triples.
      std::vector<uint32_t> ours = {t->numTables};
      for (uint32_t i = 0; i < t->numTables; ++i) {
        const CmapSubtable& sub = t->subtables[i];
        ours.insert(ours.end(), {sub.platformID, sub.encodingID, sub.format,
                                 sub.rawBody ? 0xFFFFFFFFu : uint32_t(sub.mappings.count)});
        for (int32_t k = 0; k < sub.mappings.count; ++k) {
          const CmapMapping& m = sub.mappings.items[k];
          ours.insert(ours.end(), {m.code, m.varSelector, m.gid});
        }
      }
      // Tables are numbered without gaps from 0, because the script walks through range(n) to find
      // its three files for each.
      const std::string stem = dir.file(std::to_string(n++));
      ASSERT_TRUE(quilltest::writeFile(stem + ".orig", table));
      ASSERT_TRUE(quilltest::writeFile(stem + ".built", built.bytes()));
      // Written as 32-bit words in host order, which the script reads back with a native unsigned
      // array on the same machine.
      const auto* oursBytes = reinterpret_cast<const uint8_t*>(ours.data());
      ASSERT_TRUE(quilltest::writeFile(stem + ".ours", Bytes(oursBytes, oursBytes + 4 * ours.size())));
    }
  }
  // One Python run handles all the tables. A default entry is None in fontTools and 0xFFFF in our
  // list, and both become -1 before comparing. For a subtable held raw there is no list to
  // compare, but the built bytes are still checked against the original.
  const char* script = R"(
import sys, array
from fontTools.ttLib.tables._c_m_a_p import table__c_m_a_p
class Glyphs:
    lazy = False
    def getGlyphName(self, gid): return gid
    def getGlyphNameMany(self, gids): return list(gids)
def read(path):
    t = table__c_m_a_p(); t.decompile(open(path, 'rb').read(), Glyphs()); return t.tables
def view(st):
    if st.format == 14:
        return sorted((vs, c, -1 if g is None else g) for vs, l in st.uvsDict.items() for c, g in l)
    return sorted(st.cmap.items())
bad, checked = [], 0
d, count = sys.argv[1], int(sys.argv[2])
for n in range(count):
    stem = '%s/%d' % (d, n)
    orig, built = read(stem + '.orig'), read(stem + '.built')
    w = array.array('I'); w.frombytes(open(stem + '.ours', 'rb').read())
    pos = 1
    if len(orig) != len(built) or w[0] != len(orig):
        bad.append('%d: subtable count' % n); continue
    for i, (a, b) in enumerate(zip(orig, built)):
        p, e, f, k = w[pos:pos + 4]; pos += 4
        ours = None
        if k != 0xFFFFFFFF:
            trip = w[pos:pos + 3 * k]; pos += 3 * k
            if f == 14:
                ours = sorted((trip[j + 1], trip[j], -1 if trip[j + 2] == 0xFFFF else trip[j + 2]) for j in range(0, 3 * k, 3))
            else:
                m = {}
                for j in range(0, 3 * k, 3):
                    if trip[j + 2]: m[trip[j]] = trip[j + 2]
                ours = sorted(m.items())
        if (a.platformID, a.platEncID, a.format) != (p, e, f) or (b.platformID, b.platEncID, b.format) != (p, e, f):
            bad.append('%d/%d: header' % (n, i)); continue
        va = view(a)
        if ours is not None and ours != va: bad.append('%d/%d: parse (format %d)' % (n, i, f))
        if view(b) != va: bad.append('%d/%d: build (format %d)' % (n, i, f))
        checked += 1
for b in bad[:20]: print(b)
print('checked', checked, 'mismatches', len(bad))
)";
  int code = 0;
  const auto pythonStart = std::chrono::steady_clock::now();
  const std::string out = quilltest::runPython(script, {dir.path(), std::to_string(n)}, &code);
  const double pythonSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - pythonStart).count();
  EXPECT_EQ(code, 0);
  // The blank before the word and the line end after the 0 make sure that the whole number is 0.
  EXPECT_NE(out.find(" mismatches 0\n"), std::string::npos) << out;
  // A script that found nothing to compare would also report no mismatches, so zero checked
  // subtables is a failure.
  EXPECT_EQ(out.find("checked 0 "), std::string::npos) << out;
  std::printf("%d distinct cmap tables, %d with warnings; fontTools (%.1f s): %s", n, warnings, pythonSeconds,
              out.c_str());
}

}  // namespace

}  // namespace cmap_test
