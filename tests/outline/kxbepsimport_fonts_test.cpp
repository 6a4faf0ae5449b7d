// EPS exports of real glyphs (DejaVuSans, lmroman10) import again: every point of the imported
// outline lies on a point of the exported path within 0.01 points, with
// the same contours and box (collinear line ends may merge).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

#include "outline/kxbepsimport.h"
#include "outline/kxbexport.h"
#include "psbase/vm.h"
#include "tests/outline/testfonts.h"
#include "tests/support/testsupport.h"
#include "tools/outline-cli/ftload.h"

namespace kxbepsimport_fonts_test {

namespace {

// The points are ordered by x, then y, for the binary search in onExport(). The box starts inside
// out, so the first point sets all four sides; without a contour it stays that way.
struct ExportedPath {
  std::vector<std::pair<float, float>> points;  // sorted
  int contours = 0;
  float xmin = 1e30f, xmax = -1e30f, ymin = 1e30f, ymax = -1e30f;
};

// The numbers before m, l and c in an exported file. A contour whose
// points all coincide paints nothing and imports as nothing: it is left out.
ExportedPath readExport(const std::string& path) {
  ExportedPath e;
  std::ifstream in(path);
  std::vector<double> numbers;
  std::vector<std::pair<float, float>> contour;
  auto finish = [&] {
    bool extent = false;
    // An empty contour does not enter the loop, so front() is not called on it. The first m of a
    // file calls finish() in that state.
    for (const auto& p : contour) extent = extent || p != contour.front();
    if (extent) {
      ++e.contours;
      for (const auto& [x, y] : contour) {
        e.points.emplace_back(x, y);
        e.xmin = std::min(e.xmin, x), e.xmax = std::max(e.xmax, x);
        e.ymin = std::min(e.ymin, y), e.ymax = std::max(e.ymax, y);
      }
    }
    contour.clear();
  };
  for (std::string word; in >> word;) {
    if (word == "m" || word == "l" || word == "c") {
      if (word == "m") finish();
      // Operands come in pairs: m and l give one point, c gives three. The bound drops an odd
      // number left over.
      for (size_t i = 0; i + 1 < numbers.size(); i += 2)
        contour.emplace_back(static_cast<float>(numbers[i]), static_cast<float>(numbers[i + 1]));
      numbers.clear();
      continue;
    }
    char* end = nullptr;
    double v = std::strtod(word.c_str(), &end);
    // A word counts as a number only if strtod used it up to its end. Other words clear the list,
    // so the operands of another operator are not taken for points by the next m, l or c.
    if (end && *end == 0 && !word.empty()) {
      numbers.push_back(v);
    } else {
      numbers.clear();
    }
  }
  // No m follows the last contour, so it is added here.
  finish();
  std::sort(e.points.begin(), e.points.end());
  return e;
}

bool onExport(const ExportedPath& e, float x, float y) {
  // The y of -1e30 makes the search land on the first point with x at or above x - 0.01. For x =
  // 100 the loop then tests the points from 99.99 to 100.01.
  auto it = std::lower_bound(e.points.begin(), e.points.end(), std::make_pair(x - 0.01f, -1e30f));
  for (; it != e.points.end() && it->first <= x + 0.01f; ++it)
    if (std::fabs(it->second - y) <= 0.01f) return true;
  return false;
}

}  // namespace

class EpsGlyphImportFonts : public testing::TestWithParam<const char*> {};

// A quadratic (TrueType) and a cubic (CFF) font.
INSTANTIATE_TEST_SUITE_P(Fonts, EpsGlyphImportFonts, testing::Values("DejaVuSans.ttf", "lmroman10-regular.otf"));

TEST_P(EpsGlyphImportFonts, ExportsImportAgain) {
  FtGlyphSource font;
  ASSERT_TRUE(font.open(outlinetest::testFont(GetParam()))) << font.error();
  quilltest::TempDir dir;
  PS_Set_Output_Sink([](const char*, size_t, void*) {}, nullptr);
  const auto n = static_cast<size_t>(font.glyphCount());
  int checked = 0, withPoints = 0;
  auto start = std::chrono::steady_clock::now();
  for (size_t gid = 0; gid < n; ++gid) {
    if (!quilltest::inSweep(gid, n, 150)) continue;
    KxbPtr b;
    ASSERT_EQ(font.load(static_cast<unsigned>(gid), b.get()), 0) << gid;
    std::string eps = dir.file("g.eps");
    int written = kxb_export_eps(b.get(), "test", "glyph", eps.c_str());
    if (written != 0) continue;  // an empty glyph is not exported
    ExportedPath e = readExport(eps);
    kxb* imported = kxb_import_eps(eps.c_str());
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->status, KXB_OK) << gid;
    int contours = 0;
    for (int i = 0; i < imported->point_count; ++i) {
      if (imported->labels[i] == KXB_START) ++contours;
      EXPECT_TRUE(onExport(e, imported->x[i], imported->y[i]))
          << "glyph " << gid << " point " << i << " " << imported->x[i] << " " << imported->y[i];
    }
    EXPECT_EQ(contours, e.contours) << gid;
    // The exported box is still inside out when no contour had an extent, so boxes are compared
    // just for outlines with points.
    if (imported->point_count > 0) {
      ++withPoints;
      EXPECT_NEAR(kxb_get_xmin(imported), e.xmin, 0.01) << gid;
      EXPECT_NEAR(kxb_get_xmax(imported), e.xmax, 0.01) << gid;
      EXPECT_NEAR(kxb_get_ymin(imported), e.ymin, 0.01) << gid;
      EXPECT_NEAR(kxb_get_ymax(imported), e.ymax, 0.01) << gid;
      // A bearing equal to xMin puts the glyph origin at x = 0.
      EXPECT_EQ(imported->lsb, kxb_get_xmin(imported));
    }
    EXPECT_EQ(imported->units_per_em, 425);
    // The caller owns the imported buffer, so it is freed before the next glyph.
    kxb_delete(&imported);
    ++checked;
  }
  PS_Reset_Output_Sink();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s: %d exports imported (%d with points) in %.2f s\n", GetParam(), checked, withPoints, seconds);
  // Glyphs without an export are skipped above, so a run that skipped them all would otherwise
  // pass without checking anything.
  EXPECT_GT(withPoints, 100);
}

}  // namespace kxbepsimport_fonts_test
