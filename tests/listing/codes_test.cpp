// The cmap, name, OS/2 and post listings and the code lookups: byte-built
// tables of the edge cases against golden text, the fixture font of every
// subtable format against fontTools, the lookups and glyph identification,
// and bad tables that must give 7006 with the file left as it was.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fontlib/chafile.h"
#include "listing/cmaplist.h"
#include "listing/ttdump.h"
#include "tests/listing/listingtest.h"

namespace codes_test {

using namespace listingtest;

namespace {

// A cmap of the given subtables under the given (platform, encoding) records.
struct Subtable {
  uint16_t platform, encoding;
  // The whole subtable with its own format and length fields. cmapOf copies it unchanged, so a
  // length or count that disagrees with the bytes reaches the reader as written.
  Bytes bytes;
};
// Keeps the records in the order given, without sorting them or padding between subtables, so a
// test decides the order in which they are met.
std::vector<uint8_t> cmapOf(const std::vector<Subtable>& subs) {
  Bytes head, body;
  head.u16(0).u16(uint32_t(subs.size()));
  // Record offsets count from the start of the cmap: 4 header bytes and 8 per record come before
  // the first subtable. With twelve subtables the first starts at 100.
  uint32_t offset = 4 + 8 * uint32_t(subs.size());
  for (const Subtable& s : subs) {
    // body.size() is where this subtable is about to start, so the record has to be written before
    // the subtable is added to body.
    head.u16(s.platform).u16(s.encoding).u32(offset + body.size());
    body.add(s.bytes);
  }
  return head.add(body).v;
}

Bytes format0() {
  Bytes b;
  // The length of 262 is 6 header bytes plus one glyph byte for each of the 256 codes. Glyphs
  // cycle through 0 to 6, so code 0x41 (65) has glyph 2.
  b.u16(0).u16(262).u16(0);
  for (int i = 0; i < 256; ++i) b.u8(i % 7);
  return b;
}

// Ten segments of three codes each, the third through the glyph ID array,
// and the closing 0xFFFF segment last.
Bytes format4TenSegments() {
  const int seg = 10;
  Bytes b;
  // The length is 16 + 80 + 6 = 102 bytes. The search fields follow from ten segments: the largest
  // power of two within 10 is 8, giving searchRange 16, entrySelector 3 and rangeShift 20 - 16 =
  // 4.
  b.u16(4).u16(16 + 8 * seg + 2 * 3).u16(0).u16(2 * seg).u16(16).u16(3).u16(4);
  for (int i = 0; i < seg; ++i) b.u16(i == seg - 1 ? 0xFFFF : 0x20 + 10 * i + 2);
  b.u16(0);
  for (int i = 0; i < seg; ++i) b.u16(i == seg - 1 ? 0xFFFF : 0x20 + 10 * i);
  // A delta of -0x1F takes 0x20 to glyph 1, and the closing segment's delta of 1 wraps 0xFFFF
  // round to glyph 0. Segment 2 has delta 0, so the values in its glyph ID array are used
  // unchanged.
  for (int i = 0; i < seg; ++i) b.u16(i == 2 ? 0 : uint16_t(i == seg - 1 ? 1 : -0x1F));
  // A range offset counts bytes from its own word. For segment 2 it is 2 * (10 - 2) = 16, which
  // steps over the last eight offset words and lands on the 40 below; codes 0x34, 0x35 and 0x36
  // give glyphs 40, 41 and 42.
  for (int i = 0; i < seg; ++i) b.u16(i == 2 ? 2 * (seg - i) : 0);
  b.u16(40).u16(41).u16(42);
  return b;
}

// Every key 0: one subheader, three codes from 0x20.
Bytes format2KeysZero() {
  Bytes b;
  // The length adds the 6 header bytes, 256 two-byte keys, one 8-byte subheader and three glyph
  // IDs: 532.
  b.u16(2).u16(6 + 512 + 8 + 6).u16(0);
  for (int i = 0; i < 256; ++i) b.u16(0);
  // First code, count, delta and range offset. The offset of 2 counts from its own word, so it
  // points at the glyph right behind it: 0x20 gives 5, 0x21 gives 6 and 0x22 gives 7.
  b.u16(0x20).u16(3).u16(0).u16(2);
  b.u16(5).u16(6).u16(7);
  return b;
}

// entryCount is what the subtable claims and held is what it contains; the length field follows
// held. format6(50, 2) thus claims 50 codes from 48 on in a subtable of 14 bytes.
Bytes format6(uint16_t entryCount, int held) {
  Bytes b;
  b.u16(6).u16(10 + 2 * held).u16(0).u16(48).u16(entryCount);
  for (int i = 0; i < held; ++i) b.u16(100 + i);
  return b;
}

// nGroups is written as given while the length follows the groups really present, so the two can
// disagree. Format 13 has the same layout, but there the third number is the one glyph of the
// whole range instead of the glyph of its first code.
Bytes format12(uint32_t nGroups, const std::vector<std::array<uint32_t, 3>>& groups, uint16_t format = 12) {
  Bytes b;
  b.u16(format).u16(0).u32(16 + 12 * uint32_t(groups.size())).u32(0).u32(nGroups);
  for (const auto& g : groups) b.u32(g[0]).u32(g[1]).u32(g[2]);
  return b;
}

Bytes format8() {
  Bytes b;
  // 12 header bytes, the 8192-byte map of 32-bit codes and a 4-byte group count of 0 make 8208
  // bytes.
  b.u16(8).u16(0).u32(16 + 8192).u32(0);
  for (int i = 0; i < 8192; ++i) b.u8(0);
  b.u32(0);
  return b;
}

Bytes format10() { return Bytes().u16(10).u16(0).u32(20).u32(0).u32(0x10000).u32(0); }

// One selector with a default range and a non-default mapping.
Bytes format14() {
  Bytes b;
  // The parts are the 10-byte header, one 11-byte selector record, 8 bytes of default ranges and 9
  // bytes of non-default mappings, 38 in all. The record's offsets count from the start of the
  // subtable: 10 + 11 = 21 and 21 + 8 = 29.
  b.u16(14).u32(10 + 11 + 8 + 9).u32(1);
  b.u24(0xFE00).u32(21).u32(29);
  // The range's last byte counts the codes after the first, so this covers 0x4E00 to 0x4E02.
  b.u32(1).u24(0x4E00).u8(2);
  b.u32(1).u24(0x4E8C).u16(7);
  return b;
}

// A format 4 subtable whose segCountX2 reaches far past its 24 bytes.
Bytes format4Cut() { return Bytes().u16(4).u16(24).u16(0).u16(200).u16(0).u16(0).u16(0).u16(0x41).u16(0x5A).u16(0).u16(0x41).u16(0); }

// The fixture font of every subtable format, built with fontTools.
bool buildCodesFixture(const std::string& path, int os2Version) {
  // Starts as a failure, so a run that never sets the exit code is not taken for a success.
  int code = -1;
  quilltest::runPythonFile({quilltest::dataPath("listing/cmap_fixture.py"), path, std::to_string(os2Version)}, &code);
  return code == 0;
}

class CodesFixture : public ::testing::Test {
 protected:
  // Each build runs a Python script, so the six fonts, one per OS/2 version, are made once for the
  // suite. Tests load a font of their own from these files before changing tables.
  static void SetUpTestSuite() {
    fontDir = new quilltest::TempDir;
    for (int v = 0; v <= 5; ++v) buildCodesFixture(fontDir->file("codes" + std::to_string(v) + ".ttf"), v);
  }
  static void TearDownTestSuite() {
    delete fontDir;
    fontDir = nullptr;
  }
  static std::string fixture(int os2Version = 4) { return fontDir->file("codes" + std::to_string(os2Version) + ".ttf"); }
  void SetUp() override { listing = dir.file("listing.txt"); }

