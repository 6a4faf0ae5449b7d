// Every glyph of two real fonts through the IK character database: written
// to a be file and to ik files of each sub-kind (growing past the memory
// image into block mode), written back, reopened and read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "outline/ikchardb.h"
#include "outline/ikfile.h"
#include "outline/kxb.h"
#include "tests/outline/ikchardb_support.h"
#include "tests/support/testsupport.h"
#include "tools/outline-cli/ftload.h"

namespace ikchardb_fonts_test {

namespace {

using ikdbtest::FlatFile;
using ikdbtest::pointChar;
using ikdbtest::Record;

// Each case names a font and a record kind; the kind picks both the file type created and the
// coder pointChar runs.
struct FontCase {
  const char* font;
  const char* kind;  // be, IK, RO, SB
};

class IkCharDbFonts : public testing::TestWithParam<FontCase> {};

TEST_P(IkCharDbFonts, EveryGlyphRoundTrips) {
  const FontCase c = GetParam();
  FtGlyphSource src;
  // Latin Modern lives in the TeX tree, not under /usr/share/fonts.
  std::string path0 = quilltest::findFont(c.font);
  if (path0.empty()) path0 = std::string("/usr/share/texmf/fonts/opentype/public/lm/") + c.font;
  ASSERT_TRUE(src.open(path0)) << src.error();
  const std::string kind = c.kind;
  quilltest::TempDir dir;
  const std::string path = dir.file("font." + std::string(kind == "be" ? "be" : "ik"));
  const int n = src.glyphCount();
  KxbPtr glyph;
  kxb* b = glyph.get();
  // Refills the one shared buffer b, so the previous glyph is gone after each call. The glyph
  // index doubles as the character number. The lambda has to return void because ASSERT_EQ leaves
  // it with a bare return.
  auto load = [&](int gid) {
    ASSERT_EQ(src.load(unsigned(gid), b), 0) << gid;
    kxb_set_char_number(b, gid);
    kxb_update_header(b, 0, 1);
  };
  {
    // This scope ends the writer's life: its destructor closes unit 30 before the same path is
    // opened again on unit 31.
    FlatFile f(30);
    // IK, RO and SB all go into a file created as "IK"; the sub-kind is passed only to pointChar.
    ASSERT_EQ(f.create(path, kind == "be" ? "BE" : "IK"), 0);
    Record r(20000);
    for (int gid = 0; gid < n; ++gid) {
      load(gid);
      r.from(b);
      int32_t key = gid;
      ASSERT_EQ(pointChar(kind, "write", f, key, r), 0) << gid;
    }
    // DejaVu Sans outgrows the 300,000-word image.
    if (n > 5000) { EXPECT_EQ(f.mode, 'b'); }
    ASSERT_EQ(f.save(), 0);
  }
  // Opens with the default mode 's', even when the writer had ended in 'b'.
  FlatFile f(31);
  ASSERT_EQ(f.open(path), 0);
  Record r(20000);
  int checked = 0;
  for (int gid = 0; gid < n; ++gid) {
    // Loads the source glyph again as the reference for the record read back.
    load(gid);
    int32_t key = gid;
    ASSERT_EQ(pointChar(kind, "read", f, key, r), 0) << gid;
    const int32_t points = b->point_count;
    ASSERT_EQ(r.header[7], float(points)) << gid;
    EXPECT_EQ(r.header[8], b->header[8]) << gid;   // advance width
    EXPECT_EQ(r.header[14], b->header[14]) << gid;  // yMin
    EXPECT_EQ(r.header[15], b->header[15]) << gid;  // yMax
    // Records come back shifted left so that xMin is 0: a glyph spanning 50 to 150 reads back with
    // xMax 100. The y values are not shifted.
    EXPECT_EQ(r.header[13], b->header[13] - b->header[12]) << gid;
    const float xMin = b->header[12];
    for (int i = 0; i < points; ++i) {
      int16_t want = b->labels[i];
      // In be files a 15 survives only straight after a 14; elsewhere 13 is expected. Source
      // labels 12, 15, 14, 15 should read as 12, 13, 14, 15. The test on i == 0 comes first so
      // that labels[-1] is not read.
      if (kind == "be" && want == 15 && (i == 0 || b->labels[i - 1] != 14)) want = 13;
      ASSERT_EQ(r.labels[size_t(i)], want) << gid << " " << i;
      ASSERT_EQ(r.x[size_t(i)], b->x[i] - xMin) << gid << " " << i;
      ASSERT_EQ(r.y[size_t(i)], b->y[i]) << gid << " " << i;
    }
    ++checked;
  }
  EXPECT_EQ(checked, n);
  std::printf("%s as %s: %d glyphs\n", c.font, c.kind, checked);
}

INSTANTIATE_TEST_SUITE_P(Fonts, IkCharDbFonts,
                         testing::Values(FontCase{"DejaVuSans.ttf", "be"}, FontCase{"DejaVuSans.ttf", "IK"},
                                         FontCase{"DejaVuSans.ttf", "RO"}, FontCase{"DejaVuSans.ttf", "SB"},
                                         FontCase{"lmroman10-regular.otf", "be"},
                                         FontCase{"lmroman10-regular.otf", "IK"},
                                         FontCase{"lmroman10-regular.otf", "RO"},
                                         FontCase{"lmroman10-regular.otf", "SB"}),
                         [](const testing::TestParamInfo<FontCase>& i) {
                           // GoogleTest accepts only letters, digits and underscores here, and
                           // names must be unique. Six characters stop before the dot or hyphen
                           // and still tell the fonts apart: DejaVu_be, lmroma_IK.
                           std::string name = std::string(i.param.font).substr(0, 6) + "_" + i.param.kind;
                           return name;
                         });

}  // namespace

}  // namespace ikchardb_fonts_test
