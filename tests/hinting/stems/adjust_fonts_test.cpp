// Interpolation between anchors on real contours: lmroman10-regular's
// glyphs in the driver's IK form, their anchors (non-curve points and the
// axis's extrema) moved at random; every curve point lands where numpy's
// linear mapping between its two anchors puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "hinting/stems/stemadjust.h"
#include "tests/hinting/stems/ikglyphs.h"
#include "tests/hinting/stems/stemfixture.h"

namespace stem_adjust_fonts_test {

using stemtest::Captured;
using stemtest::IkGlyphs;
using stemtest::kStemLen;
using stemtest::kStemTol;
using stemtest::packageFont;

namespace {

// Input lines: "contour n", then n lines "anchor c c'" of the contour's
// points first + 1 .. last in order. Output: per point the mapped value
// (the anchor's own target for anchors).
const char* const kMapping = R"(
import sys
import numpy as np
lines = open(sys.argv[1]).read().split('\n')
out = []
i = 0
while i < len(lines):
    if not lines[i].startswith('contour'):
        i += 1
        continue
    n = int(lines[i].split()[1])
    rows = np.array([[float(v) for v in l.split()] for l in lines[i + 1:i + 1 + n]])
    i += 1 + n
    anchor, c, t = rows[:, 0] > 0, rows[:, 1], rows[:, 2].copy()
    idx = np.nonzero(anchor)[0]
    res = t.copy()
    for k, a0 in enumerate(idx):
        a1 = idx[(k + 1) % len(idx)]
        run = [(a0 + j) % n for j in range(1, (a1 - a0) % n if a1 != a0 else n)]
        if abs(c[a0] - c[a1]) < 1e-7 or not run:
            continue
        res[run] = np.interp(c[run], [min(c[a0], c[a1]), max(c[a0], c[a1])],
                             [t[a0] if c[a0] < c[a1] else t[a1], t[a1] if c[a0] < c[a1] else t[a0]],
                             left=np.nan, right=np.nan)
        # Outside the anchors' span the mapping extrapolates linearly.
        out_of = np.isnan(res[run])
        if out_of.any():
            r = np.array(run)[out_of]
            res[r] = t[a0] + (c[r] - c[a0]) * (t[a0] - t[a1]) / (c[a0] - c[a1])
    out.append(' '.join('%.9f' % v for v in res))
print('\n'.join(out))
)";

}  // namespace

