// Every point of real glyph contours (DejaVuSans), as point lists, line/arc
// lists and coordinate arrays, under 1,000 random affine matrices against
// numpy's float32 products; contour boxes against the moved points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/contourbox.h"
#include "geometry/transform.h"
#include "tests/geometry/fontcontours.h"
#include "tests/geometry/shapes.h"
#include "tests/support/testsupport.h"

namespace transform_fonts_test {

using namespace geomtest;

namespace {

// Builds a closed contour straight from the points. The first is typed START and the rest CORNER,
// since the index i is zero only once. The Signet on the stack just carries the zone to the
// allocator, and the box is computed last because the points are written directly into the array.
// The caller frees the result.
TGF_Contour* pointContour(const std::vector<Pt>& p, VM_Zone zone = nullptr) {
  TGF_Contour* c = nullptr;
  TGF_Create_Contour(&c, TGF_KIND_POINT_LIST, zone);
  Signet owner{};
  owner.zone = zone;
  TGF_Alloc_Points(&owner, c, int32_t(p.size()));
  for (size_t i = 0; i < p.size(); ++i)
    TGF_Points(c)[i] = {i ? TGF_POINT_CORNER : TGF_POINT_START, float(p[i].x), float(p[i].y)};
  c->Closed = 1;
  TGF_Contour_BBox(c);
  return c;
}

}  // namespace

// The matrices and points go to a text file, Python prints the products, and the loop at the end
// reads them back. Nothing in that output names a glyph or contour, so both sides must walk runs
// and contours in the same order.
TEST(TransformFonts, PointsMatchNumpy) {
  const std::string font = quilltest::requireFont("DejaVuSans.ttf");
  const std::vector<FontGlyph> glyphs = fontGlyphs(font, 0);
  ASSERT_GT(glyphs.size(), 1000u);
  std::mt19937 rng(135);
  std::uniform_real_distribution<float> lin(-3, 3), shift(-1000, 1000);
  const quilltest::TempDir dir;
  const std::string inPath = dir.file("in.txt");
  std::ofstream in(inPath);
  // Nine significant digits bring a float32 back unchanged through text, so numpy starts from the
  // same bits.
  in.precision(9);
  struct Run {
    float m[9];
    const FontGlyph* glyph;
  };
  std::vector<Run> runs;
  const size_t stride = quilltest::sweepStride(glyphs.size(), 200);
  size_t g = 0;
  // 1,000 matrices (a full sweep: one for every glyph) cycle through the
  // sampled glyphs that have contours.
  const size_t runCount = std::max<size_t>(1000, glyphs.size() / stride);
  for (size_t k = 0; k < runCount; ++k) {
    // Row-major, two rows of (a, b, shift) and then 0 0 1. Braced initialisers are evaluated left
    // to right, so with the fixed seed the six draws land in the same places on each run.
    Run r{{lin(rng), lin(rng), shift(rng), lin(rng), lin(rng), shift(rng), 0, 0, 1}, nullptr};
    // Steps before it tests, so the walk begins at glyph number stride and wraps: with stride 3
    // and 10 glyphs it visits 3, 6, 9, 2. It relies on at least one visited glyph having contours
    // to end.
    do {
      g = (g + stride) % glyphs.size();
    } while (glyphs[g].contours.empty());
    r.glyph = &glyphs[g];
    runs.push_back(r);
    in << "M";
    for (float v : r.m) in << " " << v;
    in << "\n";
    for (const FontContour& c : r.glyph->contours) {
      in << "P";
      for (double v : c.xy) in << " " << float(v);
      in << "\n";
    }
  }
  // Flushes the file before Python opens it.
  in.close();
  // Points are rows here, so multiplying by the transposed matrix gives the same result as matrix
  // times column. Each P line yields one output line with two numbers per point.
  const std::string script = R"(
import sys, numpy as np
m = None
for line in open(sys.argv[1]):
    f = line.split()
    if f[0] == 'M':
        m = np.array(f[1:], dtype=np.float64).astype(np.float32).reshape(3, 3)
    else:
        v = np.array(f[1:], dtype=np.float64).astype(np.float32).reshape(-1, 2)
        h = np.concatenate([v, np.ones((len(v), 1), np.float32)], axis=1)
        out = (h @ m.T)[:, :2]
        print(' '.join(repr(float(x)) for x in out.reshape(-1)))
)";
  int rc = 0;
  std::istringstream expected(quilltest::runPython(script, {inPath}, &rc));
  ASSERT_EQ(rc, 0);
  size_t points = 0;
  // Relative to the size of the terms: where they cancel, float32 sums in
  // numpy are only that close.
  const auto near = [](float got, double want, double terms) {
    // With want 0.5 and terms 6000 the first bound is 1.5e-4 and the second 6e-3, so the second
    // decides.
    return std::fabs(got - want) <= std::max(1e-4 * (std::fabs(want) + 1), 1e-6 * terms);
  };
  for (const Run& r : runs) {
    for (const FontContour& fc : r.glyph->contours) {
      std::vector<double> want(fc.xy.size());
      for (double& v : want) expected >> v;
      std::vector<Pt> pts;
      for (size_t i = 0; i < fc.size(); ++i) pts.push_back({float(fc.xy[2 * i]), float(fc.xy[2 * i + 1])});
      // The same points in three storage forms, which share one set of expected values. That works
      // only while each form keeps the number and order of the points.
      TGF_Contour* kinds[3] = {pointContour(pts), lineArcPath(pts), xyContour(pts)};
      for (TGF_Contour* c : kinds) {
        TGF_Transform_Contour(nullptr, c, r.m);
        // Starts empty and grows by each moved point. It is later compared exactly, because the
        // contour's own box should come from these same floats.
        TGF_BBox box;
        TGF_Init_BBox(&box);
        size_t i = 0;
        const auto check = [&](float x, float y) {
          const double sx = fc.xy[2 * i], sy = fc.xy[2 * i + 1];
          const double tx = std::fabs(r.m[0] * sx) + std::fabs(r.m[1] * sy) + std::fabs(r.m[2]);
          const double ty = std::fabs(r.m[3] * sx) + std::fabs(r.m[4] * sy) + std::fabs(r.m[5]);
          EXPECT_TRUE(near(x, want[2 * i], tx) && near(y, want[2 * i + 1], ty))
              << r.glyph->name << " kind " << c->kind << " point " << i << ": " << x << " " << y << " vs "
              << want[2 * i] << " " << want[2 * i + 1];
          box.XMin = std::min(box.XMin, x), box.XMax = std::max(box.XMax, x);
          box.YMin = std::min(box.YMin, y), box.YMax = std::max(box.YMax, y);
          ++i;
        };
        if (c->kind == TGF_KIND_POINT_LIST)
          for (int32_t j = 0; j < c->N; ++j) check(TGF_Points(c)[j].x, TGF_Points(c)[j].y);
        else if (c->kind == TGF_KIND_LINE_ARC)
          for (const TGF_Line_Arc* it = TGF_Line_Arcs(c); it; it = it->next) check(it->x, it->y);
        else
          for (int32_t j = 0; j < c->N; ++j) check(TGF_XY(c)->x[j], TGF_XY(c)->y[j]);
        EXPECT_EQ(i, fc.size());
        EXPECT_EQ(c->XMin, box.XMin);
        EXPECT_EQ(c->XMax, box.XMax);
        EXPECT_EQ(c->YMin, box.YMin);
        EXPECT_EQ(c->YMax, box.YMax);
        points += i;
        TGF_Free_Contour(&c, nullptr);
      }
      // Stops at the first contour with a mismatch, since one wrong matrix would otherwise report
      // thousands of points.
      if (HasFailure()) return;
    }
  }
  std::printf("%zu transformed points compared\n", points);
}

}  // namespace transform_fonts_test
