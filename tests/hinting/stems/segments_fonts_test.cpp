// Segment classification and the segment stem stage on real glyphs, in the
// IK form the autohint driver hands to stem recognition: the straight
// segment counts of every glyph agree with fontTools' reading of the font,
// and the stage pairs the straight stems of the fonts' own CFF hints.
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
#include "tests/support/testsupport.h"

namespace stem_segments_fonts_test {

namespace {

using stemtest::Captured;
using stemtest::IkGlyphs;
using stemtest::kLatinModern;
using stemtest::kStemLen;
using stemtest::kStemTol;
using stemtest::oracle;
using stemtest::packageFont;

// Reads the expected counts per glyph from the Python script, then classifies the same glyphs and
// compares. An empty path returns at once, so the calling test passes without checking anything.
void checkCounts(const std::string& path) {
  if (path.empty()) return;
  IkGlyphs glyphs(path);
  ASSERT_TRUE(glyphs.ok()) << path;
  // The tolerance applies to outlines of 15000 units per em, while the script measures in font
  // units. With 1000 units per em it is divided by 15.
  const double tol = kStemTol * glyphs.unitsPerEm() / 15000.0;
  int code = 0;
  std::istringstream in(quilltest::runPythonFile({oracle(), "counts", path, std::to_string(tol)}, &code));
  ASSERT_EQ(code, 0);
  std::map<int, std::array<int, 4>> want;
  // Reading stops at the first row that does not parse as five integers, so output with no valid
  // row leaves the map empty and fails the next check.
  for (int gid, v, h, d, amb; in >> gid >> v >> h >> d >> amb;) want[gid] = {v, h, d, amb};
  ASSERT_FALSE(want.empty());
  long compared = 0, excepted = 0, mismatches = 0;
  std::string first;
  Captured c;
  for (int gid = 0; gid < glyphs.count(); ++gid) {
    if (!glyphs.load(gid, c)) continue;
    const auto it = want.find(gid);
    if (it == want.end()) continue;
    // A nonzero fourth value marks a glyph whose reading depends on rounding or curve treatment;
    // it is counted but not compared.
    if (it->second[3]) {
      ++excepted;
      continue;
    }
    stemtest::StemGlyph g(c.labels, c.x, c.y, c.depths, kStemTol, kStemLen);
    ASSERT_EQ(g.status, 0) << gid;
    ++compared;
    const std::array<int, 3> got = {g.counts.vertical_segments, g.counts.horizontal_segments,
                                    g.counts.diagonal_segments};
    if (got[0] != it->second[0] || got[1] != it->second[1] || got[2] != it->second[2]) {
      // The old value is tested, so only the first mismatch is described while all are counted.
      if (mismatches++ == 0) {
        std::ostringstream m;
        m << "glyph " << gid << ": " << got[0] << " " << got[1] << " " << got[2] << " for " << it->second[0] << " "
          << it->second[1] << " " << it->second[2];
        first = m.str();
      }
    }
  }
  std::printf("%s: %ld glyphs compared, %ld excepted (a segment at the tolerance or a straight curve), %ld differ\n", path.c_str(),
              compared, excepted, mismatches);
  EXPECT_EQ(mismatches, 0) << first;
  // Guards against a pass in which every glyph was skipped.
  EXPECT_GT(compared, 0);
}

}  // namespace

TEST(StemSegmentCountsFonts, LatinModernRoman) { checkCounts(packageFont(kLatinModern, "/lmroman10-regular.otf")); }
TEST(StemSegmentCountsFonts, DejaVuSans) { checkCounts(packageFont("truetype/dejavu", "/DejaVuSans.ttf")); }
TEST(StemSegmentCountsFonts, LiberationSans) {
  checkCounts(packageFont("truetype/liberation2", "/LiberationSans-Regular.ttf"));
}

namespace {

// Every straight own stem hint of the named glyphs is paired by the stage.
void checkHints(const std::string& path) {
  if (path.empty()) return;
  IkGlyphs glyphs(path);
  ASSERT_TRUE(glyphs.ok()) << path;
  // Converts stage positions to font units: at 1000 units per em, position 1500 becomes 100.
  const double upm = glyphs.unitsPerEm(), toFont = upm / 15000.0;
  int code = 0;
  std::istringstream in(quilltest::runPythonFile(
      {oracle(), "hints", path, std::to_string(kStemTol * toFont), "E", "F", "H", "I", "L", "T", "i", "l", "n", "m",
       "u"},
      &code));
  ASSERT_EQ(code, 0);
  struct Hint {
    std::string name;
    int gid;
    char kind;
    double e1, e2;
  };
  std::vector<Hint> hints;
  for (Hint h; in >> h.name >> h.gid >> h.kind >> h.e1 >> h.e2;) hints.push_back(h);
  // Eleven glyphs are named above, so this asks for at least one hint per glyph on average.
  ASSERT_GE(hints.size(), 11u) << path;
  int found = 0;
  Captured c;
  // No glyph is loaded yet. Consecutive hints of one glyph reuse its pairs; a change of glyph
  // rebuilds them.
  int loaded = -1;
  std::vector<std::array<double, 2>> pairs[2];  // 0 horizontal, 1 vertical, font units
  for (const Hint& h : hints) {
    if (h.gid != loaded) {
      loaded = h.gid;
      pairs[0].clear();
      pairs[1].clear();
      ASSERT_TRUE(glyphs.load(h.gid, c)) << h.name;
      stemtest::StemGlyph g(c.labels, c.x, c.y, c.depths, kStemTol, kStemLen);
      ASSERT_EQ(g.status, 0);
      ASSERT_EQ(g.createTables(), 0);
      // The runs share the glyph's candidate tables, so links are reset after each run's pairs are
      // collected, before the next run adds its own.
      for (const auto& run : g.runs()) {
        ASSERT_EQ(g.segmentStage(run), 0);
        for (int dir = 0; dir < 2; ++dir) {
          stem_candidate_table& t = dir ? g.vertical() : g.horizontal();
          for (const auto& [m, k] : stemtest::pairsOf(t)) {
            const double a = t.entries[m].position * toFont, b = t.entries[k].position * toFont;
            // The master may be the higher edge, so each pair is stored low to high, the order in
            // which the hint edges are compared.
            pairs[dir].push_back({std::min(a, b), std::max(a, b)});
          }
          stem_candidate_table_reset_links(&t);
        }
      }
    }
    bool ok = false;
    // Kind 'v' selects index 1, anything else index 0. Both edges must lie within one font unit:
    // hint 100 166 accepts 100.6 165.2 but not 100 167.5.
    for (const auto& p : pairs[h.kind == 'v'])
      ok = ok || (std::fabs(p[0] - h.e1) <= 1 && std::fabs(p[1] - h.e2) <= 1);
    found += ok;
    // Does not stop the loop, so each unpaired hint is reported.
    EXPECT_TRUE(ok) << path << " " << h.name << " " << h.kind << "stem " << h.e1 << " " << h.e2;
  }
  std::printf("%s: %d of %zu straight own stem hints paired\n", path.c_str(), found, hints.size());
}

}  // namespace

// A failed assertion inside the helper leaves only that call, so the bold font is still checked.
TEST(StemSegmentStageFonts, OwnHintsOfLatinModern) {
  checkHints(packageFont(kLatinModern, "/lmroman10-regular.otf"));
  checkHints(packageFont(kLatinModern, "/lmroman10-bold.otf"));
}

TEST(StemSegmentStageFonts, OwnHintsOfEBGaramond) {
  checkHints(packageFont("opentype/ebgaramond", "/EBGaramond12-Regular.otf"));
  checkHints(packageFont("opentype/ebgaramond", "/EBGaramond12-Bold.otf"));
}

}  // namespace stem_segments_fonts_test
