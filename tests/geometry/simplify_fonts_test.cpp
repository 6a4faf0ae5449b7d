// Clean-up as a property on real glyphs: DejaVuSans contours (curves at 8
// points) with repeated points, zero-length items and straight runs
// inserted at random come back from the Signet clean-up without any of them
// and with the same polygon as the unspoiled glyph cleaned alike (shapely:
// symmetric difference; line/arc items also lose source joints that turn by
// less than 0.35 degrees).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "geometry/contourbox.h"
#include "geometry/order.h"
#include "geometry/simplify.h"
#include "tests/geometry/fontcontours.h"
#include "tests/geometry/shapes.h"
#include "tests/support/testsupport.h"

namespace simplify_fonts_test {

using namespace geomtest;

namespace {

using Ring = std::vector<Pt>;

// The source rings as floats, without repeated neighbours.
std::vector<Ring> ringsOf(const FontGlyph& g) {
  std::vector<Ring> out;
  for (const FontContour& c : g.contours) {
    Ring r;
    for (size_t i = 0; i < c.size(); ++i) {
      const Pt p{float(c.xy[2 * i]), float(c.xy[2 * i + 1])};
      if (r.empty() || p.x != r.back().x || p.y != r.back().y) r.push_back(p);
    }
    while (r.size() > 1 && r.front().x == r.back().x && r.front().y == r.back().y) r.pop_back();
    if (r.size() >= 3) out.push_back(r);
  }
  return out;
}

// Repeated points and points on the edges inserted at random; not on the
// closing edge, whose joint with the closing point the clean-up leaves
// alone (it examines joints up to the last point, not round it).
Ring spoil(const Ring& r, std::mt19937& rng) {
  Ring out;
  for (size_t i = 0; i < r.size(); ++i) {
    const Pt& a = r[i];
    const Pt& b = r[(i + 1) % r.size()];
    out.push_back(a);
    if (i + 1 == r.size()) break;
    switch (rng() % 4) {
      case 0: out.push_back(a); break;
      case 1: out.push_back({float(a.x + (b.x - a.x) * 0.5), float(a.y + (b.y - a.y) * 0.5)}); break;
      case 2:
        out.push_back({float(a.x + (b.x - a.x) * 0.25), float(a.y + (b.y - a.y) * 0.25)});
        out.push_back(out.back());
        out.push_back({float(a.x + (b.x - a.x) * 0.75), float(a.y + (b.y - a.y) * 0.75)});
        break;
      default: break;
    }
  }
  return out;
}

TGF_Contour* xyRing(const Ring& r) {
  TGF_Contour* c = nullptr;
  TGF_Create_Contour(&c, TGF_KIND_XY_ARRAYS, nullptr);
  TGF_Alloc_XY(c, int32_t(r.size()) + 1, nullptr);
  for (size_t i = 0; i <= r.size(); ++i) {
    TGF_XY(c)->x[i] = float(r[i % r.size()].x);
    TGF_XY(c)->y[i] = float(r[i % r.size()].y);
  }
  c->Closed = 1;
  TGF_Contour_BBox(c);
  return c;
}

Ring verticesOf(const TGF_Contour* c) {
  Ring out;
  if (c->kind == TGF_KIND_XY_ARRAYS) {
    for (int32_t i = 0; i < c->N; ++i) out.push_back({TGF_XY(c)->x[i], TGF_XY(c)->y[i]});
  } else {
    for (const TGF_Line_Arc* i = TGF_Line_Arcs(c); i; i = i->next) out.push_back({i->x, i->y});
  }
  return out;
}

const char kCompare[] = R"(
import sys
from shapely.geometry import Polygon
def region(rs):
    g = Polygon()
    for r in rs:
        if len(r) >= 3: g = g.symmetric_difference(Polygon(r).buffer(0))
    return g
src, ours, name = [], [], None
def done():
    if name is None: return
    a = region(src)
    print('%s %r %r' % (name, a.area, a.symmetric_difference(region(ours)).area))
for line in open(sys.argv[1]):
    f = line.split()
    if f[0] == 'G':
        done(); name = f[1]; src, ours = [], []
    else:
        v = list(map(float, f[1:]))
        (src if f[0] == 'S' else ours).append(list(zip(v[0::2], v[1::2])))
done()
)";

}  // namespace

