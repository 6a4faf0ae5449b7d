// Corner rounding on real outlines: the counter-clockwise line/circle rings
// fitted to DejaVuSans glyphs, rounded with left radius 5 and right radius
// 0, stay closed rings inside their sources (shapely, both flattened) that
// lose no more than a band of the radius's width along the outline, and
// whose fillets touch both neighbours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/approx.h"
#include "geometry/contourbox.h"
#include "geometry/lcx.h"
#include "geometry/orient.h"
#include "geometry/round.h"
#include "tests/geometry/fontcontours.h"
#include "tests/geometry/shapes.h"
#include "tests/support/testsupport.h"

namespace round_fonts_test {

using namespace geomtest;

namespace {


}  // namespace

TEST(RoundFonts, RoundedGlyphRingsStayInsideAndTouch) {
  int rc = 0;
  std::istringstream in(quilltest::runPython(kTypedPointsPython, {quilltest::requireFont("DejaVuSans.ttf")}, &rc));
  ASSERT_EQ(rc, 0);
  const quilltest::TempDir dir;
  const std::string path = dir.file("rings.txt");
  std::ofstream out(path);
  out.precision(12);
  const int64_t before = VM_Bytes_In_Use();
  const size_t every = quilltest::fullSweeps() ? 1 : 24;
  size_t index = 0, rounded = 0, fillets = 0;
  while (TGF_Contour* c = readTypedContour(in)) {
    if (index++ % every != 0) {
      TGF_Free_Contour(&c, nullptr);
      continue;
    }
    TGF_Contour* ring = TGF_Point_Contour_To_LCx(c, nullptr);
    TGF_Free_Contour(&c, nullptr);
    if (!ring || !TGF_LCx(ring) || !TGF_LCx(ring)->prev) {
      TGF_Free_Contour(&ring, nullptr);
      continue;
    }
    TGF_Set_Orientation(ring, TGF_CCW_ORIENTED);
    for (TGF_LCx_Segment* s : segmentsOf(ring)) s->color_index = 7;
    TGF_Contour* r = TGF_LCx_Round_Corners(nullptr, ring, 0, 5);
    ASSERT_NE(r, nullptr);
    SCOPED_TRACE(index - 1);
    const auto s = segmentsOf(r);
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(r->N, int32_t(s.size()));
    EXPECT_TRUE(r->Closed);
    expectLinked(r);
    // Every fillet piece is tangent-continuous with its neighbours: its
    // centre lies at the radius from each neighbour's line or circle.
    for (size_t i = 0; i < s.size(); ++i) {
      const TGF_LCx_Segment* f = s[i];
      if (f->color_index != 0) continue;
      ++fillets;
      EXPECT_DOUBLE_EQ(f->radius, 5);
      for (const TGF_LCx_Segment* g : {s[(i + s.size() - 1) % s.size()], s[(i + 1) % s.size()]}) {
        if (g->color_index == 0) {
          EXPECT_NEAR(std::hypot(g->u - f->u, g->v - f->v), 0, 1e-6);
        } else if (g->L_C == LINE) {
          const double len = std::hypot(g->u, g->v);
          const double dist = std::fabs(g->u * (f->v - g->start_y) - g->v * (f->u - g->start_x)) / len;
          // A fillet between nearly parallel pieces loses digits in the meet
          // (one of ~60,000 in a full sweep is 1.02e-6 off).
          EXPECT_NEAR(dist, 5, 2e-6) << "line " << g->start_x << " " << g->start_y << " " << g->end_x << " "
                                     << g->end_y << " centre " << f->u << " " << f->v;
        } else {
          const double dist = std::hypot(g->u - f->u, g->v - f->v);
          const double inside = std::fabs(dist - (std::fabs(g->radius) - 5));
          const double outside = std::fabs(dist - (std::fabs(g->radius) + 5));
          EXPECT_NEAR(std::min(inside, outside), 0, 1e-6);
        }
      }
    }
    // Both rings flattened for the containment check.
    for (const TGF_Contour* x : {ring, r}) {
      out << (x == ring ? "S" : "R");
      for (const TGF_LCx_Segment* g : segmentsOf(x)) {
        const int steps = g->L_C == LINE ? 1 : 16;
        for (int k = 0; k < steps; ++k) {
          double px, py;
          TGF_LCx_Point(g, double(k) / steps, &px, &py);
          out << " " << px << " " << py;
        }
      }
      out << "\n";
    }
    ++rounded;
    TGF_Free_Contour(&r, nullptr);
    TGF_Free_Contour(&ring, nullptr);
    if (HasFailure()) break;
  }
  EXPECT_EQ(VM_Bytes_In_Use(), before);
  out.close();
  const std::string script = R"(
import sys
from shapely.geometry import Polygon
lines = open(sys.argv[1]).read().split('\n')
worst = band = 0.0
bad = 0
for i in range(0, len(lines) - 1, 2):
    s = [float(v) for v in lines[i].split()[1:]]
    r = [float(v) for v in lines[i + 1].split()[1:]]
    S = Polygon(list(zip(s[0::2], s[1::2]))).buffer(0)
    R = Polygon(list(zip(r[0::2], r[1::2]))).buffer(0)
    if S.area <= 0: continue
    common = S.intersection(R).area
    out = (R.area - common) / S.area
    # What rounding cuts off lies along the outline: at most a band of
    # the radius's width (a ring that lost its body fails here).
    lost = (S.area - common) / (5 * S.length)
    worst = max(worst, out)
    band = max(band, lost)
    if out > 1e-4 or lost > 1: bad += 1
print(bad, worst, band)
)";
  std::istringstream cmp(quilltest::runPython(script, {path}, &rc));
  ASSERT_EQ(rc, 0);
  int bad = -1;
  double worst = 1, band = 1;
  cmp >> bad >> worst >> band;
  EXPECT_EQ(bad, 0);
  std::printf(
      "%zu glyph rings rounded, %zu fillet arcs, worst part outside the source %.3g, most cut off %.3g of the band "
      "along the outline\n",
      rounded, fillets, worst, band);
}

}  // namespace round_fonts_test
