// The extended run's serif stage and start-point choice on real glyphs in
// the driver's IK form, with zones from the fonts' OS/2 heights (fontTools):
// Latin Modern gets the serifs counted by hand from its outlines, with
// tips on their zones and lengths inside the serif band; EB Garamond's
// cupped serifs, whose feet are all curve points, and DejaVuSans get none; the start-point choice keeps every contour's cyclic order and every
// link's target.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "hinting/stems/stemserifs.h"
#include "tests/hinting/stems/ikglyphs.h"
#include "tests/hinting/stems/stemfixture.h"

namespace stem_serifs_fonts_test {

using stemtest::Captured;
using stemtest::IkGlyphs;
using stemtest::kStemLen;
using stemtest::kStemTol;
using stemtest::packageFont;

namespace {

const char* const kNames[] = {"E", "F", "H", "I", "L", "T", "h", "i", "l", "m", "n", "u"};

// Zones in IK units: OS/2 x height, cap height and descender, or for a
// sans face the tops of its x and H.
const char* const kZones = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
s = 15000.0 / f['head'].unitsPerEm
os2 = f['OS/2']
if sys.argv[2] == 'measured':
    from fontTools.pens.boundsPen import BoundsPen
    gs = f.getGlyphSet()
    tops = []
    for n in ('x', 'H'):
        p = BoundsPen(gs)
        gs[n].draw(p)
        tops.append(p.bounds[3])
    print(tops[0] * s, tops[1] * s, os2.sTypoDescender * s)
else:
    print(os2.sxHeight * s, os2.sCapHeight * s, os2.sTypoDescender * s)
)";

struct Face {
  std::string path;
  bool serifed;
  std::vector<int> serifs;  // per glyph of kNames
};

}  // namespace

