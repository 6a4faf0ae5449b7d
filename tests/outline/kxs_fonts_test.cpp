// Every glyph of two real fonts written through the character font-file
// handle to each outline format (be, ik, ib, ii), flushed, closed, reopened
// and read back equal to the buffer as written.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "outline/kxs.h"
#include "tests/support/testsupport.h"
#include "tools/outline-cli/ftload.h"

namespace kxs_fonts_test {

namespace {

// One test case. The suffix becomes the extension of the written file, and that extension alone
// selects the outline format, because kxs_open gets a null format code.
struct FontCase {
  const char* font;
  const char* suffix;
};

class KxsFonts : public testing::TestWithParam<FontCase> {};

TEST_P(KxsFonts, EveryGlyphRoundTrips) {
  const FontCase c = GetParam();
  std::string path = quilltest::findFont(c.font);
  if (path.empty()) path = std::string("/usr/share/texmf/fonts/opentype/public/lm/") + c.font;
  FtGlyphSource src;
  ASSERT_TRUE(src.open(path)) << src.error();
  quilltest::TempDir dir;
  const std::string file = dir.file(std::string("font.") + c.suffix);
  const int n = src.glyphCount();
  int32_t em = src.unitsPerEm();
  // Both loops build their buffer here, so the expected side of the comparison starts from the
  // same kind, number, units per em and vertical metrics as the one written.
  auto load = [&](int gid, kxb* b, kxs* k) {
    ASSERT_EQ(src.load(unsigned(gid), b), 0);
    kxb_set_kind(b, kxs_get_outline_kind(k));
    // Numbers start at 1: glyph 0 becomes character 1, and the reading loop asks for gid + 1 in
    // turn.
    kxb_set_char_number(b, gid + 1);
    b->units_per_em = em;
    b->advance_height = b->tsb = 0;
  };
  {
    // The writing handle lives in its own block and is deleted before the file is opened again, so
    // the second half reads what reached the disk and not what the first handle still holds.
    kxs* k = kxs_new(0);
    ASSERT_EQ(kxs_open(k, file.c_str(), nullptr, 1), 0);
    // A second argument of 1 stores the fields that are passed, here only the units per em; the
    // null ones are left out.
    kxs_header_fields(k, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &em,
                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    KxbPtr b;
    for (int gid = 0; gid < n; ++gid) {
      load(gid, b.get(), k);
      ASSERT_EQ(kxs_write_char(k, b.get()), 0) << gid;
    }
    ASSERT_EQ(kxs_flush(k), 0);
    kxs_delete(&k);
  }
  kxs* k = kxs_new(0);
  ASSERT_EQ(kxs_open(k, file.c_str(), nullptr, 2), 0);
  // Glyphs without points are written too, so the count equals the font's full glyph count.
  EXPECT_EQ(kxs_char_count(k), n);
  KxbPtr want, got;
  for (int gid = 0; gid < n; ++gid) {
    // The glyph is loaded afresh because writing shifts the caller's buffer.
    load(gid, want.get(), k);
    // The buffer as written: shifted to xMin 0.
    kxb_update_header(want.get(), 1, 1);
    ASSERT_EQ(kxs_read_char(k, got.get(), gid + 1, 0), 0) << gid;
    // An empty glyph's header centres it (side bearing half the advance,
    // possibly a half unit); the file stores that value as a whole number.
    if (want->point_count == 0) {
      EXPECT_NEAR(want->header[9], got->lsb, 0.5) << gid;
      // Takes over the stored whole number, so the comparison below does not fail on the half unit
      // just accepted: an advance of 501 gives 250.5, which no whole number matches.
      want->lsb = got->lsb;
    }
    ASSERT_EQ(kxb_compare(want.get(), got.get(), 1), 0)
        << gid << " upm " << want->units_per_em << "/" << got->units_per_em << " adv " << want->advance_width << "/"
        << got->advance_width << " lsb " << want->lsb << "/" << got->lsb << " n " << want->point_count << "/"
        << got->point_count << " kind " << want->flags << "/" << got->flags;
  }
  std::printf("%s as %s: %d glyphs\n", c.font, c.suffix, n);
  kxs_delete(&k);
}

// outline-cli writes glyphs to a container and prints them back.
TEST(KxsCli, ExportAndImport) {
  const char* cli = std::getenv("OUTLINE_CLI");
  const std::string font = quilltest::findFont("DejaVuSans.ttf");
  if (!cli || font.empty()) GTEST_SKIP() << "no outline-cli or no font";
  quilltest::TempDir dir;
  const std::string file = dir.file("d.ii");
  // Appends the command's standard output to out and returns the pclose status, or -1 if the pipe
  // cannot be opened. Since it appends, out is cleared between the two commands.
  auto run = [](const std::string& command, std::string& out) {
    FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    return pclose(p);
  };
  std::string out;
  ASSERT_EQ(run(std::string(cli) + " ik-export --glyphs 40 '" + font + "' '" + file + "'", out), 0) << out;
  EXPECT_NE(out.find("40 characters written"), std::string::npos) << out;
  out.clear();
  ASSERT_EQ(run(std::string(cli) + " ik-import '" + file + "'", out), 0) << out;
  EXPECT_NE(out.find("format ii, 40 characters, 2048 units per em"), std::string::npos) << out;
  // The leading newline ties the match to the start of a line.
  EXPECT_NE(out.find("\ncharacter 37: "), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Fonts, KxsFonts,
                         testing::Values(FontCase{"DejaVuSans.ttf", "be"}, FontCase{"DejaVuSans.ttf", "ik"},
                                         FontCase{"DejaVuSans.ttf", "ib"}, FontCase{"DejaVuSans.ttf", "ii"},
                                         FontCase{"lmroman10-regular.otf", "be"},
                                         FontCase{"lmroman10-regular.otf", "ik"},
                                         FontCase{"lmroman10-regular.otf", "ib"},
                                         FontCase{"lmroman10-regular.otf", "ii"}),
                         [](const testing::TestParamInfo<FontCase>& i) {
                           // Test names may hold only letters, digits and underscores, so the dot
                           // and hyphen of the file names must stay out. Six characters still tell
                           // the fonts apart: DejaVu_be, lmroma_be.
                           return std::string(i.param.font).substr(0, 6) + "_" + i.param.suffix;
                         });

}  // namespace

}  // namespace kxs_fonts_test
