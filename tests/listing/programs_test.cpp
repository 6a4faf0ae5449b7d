// The cvt, fpgm, prep, VDMX and gasp listings and the embedded bitmap
// listings: byte-built tables of the edge cases against golden text, the
// statuses of missing and bad tables, and the EBDT listing's own failure
// text.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "listing/bitmaps.h"
#include "listing/ttdump.h"
#include "tests/listing/listingtest.h"

namespace programs_test {

using namespace listingtest;

namespace {

// Values start at -300 and rise by 100, so ten of them end at 600 and eight at 400. The cast keeps
// the low 16 bits, which puts negative values in two's complement.
std::vector<uint8_t> cvtOf(int values) {
  Bytes b;
  for (int i = 0; i < values; ++i) b.u16(uint16_t(i * 100 - 300));
  return b.v;
}

// One strike: glyphs 10 to 12 in an index format 1 subtable of image format
// 1 (byte-aligned widths 8 and 9, then 3), glyphs 20 to 30 in an index
// format 5 subtable (each the byte 0xA8 drawn 3 x 2, bit-aligned) and glyph
// 40 in an index format 3 subtable.
std::vector<uint8_t> eblc() {
  // The offsets are worked out by hand and must move together. The header (8 bytes) and the strike
  // record (48) put the subtable array at 56. Its three entries take 24 bytes, and the subtables
  // follow at 24, 48 and 96 from the array start, ending at 108, the size given in the strike
  // record.
  Bytes b;
  b.u32(0x00020000).u32(1);
  b.u32(56).u32(24 + 24 + 48 + 12).u32(3).u32(0);
  for (int i = 0; i < 12; ++i) b.u8(i == 0 ? 10 : i == 1 ? uint8_t(-2) : i == 2 ? 9 : 0);
  for (int i = 0; i < 12; ++i) b.u8(0);
  b.u16(10).u16(40).u8(12).u8(12).u8(1).u8(1);
  b.u16(10).u16(12).u32(24).u16(20).u16(30).u32(48).u16(40).u16(40).u32(96);
  // The four offsets bound three images counted from byte 4 of EBDT: 0 to 7, 7 to 16 and 16 to 23.
  // They have to match the byte counts written by ebdt().
  b.u16(1).u16(1).u32(4).u32(0).u32(7).u32(16).u32(23);
  // The images start at 4 + 23 = 27, right behind glyph 12. Each is one byte, and the metrics
  // shared by the whole subtable say 2 rows of 3 pixels.
  b.u16(5).u16(5).u32(27).u32(1).u8(2).u8(3).u8(0).u8(2).u8(4).u8(0).u8(0).u8(0).u32(11);
  for (int g = 20; g <= 30; ++g) b.u16(g);
  // Eleven 16-bit glyph IDs take 22 bytes; two more bring the subtable to 48, so the next one
  // starts at 96 as the array says.
  b.zeros(2);
  // The two offsets are equal, so glyph 40 has an image of zero bytes. Its start, 38, is 27 + 11,
  // the very end of EBDT.
  b.u16(3).u16(1).u32(38).u16(0).u16(0);
  return b.v;
}

std::vector<uint8_t> ebdt() {
  Bytes b;
  b.u32(0x00020000);
  // Five metrics bytes (height, width, bearings, advance) come before the rows. The 8-pixel rows
  // of glyph 10 take one byte each, 7 bytes in all. The 9-pixel rows of glyph 11 take two bytes
  // each, 9 in all, with seven bits of padding per row.
  b.u8(2).u8(8).u8(0).u8(2).u8(9).u8(0xF0).u8(0x0F);
  b.u8(2).u8(9).u8(0).u8(2).u8(10).u8(0xFF).u8(0x80).u8(0x00).u8(0xFF);
  b.u8(2).u8(3).u8(1).u8(2).u8(4).u8(0xA0).u8(0x40);
  for (int g = 20; g <= 30; ++g) b.u8(0xA8);
  return b.v;
}

// The font file is built once for the suite and read anew before each test, so a test may replace
// or remove tables without touching the next one. Each test has its own temporary directory for
// the listing.
class Programs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fontDir = new quilltest::TempDir;
    buildMetricFixture(fontDir->file("fixture.ttf"));
  }
  static void TearDownTestSuite() {
    delete fontDir;
    fontDir = nullptr;
  }
  void SetUp() override {
    listing = dir.file("listing.txt");
    font.font.reset();
    ASSERT_EQ(SfntRead(font.font.out(), fontDir->file("fixture.ttf").c_str()), SFNT_OK);
  }
  // Removes the old listing first, so the returned text is what this one dumper wrote. The status
  // is an expectation only, so the text comes back even when it differs.
  std::string listed(int (*dumper)(SfntFont*, const char*), int expected = 0) {
    std::remove(listing.c_str());
    EXPECT_EQ(dumper(font.font.get(), listing.c_str()), expected);
    return fileText(listing);
  }
  std::string golden(const char* name) {
    const std::string text = fileText(quilltest::dataPath(std::string("listing/") + name));
    // An empty text is reported with its file name, which tells a missing golden file from a
    // difference in the listing.
    EXPECT_FALSE(text.empty()) << name;
    return text;
  }

