// IK to cubic back-conversion on real glyphs: the IK form (hidden-lines
// variant) of every glyph, converted back with its source outline passed
// along, gives every contour the conversion kept with exactly the points of
// the source as the conversion left it: controls tidied in place, and
// segments that return exactly to their start dropped (the IK form has
// nothing of them, so nothing can bring them back).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "outline/backtobe.h"
#include "outline/betoik.h"
#include "outline/contourdir.h"
#include "outline/kxb.h"
#include "tests/outline/cubicrings.h"
#include "tests/outline/testfonts.h"
#include "tests/support/testsupport.h"
#include "tools/outline-cli/ftload.h"

namespace backtobe_fonts_test {

namespace {

using outlinetest::testFont;

using cubicrings::Ring;

struct Case {
  const char* font;
  bool whole;  // every glyph in the normal run too
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.font; }

class BackToCubicFonts : public ::testing::TestWithParam<Case> {};

TEST_P(BackToCubicFonts, KeptContoursComeBackWithTheSourcePoints) {
  FtGlyphSource src;
  ASSERT_TRUE(src.open(testFont(GetParam().font)));
  ASSERT_EQ(src.kind(), KXB_KIND_BE);
  long contours = 0, exact = 0, glyphs = 0, zeroChords = 0;
  std::vector<std::string> misses;
  const size_t total = size_t(src.glyphCount());
  for (size_t gid = 0; gid < total; ++gid) {
    if (!GetParam().whole && !quilltest::inSweep(gid, total, 300)) continue;
    KxbPtr b;
    ASSERT_EQ(src.load(unsigned(gid), b.get()), 0);
    const int n = b->point_count;
    if (n == 0) continue;
    const int cap = 40 * n + 100;
    std::vector<int16_t> il(static_cast<size_t>(cap));
    std::vector<float> ix(il.size()), iy(il.size());
    int count = 0, status = 0;
    // The conversion tidies the source's controls in place.
    betoik_hiddenlines_(IkArray<const int16_t>(b->contour_dir, b->contour_dir_size), 1.0f,
                        IkArray<int16_t>(b->labels, n), IkArray<float>(b->x, n), IkArray<float>(b->y, n), il, ix, iy,
                        cap, count, status);
    ASSERT_EQ(status, 0) << gid;
    kxb_build_contour_dir(b.get());
    std::vector<int16_t> idir(6000);
    fkhik_(IkArray<const int16_t>(il.data(), count), IkArray<const float>(ix.data(), count),
           IkArray<const float>(iy.data(), count), count, idir, 6000, status);
    ASSERT_EQ(status, 0);
    const int ocap = 4 * count + 100;
    std::vector<int16_t> ol(static_cast<size_t>(ocap));
    std::vector<float> ox(ol.size()), oy(ol.size());
    std::vector<float> w[6];
    for (auto& v : w) v.assign(size_t(count) + 2, 0);
    int onum = 0;
    backtobe_(count, idir, IkArray<int16_t>(il.data(), count), IkArray<const float>(ix.data(), count),
              IkArray<const float>(iy.data(), count), IkArray<const int16_t>(b->contour_dir, b->contour_dir_size),
              IkArray<const int16_t>(b->labels, n), IkArray<const float>(b->x, n), IkArray<const float>(b->y, n), n,
              ol, ox, oy, ocap, onum, w[0], w[1], w[2], w[3], w[4], w[5], 10.0f, status);
    ++glyphs;
    ASSERT_EQ(status, 0) << gid;
    std::vector<Ring> source;
    for (const auto& r : cubicrings::rings(b->labels, b->x, b->y, n))
      source.push_back(cubicrings::withoutZeroChords(r, zeroChords));
    const auto result = cubicrings::rings(ol.data(), ox.data(), oy.data(), onum);
    const long matched = cubicrings::matchedRings(result, source);
    // One contour back for every contour of the IK form.
    EXPECT_EQ(result.size(), size_t(std::count(il.begin(), il.begin() + count, int16_t(12)))) << gid;
    contours += long(result.size());
    exact += matched;
    if (matched != long(result.size()) && misses.size() < 10) misses.push_back(std::to_string(gid));
    // Every output contour is closed on its start.
    for (int i = 0; i < onum; ++i) {
      int last = i + 1;
      while (last < onum && ol[size_t(last)] != 12) ++last;
      --last;
      EXPECT_EQ(ox[size_t(i)], ox[size_t(last)]) << gid;
      EXPECT_EQ(oy[size_t(i)], oy[size_t(last)]) << gid;
      i = last;
    }
  }
  std::string list;
  for (auto& m : misses) list += " " + m;
  std::printf("%s: %ld glyphs, %ld contours, %ld with the source points, %ld zero-length segments left out\n",
              GetParam().font, glyphs, contours, exact, zeroChords);
  EXPECT_EQ(exact, contours) << "glyphs:" << list;
}

// The two named fonts whole in every run; more CFF faces sampled, whole in
// a full sweep (Libertine holds segments that end where they start).
INSTANTIATE_TEST_SUITE_P(Fonts, BackToCubicFonts,
                         ::testing::Values(Case{"lmroman10-regular.otf", true},
                                           Case{"EBGaramond12-Regular.otf", true},
                                           Case{"LinLibertine_R.otf", false}, Case{"FreeSerif.otf", false},
                                           Case{"STIXGeneral-Regular.otf", false},
                                           Case{"EBGaramond12-Italic.otf", false}, Case{"NimbusSans-Regular.otf", false}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name = info.param.font;
                           name = name.substr(0, name.find('.'));
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace

}  // namespace backtobe_fonts_test