TEST(StemSerifsFonts, SerifsOnTheZonesAndStartsKeepTheOutline) {
  // Latin Modern by hand: a serif each side of every stem end on a zone
  // and one at the left of each top of h i l m n u; T's feet (145/1000 em
  // from tip to stem) are longer than the band (2000/15000 em).
  const std::vector<Face> faces = {
      {packageFont(stemtest::kLatinModern, "/lmroman10-regular.otf"), true, {2, 3, 8, 4, 3, 0, 5, 3, 3, 7, 5, 3}},
      {packageFont("opentype/ebgaramond", "/EBGaramond12-Regular.otf"), true, std::vector<int>(12, 0)},
      {packageFont("truetype/dejavu", "/DejaVuSans.ttf"), false, std::vector<int>(12, 0)}};
  for (const Face& face : faces) {
    if (face.path.empty()) continue;
    int code = 0;
    std::istringstream zin(quilltest::runPython(kZones, {face.path, face.serifed ? "os2" : "measured"}, &code));
    ASSERT_EQ(code, 0);
    double xHeight, capHeight, descender;
    ASSERT_TRUE(bool(zin >> xHeight >> capHeight >> descender));
    const std::vector<std::string> names(std::begin(kNames), std::end(kNames));
    std::map<std::string, int> gids = stemtest::oracleGlyphIds(face.path, names, &code);
    ASSERT_EQ(code, 0);
    IkGlyphs glyphs(face.path);
    ASSERT_TRUE(glyphs.ok());
    int total = 0;
    std::string perGlyph;
    for (size_t gi = 0; gi < std::size(kNames); ++gi) {
      const char* glyphName = kNames[gi];
      ASSERT_TRUE(gids.count(glyphName)) << glyphName;
      Captured c;
      ASSERT_TRUE(glyphs.load(gids[glyphName], c));
      stemtest::StemGlyph g(c.labels, c.x, c.y, c.depths, kStemTol, kStemLen);
      ASSERT_EQ(g.status, 0);
      g.addZones({{0, 0, STEM_ZONE_BOTTOM},
                  {xHeight, xHeight, STEM_ZONE_TOP},
                  {capHeight, capHeight, STEM_ZONE_TOP},
                  {descender, descender, STEM_ZONE_BOTTOM}});
      stem_snap_table t;
      stem_snap_table_clear(&t);
      ASSERT_EQ(stem_snap_table_seed(&t, 100, 2000), 0);
      stem_band_from_table(g.params.serif_band, &t, g.params.flags);
      stem_snap_table_free(&t);
      ASSERT_EQ(stem_serif_stage(&g.glyph, &g.params, &g.counts), 0);
      const stem_points& p = g.glyph.points;
      const int32_t n = g.n();
      int serifs = 0;
      for (int32_t q = 0; q < n; ++q) {
        if (!(p.flags[q] & STEM_PT_SERIF_ROOT)) continue;
        // Count roots once (a contour's start twin repeats its closing point).
        if (p.flags[q] & STEM_PT_START) continue;
        ++serifs;
        const int32_t r = p.link[q];
        ASSERT_TRUE(r >= 0 && r < n) << glyphName;
        EXPECT_TRUE(p.flags[r] & STEM_PT_SERIF_TIP) << glyphName;
        const int32_t zone = 65535 - p.link[r];
        ASSERT_TRUE(zone >= 0 && zone < 4) << glyphName;
        EXPECT_LT(std::fabs(p.y[r] - g.params.zones.entries[zone].value), g.params.zone_tolerance) << glyphName;
        // The serif's extent in x along the shorter way from tip to root.
        int32_t cr[2];
        stem_contour_range(g.glyph.contour_last_point,
                           stem_contour_holding_point(g.glyph.contour_count, g.glyph.contour_last_point, q), cr);
        const int32_t len = cr[1] - cr[0];
        auto pos = [&](int32_t i) { return i == cr[0] ? len : i - cr[0]; };
        const int32_t forward = ((pos(q) - pos(r)) % len + len) % len;
        const int d = forward <= len - forward ? 1 : -1;
        double lo = p.x[r], hi = p.x[r];
        for (int32_t v = pos(r), k = 0; k <= std::min(forward, len - forward); ++k, v = ((v - 1 + d + len) % len) + 1) {
          const int32_t at = cr[0] + v;
          lo = std::min(lo, p.x[at]);
          hi = std::max(hi, p.x[at]);
        }
        EXPECT_LE(std::fabs((hi - lo) - g.params.serif_band[0]), g.params.serif_band[1]) << glyphName;
      }
      EXPECT_EQ(serifs, g.counts.serifs) << glyphName;
      EXPECT_EQ(serifs, face.serifs[gi]) << face.path << " " << glyphName;
      total += serifs;
      perGlyph += std::string(" ") + glyphName + "=" + std::to_string(serifs);

      // The start-point choice.
      std::vector<std::tuple<double, double, uint32_t>> before;
      for (int32_t i = 0; i < n; ++i) before.emplace_back(p.x[i], p.y[i], p.flags[i] & STEM_PT_TYPE_BITS);
      std::vector<std::pair<int32_t, std::pair<double, double>>> links;
      for (int32_t i = 0; i < n; ++i)
        if ((p.flags[i] & STEM_PT_SERIF_ROOT) && p.link[i] >= 0 && p.link[i] < n)
          links.push_back({i, {p.x[p.link[i]], p.y[p.link[i]]}});
      stem_choose_contour_starts(&g.glyph.points, g.glyph.contour_count, g.glyph.contour_last_point);
      for (int32_t ci = 0; ci < g.glyph.contour_count; ++ci) {
        int32_t cr[2];
        stem_contour_range(g.glyph.contour_last_point, ci, cr);
        const int32_t len = cr[1] - cr[0];
        // The new cycle is the old one shifted.
        int32_t shift = -1;
        for (int32_t s = 0; s < len && shift < 0; ++s) {
          bool same = true;
          for (int32_t k = 0; k < len && same; ++k) {
            const auto& old = before[size_t(cr[0] + 1 + (k + s) % len)];
            same = std::get<0>(old) == p.x[cr[0] + 1 + k] && std::get<1>(old) == p.y[cr[0] + 1 + k];
          }
          if (same) shift = s;
        }
        EXPECT_GE(shift, 0) << glyphName << " contour " << ci;
        EXPECT_EQ(p.x[cr[0]], p.x[cr[1]]);
        EXPECT_EQ(p.y[cr[0]], p.y[cr[1]]);
        bool hasCorner = false;
        for (int32_t k = cr[0] + 1; k < cr[1]; ++k)
          hasCorner = hasCorner || ((p.flags[k] & STEM_PT_CORNER) && !(p.flags[k] & STEM_PT_IN_SERIF) &&
                                    !(p.flags[k + 1] & STEM_PT_IN_SERIF));
        if (hasCorner) {
          EXPECT_TRUE(p.flags[cr[1]] & STEM_PT_CORNER) << glyphName << " contour " << ci;
          EXPECT_FALSE(p.flags[cr[1]] & STEM_PT_IN_SERIF) << glyphName << " contour " << ci;
        }
      }
      // Every root's link still names the point at its tip's coordinates.
      std::vector<std::pair<double, double>> tipsNow;
      for (int32_t i = 0; i < n; ++i)
        if ((p.flags[i] & STEM_PT_SERIF_ROOT) && !(p.flags[i] & STEM_PT_START)) {
          ASSERT_TRUE(p.link[i] >= 0 && p.link[i] < n);
          tipsNow.emplace_back(p.x[p.link[i]], p.y[p.link[i]]);
        }
      std::vector<std::pair<double, double>> tipsBefore;
      for (const auto& l : links)
        if (!(std::get<2>(before[size_t(l.first)]) & STEM_PT_START)) tipsBefore.push_back(l.second);
      std::sort(tipsNow.begin(), tipsNow.end());
      std::sort(tipsBefore.begin(), tipsBefore.end());
      EXPECT_EQ(tipsNow, tipsBefore) << glyphName;
    }
    std::printf("%s: %d serifs:%s\n", face.path.c_str(), total, perGlyph.c_str());
  }
}

}  // namespace stem_serifs_fonts_test