  static quilltest::TempDir* fontDir;
  quilltest::TempDir dir;
  std::string listing;
  FontHolder font;
};

quilltest::TempDir* Programs::fontDir = nullptr;

}  // namespace

// The listings are joined into one text and compared once, so the order of the calls here must be
// the order in the golden file.
TEST_F(Programs, HintingTablesListAsTheGoldenText) {
  const uint32_t cvt = SFNT_TAG('c', 'v', 't', ' '), fpgm = SFNT_TAG('f', 'p', 'g', 'm');
  const uint32_t prep = SFNT_TAG('p', 'r', 'e', 'p');
  std::string text;
  replaceTable(font.font.get(), cvt, cvtOf(10));
  text += listed(ttdumpCvt);
  replaceTable(font.font.get(), cvt, cvtOf(8));
  text += listed(ttdumpCvt);
  // PUSHB[000] 5; NPUSHB[3] 1 2 3 (a sixth item opens the next row, and the
  // row it fills ends the listing with a row of three blanks).
  replaceTable(font.font.get(), fpgm, {0xB0, 5});
  text += listed(ttdumpFpgm);
  // These ten bytes are six instructions: NPUSHB with three values, PUSHB with one, then FDEF,
  // ENDF, DUP and POP.
  replaceTable(font.font.get(), fpgm, {0x40, 3, 1, 2, 3, 0xB0, 5, 0x2C, 0x2D, 0x20, 0x21});
  text += listed(ttdumpFpgm);
  // A table that is present but empty lists with status 0, unlike a missing one, which has its own
  // status.
  replaceTable(font.font.get(), fpgm, {});
  text += listed(ttdumpFpgm);
  // PUSHW[001] whose second word runs past the end, in prep.
  replaceTable(font.font.get(), prep, {0xB9, 0xFF, 0xFE, 0x00});
  text += listed(ttdumpPrep);
  replaceTable(font.font.get(), SFNT_TAG('g', 'a', 's', 'p'), {0, 1, 0, 0});
  text += listed(ttdumpGasp);
  replaceTable(font.font.get(), SFNT_TAG('g', 'a', 's', 'p'), {0, 1, 0, 2, 0, 8, 0, 2, 0xFF, 0xFF, 0, 15});
  text += listed(ttdumpGasp);
  replaceTable(font.font.get(), SFNT_TAG('V', 'D', 'M', 'X'), {0, 1, 0, 0, 0, 0});
  text += listed(ttdumpVDMX);
  // The header (6 bytes), two ratios (4 each) and two offsets (2 each) end at 18, and both offsets
  // point there, so the ratios share one group. It covers sizes 8 and 9, with maximum and minimum
  // 7 and -2, then 8 and -3.
  const std::vector<uint8_t> vdmx = {0, 1, 0, 1, 0, 2, 1, 1, 1, 1, 1, 2, 1, 3, 0, 18, 0, 18,
                                     0, 2, 8, 9, 0, 8, 0, 7, 0xFF, 0xFE, 0, 9, 0, 8, 0xFF, 0xFD};
  replaceTable(font.font.get(), SFNT_TAG('V', 'D', 'M', 'X'), vdmx);
  text += listed(ttdumpVDMX);
  EXPECT_EQ(text, golden("programs_cases.txt"));
}

