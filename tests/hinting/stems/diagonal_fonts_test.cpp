// The diagonal stem stage on real glyphs in the driver's IK form, after the
// stages the core runs before it: the diagonal strokes of A K M N V W X Y
// k v w x y z 7 get stems, every stem's edges lie on straight segments of
// the glyph and its rungs run inside the glyph (fontTools).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/hinting/stems/ikglyphs.h"
#include "tests/hinting/stems/stemfixture.h"

namespace stem_diagonal_fonts_test {

using stemtest::Captured;
using stemtest::IkGlyphs;
using stemtest::kLatinModern;
using stemtest::kStemLen;
using stemtest::kStemTol;
using stemtest::oracle;
using stemtest::packageFont;

namespace {

// Diagonal strokes with two straight edges per glyph and font, counted by
// hand from each glyph's straight segments (Liberation's 7 and one stroke
// of its W, the leg of Latin Modern's k and the tail of its y and 7 are
// curved).
struct Strokes {
  const char* glyph;
  int dejavu, liberation, latinModern;
};
const Strokes kStrokes[] = {
    {"A", 2, 2, 2}, {"K", 2, 2, 2}, {"M", 2, 2, 2}, {"N", 1, 1, 1}, {"V", 2, 2, 2},
    {"W", 4, 3, 4}, {"X", 2, 2, 2}, {"Y", 2, 2, 2}, {"k", 2, 2, 1}, {"v", 2, 2, 2},
    {"w", 4, 4, 4}, {"x", 2, 2, 2}, {"y", 2, 2, 1}, {"z", 1, 1, 1}, {"seven", 1, 0, 0},
};

}  // namespace

TEST(StemDiagonalStageFonts, DiagonalStrokesGetStemsInsideTheGlyph) {
  const std::vector<std::pair<std::string, int>> fonts = {
      {packageFont("truetype/dejavu", "/DejaVuSans.ttf"), 0},
      {packageFont("truetype/liberation2", "/LiberationSans-Regular.ttf"), 1},
      {packageFont(kLatinModern, "/lmroman10-regular.otf"), 2}};
  for (const auto& [path, column] : fonts) {
    if (path.empty()) continue;
    IkGlyphs glyphs(path);
    ASSERT_TRUE(glyphs.ok()) << path;
    const double toFont = glyphs.unitsPerEm() / 15000.0;
    // Glyph ids by name, from the oracle's bounds listing.
    std::vector<std::string> names;
    for (const Strokes& s : kStrokes) names.push_back(s.glyph);
    int code = 0;
    std::map<std::string, int> gids = stemtest::oracleGlyphIds(path, names, &code);
    ASSERT_EQ(code, 0);
    const std::string listing = quilltest::outputDir() + "/diagonal_stems_" + std::to_string(column) + ".txt";
    std::ofstream out(listing);
    int stems = 0;
    for (const Strokes& s : kStrokes) {
      const int want = column == 0 ? s.dejavu : column == 1 ? s.liberation : s.latinModern;
      ASSERT_TRUE(gids.count(s.glyph)) << s.glyph;
      Captured c;
      ASSERT_TRUE(glyphs.load(gids[s.glyph], c));
      stemtest::StemGlyph g(c.labels, c.x, c.y, c.depths, kStemTol, kStemLen);
      ASSERT_EQ(g.createTables(), 0);
      ASSERT_EQ(g.runAll(), 0);
      ASSERT_EQ(g.diagonalStage(), 0);
      const stem_diagonals& d = g.diagonals;
      // Stems joining the same two edges count once: a stroke's stems.
      std::vector<std::pair<int32_t, int32_t>> edges;
      for (int32_t k = 0; k < d.count; ++k) {
        out << s.glyph << ' ' << d.x1[k] * toFont << ' ' << d.y1[k] * toFont << ' ' << d.x2[k] * toFont << ' '
            << d.y2[k] * toFont << ' ' << d.x3[k] * toFont << ' ' << d.y3[k] * toFont << ' ' << d.x4[k] * toFont
            << ' ' << d.y4[k] * toFont << '\n';
        edges.emplace_back(std::min(d.p1[k], d.p3[k]), std::max(d.p1[k], d.p3[k]));
        ++stems;
      }
      std::sort(edges.begin(), edges.end());
      edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
      EXPECT_GE(int(edges.size()), want) << path << " " << s.glyph << ": " << d.count << " diagonal stems";
    }
    out.close();
    std::istringstream check(quilltest::runPythonFile({oracle(), "diagonals", path, listing}, &code));
    ASSERT_EQ(code, 0);
    std::string line, last;
    int faults = 0;
    while (std::getline(check, line)) {
      if (line.rfind("checked", 0) == 0) {
        last = line;
        continue;
      }
      ++faults;
      ADD_FAILURE() << path << ": " << line;
    }
    EXPECT_EQ(last, "checked " + std::to_string(stems));
    std::printf("%s: %d diagonal stems, %d faults\n", path.c_str(), stems, faults);
  }
}

}  // namespace stem_diagonal_fonts_test
