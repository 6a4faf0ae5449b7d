// Curve stems on real bowls: the recogniser in mode 1 on o, O and zero of
// DejaVuSans and lmroman10-regular (the driver's IK form) pairs each outer
// quadrant of the bowl with the inner one facing it, with widths inside the
// stroke's thickness (fontTools and numpy).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "hinting/stems/stemcore.h"
#include "tests/hinting/stems/ikglyphs.h"

namespace stem_curves_fonts_test {

using stemtest::Captured;
using stemtest::IkGlyphs;
using stemtest::kLatinModern;
using stemtest::packageFont;

// Runs the recogniser over a few round glyphs of each font found and lets a Python script judge
// the curve stems it returns. Stems of kind 8 are scaled back to font units and written to one
// listing per font, which the script reads together with the font file. Its exit code and its
// lines of output then decide the result, so the listing must be complete before the script
// starts.
TEST(StemCurveStagesFonts, BowlsGetKind8StemsAcrossTheirStroke) {
  const std::string oracle = std::string(std::getenv("QUILL_SOURCE_DIR")) + "/tests/hinting/stems/curves_oracle.py";
  const std::vector<std::string> names = {"o", "O", "zero"};
  int font = 0;
  for (const std::string& path : {packageFont("truetype/dejavu", "/DejaVuSans.ttf"),
                                  packageFont(kLatinModern, "/lmroman10-regular.otf")}) {
    if (path.empty()) continue;
    IkGlyphs glyphs(path);
    ASSERT_TRUE(glyphs.ok()) << path;
    // Brings 15000-per-em coordinates back to font units: at 2048 units per em, a width of 1500
    // becomes 204.8.
    const double toFont = glyphs.unitsPerEm() / 15000.0;
    int code = 0;
    std::map<std::string, int> gids = stemtest::oracleGlyphIds(path, names, &code);
    ASSERT_EQ(code, 0);
    const std::string listing = quilltest::outputDir() + "/curve_stems_" + std::to_string(font++) + ".txt";
    std::ofstream out(listing);
    int stems = 0;
    for (const std::string& glyph : names) {
      ASSERT_TRUE(gids.count(glyph)) << glyph;
      Captured c;
      ASSERT_TRUE(glyphs.load(gids[glyph], c));
      constexpr int16_t kCapacity = 200;
      // Room for 7 x 200 = 1400 stems, with eight corner values and four point indices each.
      std::vector<float> corners(8 * 7 * kCapacity), widths(7 * kCapacity);
      std::vector<int32_t> kinds(7 * kCapacity), points(4 * 7 * kCapacity);
      const std::vector<int32_t> words(c.depths.size() + 1, 0);
      int16_t count = 0;
      ASSERT_EQ(stem_run_lgestem1(1, int32_t(c.labels.size()), c.depths.data(), words.data(),
                                  int32_t(c.depths.size()), c.labels.data(), c.x.data(), c.y.data(), &count,
                                  corners.data(), widths.data(), kinds.data(), points.data(), kCapacity, 15000,
                                  nullptr, nullptr),
                0)
          << glyph;
      int bowl = 0;
      for (int i = 0; i < count; ++i) {
        if (kinds[size_t(i)] != 8) continue;
        const float* k = &corners[8 * size_t(i)];
        // Corners are stored as x1 x2 y1 y2, then x3 x4 y3 y4; indices 0, 2, 1, 3 write them as x
        // y pairs, with the width last.
        out << glyph << ' ' << k[0] * toFont << ' ' << k[2] * toFont << ' ' << k[1] * toFont << ' ' << k[3] * toFont
            << ' ' << k[4] * toFont << ' ' << k[6] * toFont << ' ' << k[5] * toFont << ' ' << k[7] * toFont << ' '
            << widths[size_t(i)] * toFont << '\n';
        ++bowl;
      }
      EXPECT_EQ(bowl, 4) << path << " " << glyph;
      stems += bowl;
    }
    // Closing flushes the listing, so the script can't read a truncated one.
    out.close();
    std::istringstream check(quilltest::runPythonFile({oracle, "bowls", path, listing}, &code));
    ASSERT_EQ(code, 0);
    std::string line;
    bool checked = false;
    int covered = 0;
    while (std::getline(check, line)) {
      if (line.rfind("checked ", 0) == 0) {
        EXPECT_EQ(line, "checked " + std::to_string(stems));
        checked = true;
      } else if (line.rfind("glyph ", 0) == 0) {
        // The last word must be exactly 1234, so a missing, repeated or reordered digit fails.
        EXPECT_EQ(line.substr(line.rfind(' ') + 1), "1234") << path << " " << line;
        ++covered;
      } else {
        // An unrecognised line counts as a failure and is shown as the message.
        ADD_FAILURE() << path << ": " << line;
      }
    }
    // Without this flag, a script that exits with 0 but never prints its total would go unnoticed.
    EXPECT_TRUE(checked);
    // Must equal the number of entries in names.
    EXPECT_EQ(covered, 3) << path;
    std::printf("%s: %d kind 8 stems checked\n", path.c_str(), stems);
  }
}

}  // namespace stem_curves_fonts_test
