// The repository's CFF table writer and glyph statistics over installed
// fonts: unedited CFF fonts written again read the same in fontTools, tx and
// FreeType; Latin Modern's stems for the editor are tx's; and the
// statistics of every DejaVu and Liberation font are fontTools'
// recalculation, each with its glyph.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "fontlib/basics.h"
#include "fontlib/maxpstats.h"
#include "fontlib/owner.h"
#include "grx/grx.h"
#include "grx/grxautohint.h"
#include "grx/grxcff.h"
#include "grx/grxcffwrite.h"
#include "hinting/install.h"
#include "tests/platform/cffsupport.h"
#include "tests/support/freetypeoutline.h"
#include "tests/support/testsupport.h"

namespace grxwrite_fonts_test {

namespace {

using namespace cfftest;

using quilltest::freetypeOutline;

// Holds a CFF table read into a repository, with the reader's printed output dropped. A failed
// read is just an EXPECT in the constructor, so each test checks g for null before using it.
struct Repository {
  SfntOwner<GRX, grxFreeTable> g;
  explicit Repository(const std::vector<uint8_t>& cff) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(grxReadCffTable(cff.data(), uint32_t(cff.size()), g.out()), 0);
    testing::internal::GetCapturedStdout();
  }
};

// Calls hinting_install() while the statics of this file are initialised, so the hinting kernel is
// in place before a test body runs.
const auto* const kAutohinter = [] {
  hinting_install();
  return &hinting_kernel();
}();

}  // namespace

// Reads each font's CFF table, writes it unedited to a bare .cff file and compares the two in two
// ways: text dumps of names, widths, paths and stems, then the outlines FreeType loads from both.
TEST(GrxWriteFonts, UneditedCffFontsWrittenAgainReadTheSame) {
  struct Case {
    const char* file;
    unsigned face;
    unsigned step;
  };
  const std::vector<Case> fonts = {
    {"lmroman10-regular.otf", 0, 1},   {"lmmono10-regular.otf", 0, 1}, {"lmroman10-italic.otf", 0, 1},
    {"STIXGeneral-Regular.otf", 0, 1}, {"STIX-Regular.otf", 0, 1},     {"EBGaramond12-Regular.otf", 0, 1},
    {"LinLibertine_R.otf", 0, 1},      {"FreeSerif.otf", 0, 1},        {"NotoSansCJK-Regular.ttc", 0, 50},
  };
  FT_Library ft;
  ASSERT_EQ(FT_Init_FreeType(&ft), 0);
  quilltest::TempDir dir;
  for (const Case& f : fonts) {
    const std::string path = fontPath(f.file);
    ASSERT_FALSE(path.empty()) << f.file;
    const auto tables = quilltest::tablesOf(path, 0x43464620);
    const std::string what = std::string(f.file) + " face " + std::to_string(f.face);
    // The stride between compared glyphs. Full sweeps take every glyph; otherwise most fonts use 1
    // * 6, giving glyphs 0, 6, 12 and so on, and the CJK face uses 50 * 6 = 300.
    const unsigned step = quilltest::fullSweeps() ? 1 : f.step * 6;
    Repository r(tables[f.face]);
    ASSERT_NE(r.g.get(), nullptr) << what;
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    // The save subroutinises; the CJK face is written flat in the normal
    // run (subroutinising it takes seconds), subroutinised in full sweeps.
    const bool flat = f.step > 1 && !quilltest::fullSweeps();
    // The writer's messages are kept so that a failed status can show them.
    testing::internal::CaptureStdout();
    const int status = grxWriteCffTable(r.g.get(), flat ? GRX_OPT_FLATCFF : 0, &bytes, &length);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0) << what << "\n" << log;
    // Tables in an sfnt file start on 4-byte boundaries, and the writer pads the length to match.
    EXPECT_EQ(length % 4, 0u) << what;
    // Subroutinised, the table keeps its size.
    if (!flat) EXPECT_LE(double(length), 1.05 * double(tables[f.face].size())) << what;
    // Copied and freed at once, so that an ASSERT further down cannot leave the buffer behind.
    const std::vector<uint8_t> written(bytes, bytes + length);
    std::free(bytes);
    const std::string copyPath = dir.file("written.cff");
    ASSERT_TRUE(quilltest::writeFile(copyPath, written));
    // Names, CIDs, FDs, codes, widths and paths (fontTools), stems (tx).
    const std::string original = sortedStems(ourDump(tables[f.face], step));
    // Both dumps use the same stride, so their lines cover the same glyphs. Stems are sorted on
    // both sides, which keeps a mere difference in their order from counting as a change.
    EXPECT_EQ(compareDumps(original, sortedStems(oracleDump(copyPath, 0, step)), what), 0);
    // FreeType draws every glyph as before.
    FT_Face a = nullptr, b = nullptr;
    ASSERT_EQ(FT_New_Face(ft, path.c_str(), FT_Long(f.face), &a), 0) << what;
    // The copy is a bare CFF table without a container, so its face index is 0 whatever face the
    // original came from.
    ASSERT_EQ(FT_New_Face(ft, copyPath.c_str(), 0, &b), 0) << what;
    int bad = 0;
    // ++bad runs just for a glyph that differs, so all differences are counted but three are
    // printed: ten bad glyphs give three messages and bad = 10.
    for (int32_t gid = 0; gid < grxGlyphCount(r.g.get()); gid += int32_t(step))
      if (freetypeOutline(a, unsigned(gid)) != freetypeOutline(b, unsigned(gid)) && ++bad <= 3)
        ADD_FAILURE() << what << " glyph " << gid << " FreeType outline differs";
    EXPECT_EQ(bad, 0) << what;
    FT_Done_Face(a);
    FT_Done_Face(b);
  }
  FT_Done_FreeType(ft);
}

