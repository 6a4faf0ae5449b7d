// The CFF reader over the installed CFF fonts: every glyph's name or CID,
// FD, codes, width and path against fontTools, stems and hint-set starts
// against tx -dump -6, bounds against fontTools' BoundsPen; and the writer's
// whole-font copies as fontTools, tx and FreeType read them. The CJK faces
// are sampled (every 50th glyph); scripts/cff_sweep.sh runs them whole. The
// normal run takes every sixth of those glyphs and two CJK faces;
// QUILL_FULL_SWEEPS=1 takes them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <tuple>

#include "platform/cff/cffwrite.h"
#include "tests/platform/cffsupport.h"

#ifdef QUILL_HAVE_FREETYPE
#include "tests/support/freetypeoutline.h"
#endif

namespace cff_fonts_test {

using namespace cfftest;

namespace {

struct FontCase {
  const char* file;
  unsigned faces;
  unsigned step;
};

// The glyph step of a font in this run, and whether it looks at a face.
unsigned stepOf(const FontCase& f) { return quilltest::fullSweeps() ? f.step : f.step * 6; }
bool faceInRun(const FontCase& f, unsigned face) {
  return quilltest::fullSweeps() || f.faces == 1 || face == 0 || face + 1 == f.faces;
}

TEST(CffFonts, EveryGlyphAsFontToolsAndTxSeeIt) {
  const std::vector<FontCase> fonts = {
    {"lmroman10-regular.otf", 1, 1}, {"lmmono10-regular.otf", 1, 1},  {"lmroman10-italic.otf", 1, 1},
    {"STIXGeneral-Regular.otf", 1, 1}, {"STIX-Regular.otf", 1, 1},  {"EBGaramond12-Regular.otf", 1, 1},
    {"LinLibertine_R.otf", 1, 1},    {"FreeSerif.otf", 1, 1},         {"NotoSansCJK-Regular.ttc", 10, 50},
  };
  for (const FontCase& f : fonts) {
    const std::string path = fontPath(f.file);
    if (path.empty()) continue;
    const auto tables = quilltest::tablesOf(path, 0x43464620);
    ASSERT_EQ(tables.size(), f.faces) << f.file;
    for (unsigned face = 0; face < f.faces; ++face) {
      if (!faceInRun(f, face)) continue;
      const std::string what = std::string(f.file) + " face " + std::to_string(face);
      EXPECT_EQ(compareDumps(ourDump(tables[face], stepOf(f)), oracleDump(path, face, stepOf(f)), what), 0) << what;
    }
  }
}

std::vector<uint8_t> copyOf(const std::vector<uint8_t>& cff) {
  char* out = nullptr;
  size_t len = 0;
  EXPECT_EQ(cffCopyTable(cff.data(), cff.size(), &out, &len), CFF_OK);
  std::vector<uint8_t> b(out, out + len);
  std::free(out);
  return b;
}

std::string dicts(const std::string& path, unsigned face) {
  int code = -1;
  const std::string out = quilltest::runPythonFile({quilltest::dataPath("../platform/cff_dicts.py"), path, std::to_string(face)}, &code);
  EXPECT_EQ(code, 0) << path;
  return out;
}

#ifdef QUILL_HAVE_FREETYPE
// FreeType's unscaled outline of a glyph and its advance.
std::string freetypeOutline(FT_Face face, unsigned gid, long* advance) {
  const std::string s = quilltest::freetypeOutline(face, gid);
  *advance = face->glyph->metrics.horiAdvance;
  return s;
}
#endif

TEST(CffFonts, CopiesReadTheSameInFontToolsTxAndFreeType) {
  const std::vector<FontCase> fonts = {
    {"lmroman10-regular.otf", 1, 1}, {"lmmono10-regular.otf", 1, 1},  {"lmroman10-italic.otf", 1, 1},
    {"STIXGeneral-Regular.otf", 1, 1}, {"STIX-Regular.otf", 1, 1},  {"EBGaramond12-Regular.otf", 1, 1},
    {"LinLibertine_R.otf", 1, 1},    {"FreeSerif.otf", 1, 1},         {"NotoSansCJK-Regular.ttc", 10, 50},
  };
#ifdef QUILL_HAVE_FREETYPE
  FT_Library ft;
  ASSERT_EQ(FT_Init_FreeType(&ft), 0);
#endif
  quilltest::TempDir dir;
  for (const FontCase& f : fonts) {
    const std::string path = fontPath(f.file);
    if (path.empty()) continue;
    const auto tables = quilltest::tablesOf(path, 0x43464620);
    for (unsigned face = 0; face < f.faces; ++face) {
      // Three of the CJK faces keep CI short; scripts/cff_sweep.sh copies all.
      if (f.faces > 1 && face != 0 && (!quilltest::fullSweeps() || (face != 4 && face != 9))) continue;
      const std::string what = std::string(f.file) + " face " + std::to_string(face) + " copy";
      const std::vector<uint8_t> copy = copyOf(tables[face]);
      ASSERT_FALSE(copy.empty()) << what;
      EXPECT_TRUE(copyOf(copy) == copy) << what << ": copying the copy changed bytes";
      const std::string copyPath = dir.file("copy.cff");
      ASSERT_TRUE(quilltest::writeFile(copyPath, copy));
      const std::string original = sortedStems(ourDump(tables[face], stepOf(f)));
      EXPECT_EQ(compareDumps(original, sortedStems(oracleDump(copyPath, 0, stepOf(f))), what), 0);
      EXPECT_EQ(compareDumps(dicts(path, face), dicts(copyPath, 0), what + " dictionaries"), 0);
#ifdef QUILL_HAVE_FREETYPE
      FT_Face a = nullptr, b = nullptr;
      ASSERT_EQ(FT_New_Face(ft, path.c_str(), FT_Long(face), &a), 0) << what;
      ASSERT_EQ(FT_New_Face(ft, copyPath.c_str(), 0, &b), 0) << what;
      const auto widths = lines(ourDump(tables[face], stepOf(f)));
      int bad = 0;
      for (const std::string& line : widths) {
        const auto fields = split(line, '\t');
        const unsigned gid = unsigned(std::atoi(fields[0].c_str()));
        long advA = 0, advB = 0;
        const std::string oa = freetypeOutline(a, gid, &advA), ob = freetypeOutline(b, gid, &advB);
        // The bare table's advance is the charstring width.
        if ((oa != ob || std::fabs(advB - std::atof(fields[4].c_str())) > 1) && ++bad <= 3)
          ADD_FAILURE() << what << " glyph " << gid << " FreeType outline or advance differs";
      }
      EXPECT_EQ(bad, 0) << what;
      FT_Done_Face(a);
      FT_Done_Face(b);
#endif
    }
  }
#ifdef QUILL_HAVE_FREETYPE
  FT_Done_FreeType(ft);
#endif
}

// The subroutinising writer: every glyph reads back as the original in
// fontTools (paths, widths) and tx (stems) and draws the same in FreeType;
// our reader, which refuses nesting deeper than 10, reads every glyph the
// same; the copy is at most 1.05 times the original table and what tx
// -cff +S writes. The normal run takes the smaller fonts; QUILL_FULL_SWEEPS=1
// every font the copy test copies and the CJK faces 0 and 9.
TEST(CffFonts, SubroutinisedCopiesReadTheSameAndKeepTheirSize) {
  struct SubrCase {
    const char* file;
    unsigned face;
    unsigned step;
    bool normalRun;
  };
  const std::vector<SubrCase> fonts = {
    {"lmroman10-regular.otf", 0, 1, true},     {"lmmono10-regular.otf", 0, 1, true},
    {"lmroman10-italic.otf", 0, 1, true},      {"STIXGeneral-Regular.otf", 0, 1, false},
    {"STIX-Regular.otf", 0, 1, false},         {"EBGaramond12-Regular.otf", 0, 1, true},
    {"LinLibertine_R.otf", 0, 1, false},       {"FreeSerif.otf", 0, 1, false},
    {"NotoSansCJK-Regular.ttc", 0, 50, false}, {"NotoSansCJK-Regular.ttc", 9, 50, false},
    // Faces that give two glyphs one name.
    {"LinLibertine_M.otf", 0, 1, true},        {"LinLibertine_RI.otf", 0, 1, false},
    {"LinLibertine_RBI.otf", 0, 1, false},     {"LinLibertine_RZI.otf", 0, 1, false},
  };
#ifdef QUILL_HAVE_FREETYPE
  FT_Library ft;
  ASSERT_EQ(FT_Init_FreeType(&ft), 0);
#endif
  quilltest::TempDir dir;
  for (const SubrCase& f : fonts) {
    if (!f.normalRun && !quilltest::fullSweeps()) continue;
    const std::string path = fontPath(f.file);
    if (path.empty()) continue;
    const auto tables = quilltest::tablesOf(path, 0x43464620);
    ASSERT_GT(tables.size(), f.face) << f.file;
    const std::vector<uint8_t>& table = tables[f.face];
    const std::string what = std::string(f.file) + " face " + std::to_string(f.face) + " subroutinised copy";
    const unsigned step = quilltest::fullSweeps() ? f.step : f.step * 6;
    char* out = nullptr;
    size_t len = 0;
    ASSERT_EQ(cffCopyTable(table.data(), table.size(), &out, &len, 0x70 | CFF_SET_SUBRS), CFF_OK) << what;
    const std::vector<uint8_t> copy(out, out + len);
    std::free(out);
    const std::string copyPath = dir.file("subrs.cff"), origPath = dir.file("orig.cff"), txPath = dir.file("tx.cff");
    ASSERT_TRUE(quilltest::writeFile(copyPath, copy));
    ASSERT_TRUE(quilltest::writeFile(origPath, table));
    // Size: against the original and against tx's subroutiniser.
    EXPECT_LE(double(copy.size()), 1.05 * double(table.size())) << what;
    std::remove(txPath.c_str());
    const std::string tx = "/usr/libexec/afdko/tx -cff +S '" + origPath + "' '" + txPath + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(tx.c_str()), 0) << what;
    const size_t txSize = quilltest::readFile(txPath).size();
    ASSERT_GT(txSize, 0u) << what;
    EXPECT_LE(double(copy.size()), 1.05 * double(txSize)) << what;
    // Every glyph through our reader; a sample through the oracles.
    EXPECT_EQ(compareDumps(sortedStems(ourDump(table, 1)), sortedStems(ourDump(copy, 1)), what + " (our reader)"), 0);
    const std::string original = sortedStems(ourDump(table, step));
    EXPECT_EQ(compareDumps(original, sortedStems(oracleDump(copyPath, 0, step)), what), 0);
    std::string summary;
    ASSERT_EQ(cffSubrSummary(copy.data(), copy.size(), &summary), CFF_OK);
    EXPECT_NE(summary.rfind("global\t0\t", 0), 0u) << what << ": no global subroutines\n" << summary;
#ifdef QUILL_HAVE_FREETYPE
    FT_Face a = nullptr, b = nullptr;
    ASSERT_EQ(FT_New_Face(ft, path.c_str(), FT_Long(f.face), &a), 0) << what;
    ASSERT_EQ(FT_New_Face(ft, copyPath.c_str(), 0, &b), 0) << what;
    int bad = 0;
    for (const std::string& line : lines(ourDump(table, step))) {
      const unsigned gid = unsigned(std::atoi(split(line, '\t')[0].c_str()));
      long advA = 0, advB = 0;
      if (freetypeOutline(a, gid, &advA) != freetypeOutline(b, gid, &advB) && ++bad <= 3)
        ADD_FAILURE() << what << " glyph " << gid << " FreeType outline differs";
    }
    EXPECT_EQ(bad, 0) << what;
    FT_Done_Face(a);
    FT_Done_Face(b);
#endif
  }
#ifdef QUILL_HAVE_FREETYPE
  FT_Done_FreeType(ft);
#endif
}

TEST(CffFonts, BoundsEqualBoundsPen) {
  const std::string path = quilltest::requireFont("EBGaramond12-Regular.otf");
  int code = -1;
  const std::string theirs = quilltest::runPython(
      "import sys\nfrom fontTools.ttLib import TTFont\nfrom fontTools.pens.boundsPen import BoundsPen\n"
      "f = TTFont(sys.argv[1]); gs = f.getGlyphSet(); cs = f['CFF '].cff.topDictIndex[0].CharStrings\n"
      "for n in f.getGlyphOrder():\n"
      "    p = BoundsPen(gs); cs[n].draw(p); b = p.bounds or (0, 0, 0, 0)\n"
      "    print(' '.join('%.2f' % v for v in b), '%.2f' % cs[n].width)\n",
      {path}, &code);
  ASSERT_EQ(code, 0);
  const auto expect = lines(theirs);
  Reader rd(quilltest::tablesOf(path, 0x43464620)[0]);
  ASSERT_EQ(rd.status, CFF_OK);
  ASSERT_EQ(expect.size(), size_t(rd.top->glyphCount));
  int bad = 0;
  for (int32_t g = 0; g < rd.top->glyphCount; ++g) {
    CffBounds b{};
    CffGlyphCallbacks cb = cffBoundsCallbacks;
    cb.direct = &b;
    ASSERT_EQ(cffReaderGetGlyphByTag(rd.r(), uint16_t(g), &cb), CFF_OK);
    char buf[200];
    std::snprintf(buf, sizeof buf, "%.2f %.2f %.2f %.2f %.2f", b.left, b.bottom, b.right, b.top, b.hAdv);
    if (!sameField(buf, expect[size_t(g)]) && ++bad <= 3) ADD_FAILURE() << g << ": " << buf << " / " << expect[size_t(g)];
  }
  EXPECT_EQ(bad, 0);
}

}  // namespace

}  // namespace cff_fonts_test
