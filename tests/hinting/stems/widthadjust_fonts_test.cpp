// The stem width adjustment on the diagonal stems that recognition finds
// in A N V X of DejaVuSans and LiberationSans-Regular (the driver's IK
// form): in mode 1 with 60 % and 140 % of the first stem's width every
// stem whose edges no other stem shares ends up that far apart (mean
// perpendicular distance from the longer edge's line, numpy), within half
// a unit or 0.2 % (each edge moves along its own normal, so edges a few
// degrees from parallel miss the mean by up to about 0.1 %), and contours
// without an adjusted edge keep their points. Stems sharing an edge cannot
// all take one width; their figures are printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hinting/stems/stemcore.h"
#include "hinting/stems/stemwidthadjust.h"
#include "tests/hinting/stems/ikglyphs.h"
#include "tests/hinting/stems/stemfixture.h"

namespace stem_widthadjust_fonts_test {

using stemtest::Captured;
using stemtest::IkGlyphs;
using stemtest::kStemLen;
using stemtest::kStemTol;
using stemtest::packageFont;

namespace {

const char* const kCheck = R"(
import sys
import numpy as np
worst = 0.0
worst_shared = 0.0
count = 0
for line in open(sys.argv[1]):
    shared = line.split()[1] == '1'
    f = [float(v) for v in line.split()[2:]]
    a = np.array(f[0:4]).reshape(2, 2)
    b = np.array(f[4:8]).reshape(2, 2)
    want = f[8]
    if np.linalg.norm(a[1] - a[0]) < np.linalg.norm(b[1] - b[0]):
        a, b = b, a
    u = (a[1] - a[0]) / np.linalg.norm(a[1] - a[0])
    d = np.abs((b[:, 0] - a[0, 0]) * u[1] - (b[:, 1] - a[0, 1]) * u[0]).mean()
    if shared:
        worst_shared = max(worst_shared, abs(d - want))
        continue
    if abs(d - want) > max(0.5, 0.002 * want):
        print('fault %s distance %.3f wanted %.3f' % (line.split()[0], d, want))
    worst = max(worst, abs(d - want))
    count += 1
print('checked %d worst %.4f shared %.4f' % (count, worst, worst_shared))
)";

}  // namespace

TEST(StemWidthAdjustFonts, DiagonalStemsTakeTheNewWidth) {
  const std::vector<std::string> names = {"A", "N", "V", "X"};
  for (const std::string& path : {packageFont("truetype/dejavu", "/DejaVuSans.ttf"),
                                  packageFont("truetype/liberation2", "/LiberationSans-Regular.ttf")}) {
    if (path.empty()) continue;
    IkGlyphs glyphs(path);
    ASSERT_TRUE(glyphs.ok());
    int code = 0;
    std::map<std::string, int> gids = stemtest::oracleGlyphIds(path, names, &code);
    ASSERT_EQ(code, 0);
    const std::string listing = quilltest::outputDir() + "/width_adjust.txt";
    std::ofstream out(listing);
    int stems = 0;
    for (const std::string& glyph : names) {
      Captured c;
      ASSERT_TRUE(glyphs.load(gids[glyph], c));
      for (const double factor : {0.6, 1.4}) {
        stemtest::StemGlyph g(c.labels, c.x, c.y, c.depths, kStemTol, kStemLen);
        ASSERT_EQ(g.createTables(), 0);
        ASSERT_EQ(g.runAll(), 0);
        ASSERT_EQ(g.diagonalStage(), 0);
        ASSERT_EQ(stem_collect_result(&g.glyph, &g.curves, &g.diagonals, &g.stems, &g.result), 0);
        const stem_result& r = g.result;
        int32_t first = -1;
        std::set<int32_t> adjusted;
        for (int32_t i = 0; i < r.stem_count; ++i)
          if (r.kind[i] == 5) {
            if (first < 0) first = i;
            for (int32_t p : {r.p1[i], r.p3[i]})
              adjusted.insert(stem_contour_holding_point(g.glyph.contour_count, g.glyph.contour_last_point, p));
          }
        ASSERT_GE(first, 0) << path << " " << glyph;
        const float amount = float(r.width[first] * factor);
        const std::vector<double> x0(g.glyph.points.x, g.glyph.points.x + g.n());
        const std::vector<double> y0(g.glyph.points.y, g.glyph.points.y + g.n());
        int32_t status = -1;
        stem_width_adjust(1, amount, &g.glyph, &r, &status);
        ASSERT_EQ(status, 0) << path << " " << glyph;
        const stem_points& p = g.glyph.points;
        auto edgeOf = [&](int32_t a, int32_t b2) { return std::make_pair(std::min(a, b2), std::max(a, b2)); };
        std::map<std::pair<int32_t, int32_t>, int> uses;
        for (int32_t i = 0; i < r.stem_count; ++i)
          if (r.kind[i] == 5) ++uses[edgeOf(r.p1[i], r.p2[i])], ++uses[edgeOf(r.p3[i], r.p4[i])];
        for (int32_t i = 0; i < r.stem_count; ++i) {
          if (r.kind[i] != 5) continue;
          const bool shared = uses[edgeOf(r.p1[i], r.p2[i])] > 1 || uses[edgeOf(r.p3[i], r.p4[i])] > 1;
          out << glyph << ' ' << (shared ? 1 : 0) << ' ' << p.x[r.p1[i]] << ' ' << p.y[r.p1[i]] << ' ' << p.x[r.p2[i]] << ' ' << p.y[r.p2[i]]
              << ' ' << p.x[r.p3[i]] << ' ' << p.y[r.p3[i]] << ' ' << p.x[r.p4[i]] << ' ' << p.y[r.p4[i]] << ' '
              << amount << '\n';
          stems += shared ? 0 : 1;
        }
        for (int32_t ci = 0; ci < g.glyph.contour_count; ++ci) {
          if (adjusted.count(ci)) continue;
          int32_t cr[2];
          stem_contour_range(g.glyph.contour_last_point, ci, cr);
          for (int32_t k = cr[0]; k <= cr[1]; ++k) {
            EXPECT_EQ(p.x[k], x0[size_t(k)]) << glyph << " contour " << ci;
            EXPECT_EQ(p.y[k], y0[size_t(k)]) << glyph << " contour " << ci;
          }
        }
      }
    }
    out.close();
    std::istringstream check(quilltest::runPython(kCheck, {listing}, &code));
    ASSERT_EQ(code, 0);
    std::string line, last;
    while (std::getline(check, line)) {
      if (line.rfind("checked", 0) == 0) last = line;
      else ADD_FAILURE() << path << ": " << line;
    }
    EXPECT_EQ(last.rfind("checked " + std::to_string(stems) + " ", 0), 0u) << last;
    std::printf("%s: %s\n", path.c_str(), last.c_str());
  }
}

}  // namespace stem_widthadjust_fonts_test
