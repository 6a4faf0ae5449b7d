// The extremum stage and the stem rows on real glyphs in the driver's IK
// form: the bowls of o, O and 0 get extremum stems on all four sides as
// wide as the gaps between their contours (fontTools' bounds per contour),
// and D b d p q P R keep their straight vertical stem in the rows (the
// font's own stem hints, or the facing straight edges fontTools reads).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <array>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/hinting/stems/ikglyphs.h"
#include "tests/hinting/stems/stemfixture.h"

namespace stem_extrema_fonts_test {

using stemtest::Captured;
using stemtest::IkGlyphs;
using stemtest::kLatinModern;
using stemtest::kStemLen;
using stemtest::kStemTol;
using stemtest::oracle;
using stemtest::packageFont;

namespace {

// A contour's bounds in font units, as read from the oracle's listing.
struct Box {
  double xmin, ymin, xmax, ymax;
  double area() const { return (xmax - xmin) * (ymax - ymin); }
  // All four comparisons are strict, so a box never contains itself or one that touches its
  // border. The search for the hole below relies on this to pass over the outer contour.
  bool contains(const Box& o) const { return o.xmin > xmin && o.xmax < xmax && o.ymin > ymin && o.ymax < ymax; }
};

std::vector<std::string> fonts() {
  return {packageFont(kLatinModern, "/lmroman10-regular.otf"), packageFont("truetype/dejavu", "/DejaVuSans.ttf"),
          packageFont("truetype/liberation2", "/LiberationSans-Regular.ttf")};
}

}  // namespace

// Compares two independent readings of each bowl: the side widths that follow from the contour
// bounds, and the pairs the extremum stage leaves in its tables. A failed ASSERT ends the test for
// the remaining fonts too, while a side without a stem is only recorded and the loop goes on.
TEST(StemExtremumStageFonts, BowlsGetStemsOnAllFourSides) {
  for (const std::string& path : fonts()) {
    // An empty path skips that font without failing the test.
    if (path.empty()) continue;
    IkGlyphs glyphs(path);
    ASSERT_TRUE(glyphs.ok()) << path;
    // Font units to IK units, with 15000 to the em: at 1000 units per em the factor is 15, at 2048
    // about 7.32.
    const double scale = 15000.0 / glyphs.unitsPerEm();
    int code = 0;
    std::istringstream in(quilltest::runPythonFile({oracle(), "bounds", path, "o", "O", "zero"}, &code));
    ASSERT_EQ(code, 0);
    std::map<std::pair<std::string, int>, std::vector<Box>> contours;
    std::string name;
    int gid;
    // Each contour is one record, and the loop ends at the first record that does not parse.
    // Contours of one glyph gather under the same name and glyph id.
    for (Box b; in >> name >> gid >> b.xmin >> b.ymin >> b.xmax >> b.ymax;) contours[{name, gid}].push_back(b);
    ASSERT_EQ(contours.size(), 3u) << path;
    for (const auto& [key, boxes] : contours) {
      // The outer contour is the largest; the bowl's hole the largest inside it.
      Box outer = boxes[0];
      for (const Box& b : boxes) if (b.area() > outer.area()) outer = b;
      const Box* inner = nullptr;
      for (const Box& b : boxes)
        if (outer.contains(b) && (!inner || b.area() > inner->area())) inner = &b;
      ASSERT_TRUE(inner) << key.first;
      Captured c;
      ASSERT_TRUE(glyphs.load(key.second, c)) << key.first;
      stemtest::StemGlyph g(c.labels, c.x, c.y, c.depths, kStemTol, kStemLen);
      ASSERT_EQ(g.status, 0);
      ASSERT_EQ(g.createTables(), 0);
      // Filled from inside the stage callback and added to over all runs, so the check of the
      // sides sees the pairs of the whole glyph.
      std::vector<std::array<double, 2>> pairs[2];  // 0 y, 1 x; IK units
      for (const auto& run : g.runs()) {
        ASSERT_EQ(g.runStages(run, [&] {
          for (int dir = 0; dir < 2; ++dir) {
            const stem_candidate_table& t = dir ? g.xExtrema() : g.yExtrema();
            // Either entry of a pair may be the lower one; sorting them makes p[0] the lower edge
            // and p[1] the upper one in the comparison below.
            for (const auto& [m, k] : stemtest::pairsOf(t))
              pairs[dir].push_back({std::min(t.entries[m].position, t.entries[k].position),
                                    std::max(t.entries[m].position, t.entries[k].position)});
          }
        }),
                  0);
      }
      struct Side {
        const char* name;
        int dir;
        double lo, hi;
      };
      // Each side is the gap between the two boxes: an outer xmin of 30 and an inner xmin of 100
      // give a left stem from 30 to 100.
      const Side sides[4] = {{"left", 1, outer.xmin, inner->xmin},
                             {"right", 1, inner->xmax, outer.xmax},
                             {"bottom", 0, outer.ymin, inner->ymin},
                             {"top", 0, inner->ymax, outer.ymax}};
      for (const Side& s : sides) {
        const double lo = s.lo * scale, hi = s.hi * scale;
        bool found = false;
        // The lower edge and the width are each allowed 15 IK units, which is one font unit at
        // 1000 per em and about two at 2048. The two errors can add up, so the upper edge may be
        // off by up to 30.
        for (const auto& p : pairs[s.dir])
          found = found || (std::fabs(p[0] - lo) <= 15 && std::fabs((p[1] - p[0]) - (hi - lo)) <= 15);
        EXPECT_TRUE(found) << path << " " << key.first << " " << s.name << ": no stem from " << lo << " to " << hi;
      }
    }
  }
}

// Looks in the finished rows for the reference stem of each letter, after all runs. The comparison
// is made in font units, the reverse of the bowl test.
TEST(StemRowsFonts, VerticalStemsOfStraightBowlLetters) {
  for (const std::string& path : fonts()) {
    if (path.empty()) continue;
    IkGlyphs glyphs(path);
    ASSERT_TRUE(glyphs.ok()) << path;
    const double toFont = glyphs.unitsPerEm() / 15000.0;
    // Picks both the oracle's mode and the line format parsed below, from the font's path alone.
    const bool ownHints = path.find("lmroman") != std::string::npos;
    // The tolerance is converted to font units before it is handed to the oracle.
    std::vector<std::string> args = {oracle(), ownHints ? "hints" : "vstem", path, std::to_string(kStemTol * toFont),
                                     "D", "b", "d", "p", "q", "P", "R"};
    int code = 0;
    std::istringstream in(quilltest::runPythonFile(args, &code));
    ASSERT_EQ(code, 0);
    // Each edge as an x range: an edge of consecutive vertical segments
    // within the tolerance may lean a little.
    struct Stem {
      // The left edge may lie anywhere from x1 to x1max, the right edge from x2 to x2max.
      std::string name;
      int gid;
      double x1, x1max, x2, x2max;
    };
    std::vector<Stem> want;
    for (std::string line; std::getline(in, line);) {
      std::istringstream l(line);
      Stem s;
      // Lines of the "vstem" mode carry no kind, so this default lets them through the filter at
      // the end of the loop.
      std::string kind = "v";
      l >> s.name >> s.gid;
      if (ownHints) {
        // A hint gives exact edges, so both ranges shrink to a single value.
        l >> kind >> s.x1 >> s.x2;
        s.x1max = s.x1;
        s.x2max = s.x2;
      } else {
        l >> s.x1 >> s.x1max >> s.x2 >> s.x2max;
      }
      if (kind == "v") want.push_back(s);
    }
    // As many stems as letters asked for; a missing or additional vertical entry stops the test
    // here.
    ASSERT_EQ(want.size(), 7u) << path;
    for (const Stem& s : want) {
      Captured c;
      ASSERT_TRUE(glyphs.load(s.gid, c)) << s.name;
      stemtest::StemGlyph g(c.labels, c.x, c.y, c.depths, kStemTol, kStemLen);
      ASSERT_EQ(g.createTables(), 0);
      ASSERT_EQ(g.runAll(), 0);
      bool found = false;
      const stem_hv_list& v = g.stems.v;
      for (int32_t r = 0; r < g.stems.v_count; ++r) {
        // A row with the same point on both edges cannot stand for a stem between two edges.
        if (v.p1[r] == v.p3[r]) continue;
        const double a = std::min(v.x1[r], v.x3[r]) * toFont, b = std::max(v.x1[r], v.x3[r]) * toFont;
        // One font unit of slack at both ends of each range: a left edge from 80 to 82 accepts 79
        // to 83.
        found = found || (a >= s.x1 - 1 && a <= s.x1max + 1 && b >= s.x2 - 1 && b <= s.x2max + 1);
      }
      EXPECT_TRUE(found) << path << " " << s.name << ": no row for the stem " << s.x1 << " " << s.x2;
    }
    std::printf("%s: %zu vertical stems checked\n", path.c_str(), want.size());
  }
}

}  // namespace stem_extrema_fonts_test
