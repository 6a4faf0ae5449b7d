// The directory and metric-table listings of real fonts, read back from the
// text, against fontTools' values of the same fonts: every DejaVu and
// Liberation 2 font and the first font of the CJK collection; the fields of
// head, hhea, maxp and vhea also against afdko spot.
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fontlib/ttc.h"
#include "listing/cmaplist.h"
#include "listing/glyflist.h"
#include "listing/ttdump.h"
#include "tests/listing/listingtest.h"

namespace fonts_test {

using namespace listingtest;

namespace {

using Values = std::map<std::string, std::string>;

// Cuts spaces at the front, and spaces and newlines at the end. A string of spaces alone gives an
// empty string, which readListing takes as the blank line that ends a block of rows.
std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  const size_t b = s.find_last_not_of(" \n");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// The values of a listing of the directory and the metric tables, keyed as
// the oracle script keys them.
Values readListing(const std::string& text) {
  // The text is read line by line as a small state machine: a title line sets block, and the lines
  // after it are parsed by the rules of that block until the next title. Lines that fit no rule,
  // such as headings and rules, are passed over.
  Values v;
  std::istringstream in(text);
  std::string line, block, pendingDate;
  int dirRow = 0;
  bool dirRows = false, vmtxLong = false, vmtxExtra = false;
  // lastAdvance holds the last advance written out in hmtx, for the rows that repeat it.
  // vmtxLongCount turns the entry numbers of the bearing array into glyph numbers.
  uint32_t vmtxLongCount = 0, lastAdvance = 0;
  // The pattern is anchored at the start but open at the end, so regex_search takes the tag from "
  // *** 'hhea' - horizontal header" whatever follows the dash.
  static const std::regex title(R"(^   \*+ '(\w+)' - )");
  // The value must begin with a character that is not a space, so a name with nothing after its
  // colon does not match and gives no key.
  static const std::regex field(R"(^   (\w+): +(\S.*)$)");
  // One line of the loca listing holds several of these pairs; "4->     8" gives index 4 and
  // offset 8.
  static const std::regex location(R"((\d+)-> *(\d+))");
  std::smatch m;
  while (std::getline(in, line)) {
    // The directory's title has no quoted tag, so the title pattern would miss it and the block is
    // set by hand.
    if (line.find("Table Directory") != std::string::npos) {
      block = "dir";
      continue;
    }
    if (std::regex_search(line, m, title)) {
      block = m[1];
      // The row flags belong to one table. Left set, they would make the next table's first lines
      // read as rows.
      dirRows = vmtxLong = vmtxExtra = false;
      continue;
    }
    // The line after a Created or Modified field is the date as text. It has to be taken before
    // the block rules see it, or it would be parsed as a field of head.
    if (!pendingDate.empty()) {
      v[pendingDate] = trim(line);
      pendingDate.clear();
      continue;
    }
    // Rows start after the dashed rule and end at the first blank line. They are numbered from 0
    // in listing order, so a change of order shows as a difference. An empty directory has its
    // blank line right after the rule and gives dir.count=0.
    if (block == "dir") {
      if (line.rfind("   ---", 0) == 0) {
        dirRows = true;
      } else if (dirRows && !trim(line).empty()) {
        // Reading by words drops the padding, so a tag that ends in a space, such as 'cvt ', is
        // kept as "cvt".
        std::istringstream row(line);
        std::string tag, offset, length, checksum;
        row >> tag >> offset >> length >> checksum;
        v["dir." + std::to_string(dirRow++)] = tag + " " + offset + " " + length + " " + checksum;
      } else if (dirRows) {
        v["dir.count"] = std::to_string(dirRow);
        dirRows = false;
      }
      continue;
    }
    if (block == "head" || block == "hhea" || block == "maxp" || block == "vhea") {
      // Offset and Length are left out of the values. Every key kept here must also be among the
      // oracle's, because compareListing reports listed keys that fontTools does not give.
      if (std::regex_match(line, m, field) && m[1] != "Offset" && m[1] != "Length") {
        v[block + "." + std::string(m[1])] = trim(m[2]);
        // The number is stored under the field's own name and the text on the next line under the
        // name with Text added: head.Created, then head.CreatedText.
        if (m[1] == "Created" || m[1] == "Modified") pendingDate = block + "." + std::string(m[1]) + "Text";
      }
      continue;
    }
    if (block == "hmtx") {
      std::istringstream row(line);
      std::string g, a, b;
      // A metric row has at least three words, the first of them all digits; this passes over
      // headings, rules and blank lines.
      if (!(row >> g >> a >> b) || g.find_first_not_of("0123456789") != std::string::npos) continue;
      // A quotation mark in the advance column means the same advance as the row above. The rows
      // "4 600 20" and "5 " 35" give hmtx.4=600 20 and hmtx.5=600 35, so the values compare
      // without regard to the shorthand.
      if (a != "\"") lastAdvance = uint32_t(std::stoul(a));
      v["hmtx." + g] = std::to_string(lastAdvance) + " " + b;
      continue;
    }
    if (block == "loca") {
      if (std::regex_match(line, m, std::regex(R"(^   (\d+) locations:$)"))) v["loca.count"] = m[1];
      // Walks over all pairs of the line, so the parser does not depend on how many locations are
      // set on one line.
      for (auto it = std::sregex_iterator(line.begin(), line.end(), location); it != std::sregex_iterator(); ++it)
        v["loca." + std::string((*it)[1])] = (*it)[2];
      continue;
    }
    if (block == "vmtx") {
      // The label with its three spaces and colon is 26 characters long, so the number starts
      // after position 26. It must be read before the bearing rows, whose keys are built from it.
      if (line.rfind("   NumberOfLongVerMetrics:", 0) == 0) vmtxLongCount = uint32_t(std::stoul(trim(line.substr(26))));
      // The two arrays of vmtx have rows of different shape: glyph, advance and bearing under
      // Glyph:, entry and bearing under Entry:. The heading decides how the digits below it are
      // read, and a blank line ends either array.
      if (line.rfind("   Glyph:", 0) == 0) vmtxLong = true, vmtxExtra = false;
      if (line.rfind("   Entry:", 0) == 0) vmtxExtra = true, vmtxLong = false;
      if (trim(line).empty()) vmtxLong = vmtxExtra = false;
      std::istringstream row(line);
      std::string g, a, b;
      if (!(row >> g >> a) || g.find_first_not_of("0123456789") != std::string::npos) continue;
      if (vmtxLong && (row >> b)) {
        v["vmtx.adv." + g] = a;
        v["vmtx.tsb." + g] = b;
      } else if (vmtxExtra) {
        // Entries count from 0 after the glyphs with long metrics. With three long metrics, entry
        // 0 is glyph 3 and entry 1 is glyph 4, so both arrays share the keys vmtx.tsb.
        v["vmtx.tsb." + std::to_string(vmtxLongCount + std::stoul(g))] = a;
      }
    }
  }
  return v;
}

// An oracle's values of each font (font number 0), by path, from one run of
// its script: fontTools (metrics_oracle.py) or afdko spot (spot_oracle.py).
std::map<std::string, Values> readOracle(const std::string& script, const std::vector<std::string>& paths) {
  std::vector<std::string> args = {quilltest::dataPath("listing/" + script)};
  for (const std::string& path : paths) {
    args.push_back(path);
    // The metrics script takes pairs of path and font number, the spot script paths alone.
    if (script == "metrics_oracle.py") args.push_back("0");
  }
  int code = -1;
  const std::string out = quilltest::runPythonFile(args, &code);
  // Not fatal, since ASSERT needs a void function. Whatever was printed is still parsed, and a
  // font without values fails later on the size checks of compareListing.
  EXPECT_EQ(code, 0);
  std::map<std::string, Values> fonts;
  Values* v = nullptr;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("#font ", 0) == 0) {
      // The key is the path as the script prints it, and callers look it up by the path they
      // passed. Pointers to map elements stay valid when more fonts are inserted, so v can be kept
      // across lines.
      v = &fonts[line.substr(6)];
      continue;
    }
    const size_t eq = line.find('=');
    // Splits at the first equals sign, so a value may contain more of them. Lines before the first
    // #font line belong to no font and are dropped.
    if (v && eq != std::string::npos) (*v)[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return fonts;
}

// Compares the listing with fontTools' values both ways, and with the
// values spot shows.
void compareListing(SfntFont* font, const std::string& path, const Values& theirs, const Values& spot) {
  // Each font gets a folder of its own, so the listing starts empty. A failed ASSERT below leaves
  // this function but not the caller's loop, and the next font is still compared.
  quilltest::TempDir dir;
  const std::string listing = dir.file("listing.txt");
  ASSERT_EQ(ttdump(font, listing.c_str()), 0);
  ASSERT_EQ(ttdumpTableDirectory(font, listing.c_str()), 0);
  for (auto dumper : {ttdumpHead, ttdumpHhea, ttdumpMaxp, ttdumpHmtx}) ASSERT_EQ(dumper(font, listing.c_str()), 0) << path;
  // loca, vhea and vmtx are optional here, for instance a font with CFF outlines has no loca.
  // Their dumpers return an error status for a missing table, so they are called just for fonts
  // that have it.
  if (ttdumpFindTable(font, SFNT_TAG('l', 'o', 'c', 'a'))) {
    ASSERT_EQ(ttdumpLoca(font, listing.c_str()), 0) << path;
  }
  if (ttdumpFindTable(font, SFNT_TAG('v', 'h', 'e', 'a'))) {
    ASSERT_EQ(ttdumpVhea(font, listing.c_str()), 0) << path;
  }
  if (ttdumpFindTable(font, SFNT_TAG('v', 'm', 't', 'x'))) {
    ASSERT_EQ(ttdumpVmtx(font, listing.c_str()), 0) << path;
  }
  const Values ours = readListing(fileText(listing));
  // An oracle that gave nothing for this path arrives as an empty map, and the loop below would
  // pass without comparing a thing.
  ASSERT_GT(theirs.size(), 40u) << path;
  // Counts differences over all three loops, to keep the output short: the limits are 10, 20 and
  // 30. With 25 differences in the first loop, ten are printed there, none in the second and at
  // most five in the third. The first difference is always printed, so the test fails in any case.
  int shown = 0;
  for (const auto& [key, value] : theirs) {
    const auto it = ours.find(key);
    const std::string got = it == ours.end() ? std::string("(missing)") : it->second;
    if (got != value && shown++ < 10) ADD_FAILURE() << path << ": " << key << " listed " << got << ", fontTools " << value;
  }
  // The other direction: a key the listing has and fontTools lacks, such as a row too many.
  for (const auto& [key, value] : ours)
    if (!theirs.count(key) && shown++ < 20) ADD_FAILURE() << path << ": listed " << key << "=" << value << " unknown to fontTools";
  EXPECT_GT(spot.size(), 40u) << path;
  // Compared one way, because spot shows just a part of the listed values.
  for (const auto& [key, value] : spot) {
    const auto it = ours.find(key);
    const std::string got = it == ours.end() ? std::string("(missing)") : it->second;
    if (got != value && shown++ < 30) ADD_FAILURE() << path << ": " << key << " listed " << got << ", spot " << value;
  }
}

}  // namespace

TEST(ListingFonts, MetricListingsOfDejaVuAndLiberationEqualFontTools) {
  useUtc();
  std::vector<std::string> fonts = quilltest::fontsUnder("truetype/dejavu", {".ttf"});
  const std::vector<std::string> liberation = quilltest::fontsUnder("truetype/liberation2", {".ttf"});
  fonts.insert(fonts.end(), liberation.begin(), liberation.end());
  // Counted before the sample is taken, so a font package that is not installed fails here and
  // does not merely shrink the sweep.
  ASSERT_GE(fonts.size(), 18u) << "the 6 fonts of fonts-dejavu-core and the 12 of fonts-liberation2";
  fonts = quilltest::sweepSample(fonts, 6);
  const std::map<std::string, Values> oracle = readOracle("metrics_oracle.py", fonts);
  const std::map<std::string, Values> spot = readOracle("spot_oracle.py", fonts);
  for (const std::string& path : fonts) {
    FontHolder f(path);
    ASSERT_NE(f.font.get(), nullptr);
    // A path the oracle did not report gives empty values, which fail the size checks, where at()
    // alone would throw.
    compareListing(f.font.get(), path, oracle.count(path) ? oracle.at(path) : Values(),
                   spot.count(path) ? spot.at(path) : Values());
  }
}

TEST(ListingFonts, MetricListingsOfTheFirstCjkFontEqualFontTools) {
  useUtc();
  const std::string path = quilltest::requireFont("NotoSansCJK-Regular.ttc");
  TTCFont* ttc = nullptr;
  ASSERT_EQ(TTCRead(&ttc, path.c_str()), SFNT_OK);
  const std::map<std::string, Values> oracle = readOracle("metrics_oracle.py", {path});
  const std::map<std::string, Values> spot = readOracle("spot_oracle.py", {path});
  // The oracle was asked for font number 0, so the first font of the collection is its
  // counterpart. The font is borrowed from ttc and used before TTCFree; a failed ASSERT inside
  // compareListing returns here, so the collection is still freed.
  compareListing(ttc->header->fonts[0], path, oracle.count(path) ? oracle.at(path) : Values(),
                 spot.count(path) ? spot.at(path) : Values());
  TTCFree(&ttc);
}

namespace {

// The cmap, name, OS/2 and post listings of one font against fontTools
// (codes_oracle.py), and the code lookups against fontTools' map of the
// subtable they read (the first of format 12, else the first of format 4).
void compareCodes(SfntFont* font, const std::string& path) {
  quilltest::TempDir dir;
  const std::string listing = dir.file("listing.txt");
  for (auto dumper : {ttdumpCmap, ttdumpName, ttdumpOS2, ttdumpPost}) ASSERT_EQ(dumper(font, listing.c_str()), 0) << path;
  int code = -1;
  const std::string out = quilltest::runPythonFile({quilltest::dataPath("listing/codes_oracle.py"), listing, path, "0"}, &code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(out.find("MISMATCH"), std::string::npos) << path << "\n" << out;
  // The absence of MISMATCH proves nothing if the script compared nothing, so its closing count is
  // required too.
  EXPECT_NE(out.find("checked "), std::string::npos) << out;

  // Prints one "code glyph" pair a line, in decimal, for the stream loop below. The choice of
  // subtable in the script must stay the same as the one the lookups make.
  const std::string map = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\n"
      "f = TTFont(sys.argv[1], fontNumber=0, lazy=True)\n"
      "t = [s for s in f['cmap'].tables if s.format == 12] or [s for s in f['cmap'].tables if s.format == 4]\n"
      "for c, n in sorted(t[0].cmap.items()): print(c, f.getGlyphID(n))\n",
      {path}, &code);
  ASSERT_EQ(code, 0);
  const TDEntry* e = ttdumpFindTable(font, SFNT_TAG('c', 'm', 'a', 'p'));
  CmapRawTable* cmap = nullptr;
  ASSERT_EQ(ttdumpReadCmap(e->data, &cmap, e->length), 0);
  std::map<uint32_t, uint16_t> theirs;
  std::istringstream in(map);
  uint32_t c = 0, g = 0;
  while (in >> c >> g) theirs[c] = uint16_t(g);
  // Guards against an empty or cut map, with which the loops below would pass.
  ASSERT_GT(theirs.size(), 100u) << path;
  int shown = 0;
  for (const auto& [character, glyph] : theirs)
    if (ttdumpUnicodeToGlyph(cmap, character) != glyph && shown++ < 10)
      ADD_FAILURE() << path << ": code " << character << " gives " << ttdumpUnicodeToGlyph(cmap, character)
                    << ", fontTools " << glyph;
  // Several characters may share a glyph, so the reverse lookup has no single right answer. Any
  // code is accepted that fontTools maps back to the same glyph.
  std::set<uint16_t> mapped;
  for (const auto& [character, glyph] : theirs) mapped.insert(glyph);
  int found = 0;
  for (uint16_t glyph : mapped) {
    const uint32_t back = ttdumpGlyphToUnicode(cmap, glyph);
    // 0 stands for no code found. Such glyphs are not failures one by one, but found limits how
    // many there may be.
    if (!back) continue;
    ++found;
    const auto it = theirs.find(back);
    if ((it == theirs.end() || it->second != glyph) && shown++ < 20)
      ADD_FAILURE() << path << ": glyph " << glyph << " gives code " << back << " that fontTools maps elsewhere";
  }
  // More than nine tenths of the mapped glyphs must have a code: with 1000 glyphs the bound is 900
  // and 901 are needed.
  EXPECT_GT(found, int(mapped.size()) * 9 / 10) << path;
  SfntCmapFreeRaw(&cmap);
}

}  // namespace

TEST(ListingFonts, CodeListingsAndLookupsEqualFontTools) {
  for (const char* name : {"DejaVuSans.ttf", "LiberationSans-Regular.ttf"}) {
    const std::string path = quilltest::requireFont(name);
    FontHolder f(path);
    ASSERT_NE(f.font.get(), nullptr);
    compareCodes(f.font.get(), path);
  }
  const std::string path = quilltest::requireFont("NotoSansCJK-Regular.ttc");
  TTCFont* ttc = nullptr;
  ASSERT_EQ(TTCRead(&ttc, path.c_str()), SFNT_OK);
  compareCodes(ttc->header->fonts[0], path);
  TTCFree(&ttc);
}

TEST(ListingFonts, KernPairsOfDejaVuAndFreeFontEqualFontTools) {
  std::vector<std::string> fonts = quilltest::fontsUnder("truetype/dejavu", {".ttf"});
  const std::vector<std::string> freefont = quilltest::fontsUnder("opentype/freefont", {".otf"});
  fonts.insert(fonts.end(), freefont.begin(), freefont.end());
  ASSERT_GE(fonts.size(), 18u) << "the 6 fonts of fonts-dejavu-core and the 12 of fonts-freefont-otf";
  fonts = quilltest::sweepSample(fonts, 8);
  int listed = 0;
  for (const std::string& path : fonts) {
    FontHolder f(path);
    ASSERT_NE(f.font.get(), nullptr);
    // Fonts without a kern table are skipped, and the count after the loop keeps the test from
    // passing with all of them skipped.
    if (!ttdumpFindTable(f.font.get(), SFNT_TAG('k', 'e', 'r', 'n'))) continue;
    quilltest::TempDir dir;
    const std::string listing = dir.file("listing.txt");
    ASSERT_EQ(ttdumpKern(f.font.get(), listing.c_str()), 0) << path;
    int code = -1;
    const std::string out = quilltest::runPythonFile({quilltest::dataPath("listing/devices_oracle.py"), listing, path}, &code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(out.find("MISMATCH"), std::string::npos) << path << "\n" << out;
    ++listed;
  }
  // At least 20 of the 34 fonts have a kern table, 3 of the sample.
  EXPECT_GE(listed, quilltest::fullSweeps() ? 20 : 3);
}

namespace {

// Runs an oracle script of tests/data/listing over a listing and its font.
void expectOracleAgrees(const std::string& script, const std::string& listing, const std::string& path) {
  int code = -1;
  const std::string out = quilltest::runPythonFile({quilltest::dataPath("listing/" + script), listing, path}, &code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(out.find("MISMATCH"), std::string::npos) << path << "\n" << out;
  // Demands a sign that the script got as far as comparing, as in compareCodes.
  EXPECT_NE(out.find("checked "), std::string::npos) << out;
}

}  // namespace

TEST(ListingFonts, HintingTablesOfDejaVuAndLiberationEqualFontTools) {
  std::vector<std::string> fonts = quilltest::sweepSample(quilltest::fontsUnder("truetype/dejavu", {".ttf"}), 5);
  // Added after the sampling, so a Liberation font is covered however small the sample is.
  fonts.push_back(quilltest::requireFont("LiberationSans-Regular.ttf"));
  for (const std::string& path : fonts) {
    FontHolder f(path);
    ASSERT_NE(f.font.get(), nullptr);
    quilltest::TempDir dir;
    const std::string listing = dir.file("listing.txt");
    for (auto dumper : {ttdumpCvt, ttdumpFpgm, ttdumpPrep, ttdumpGasp}) {
      const int status = dumper(f.font.get(), listing.c_str());
      // A font may lack any of these tables, so the four missing-table codes pass as well as 0.
      // Other codes, such as bad data or a failed write, do not.
      EXPECT_TRUE(status == 0 || status == TTDUMP_ERR_NO_CVT || status == TTDUMP_ERR_NO_FPGM ||
                  status == TTDUMP_ERR_NO_PREP || status == TTDUMP_ERR_NO_GASP)
          << path << ": " << status;
    }
    expectOracleAgrees("programs_oracle.py", listing, path);
  }
}

TEST(ListingFonts, BitmapStrikesOfTerminusEqualFontTools) {
  const std::vector<std::string> fonts = quilltest::fontsUnder("opentype/terminus", {".otb"});
  ASSERT_EQ(fonts.size(), 4u);
  for (const std::string& path : fonts) {
    FontHolder f(path);
    ASSERT_NE(f.font.get(), nullptr);
    quilltest::TempDir dir;
    const std::string listing = dir.file("listing.txt");
    ASSERT_EQ(ttdumpEBLC(f.font.get(), listing.c_str()), 0) << path;
    expectOracleAgrees("bitmaps_oracle.py", listing, path);
    // Just the status is checked here; the text goes to /dev/null.
    EXPECT_EQ(ttdumpEBDT(f.font.get(), "/dev/null", 0, 2000), 0) << path;
  }
}

TEST(ListingFonts, GlyfListingsOfDejaVuAndLiberationEqualFontTools) {
  std::vector<std::string> fonts = quilltest::sweepSample(quilltest::fontsUnder("truetype/dejavu", {".ttf"}), 5);
  fonts.push_back(quilltest::requireFont("LiberationSans-Regular.ttf"));
  for (const std::string& path : fonts) {
    FontHolder f(path);
    ASSERT_NE(f.font.get(), nullptr);
    quilltest::TempDir dir;
    const std::string listing = dir.file("listing.txt");
    // The short listing has one row a glyph and is compared in the oracle's "short" mode; the full
    // glyph listing further down needs the "glyphs" mode.
    ASSERT_EQ(ttdumpShortCharacterListing(f.font.get(), listing.c_str()), 0) << path;
    int code = -1;
    const std::string out = quilltest::runPythonFile({quilltest::dataPath("listing/glyf_oracle.py"), "short", listing, path}, &code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(out.find("MISMATCH"), std::string::npos) << path << "\n" << out;
  }
  // Every glyph of DejaVuSans: end points, components, instructions, coordinates.
  const std::string path = quilltest::requireFont("DejaVuSans.ttf");
  FontHolder f(path);
  // A new folder, so the file holds the full glyph listing and nothing of the short ones.
  quilltest::TempDir dir;
  const std::string listing = dir.file("listing.txt");
  ASSERT_EQ(ttdumpAllGlyphs(f.font.get(), listing.c_str()), 0);
  int code = -1;
  const std::string out = quilltest::runPythonFile({quilltest::dataPath("listing/glyf_oracle.py"), "glyphs", listing, path}, &code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(out.find("MISMATCH"), std::string::npos) << out;
}

}  // namespace fonts_test