TEST(SimplifyFonts, SpoiledGlyphsComeBackClean) {
  const std::vector<FontGlyph> glyphs = fontGlyphs(quilltest::requireFont("DejaVuSans.ttf"), 8);
  ASSERT_GT(glyphs.size(), 1000u);
  std::mt19937 rng(133);
  const quilltest::TempDir dir;
  const std::string path = dir.file("rings.txt");
  std::ofstream out(path);
  out.precision(9);
  size_t checked = 0, contours = 0;
  const int64_t before = VM_Bytes_In_Use();
  for (size_t gi = 0; gi < glyphs.size(); ++gi) {
    if (!quilltest::inSweep(gi, glyphs.size(), 150)) continue;
    const std::vector<Ring> rings = ringsOf(glyphs[gi]);
    if (rings.empty()) continue;
    for (int kind : {TGF_KIND_LINE_ARC, TGF_KIND_XY_ARRAYS}) {
      const std::string name = glyphs[gi].name + "/" + std::to_string(kind);
      SCOPED_TRACE(name);
      std::set<std::pair<float, float>> sourcePoints;
      Signet* s = nullptr;
      Signet* plain = nullptr;
      TGF_Create_Signet(&s, PS_String("Color", nullptr));
      TGF_Create_Signet(&plain, PS_String("Color", nullptr));
      for (const Ring& r : rings) {
        for (const Pt& p : r) sourcePoints.insert({float(p.x), float(p.y)});
        const Ring spoiled = spoil(r, rng);
        s->root = TGF_Insert_Contour(s->root, kind == TGF_KIND_LINE_ARC ? lineArcPolygon(spoiled) : xyRing(spoiled));
        plain->root = TGF_Insert_Contour(plain->root, kind == TGF_KIND_LINE_ARC ? lineArcPolygon(r) : xyRing(r));
      }
      TGF_Signet_BBox(s, s->root);
      TGF_Simplify_Signet(s, 1e-6f);
      TGF_Simplify_Signet(plain, 1e-6f);
      out << "G " << name << "\n";
      TGF_For_Each_Contour(plain->root, [&](const TGF_Contour* c) {
        out << "S";
        for (const Pt& p : verticesOf(c)) out << " " << p.x << " " << p.y;
        out << "\n";
      });
      TGF_Release_Signet(&plain);
      int n = 0;
      TGF_For_Each_Contour(s->root, [&](const TGF_Contour* c) {
        ++n;
        const Ring v = verticesOf(c);
        ASSERT_GE(v.size(), 4u);
        // Closed: the last vertex repeats the first; every other neighbour
        // pair differs and every vertex is a source vertex (no inserted
        // point survives).
        EXPECT_EQ(v.front().x, v.back().x);
        EXPECT_EQ(v.front().y, v.back().y);
        out << "O";
        for (size_t i = 0; i + 1 < v.size(); ++i) {
          EXPECT_TRUE(v[i].x != v[i + 1].x || v[i].y != v[i + 1].y) << i;
          EXPECT_TRUE(sourcePoints.count({float(v[i].x), float(v[i].y)})) << v[i].x << " " << v[i].y;
          out << " " << v[i].x << " " << v[i].y;
        }
        out << "\n";
      });
      EXPECT_EQ(n, int(rings.size()));
      contours += size_t(n);
      ++checked;
      TGF_Release_Signet(&s);
      if (HasFailure()) return;
    }
  }
  EXPECT_EQ(VM_Bytes_In_Use(), before);
  out.close();
  int rc = 0;
  std::istringstream cmp(quilltest::runPython(kCompare, {path}, &rc));
  ASSERT_EQ(rc, 0);
  std::string name;
  double area = 0, diff = 0, worst = 0;
  size_t compared = 0;
  while (cmp >> name >> area >> diff) {
    SCOPED_TRACE(name);
    EXPECT_LT(diff, 1e-6 * area);
    worst = std::max(worst, diff / area);
    ++compared;
  }
  EXPECT_EQ(compared, checked);
  std::printf("%zu spoiled glyphs (%zu contours) cleaned, worst symmetric difference %.3g\n", checked, contours,
              worst);
}

}  // namespace simplify_fonts_test
