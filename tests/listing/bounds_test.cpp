// How much a listing may write: the 'EBDT' listing of strikes full of index
// subtables it cannot read, and the limit every listing of a font keeps to.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "listing/bitmaps.h"
#include "listing/ttdump.h"
#include "tests/listing/listingtest.h"

namespace bounds_test {

namespace {

using listingtest::Bytes;
using listingtest::FontHolder;

// A font of head, hhea, maxp (numGlyphs glyphs), EBLC and EBDT: each strike
// covers glyphs 0 .. numGlyphs - 1 with `subtables` index subtables of
// format 2 (one size and metrics for a run of glyphs), all strikes sharing
// one index subtable array.
std::vector<uint8_t> bitmapFont(uint16_t numGlyphs, uint32_t strikes, uint32_t subtables) {
  Bytes eblc;
  const uint32_t arrayOffset = 8 + 48 * strikes;
  const uint32_t tablesSize = 8 * subtables + 20 * subtables;
  eblc.u32(0x00020000).u32(strikes);
  for (uint32_t s = 0; s < strikes; ++s) {
    eblc.u32(arrayOffset).u32(tablesSize).u32(subtables).u32(0);
    eblc.zeros(24);  // line metrics
    eblc.u16(0).u16(numGlyphs - 1).u8(12 + s).u8(12 + s).u8(1).u8(1);
  }
  const uint32_t run = numGlyphs / subtables;
  for (uint32_t i = 0; i < subtables; ++i) {
    const uint32_t last = i + 1 == subtables ? numGlyphs - 1u : (i + 1) * run - 1;
    eblc.u16(i * run).u16(last).u32(8 * subtables + 20 * i);
  }
  for (uint32_t i = 0; i < subtables; ++i)
    eblc.u16(2).u16(5).u32(4).u32(2).u8(4).u8(4).u8(0).u8(4).u8(5).u8(0).u8(0).u8(5);
  Bytes ebdt;
  ebdt.u32(0x00020000).zeros(64);
  Bytes maxp;
  maxp.u32(0x00005000).u16(numGlyphs);
  Bytes head, hhea;
  head.zeros(54);
  hhea.zeros(36);
  struct Table {
    const char* tag;
    const Bytes* bytes;
  };
  const Table tables[] = {{"EBDT", &ebdt}, {"EBLC", &eblc}, {"head", &head}, {"hhea", &hhea}, {"maxp", &maxp}};
  Bytes font;
  font.u32(0x00010000).u16(5).u16(64).u16(2).u16(16);
  uint32_t offset = 12 + 16 * 5;
  for (const Table& t : tables) {
    font.u8(t.tag[0]).u8(t.tag[1]).u8(t.tag[2]).u8(t.tag[3]).u32(0).u32(offset).u32(t.bytes->size());
    offset += (t.bytes->size() + 3) & ~3u;
  }
  for (const Table& t : tables) font.add(*t.bytes).zeros((4 - t.bytes->size() % 4) % 4);
  return font.v;
}

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(ListingBounds, UnimplementedIndexFormatsAreNamedOncePerGlyphAndStrike) {
  // 20,000 glyphs in 2,000 index subtables of format 2, in two strikes: once
  // the line stood for every subtable of every glyph, 80 million lines.
  quilltest::TempDir dir;
  const std::string path = dir.file("bitmaps.ttf");
  ASSERT_TRUE(quilltest::writeFile(path, bitmapFont(20000, 2, 2000)));
  FontHolder font(path);
  ASSERT_NE(font.font.get(), nullptr);
  const std::string listing = dir.file("ebdt.txt");
  EXPECT_EQ(ttdumpEBDT(font.font.get(), listing.c_str(), 0, 20000), 0);
  EXPECT_LT(std::filesystem::file_size(listing), uint64_t{64} << 20);
  const std::string text = listingtest::fileText(listing);
  EXPECT_EQ(count(text, "       Unimplemented Index Format !!!\n"), 2u * 20000u);
  listingtest::expectInOrder(text, {"   strike number      2\n",
                                    "      ************ glyph [ 19999] *************\n"
                                    "      *****************************************\n\n"
                                    "       horizontal pixels per em:           13\n"
                                    "       vertical pixels per em:             13\n"
                                    "       Unimplemented Index Format !!!\n\n"});
  // One glyph in every strike: the line once per strike.
  const std::string one = dir.file("glyph.txt");
  EXPECT_EQ(ttdumpEBDTGlyph(font.font.get(), one.c_str(), 7), 0);
  EXPECT_EQ(count(listingtest::fileText(one), "Unimplemented Index Format !!!"), 2u);
  // The location listing keeps one line per index subtable.
  const std::string eblc = dir.file("eblc.txt");
  EXPECT_EQ(ttdumpEBLC(font.font.get(), eblc.c_str()), 0);
  EXPECT_EQ(count(listingtest::fileText(eblc), "Unimplemented Index Format !!!"), 2u * 2000u);
}

TEST(ListingBounds, AListingStopsAtItsLimitAndSaysSo) {
  // 200 strikes of one subtable over a font that claims 2 glyphs, listed for
  // all 65,536 glyph numbers: far more than the limit of 1000 times the
  // font's bytes plus 1 KB per glyph.
  quilltest::TempDir dir;
  const std::string path = dir.file("strikes.ttf");
  ASSERT_TRUE(quilltest::writeFile(path, bitmapFont(2, 200, 1)));
  FontHolder font(path);
  ASSERT_NE(font.font.get(), nullptr);
  const uint64_t limit = ttdumpOutputLimit(font.font.get());
  // The tables span the file but for the padding behind maxp's six bytes.
  EXPECT_EQ(limit, 1000 * (std::filesystem::file_size(path) - 2) + 2 * 1024);
  const std::string listing = dir.file("ebdt.txt");
  {
    // Text there before stays; the limit counts what this listing adds.
    std::ofstream(listing) << "before\n";
  }
  EXPECT_EQ(ttdumpEBDT(font.font.get(), listing.c_str(), 0, 65536), TTDUMP_ERR_OUTPUT_LIMIT);
  const std::string text = listingtest::fileText(listing);
  const std::string notice =
      "\n   *** Listing stopped: it reached its limit of " + std::to_string(limit) + " bytes. ***\n";
  // The line saying so is inside the limit too.
  EXPECT_EQ(text.size(), 7 + limit);
  EXPECT_EQ(text.substr(0, 7), "before\n");
  EXPECT_EQ(text.substr(text.size() - notice.size()), notice);

  // A listing within its limit is whole, and a second one has a limit of
  // its own.
  EXPECT_EQ(ttdumpEBDT(font.font.get(), listing.c_str(), 0, 2), 0);
  EXPECT_EQ(listingtest::fileText(listing).substr(text.size()).find("Listing stopped"), std::string::npos);
}

}  // namespace bounds_test