// For each glyph and axis, anchors get random targets, the interpolation fills in the curve points
// in place, and the result is listed to a file for the numpy script. The script works out the
// curve points again from the anchors alone and returns one line per contour, which is read back
// in the order of the listing.
TEST(StemInterpolationFonts, CurvePointsFollowNumpysMappingBetweenAnchors) {
  const std::string path = packageFont(stemtest::kLatinModern, "/lmroman10-regular.otf");
  if (path.empty()) return;
  const std::vector<std::string> names = {"o", "c", "e", "s", "O", "C", "G", "S", "a", "g"};
  int code = 0;
  std::map<std::string, int> gids = stemtest::oracleGlyphIds(path, names, &code);
  ASSERT_EQ(code, 0);
  IkGlyphs glyphs(path);
  ASSERT_TRUE(glyphs.ok());
  // The fixed seed repeats the same moves on each run, so a failure can be reproduced.
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> move(-200, 200);
  int checked = 0;
  double worst = 0;
  for (const std::string& glyph : names) {
    Captured c;
    ASSERT_TRUE(glyphs.load(gids[glyph], c));
    for (int16_t axis : {int16_t(0), int16_t(1)}) {
      stemtest::StemGlyph g(c.labels, c.x, c.y, c.depths, kStemTol, kStemLen);
      ASSERT_EQ(g.status, 0);
      const stem_points& p = g.glyph.points;
      // Axis 0 works on y and axis 1 on x.
      const double* cc = axis ? p.x : p.y;
      // Targets start as copies of the coordinates, so a point that is not moved keeps its place.
      std::vector<double> tx(p.x, p.x + g.n()), ty(p.y, p.y + g.n());
      double* tc = axis ? tx.data() : ty.data();
      // This must pick the same anchors as the interpolation, because the script takes its fixed
      // points from it. It reads only flags, so it gives the same answer before and after the
      // call.
      auto anchor = [&](int32_t k) {
        return !(p.flags[k] & STEM_PT_CURVE) || (p.flags[k] & STEM_PT_IN_SERIF) || stem_point_is_extremum(p.flags[k], axis);
      };
      for (int32_t k = 0; k < g.n(); ++k)
        if (anchor(k)) tc[k] += move(rng);
      // Keep each contour's start and closing twins equal.
      std::vector<int32_t> contours;
      for (int32_t ci = 0; ci < g.glyph.contour_count; ++ci) {
        int32_t r[2];
        stem_contour_range(g.glyph.contour_last_point, ci, r);
        // The start and its closing twin may have drawn different random moves, so this has to
        // follow the loop above and come before the interpolation.
        tc[r[0]] = tc[r[1]];
        // Contours that fail the check, such as all-curve ones with too few extrema, are still
        // interpolated below but left out of the comparison.
        if (stem_curve_contour_check(&g.glyph, r) == 0) contours.push_back(ci);
      }
      stem_targets targets{tx.data(), ty.data()};
      ASSERT_EQ(stem_interpolate_between_anchors(&g.glyph, &targets, axis, 0, g.glyph.contour_count - 1), 0);
      const std::string listing = quilltest::outputDir() + "/interpolation.txt";
      std::ofstream out(listing);
      // Seventeen significant digits carry a double through text unchanged, so the script works on
      // the same values.
      out.precision(17);
      // The anchors' targets as they were set (the interpolation writes
      // only curve points between anchors).
      for (int32_t ci : contours) {
        int32_t r[2];
        stem_contour_range(g.glyph.contour_last_point, ci, r);
        // The start is left out because the closing twin stands for it: a range of 0 to 4 lists
        // the four points 1 to 4, and the script can treat them as a cycle.
        out << "contour " << (r[1] - r[0]) << '\n';
        // Targets of curve points are listed too, but the script replaces them with values mapped
        // from the anchors. Between anchors at equal coordinates it returns them as listed.
        for (int32_t k = r[0] + 1; k <= r[1]; ++k) out << (anchor(k) ? 1 : 0) << ' ' << cc[k] << ' ' << tc[k] << '\n';
      }
      // Closing flushes the buffered rows, which the script needs in full before it opens the
      // file.
      out.close();
      std::istringstream mapped(quilltest::runPython(kMapping, {listing}, &code));
      ASSERT_EQ(code, 0);
      // Lines carry no contour number, so this loop must visit the same contours in the same order
      // as the listing.
      for (int32_t ci : contours) {
        int32_t r[2];
        stem_contour_range(g.glyph.contour_last_point, ci, r);
        std::string line;
        ASSERT_TRUE(bool(std::getline(mapped, line)));
        std::istringstream values(line);
        for (int32_t k = r[0] + 1; k <= r[1]; ++k) {
          double want;
          ASSERT_TRUE(bool(values >> want));
          worst = std::max(worst, std::fabs(tc[k] - want));
          // The script prints nine decimals, so its rounding stays far below the tolerance of
          // 1e-6.
          EXPECT_NEAR(tc[k], want, 1e-6) << glyph << " axis " << axis << " contour " << ci << " point " << k;
          ++checked;
        }
      }
    }
  }
  // Makes sure enough points were compared, since contours that fail the check drop out silently.
  // The count includes anchors.
  EXPECT_GT(checked, 500);
  std::printf("%d points against numpy, worst difference %.3g\n", checked, worst);
}

}  // namespace stem_adjust_fonts_test
