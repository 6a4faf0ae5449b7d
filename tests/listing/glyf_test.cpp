// The short character listing and the glyph listings on the fontTools
// fixture: golden text for the empty glyph, three contours with
// instructions, composites placed by values and by points, a scaled
// component and composites with and without instructions; every glyph
// against fontTools; the refused indices and missing tables.
#include <dirent.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "listing/glyflist.h"
#include "listing/ttdump.h"
#include "tests/listing/listingtest.h"

namespace glyf_test {

using namespace listingtest;

namespace {

int openDescriptors() {
  int count = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++count;
    closedir(d);
  }
  return count;
}

std::string runOracle(const std::string& mode, const std::string& listing, const std::string& font) {
  int code = -1;
  const std::string out = quilltest::runPythonFile({quilltest::dataPath("listing/glyf_oracle.py"), mode, listing, font}, &code);
  EXPECT_EQ(code, 0) << out;
  return out;
}

class GlyfFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fontDir = new quilltest::TempDir;
    int code = -1;
    quilltest::runPythonFile({quilltest::dataPath("listing/glyf_fixture.py"), fontDir->file("glyphs.ttf")}, &code);
  }
  static void TearDownTestSuite() {
    delete fontDir;
    fontDir = nullptr;
  }
  static std::string fixture() { return fontDir->file("glyphs.ttf"); }
  void SetUp() override { listing = dir.file("listing.txt"); }

  static quilltest::TempDir* fontDir;
  quilltest::TempDir dir;
  std::string listing;
};

quilltest::TempDir* GlyfFixture::fontDir = nullptr;

}  // namespace

TEST_F(GlyfFixture, GlyphsListAsTheGoldenText) {
  FontHolder f(fixture());
  ASSERT_NE(f.font.get(), nullptr);
  ASSERT_EQ(ttdumpShortCharacterListing(f.font.get(), listing.c_str()), 0);
  // Glyph 3 (3,000 points) is checked against fontTools below.
  for (uint32_t g : {0, 1, 4, 5, 6, 7}) ASSERT_EQ(ttdumpGlyph(f.font.get(), listing.c_str(), g), 0) << g;
  const std::string golden = fileText(quilltest::dataPath("listing/glyf_cases.txt"));
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(fileText(listing), golden);
}

TEST_F(GlyfFixture, EveryGlyphEqualsFontTools) {
  FontHolder f(fixture());
  ASSERT_EQ(ttdumpAllGlyphs(f.font.get(), listing.c_str()), 0);
  const std::string text = fileText(listing);
  EXPECT_NE(text.find("   2999          CORNER_POINT"), std::string::npos) << "all 3,000 points of glyph 3";
  std::string out = runOracle("glyphs", listing, fixture());
  EXPECT_EQ(out.find("MISMATCH"), std::string::npos) << out;
  std::remove(listing.c_str());
  ASSERT_EQ(ttdumpShortCharacterListing(f.font.get(), listing.c_str()), 0);
  out = runOracle("short", listing, fixture());
  EXPECT_EQ(out.find("MISMATCH"), std::string::npos) << out;
}

TEST_F(GlyfFixture, RefusedIndicesAndMissingTablesWriteNothing) {
  struct Case {
    const char* what;
    uint32_t removed;  // 0: none
    uint32_t glyph;
    int code;
  };
  const Case cases[] = {
      {"index at numGlyphs", 0, 8, 1},
      {"index far out", 0, 70000, 1},
      {"no head", SFNT_TAG('h', 'e', 'a', 'd'), 1, TTDUMP_ERR_NO_HEAD},
      {"no loca", SFNT_TAG('l', 'o', 'c', 'a'), 1, TTDUMP_ERR_NO_LOCA},
      {"no glyf", SFNT_TAG('g', 'l', 'y', 'f'), 1, TTDUMP_ERR_NO_GLYF},
  };
  for (const Case& c : cases) {
    FontHolder f(fixture());
    // The font keeps its file open for the tables it reads later; a
    // refused listing leaves no other descriptor open.
    const int descriptors = openDescriptors();
    if (c.removed) SfntRemoveTable(f.font.get(), c.removed);
    ASSERT_EQ(ttdump(f.font.get(), listing.c_str()), 0);
    const std::string before = fileText(listing);
    EXPECT_EQ(ttdumpGlyph(f.font.get(), listing.c_str(), c.glyph), c.code) << c.what;
    EXPECT_EQ(fileText(listing), before) << c.what;
    EXPECT_EQ(openDescriptors(), descriptors) << c.what;
  }
  struct ShortCase {
    uint32_t removed;
    int code;
  };
  for (const ShortCase& c : {ShortCase{SFNT_TAG('h', 'e', 'a', 'd'), 3}, ShortCase{SFNT_TAG('h', 'h', 'e', 'a'), 7},
                             ShortCase{SFNT_TAG('m', 'a', 'x', 'p'), 5}, ShortCase{SFNT_TAG('h', 'm', 't', 'x'), 6},
                             ShortCase{SFNT_TAG('l', 'o', 'c', 'a'), 4}, ShortCase{SFNT_TAG('g', 'l', 'y', 'f'), 8}}) {
    FontHolder f(fixture());
    SfntRemoveTable(f.font.get(), c.removed);
    ASSERT_EQ(ttdump(f.font.get(), listing.c_str()), 0);
    const std::string before = fileText(listing);
    EXPECT_EQ(ttdumpShortCharacterListing(f.font.get(), listing.c_str()), c.code);
    EXPECT_EQ(fileText(listing), before);
  }
  // Without cmap every code is 0.
  FontHolder f(fixture());
  SfntRemoveTable(f.font.get(), SFNT_TAG('c', 'm', 'a', 'p'));
  std::remove(listing.c_str());
  ASSERT_EQ(ttdumpShortCharacterListing(f.font.get(), listing.c_str()), 0);
  EXPECT_NE(fileText(listing).find("\n      1        0         3     12"), std::string::npos);
}

TEST_F(GlyfFixture, CutTablesReadAsEmptyGlyphs) {
  // loca cut to six bytes: the later glyphs have no entries, list as empty
  // rows, and listing one of them is refused.
  FontHolder f(fixture());
  std::vector<uint8_t> loca = tableBytes(f.font.get(), SFNT_TAG('l', 'o', 'c', 'a'));
  loca.resize(6);
  replaceTable(f.font.get(), SFNT_TAG('l', 'o', 'c', 'a'), loca);
  std::remove(listing.c_str());
  ASSERT_EQ(ttdumpShortCharacterListing(f.font.get(), listing.c_str()), 0);
  EXPECT_NE(fileText(listing).find("\n      3   128512         0      0    600     0   600"), std::string::npos);
  EXPECT_EQ(ttdumpGlyph(f.font.get(), listing.c_str(), 3), 1);
  // glyf cut inside glyph 1: its outline ends early and lists no points.
  FontHolder g(fixture());
  std::vector<uint8_t> glyf = tableBytes(g.font.get(), SFNT_TAG('g', 'l', 'y', 'f'));
  for (size_t keep : {size_t(0), size_t(12), size_t(40), glyf.size() / 2}) {
    replaceTable(g.font.get(), SFNT_TAG('g', 'l', 'y', 'f'), std::vector<uint8_t>(glyf.begin(), glyf.begin() + long(keep)));
    EXPECT_EQ(ttdumpShortCharacterListing(g.font.get(), "/dev/null"), 0) << keep;
    for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(ttdumpGlyph(g.font.get(), "/dev/null", k), 0) << keep << " " << k;
  }
}

}  // namespace glyf_test