TEST_F(Programs, BitmapTablesListAsTheGoldenText) {
  replaceTable(font.font.get(), SFNT_TAG('E', 'B', 'L', 'C'), eblc());
  replaceTable(font.font.get(), SFNT_TAG('E', 'B', 'D', 'T'), ebdt());
  std::string text = listed(ttdumpEBLC);
  // The file is removed once ahead of the three EBDT calls and read once after them, so the golden
  // text holds what they leave together.
  std::remove(listing.c_str());
  EXPECT_EQ(ttdumpEBDT(font.font.get(), listing.c_str(), 9, 13), 0);
  EXPECT_EQ(ttdumpEBDT(font.font.get(), listing.c_str(), 25, 25), 0) << "no glyphs, only strike headers";
  EXPECT_EQ(ttdumpEBDTGlyph(font.font.get(), listing.c_str(), 30), 0);
  text += fileText(listing);
  EXPECT_EQ(text, golden("bitmap_cases.txt"));
}

TEST_F(Programs, DrawsBitAndByteAlignedRows) {
  // 0xA8 is 10101000 in binary. Read three bits to a row without padding, it gives 101 and 010,
  // drawn as "*.*" and ".*.".
  const uint8_t a8[] = {0xA8};
  std::remove(listing.c_str());
  {
    TTDumpFile f;
    ASSERT_EQ(f.open(listing.c_str()), 0);
    ttdumpDrawBitAlignedBitmap(a8, 1, 3, 2, f);
    ttdumpDrawBitAlignedBitmap(a8, 1, 3, 3, f);  // the third row needs a second byte
    ASSERT_EQ(f.close(), 0);
  }
  const std::string pad(16, ' ');
  // The same block is expected twice. The third row would need bits 7 to 9, and bit 9 lies past
  // the one byte given, so the whole row is left out, its two available bits included.
  EXPECT_EQ(fileText(listing), "\n" + pad + "*.*\n" + pad + ".*.\n" + pad + "\n" + pad + "*.*\n" + pad + ".*.\n" + pad);
  int set = -1;
  // Bits count from 1 at the high end of the byte, so bits 1, 2 and 5 of 10101000 are 1, 0 and 1.
  ttdumpBitIsSet(a8, 1, &set);
  EXPECT_EQ(set, 1);
  ttdumpBitIsSet(a8, 2, &set);
  EXPECT_EQ(set, 0);
  ttdumpBitIsSet(a8, 5, &set);
  EXPECT_EQ(set, 1);
}