  // Runs the dumper into an empty file and gives its text.
  std::string listed(int (*dumper)(SfntFont*, const char*), SfntFont* font, int expected = 0) {
    // Dumpers append to the file they are given; without this, the text of an earlier call in the
    // same test would come back as well.
    std::remove(listing.c_str());
    EXPECT_EQ(dumper(font, listing.c_str()), expected);
    return fileText(listing);
  }

  static quilltest::TempDir* fontDir;
  quilltest::TempDir dir;
  std::string listing;
};

quilltest::TempDir* CodesFixture::fontDir = nullptr;

std::string oracle(const std::string& listing, const std::string& font, int number = 0) {
  int code = -1;
  const std::string out = quilltest::runPythonFile({quilltest::dataPath("listing/codes_oracle.py"), listing, font, std::to_string(number)}, &code);
  EXPECT_EQ(code, 0) << out;
  return out;
}

}  // namespace

TEST_F(CodesFixture, CmapEdgeCasesListAsTheGoldenText) {
  FontHolder f(fixture());
  std::string text;
  replaceTable(f.font.get(), SFNT_TAG('c', 'm', 'a', 'p'), Bytes().u16(0).u16(0).v);
  text += listed(ttdumpCmap, f.font.get());
  // The last three subtables claim more segments, codes or groups than they hold, yet the listing
  // must still return 0. Only a subtable whose length runs past the cmap itself is refused, as the
  // bad-table cases further down show.
  replaceTable(f.font.get(), SFNT_TAG('c', 'm', 'a', 'p'),
               cmapOf({{1, 0, format0()},
                       {0, 3, format4TenSegments()},
                       {3, 2, format2KeysZero()},
                       {1, 1, format6(12, 12)},
                       {3, 10, format12(1, {{0x41, 0x5A, 3}})},
                       {0, 14, format14()},
                       {0, 8, format8()},
                       {0, 10, format10()},
                       {0, 13, format12(1, {{0x1F000, 0x1F00F, 9}}, 13)},
                       {3, 1, format4Cut()},
                       {1, 2, format6(50, 2)},
                       {3, 11, format12(5, {{0x10000, 0x10001, 1}})}}));
  text += listed(ttdumpCmap, f.font.get());
  const std::string golden = fileText(quilltest::dataPath("listing/cmap_cases.txt"));
  // Without this, an empty golden text would match an empty listing and the test would pass with
  // nothing compared.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(text, golden);
}

TEST_F(CodesFixture, FixtureListingsEqualFontTools) {
  for (int version = 0; version <= 5; ++version) {
    FontHolder f(fixture(version));
    ASSERT_NE(f.font.get(), nullptr);
    std::remove(listing.c_str());
    // All four listings go into one file, one behind the other, and the script checks them
    // together.
    for (auto d : {ttdumpCmap, ttdumpName, ttdumpOS2, ttdumpPost}) ASSERT_EQ(d(f.font.get(), listing.c_str()), 0);
    const std::string out = oracle(listing, fixture(version));
    EXPECT_EQ(out.find("MISMATCH"), std::string::npos) << out;
    // A script that ended well without comparing anything would report no mismatch either, so its
    // count of checks has to be there too.
    EXPECT_NE(out.find("checked "), std::string::npos) << out;
  }
}

TEST_F(CodesFixture, LookupsAndIdentificationThroughEveryFormat) {
  FontHolder f(fixture());
  const TDEntry* e = ttdumpFindTable(f.font.get(), SFNT_TAG('c', 'm', 'a', 'p'));
  CmapRawTable* cmap = nullptr;
  ASSERT_EQ(ttdumpReadCmap(e->data, &cmap, e->length), 0);
  // Glyphs: 1 space, 2 A, 3 B, 4 C, 5 uni3042, 6 uni3044, 7 kanji.one, 8 kanji.two.
  EXPECT_EQ(ttdumpGlyphToQD(cmap, 4), 0xC0);
  EXPECT_EQ(ttdumpQDToGlyph(cmap, 0xC0), 4);
  EXPECT_EQ(ttdumpQDToGlyph(cmap, 0), 0) << "code 0 maps to no glyph";
  EXPECT_EQ(ttdumpGlyphToQD(cmap, 300), 0);
  // Each pair has to hold in both directions, from code to glyph and back to the same code.
  for (const auto& [code, glyph] : std::vector<std::pair<uint16_t, uint16_t>>{
           {0x20, 1}, {0x41, 2}, {0x82A0, 5}, {0x82A2, 6}, {0x88EA, 7}}) {
    EXPECT_EQ(ttdumpSJISToGlyph(cmap, code), glyph) << std::hex << code;
    EXPECT_EQ(ttdumpGlyphToSJIS(cmap, glyph), code) << glyph;
  }
  // 0 is the answer for no match. This code lies in the gap between 0x82A0 and 0x82A2, which are
  // both mapped.
  EXPECT_EQ(ttdumpSJISToGlyph(cmap, 0x82A1), 0);
  for (const auto& [code, glyph] : std::vector<std::pair<uint32_t, uint16_t>>{
           {0x41, 2}, {0x3044, 6}, {0x4E8C, 8}, {0x42, 3}}) {
    EXPECT_EQ(ttdumpUnicodeToGlyph(cmap, code), glyph);
    EXPECT_EQ(ttdumpUnicodeToGlyph4(cmap, uint16_t(code)), glyph);
    EXPECT_EQ(ttdumpGlyphToUnicode(cmap, glyph), code);
    EXPECT_EQ(ttdumpGlyphToUnicode4(cmap, glyph), code);
  }
  EXPECT_EQ(ttdumpUnicodeToGlyph(cmap, 0x1F000), 0) << "format 13 is not looked at";
  uint32_t selectors[2];
  uint16_t glyphs[2];
  // Not a possible count, so a call that leaves it unset is noticed.
  int32_t count = -1;
  EXPECT_EQ(ttdumpDefaultVariationSelectors(cmap, 0x4E8C, selectors, 2, &count), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(selectors[0], 0xFE00u);
  // The fixture's variations are the reverse of those in format14(): here 0x4E8C keeps its default
  // glyph under the selector, and 0x4E00 changes to glyph 8.
  EXPECT_EQ(ttdumpNonDefaultVariations(cmap, 0x4E00, selectors, glyphs, 2, &count), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(glyphs[0], 8);
  EXPECT_EQ(ttdumpNonDefaultVariations(cmap, 0x4E00, selectors, glyphs, 0, &count), 1) << "no room";
  SfntCmapFreeRaw(&cmap);

  // This table is shared by the whole program. The cases below expect vyr and vyrv to come back as
  // 0 with no entries in it, so that state is checked first.
  ASSERT_EQ(CharLayoutEntryCount(&programCharLayoutTable), 0);
  struct Case {
    uint16_t glyph;
    int16_t qd;
    uint16_t sjis;
    int32_t uni;
  };
  // One input set each; the others come back filled.
  const Case cases[] = {{4, 0, 0, 0}, {0, 0xC0, 0, 0}, {0, 0, 0x82A0, 0}, {0, 0, 0, 0x41}};
  // Whichever value is given leads to one glyph, and the rest are that glyph's codes. QD 0xC0
  // gives glyph 4 and from it U+0043; the SJIS field stays 0 because glyph 4 has no such code.
  const Case expected[] = {{4, 0xC0, 0, 0x43}, {4, 0xC0, 0, 0x43}, {5, 0, 0x82A0, 0x3042}, {2, 0x41, 0x41, 0x41}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    uint16_t glyph = cases[i].glyph, sjis = cases[i].sjis;
    int16_t qd = cases[i].qd;
    int32_t vyr = 0, uni = cases[i].uni, vyrv = 0;
    ASSERT_EQ(ttdumpIdentifyGlyph(f.font.get(), &glyph, &vyr, &qd, &sjis, &uni, &vyrv), 0);
    EXPECT_EQ(glyph, expected[i].glyph) << i;
    EXPECT_EQ(qd, expected[i].qd) << i;
    EXPECT_EQ(sjis, expected[i].sjis) << i;
    EXPECT_EQ(uni, expected[i].uni) << i;
    EXPECT_EQ(vyr, 0);
    EXPECT_EQ(vyrv, 0);
  }
  SfntRemoveTable(f.font.get(), SFNT_TAG('c', 'm', 'a', 'p'));
  uint16_t glyph = 4;
  int16_t qd = 7;
  EXPECT_EQ(ttdumpIdentifyGlyph(f.font.get(), &glyph, nullptr, &qd, nullptr, nullptr, nullptr), TTDUMP_ERR_NO_CMAP);
  // A failed call must leave the caller's values alone. With a cmap, glyph 4 would have turned
  // this into 0xC0.
  EXPECT_EQ(qd, 7);
}

TEST_F(CodesFixture, NameCasesListAsTheGoldenText) {
  FontHolder f(fixture());
  // Records: Windows Unicode "Ab"; Macintosh Roman 0xA9; nameID 256; an empty
  // string; 33 bytes; a line feed; Windows U+201C a U+201D.
  const std::vector<std::vector<uint8_t>> strings = {
      {0, 'A', 0, 'b'}, {0xA9}, {'x'}, {}, std::vector<uint8_t>(33, 'z'), {'a', '\n', 'b'}, {0x20, 0x1C, 0, 'a', 0x20, 0x1D}};
  // Platform, encoding, language and name ID; row i belongs to strings[i].
  const uint16_t ids[][4] = {{3, 1, 0x409, 1}, {1, 0, 0, 0}, {1, 0, 0, 256}, {1, 0, 0, 2},
                             {1, 0, 0, 3},     {1, 0, 0, 4}, {3, 1, 0x409, 5}};
  Bytes b;
  b.u16(0).u16(uint32_t(strings.size())).u16(6 + 12 * uint32_t(strings.size()));
  uint32_t at = 0;
  for (size_t i = 0; i < strings.size(); ++i) {
    // Lengths are in bytes and offsets count from the string area, which starts at 6 + 12 * 7 =
    // 90. The offsets come out as 0, 4, 5, 6, 6, 39 and 42: the empty string shares its offset
    // with the one after it.
    b.u16(ids[i][0]).u16(ids[i][1]).u16(ids[i][2]).u16(ids[i][3]).u16(uint32_t(strings[i].size())).u16(at);
    at += uint32_t(strings[i].size());
  }
  for (const auto& s : strings) b.v.insert(b.v.end(), s.begin(), s.end());
  replaceTable(f.font.get(), SFNT_TAG('n', 'a', 'm', 'e'), b.v);
  // The two calls may run in either order. Each clears the file first and returns its own text, so
  // the joined result is the same.
  const std::string text = listed(ttdumpName, f.font.get()) + listed(ttdumpNameText, f.font.get());
  const std::string golden = fileText(quilltest::dataPath("listing/name_cases.txt"));
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(text, golden);
}

TEST_F(CodesFixture, PostCasesListAsTheGoldenText) {
  FontHolder f(fixture());
  auto header = [](uint32_t format, int32_t italic) {
    return Bytes().u32(format).u32(uint32_t(italic)).u16(uint16_t(-100)).u16(50).u32(1).u32(0).u32(0).u32(0).u32(0);
  };
  std::string text;
  // The angle is a 16.16 fixed-point number, here -12.5, so the listing has to get both the sign
  // and the fraction right.
  replaceTable(f.font.get(), SFNT_TAG('p', 'o', 's', 't'), header(0x00030000, -12 * 65536 - 32768).v);
  text += listed(ttdumpPost, f.font.get());
  // Nothing follows the 32-byte header, not even a glyph count, and the listing must still return
  // 0.
  replaceTable(f.font.get(), SFNT_TAG('p', 'o', 's', 't'), header(0x00025000, 0).v);
  text += listed(ttdumpPost, f.font.get());
  // Format 2.0: a standard name, a custom one and an index past the last
  // string; then a table whose index array ends after two of three glyphs.
  Bytes post = header(0x00020000, 0);
  // Indexes below 258 are standard names, 258 is the first string stored in the table and 260
  // would be the third, where only one is stored.
  post.u16(3).u16(0).u16(258).u16(260);
  post.u8(3).u8('o').u8('n').u8('e');
  replaceTable(f.font.get(), SFNT_TAG('p', 'o', 's', 't'), post.v);
  text += listed(ttdumpPost, f.font.get());
  post = header(0x00020000, 0);
  // Ending inside the index array is still listed with status 0, unlike a table cut inside its
  // header, which gives SFNT_ERR_BAD_DATA.
  post.u16(3).u16(1).u16(2);
  replaceTable(f.font.get(), SFNT_TAG('p', 'o', 's', 't'), post.v);
  text += listed(ttdumpPost, f.font.get());
  const std::string golden = fileText(quilltest::dataPath("listing/post_cases.txt"));
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(text, golden);
}

TEST_F(CodesFixture, MissingAndBadTablesLeaveTheFileAsItWas) {
  struct Case {
    const char* what;
    uint32_t tag;
    std::vector<uint8_t> bytes;  // empty: the table is removed
    int (*dumper)(SfntFont*, const char*);
    int code;
  };
  // The post listing depends on the cmap as well: a missing cmap gives TTDUMP_ERR_NO_CMAP and an
  // unreadable one SFNT_ERR_BAD_DATA, even though post itself is whole.
  const Case cases[] = {
      {"no cmap", SFNT_TAG('c', 'm', 'a', 'p'), {}, ttdumpCmap, TTDUMP_ERR_NO_CMAP},
      {"post without cmap", SFNT_TAG('c', 'm', 'a', 'p'), {}, ttdumpPost, TTDUMP_ERR_NO_CMAP},
      {"no post", SFNT_TAG('p', 'o', 's', 't'), {}, ttdumpPost, TTDUMP_ERR_NO_POST},
      {"no name", SFNT_TAG('n', 'a', 'm', 'e'), {}, ttdumpName, TTDUMP_ERR_NO_NAME},
      {"no name text", SFNT_TAG('n', 'a', 'm', 'e'), {}, ttdumpNameText, TTDUMP_ERR_NO_NAME},
      {"no OS/2", SFNT_TAG('O', 'S', '/', '2'), {}, ttdumpOS2, TTDUMP_ERR_NO_OS2},
      {"cut cmap header", SFNT_TAG('c', 'm', 'a', 'p'), {0, 0, 0}, ttdumpCmap, SFNT_ERR_BAD_DATA},
      {"records past the table", SFNT_TAG('c', 'm', 'a', 'p'), {0, 0, 0, 2, 0, 3, 0, 1}, ttdumpCmap, SFNT_ERR_BAD_DATA},
      {"subtable past the table", SFNT_TAG('c', 'm', 'a', 'p'), cmapOf({{3, 1, Bytes().u16(4).u16(400)}}), ttdumpCmap,
       SFNT_ERR_BAD_DATA},
      {"post over a bad cmap", SFNT_TAG('c', 'm', 'a', 'p'), {0, 0, 0}, ttdumpPost, SFNT_ERR_BAD_DATA},
      {"name format 1", SFNT_TAG('n', 'a', 'm', 'e'), {0, 1, 0, 0, 0, 6}, ttdumpName, SFNT_ERR_NAME_FORMAT},
      {"name text format 1", SFNT_TAG('n', 'a', 'm', 'e'), {0, 1, 0, 0, 0, 6}, ttdumpNameText, SFNT_ERR_NAME_FORMAT},
      {"cut name", SFNT_TAG('n', 'a', 'm', 'e'), {0, 0, 0, 1, 0, 18, 0, 3}, ttdumpName, SFNT_ERR_BAD_DATA},
      {"cut OS/2", SFNT_TAG('O', 'S', '/', '2'), {0, 4, 1, 2}, ttdumpOS2, SFNT_ERR_BAD_DATA},
      {"cut post", SFNT_TAG('p', 'o', 's', 't'), {0, 2, 0, 0}, ttdumpPost, SFNT_ERR_BAD_DATA},
  };
  for (const Case& c : cases) {
    // Loaded anew for each case, so the table changed by the case before is back.
    FontHolder f(fixture());
    if (c.bytes.empty())
      SfntRemoveTable(f.font.get(), c.tag);
    else
      replaceTable(f.font.get(), c.tag, c.bytes);
    // Puts text in the file first, so the comparison also catches a dumper that empties the file
    // before it fails. Text from earlier cases may pile up, since before is read afresh each time.
    ASSERT_EQ(ttdump(f.font.get(), listing.c_str()), 0);
    const std::string before = fileText(listing);
    EXPECT_EQ(c.dumper(f.font.get(), listing.c_str()), c.code) << c.what;
    EXPECT_EQ(fileText(listing), before) << c.what;
  }
}

}  // namespace codes_test
