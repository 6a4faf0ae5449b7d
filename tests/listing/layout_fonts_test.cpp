// The GSUB, GPOS, GDEF, BASE and VORG listings of real fonts read back from
// the text against fontTools' view of the same tables (layouttokens.h), and
// against afdko's spot.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fontlib/ttc.h"
#include "listing/layoutlist.h"
#include "tests/listing/layouttokens.h"
#include "tests/listing/listingtest.h"

namespace layout_fonts_test {

using namespace listingtest;
using namespace layouttokens;

// DejaVuSans, LiberationSans and NotoNaskhArabic (mark-to-ligature) by
// default; NotoNastaliqUrdu (cursive, about 10 s) and the CJK collection's
// font 0 (extension lookups, 65,535 glyphs) with QUILL_FULL_SWEEPS=1.
TEST(LayoutListingFonts, GsubAndGposEqualFontTools) {
  std::vector<const char*> names = {"DejaVuSans.ttf", "LiberationSans-Regular.ttf", "NotoNaskhArabic-Regular.ttf"};
  if (quilltest::fullSweeps()) names.push_back("NotoNastaliqUrdu-Regular.ttf");
  std::vector<OracleRequest> requests;
  for (const char* name : names)
    for (const char* tag : {"GSUB", "GPOS"}) requests.push_back({quilltest::requireFont(name), 0, tag});
  const FontToolsView view(requests);
  ASSERT_TRUE(view.ok());
  for (size_t i = 0; i < requests.size(); ++i) {
    FontHolder font(requests[i].path);
    ASSERT_TRUE(ttdumpFindTable(font.font.get(), SfntStringToTag(requests[i].tag.c_str()))) << requests[i].path;
    compareTokens(font.font.get(), requests[i].path, requests[i].tag.c_str(), view.tokens(i), view.order(i));
  }
}

TEST(LayoutListingFonts, CjkCollectionFontZeroEqualsFontTools) {
  if (!quilltest::fullSweeps()) GTEST_SKIP() << "QUILL_FULL_SWEEPS=1 lists the CJK font";
  const std::string path = quilltest::requireFont("NotoSansCJK-Regular.ttc");
  const FontToolsView view({{path, 0, "GSUB"}, {path, 0, "GPOS"}});
  ASSERT_TRUE(view.ok());
  TTCFont* ttc = nullptr;
  ASSERT_EQ(TTCRead(&ttc, path.c_str()), SFNT_OK);
  compareTokens(ttc->header->fonts[0], path, "GSUB", view.tokens(0), view.order(0));
  compareTokens(ttc->header->fonts[0], path, "GPOS", view.tokens(1), view.order(1));
  TTCFree(&ttc);
}

namespace {

// The first number after `label` at the start of a line (spaces before it
// allowed), or -1.
long firstCount(const std::string& text, const std::string& label, const std::string& after = {}) {
  size_t from = after.empty() ? 0 : text.find(after);
  if (from == std::string::npos) return -1;
  for (size_t at = text.find(label, from); at != std::string::npos; at = text.find(label, at + 1)) {
    const size_t start = text.rfind('\n', at);
    const std::string before = text.substr(start == std::string::npos ? 0 : start + 1, at - (start == std::string::npos ? 0 : start + 1));
    if (before.find_first_not_of(' ') != std::string::npos) continue;
    return std::strtol(text.c_str() + at + label.size(), nullptr, 10);
  }
  return -1;
}

}  // namespace

// afdko's spot reads the same script, feature and lookup counts.
TEST(LayoutListingFonts, CountsAgreeWithSpot) {
  const std::string spot = "/usr/libexec/afdko/spot";
  if (quilltest::readFile(spot).empty()) GTEST_SKIP() << "afdko is not installed (scripts/setup.sh)";
  int compared = 0;
  for (const char* name : {"DejaVuSans.ttf", "LiberationSans-Regular.ttf", "NotoNaskhArabic-Regular.ttf"}) {
    const std::string path = quilltest::requireFont(name);
    FontHolder font(path);
    for (const char* tag : {"GSUB", "GPOS"}) {
      if (!ttdumpFindTable(font.font.get(), SfntStringToTag(tag))) continue;
      quilltest::TempDir dir;
      const std::string out = dir.file("listing.txt");
      ASSERT_EQ(ttdumpFindRoutine(SfntStringToTag(tag))(font.font.get(), out.c_str()), 0) << name << " " << tag;
      const std::string ours = fileText(out);
      int code = -1;
      const std::string theirs = quilltest::runPython(
          "import subprocess, sys\n"
          "sys.stdout.write(subprocess.run([sys.argv[1], '-t', sys.argv[2], sys.argv[3]], capture_output=True, "
          "text=True, errors='replace').stdout)\n",
          {spot, tag, path}, &code);
      ASSERT_EQ(code, 0) << name << " " << tag;
      const long scripts = firstCount(theirs, "ScriptCount="), features = firstCount(theirs, "FeatureCount=", "--- FeatureList"),
                 lookups = firstCount(theirs, "LookupCount=", "--- LookupList");
      ASSERT_GT(scripts, 0) << name << " " << tag << "\n" << theirs.substr(0, 400);
      EXPECT_EQ(firstCount(ours, "Number of Script Records: "), scripts) << name << " " << tag;
      // GSUB lists its lookup list, GPOS its feature list with the lookups
      // each feature names.
      if (tag[1] == 'P')
        EXPECT_EQ(firstCount(ours, "Number of FeatureRecords in this table: "), features) << name << " " << tag;
      else
        EXPECT_EQ(firstCount(ours, "Number of Lookups in this table: "), lookups) << name << " " << tag;
      ++compared;
    }
  }
  EXPECT_EQ(compared, 6);
}

TEST(LayoutListingFonts, GlyphDefinitionsEqualFontTools) {
  std::vector<OracleRequest> requests;
  for (const char* name : {"DejaVuSans.ttf", "LiberationSans-Regular.ttf", "NotoNaskhArabic-Regular.ttf"})
    requests.push_back({quilltest::requireFont(name), 0, "GDEF"});
  const FontToolsView view(requests);
  ASSERT_TRUE(view.ok());
  for (size_t i = 0; i < requests.size(); ++i) {
    FontHolder font(requests[i].path);
    compareTokens(font.font.get(), requests[i].path, "GDEF", view.tokens(i), view.order(i));
  }
}

// Font 0 of the CJK package's collections (the sans regular one by default,
// all four with QUILL_FULL_SWEEPS=1): both baseline axes and the vertical
// origins.
TEST(LayoutListingFonts, BaselinesAndVerticalOriginsEqualFontTools) {
  std::vector<std::string> collections = quilltest::fontsUnder("opentype/noto", {".ttc"});
  if (!quilltest::fullSweeps()) collections = {quilltest::requireFont("NotoSansCJK-Regular.ttc")};
  ASSERT_FALSE(collections.empty());
  std::vector<OracleRequest> requests;
  for (const std::string& path : collections)
    for (const char* tag : {"BASE", "VORG"}) requests.push_back({path, 0, tag});
  const FontToolsView view(requests);
  ASSERT_TRUE(view.ok());
  for (size_t i = 0; i < requests.size(); i += 2) {
    TTCFont* ttc = nullptr;
    ASSERT_EQ(TTCRead(&ttc, requests[i].path.c_str()), SFNT_OK) << requests[i].path;
    for (size_t k = i; k < i + 2; ++k)
      compareTokens(ttc->header->fonts[0], requests[k].path, requests[k].tag.c_str(), view.tokens(k), view.order(k));
    TTCFree(&ttc);
  }
}

// afdko's spot reads the same baseline axes, tags, scripts, default
// baselines and coordinates, and the same vertical origins, from font 0 of
// each of the CJK package's collections.
TEST(LayoutListingFonts, BaselinesAndVerticalOriginsAgreeWithSpot) {
  if (quilltest::readFile("/usr/libexec/afdko/spot").empty()) GTEST_SKIP() << "afdko is not installed (scripts/setup.sh)";
  const std::vector<std::string> collections = quilltest::fontsUnder("opentype/noto", {".ttc"});
  ASSERT_FALSE(collections.empty());
  const char* tags[] = {"BASE", "VORG"};
  quilltest::TempDir dir;
  std::vector<std::string> args = {quilltest::dataPath("listing/spot_layout.py")};
  for (size_t i = 0; i < collections.size(); ++i)
    for (const char* tag : tags) args.insert(args.end(), {collections[i], tag, dir.file(std::to_string(i) + tag)});
  int code = -1;
  quilltest::runPythonFile(args, &code);
  ASSERT_EQ(code, 0);
  int compared = 0;
  for (size_t i = 0; i < collections.size(); ++i) {
    const std::string& path = collections[i];
    TTCFont* ttc = nullptr;
    ASSERT_EQ(TTCRead(&ttc, path.c_str()), SFNT_OK) << path;
    for (const char* tag : tags) {
      // The listing appends to the file it is given.
      const std::string out = dir.file(std::to_string(i) + tag + ".txt");
      ASSERT_EQ(ttdumpFindRoutine(SfntStringToTag(tag))(ttc->header->fonts[0], out.c_str()), 0) << path << " " << tag;
      const std::vector<std::string> spot = linesOf(fileText(dir.file(std::to_string(i) + tag)));
      EXPECT_GT(spot.size(), 20u) << path << " " << tag;
      expectSameTokens(tokensOf(fileText(out)), spot, path + " " + tag, "spot");
      ++compared;
    }
    TTCFree(&ttc);
  }
  EXPECT_EQ(compared, 2 * int(collections.size()));
}

}  // namespace layout_fonts_test