TEST(GrxWriteFonts, LatinModernStemsForTheEditorAreTxsStems) {
  const std::string path = fontPath("lmroman10-regular.otf");
  Repository r(quilltest::tablesOf(path, 0x43464620).at(0));
  ASSERT_NE(r.g.get(), nullptr);
  const auto theirs = lines(oracleDump(path, 0, 1));
  ASSERT_EQ(theirs.size(), size_t(grxGlyphCount(r.g.get())));
  int bad = 0;
  for (size_t i = 0; i < theirs.size(); ++i) {
    std::vector<std::string> h, v;
    std::istringstream in(split(theirs[i], '\t').at(5));
    // The sixth tab-separated field lists stems as a kind and two numbers: "h 0 22 v 10 30" gives
    // h = {0, 22} and v = {10, 30}. Tokens of another kind are skipped one by one, and so are the
    // numbers after them.
    for (std::string kind, a, b; in >> kind;) {
      if (kind != "h" && kind != "v") continue;
      in >> a >> b;
      (kind == "h" ? h : v).insert((kind == "h" ? h : v).end(), {a, b});
    }
    GRXStems* s = nullptr;
    ASSERT_EQ(grxIndexStems(r.g.get(), int32_t(i), &s), 0) << i;
    std::vector<std::string> oh, ov;
    // The counts are of single numbers, two per stem, as in h and v. cffDumpNumber formats them
    // like the dump, so the comparison can be made on text.
    for (uint32_t k = 0; k < grxStemsHCount(s); ++k) oh.push_back(cffDumpNumber(grxStemsH(s)[k]));
    for (uint32_t k = 0; k < grxStemsVCount(s); ++k) ov.push_back(cffDumpNumber(grxStemsV(s)[k]));
    grxStemsDelete(&s);
    if ((oh != h || ov != v) && ++bad <= 3) ADD_FAILURE() << i << ": " << theirs[i].substr(0, 300);
  }
  EXPECT_EQ(bad, 0);
}