TEST_F(Programs, MissingAndBadTablesLeaveTheFileAsItWas) {
  struct Case {
    const char* what;
    uint32_t tag;
    std::vector<uint8_t> bytes;  // empty: removed
    int (*dumper)(SfntFont*, const char*);
    int code;
  };
  // The cut tables each promise more than they hold: gasp announces two ranges but has two bytes
  // of the first, VDMX points to a group at 12, its own length, and EBLC announces a strike
  // without a record.
  const Case cases[] = {
      {"no cvt", SFNT_TAG('c', 'v', 't', ' '), {}, ttdumpCvt, TTDUMP_ERR_NO_CVT},
      {"no fpgm", SFNT_TAG('f', 'p', 'g', 'm'), {}, ttdumpFpgm, TTDUMP_ERR_NO_FPGM},
      {"no prep", SFNT_TAG('p', 'r', 'e', 'p'), {}, ttdumpPrep, TTDUMP_ERR_NO_PREP},
      {"no gasp", SFNT_TAG('g', 'a', 's', 'p'), {}, ttdumpGasp, TTDUMP_ERR_NO_GASP},
      {"no VDMX", SFNT_TAG('V', 'D', 'M', 'X'), {}, ttdumpVDMX, TTDUMP_ERR_NO_VDMX},
      {"no EBLC", SFNT_TAG('E', 'B', 'L', 'C'), {}, ttdumpEBLC, TTDUMP_ERR_NO_EBLC},
      {"cut gasp", SFNT_TAG('g', 'a', 's', 'p'), {0, 1, 0, 2, 0, 8}, ttdumpGasp, SFNT_ERR_BAD_DATA},
      {"cut VDMX", SFNT_TAG('V', 'D', 'M', 'X'), {0, 1, 0, 1, 0, 1, 1, 1, 1, 1, 0, 12}, ttdumpVDMX, SFNT_ERR_BAD_DATA},
      {"cut EBLC", SFNT_TAG('E', 'B', 'L', 'C'), {0, 2, 0, 0, 0, 0, 0, 1}, ttdumpEBLC, SFNT_ERR_BAD_DATA},
  };
  for (const Case& c : cases) {
    FontHolder f(fontDir->file("fixture.ttf"));
    // The fixture has no EBDT. Adding it keeps the EBLC cases from ending with the missing EBDT
    // status.
    replaceTable(f.font.get(), SFNT_TAG('E', 'B', 'D', 'T'), ebdt());
    if (c.bytes.empty())
      SfntRemoveTable(f.font.get(), c.tag);
    else
      replaceTable(f.font.get(), c.tag, c.bytes);
    // A full listing is written first, so the file has content that a failing dumper could spoil.
    ASSERT_EQ(ttdump(f.font.get(), listing.c_str()), 0);
    const std::string before = fileText(listing);
    EXPECT_EQ(c.dumper(f.font.get(), listing.c_str()), c.code) << c.what;
    EXPECT_EQ(fileText(listing), before) << c.what;
  }
  // EBLC without EBDT, and the EBDT listing's own failure lines.
  replaceTable(font.font.get(), SFNT_TAG('E', 'B', 'L', 'C'), eblc());
  EXPECT_EQ(ttdumpEBLC(font.font.get(), listing.c_str()), TTDUMP_ERR_NO_EBDT);
  std::remove(listing.c_str());
  EXPECT_EQ(ttdumpEBDT(font.font.get(), listing.c_str(), 0, 5), TTDUMP_ERR_NO_EBDT);
  // Unlike the dumpers above, this one writes its failure to the listing as well as returning it.
  EXPECT_EQ(fileText(listing), "'EBDT' table not found !\n");
  SfntRemoveTable(font.font.get(), SFNT_TAG('E', 'B', 'L', 'C'));
  std::remove(listing.c_str());
  // Both tables are missing now, and the EBLC status is the one expected, so EBLC is looked for
  // first.
  EXPECT_EQ(ttdumpEBDT(font.font.get(), listing.c_str(), 0, 5), TTDUMP_ERR_NO_EBLC);
  EXPECT_EQ(fileText(listing), "'EBLC' table not found !\n");
  // Offsets and images that point past EBDT draw only what it holds.
  replaceTable(font.font.get(), SFNT_TAG('E', 'B', 'L', 'C'), eblc());
  std::vector<uint8_t> cut = ebdt();
  // Fourteen bytes keep glyph 10 whole (bytes 4 to 10) and three metrics bytes of glyph 11. The
  // other images start past the end, yet both listings must return 0.
  cut.resize(14);
  replaceTable(font.font.get(), SFNT_TAG('E', 'B', 'D', 'T'), cut);
  EXPECT_EQ(ttdumpEBLC(font.font.get(), "/dev/null"), 0);
  EXPECT_EQ(ttdumpEBDT(font.font.get(), "/dev/null", 0, 50), 0);
}

}  // namespace programs_test
