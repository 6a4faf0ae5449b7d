// The CFF reader over the installed CFF fonts: every glyph's name or CID,
// FD, codes, width and path against fontTools, stems and hint-set starts
// against tx -dump -6, bounds against fontTools' BoundsPen. The CJK faces
// are sampled (every 50th glyph); scripts/cff_sweep.sh runs them whole.
#include <gtest/gtest.h>

#include "tests/platform/cffsupport.h"

using namespace cfftest;

namespace {

struct FontCase {
  const char* file;
  unsigned faces;
  unsigned step;
};

// Latin Modern is installed under TeX's font tree.
std::string fontPath(const std::string& file) {
  std::string p = quilltest::findFont(file);
  if (p.empty()) {
    const std::string lm = "/usr/share/texmf/fonts/opentype/public/lm/" + file;
    if (!quilltest::readFile(lm).empty()) return lm;
    p = quilltest::requireFont(file);
  }
  return p;
}

std::string ourDump(const std::vector<uint8_t>& cff, unsigned step) {
  std::string out;
  EXPECT_EQ(cffDumpTable(cff.data(), cff.size(), step, &out), CFF_OK);
  return out;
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
      const std::string what = std::string(f.file) + " face " + std::to_string(face);
      EXPECT_EQ(compareDumps(ourDump(tables[face], f.step), oracleDump(path, face, f.step), what), 0) << what;
    }
  }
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
    ASSERT_EQ(cffReaderGetGlyphByTag(rd.r, uint16_t(g), &cb), CFF_OK);
    char buf[200];
    std::snprintf(buf, sizeof buf, "%.2f %.2f %.2f %.2f %.2f", b.left, b.bottom, b.right, b.top, b.hAdv);
    if (!sameField(buf, expect[size_t(g)]) && ++bad <= 3) ADD_FAILURE() << g << ": " << buf << " / " << expect[size_t(g)];
  }
  EXPECT_EQ(bad, 0);
}

}  // namespace
