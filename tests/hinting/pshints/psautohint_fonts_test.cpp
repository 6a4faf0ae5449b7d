// The PostScript hints of three CFF fonts, autohinted through the outline
// library's driver, against psautohint's hints of the same glyphs (decoded
// with fontTools): a stem matches when both edges lie within 2 units, a
// ghost stem by its zone edge. Prints the agreement both ways per font and
// direction; fails when it falls below the figures recorded with the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hinting/install.h"
#include "hinting/truetype/ttglyfencode.h"
#include "outline/autohint.h"
#include "outline/kxbconvert.h"
#include "tests/hinting/pshints/psfonts.h"
#include "tests/hinting/pshints/psreference.h"
#include "tests/outline/testfonts.h"
#include "tests/support/testsupport.h"
#include "tools/outline-cli/ftload.h"

namespace psautohint_fonts_test {

namespace {

using psreference::Stems;

// The floors lie just under the agreement measured on this sample with stem
// recognition and hint generation in place; raise them as either improves.
struct Case {
  const char* font;
  double floor[4];  // theirs found in ours (h, v), ours found in theirs (h, v)
  double replaced;  // of the glyphs where psautohint replaces hints, the share where we do
};

class PsAutohint : public ::testing::TestWithParam<Case> {};

TEST_P(PsAutohint, AgreementWithPsautohint) {
  const Case& c = GetParam();
  const std::string path = outlinetest::testFont(c.font);
  FtGlyphSource source;
  ASSERT_TRUE(source.open(path, 0));
  std::vector<int> gids;
  for (int gid = 1; gid < source.glyphCount(); ++gid) gids.push_back(gid);
  gids = quilltest::sweepSample(gids, 150);
  std::string names;
  for (int gid : gids) names += (names.empty() ? "" : ",") + source.glyphName(unsigned(gid));
  int code = -1;
  const std::string out = quilltest::outputDir() + "/psautohint-" + std::string(c.font);
  const std::string oracle = quilltest::runPython(psreference::kOracle, {path, out, names}, &code);
  ASSERT_EQ(code, 0) << oracle.substr(0, 2000);
  Stems theirs, ours;
  psreference::Zones zones;
  psreference::parseOracle(oracle, &theirs, &zones);
  hinting_install();
  const autohint_params params = psreference::paramsFor(zones);
  KxbPtr b;
  int failed = 0;
  for (int gid : gids) {
    const std::string name = source.glyphName(unsigned(gid));
    if (source.load(unsigned(gid), b.get()) || b->point_count == 0) continue;
    if (kxb_convert(b.get(), 15000, KXB_KIND_BE) || kxb_build_contour_dir(b.get())) continue;
    t1hints* h = t1hints_alloc();
    if (autohint(b->header, b->contour_dir, b->contour_dir_size, b->labels, b->x, b->y, 15000, &params, h))
      ++failed;
    else
      ours[name] = psreference::oursOf(h, zones.upem);
    t1hints_free(&h);
  }
  EXPECT_EQ(failed, 0);
  const psreference::Agreement a = psreference::compare(theirs, ours);
  double figures[4];
  for (int d = 0; d < 2; ++d) {
    figures[d] = a.share(a.theirsFound[d], a.theirs[d]);
    figures[2 + d] = a.share(a.oursFound[d], a.ours[d]);
    std::printf("%s %s stems: psautohint's %ld found in ours %.1f %%, ours %ld found in psautohint's %.1f %%\n",
                c.font, d == 0 ? "horizontal" : "vertical", a.theirs[d], 100 * figures[d], a.ours[d],
                100 * figures[2 + d]);
  }
  const double replaced = a.share(a.replacedBoth, a.replaced);
  std::printf("%s: psautohint replaces hints in %ld glyphs, we do in %.1f %% of them\n", c.font, a.replaced,
              100 * replaced);
  for (int i = 0; i < 4; ++i) EXPECT_GE(figures[i] + 1e-9, c.floor[i]) << i;
  EXPECT_GE(replaced + 1e-9, c.replaced);
}

INSTANTIATE_TEST_SUITE_P(Fonts, PsAutohint,
                         ::testing::Values(Case{"lmroman10-regular.otf", {0.83, 0.74, 0.82, 0.64}, 0.85},
                                           Case{"STIXGeneral-Regular.otf", {0.83, 0.78, 0.84, 0.62}, 0.89},
                                           Case{"EBGaramond12-Regular.otf", {0.80, 0.88, 0.85, 0.57}, 0.94}),
                         pstest::psFontName<Case>);

// The bowl of e: its inner side ends at corners, under the bar and at the
// eye above it, both across from the outer side; psautohint hints both
// stems there and so replaces hints, and we find the same vertical stems
// (and the right side's) and replace too.
TEST(PsAutohintBowls, BowlStemsOfEFoundAndReplaced) {
  const std::string path = outlinetest::testFont("lmroman10-regular.otf");
  FtGlyphSource source;
  ASSERT_TRUE(source.open(path, 0));
  const std::vector<std::string> wanted = {"e", "eacute", "edieresis", "ecircumflex"};
  std::string names;
  for (const std::string& n : wanted) names += (names.empty() ? "" : ",") + n;
  int code = -1;
  const std::string out = quilltest::outputDir() + "/psautohint-bowls.otf";
  const std::string oracle = quilltest::runPython(psreference::kOracle, {path, out, names}, &code);
  ASSERT_EQ(code, 0) << oracle.substr(0, 2000);
  psreference::Stems theirs;
  psreference::Zones zones;
  psreference::parseOracle(oracle, &theirs, &zones);
  hinting_install();
  const autohint_params params = psreference::paramsFor(zones);
  KxbPtr b;
  int checked = 0;
  for (int gid = 1; gid < source.glyphCount(); ++gid) {
    const std::string name = source.glyphName(unsigned(gid));
    if (std::find(wanted.begin(), wanted.end(), name) == wanted.end()) continue;
    ASSERT_EQ(source.load(unsigned(gid), b.get()), 0) << name;
    ASSERT_EQ(kxb_convert(b.get(), 15000, KXB_KIND_BE), 0) << name;
    ASSERT_EQ(kxb_build_contour_dir(b.get()), 0) << name;
    t1hints* h = t1hints_alloc();
    ASSERT_EQ(autohint(b->header, b->contour_dir, b->contour_dir_size, b->labels, b->x, b->y, 15000, &params, h), 0)
        << name;
    const psreference::GlyphStems ours = psreference::oursOf(h, zones.upem);
    t1hints_free(&h);
    const psreference::GlyphStems& t = theirs[name];
    ASSERT_TRUE(t.replaced) << name;
    // The bowl's stems: psautohint's vertical stems that e itself has (the
    // accents add their own).
    int bowl = 0;
    for (const psreference::Stem& s : t.v) {
      if (name != "e" && !psreference::matches(s, theirs["e"].v)) continue;
      ++bowl;
      EXPECT_TRUE(psreference::matches(s, ours.v)) << name << " " << s.lo << " " << s.hi;
    }
    EXPECT_EQ(bowl, 3) << name;
    EXPECT_TRUE(ours.replaced) << name;
    ++checked;
  }
  EXPECT_EQ(checked, int(wanted.size()));
}

// The recognition the PostScript hints ask for is theirs alone: TrueType
// glyph programs come out byte for byte the same whatever flags the
// autohinting parameters hand down with the stems' (autohinting on save,
// 16, among them), here over Liberation Sans, whose e has the corners.
TEST(PsOnlyRecognition, TrueTypeProgramsKeepTheirBytes) {
  const std::string path = quilltest::requireFont("LiberationSans-Regular.ttf");
  FtGlyphSource source;
  ASSERT_TRUE(source.open(path, 0));
  hinting_install();
  autohint_params plain{};
  plain.flags = AUTOHINT_STRAIGHT_STEMS | AUTOHINT_CURVE_STEMS;
  plain.guidelines[4] = 7800, plain.guidelines[6] = 11000, plain.guidelines[10] = -1800;
  autohint_params onSave = plain;
  onSave.flags |= 0x10;
  auto program = [&](int gid, const autohint_params& p) {
    KxbPtr b;
    std::string bytes = "none";
    if (source.load(unsigned(gid), b.get()) || b->point_count == 0) return bytes;
    if (kxb_convert(b.get(), 15000, KXB_KIND_QQ) || kxb_qq_cleanup(b.get()) || kxb_build_contour_dir(b.get()))
      return bytes;
    hint_pair_lists* lists = nullptr;
    ik_char* record = nullptr;
    if (!autohintqq(b->header, b->contour_dir, b->contour_dir_size, b->labels, b->x, b->y, 15000, &p, &lists,
                    &record) &&
        record) {
      tt_glyph_record out{};
      if (!ttglyfencode(lists, record, 0, &out)) bytes.assign(reinterpret_cast<const char*>(out.glyph_data), out.glyph_size);
      std::free(out.glyph_data);
    }
    hint_pair_lists_delete(&lists);
    ik_char_delete(&record);
    return bytes;
  };
  int compared = 0;
  for (int gid = 1; gid < source.glyphCount(); ++gid) {
    const std::string a = program(gid, plain);
    if (a == "none") continue;
    EXPECT_TRUE(a == program(gid, onSave)) << source.glyphName(unsigned(gid));
    ++compared;
  }
  EXPECT_GT(compared, 1000);
}

}  // namespace

}  // namespace psautohint_fonts_test
