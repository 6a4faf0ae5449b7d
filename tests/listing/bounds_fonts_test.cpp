// The listings of the test fonts keep within a small multiple of what they
// list: every table of a sample of the set-up's fonts (all of them with
// QUILL_FULL_SWEEPS=1), and the 'EBDT' listing of every font that has
// embedded bitmaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/owner.h"
#include "fontlib/sfnt.h"
#include "fontlib/ttc.h"
#include "listing/bitmaps.h"
#include "listing/ttdump.h"
#include "tests/support/testsupport.h"

namespace bounds_fonts_test {

namespace {

bool sfntFile(const std::string& path) {
  for (const char* ext : {".ttf", ".otf", ".otb", ".ttc"})
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ext) == 0) return true;
  return false;
}

// Opens font 0 of a font file or collection.
struct Opened {
  SfntOwner<TTCFont, TTCFree> ttc;
  SfntOwner<SfntFont, SfntFree> single;
  SfntFont* font = nullptr;  // the collection's first font or the single one
  explicit Opened(const std::string& path) {
    if (path.compare(path.size() - 4, 4, ".ttc") == 0) {
      if (TTCRead(ttc.out(), path.c_str()) == SFNT_OK && ttc->header && ttc->header->numFonts > 0)
        font = ttc->header->fonts[0];
    } else if (SfntRead(single.out(), path.c_str()) == SFNT_OK) {
      font = single.get();
    } else {
      single.reset();
    }
  }
};

uint32_t lengthOf(SfntFont* font, uint32_t tag) {
  const TDEntry* e = ttdumpFindTable(font, tag);
  return e ? e->length : 0;
}

// Lists one table into a fresh file: the status and the bytes written.
struct Listed {
  int status;
  uint64_t bytes;
};

Listed listTable(SfntFont* font, uint32_t tag, const std::string& out) {
  std::remove(out.c_str());
  int status;
  if (tag == SFNT_TAG('E', 'B', 'D', 'T'))
    status = ttdumpEBDT(font, out.c_str(), 0, font->info ? font->info->numGlyphs : 0);
  else
    status = ttdumpFindRoutine(tag)(font, out.c_str());
  std::error_code ec;
  const uint64_t bytes = std::filesystem::file_size(out, ec);
  return {status, ec ? 0 : bytes};
}

}  // namespace

TEST(ListingBoundsFonts, EveryTableListsWithinASmallMultipleOfItsSize) {
  std::vector<std::string> fonts;
  for (const std::string& f : quilltest::testFonts())
    if (sfntFile(f)) fonts.push_back(f);
  ASSERT_FALSE(fonts.empty());
  quilltest::TempDir dir;
  const std::string out = dir.file("listing.txt");
  size_t tables = 0;
  double worst = 0;
  std::string worstWhat;
  for (const std::string& path : quilltest::sweepSample(fonts, 16)) {
    Opened o(path);
    ASSERT_NE(o.font, nullptr) << path;
    const uint64_t glyphs = o.font->info ? o.font->info->numGlyphs : 0;
    for (uint32_t i = 0; i < o.font->header->numTables; ++i) {
      const uint32_t tag = o.font->header->entries[i].tag;
      if (tag != SFNT_TAG('E', 'B', 'D', 'T') && !ttdumpFindRoutine(tag)) continue;
      // The bitmap listings draw the images of both bitmap tables.
      uint64_t size = o.font->header->entries[i].length;
      if (tag == SFNT_TAG('E', 'B', 'D', 'T') || tag == SFNT_TAG('E', 'B', 'L', 'C'))
        size = lengthOf(o.font, SFNT_TAG('E', 'B', 'L', 'C')) + lengthOf(o.font, SFNT_TAG('E', 'B', 'D', 'T'));
      const Listed l = listTable(o.font, tag, out);
      const char name[5] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag), 0};
      const std::string what = path + " " + name;
      EXPECT_NE(l.status, TTDUMP_ERR_OUTPUT_LIMIT) << what;
      // Pair sets that many glyphs share make 'GPOS' listings of Latin Modern
      // and URW faces 280 times as long as the table: within a small multiple.
      EXPECT_LE(l.bytes, 1000 * size + 1024 * glyphs + 16384) << what;
      const double ratio = double(l.bytes) / double(ttdumpOutputLimit(o.font));
      if (ratio > worst) worst = ratio, worstWhat = what;
      ++tables;
    }
  }
  EXPECT_GT(tables, 50u);
  std::printf("%zu table listings; the largest used %.4f%% of the limit (%s)\n", tables, 100 * worst,
              worstWhat.c_str());
}

TEST(ListingBoundsFonts, EbdtListingsOfEveryBitmapFontStayUnder64Megabytes) {
  quilltest::TempDir dir;
  const std::string out = dir.file("ebdt.txt");
  int listed = 0;
  for (const std::string& path : quilltest::testFonts()) {
    if (!sfntFile(path)) continue;
    // The directory alone tells whether the font has bitmaps.
    const auto eblc = quilltest::tablesOf(path, SFNT_TAG('E', 'B', 'L', 'C'));
    if (eblc.empty() || eblc[0].empty()) continue;
    Opened o(path);
    ASSERT_NE(o.font, nullptr) << path;
    const Listed l = listTable(o.font, SFNT_TAG('E', 'B', 'D', 'T'), out);
    EXPECT_EQ(l.status, 0) << path;
    EXPECT_LT(l.bytes, uint64_t{64} << 20) << path;
    ++listed;
  }
  EXPECT_GT(listed, 0) << "no bitmap fonts (fonts-terminus-otb)";
}

}  // namespace bounds_fonts_test