TEST(GrxWriteFonts, StatisticsAreFontToolsRecalculation) {
  std::vector<std::string> files;
  for (const char* folder : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/liberation2"})
    if (DIR* d = opendir(folder)) {
      // A folder that cannot be opened adds no files; the minimum of 30 below catches fonts that
      // are not installed.
      while (dirent* e = readdir(d))
        if (std::strstr(e->d_name, ".ttf")) files.push_back(std::string(folder) + "/" + e->d_name);
      closedir(d);
    }
  // readdir has no defined order. Sorting fixes the one order that both the script's arguments and
  // the loop over f follow.
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 30u);
  // The order must be that in which the script prints its lines, since results are matched by
  // position.
  const std::vector<std::pair<const char*, int>> rows = {
    {"maxPoints", MAXPSTAT_MAX_POINTS},
    {"maxContours", MAXPSTAT_MAX_CONTOURS},
    {"maxCompositePoints", MAXPSTAT_MAX_COMPOSITE_POINTS},
    {"maxCompositeContours", MAXPSTAT_MAX_COMPOSITE_CONTOURS},
    {"maxComponentElements", MAXPSTAT_MAX_COMPONENTS},
    {"maxSizeOfInstructions", MAXPSTAT_MAX_SIZE_OF_INSTRUCTIONS},
    {"xMin", MAXPSTAT_X_MIN},
    {"yMin", MAXPSTAT_Y_MIN},
    {"xMax", MAXPSTAT_X_MAX},
    {"yMax", MAXPSTAT_Y_MAX},
    {"advanceWidthMax", MAXPSTAT_ADVANCE_WIDTH_MAX},
    {"minLeftSideBearing", MAXPSTAT_MIN_LEFT_SIDE_BEARING},
    {"minRightSideBearing", MAXPSTAT_MIN_RIGHT_SIDE_BEARING},
    {"xMaxExtent", MAXPSTAT_X_MAX_EXTENT},
  };
  // fontTools' lines for every font from one run, rows.size() a font.
  std::vector<std::string> args = {quilltest::dataPath("../grx/grxstats_oracle.py")};
  args.insert(args.end(), files.begin(), files.end());
  int code = -1;
  const auto oracle = lines(quilltest::runPythonFile(args, &code));
  ASSERT_EQ(code, 0);
  ASSERT_EQ(oracle.size(), rows.size() * files.size());
  for (size_t f = 0; f < files.size(); ++f) {
    const std::string& path = files[f];
    const auto glyf = quilltest::tablesOf(path, 0x676C7966).at(0);
    const auto loca = quilltest::tablesOf(path, 0x6C6F6361).at(0);
    const auto head = quilltest::tablesOf(path, 0x68656164).at(0);
    const auto hhea = quilltest::tablesOf(path, 0x68686561).at(0);
    const auto hmtx = quilltest::tablesOf(path, 0x686D7478).at(0);
    GRX* g = nullptr;
    ASSERT_EQ(grxReadGlyfTable(glyf.data(), uint32_t(glyf.size()), loca.data(), uint32_t(loca.size()),
                               int16_t(SfntGetUShort(head.data() + 50)), SfntGetUShort(head.data() + 18), &g),
              0);
    // Offset 34 of 'hhea' is numberOfHMetrics, the count of 4-byte advance and bearing records at
    // the start of 'hmtx'.
    const uint16_t longs = SfntGetUShort(hhea.data() + 34);
    std::vector<GRXMetric> m(size_t(grxGlyphCount(g)));
    for (size_t i = 0; i < m.size(); ++i) {
      // Glyphs past the long records repeat the last advance and take their bearing from the
      // 2-byte array that follows. With longs = 3, glyph 5 reads its advance at 4 * 2 = 8 and its
      // bearing at 12 + 2 * 2 = 16.
      m[i].advance = SfntGetUShort(hmtx.data() + 4 * std::min<size_t>(i, longs - 1u));
      m[i].bearing = int16_t(i < longs ? SfntGetUShort(hmtx.data() + 4 * i + 2)
                                        : SfntGetUShort(hmtx.data() + 4 * longs + 2 * (i - longs)));
    }
    // Must come before grxStatistics, because the advance and side bearing rows depend on these
    // metrics.
    grxIndexSetHorizontalMetrics(g, 0, m.data(), int32_t(m.size()));
    // Parallel arrays indexed by the MAXPSTAT constants: the value, and the glyph it comes from.
    int32_t values[MAXPSTAT_COUNT], gids[MAXPSTAT_COUNT];
    ASSERT_EQ(grxStatistics(g, 0, values, gids), 0);
    grxFreeTable(&g);
    for (size_t k = 0; k < rows.size(); ++k) {
      const std::string ours = std::string(rows[k].first) + " " + std::to_string(values[rows[k].second]) + " " +
                               std::to_string(gids[rows[k].second]);
      EXPECT_EQ(ours, oracle[f * rows.size() + k]) << path;
    }
  }
}

}  // namespace grxwrite_fonts_test
