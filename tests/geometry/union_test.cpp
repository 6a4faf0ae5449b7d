// Tree union on real glyphs against shapely: pairs of letters (curves at 8
// points, typed as corners; the second moved right by a third of the em)
// merged into one tree whose exact area (chords plus circular segments)
// and whose region (arcs sampled) must match shapely's unary_union of the
// same polygons; and self-overlapping Signets through the Signet union.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/combine.h"
#include "geometry/order.h"
#include "tests/geometry/fontcontours.h"
#include "tests/geometry/shapes.h"
#include "tests/support/testsupport.h"

namespace union_test {

using namespace geomtest;

namespace {

// Prints a P line per pair with two areas, then for each letter an R line with the ring count and
// one line per ring. The last letter pairs with the first, giving 52 pairs. Rings lose their
// repeated closing point, and those with fewer than three points are dropped. Symmetric difference
// inside one letter keeps its counters open, while the second area fills each ring before the
// union. The %r format keeps full precision.
const std::string kPairs = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.basePen import BasePen
from shapely.geometry import Polygon
from shapely.ops import unary_union

)" + std::string(kFlatPenPython) + R"(

font = TTFont(sys.argv[1], fontNumber=0, lazy=True)
gs = font.getGlyphSet()
cmap = font.getBestCmap()
shift = font['head'].unitsPerEm / 3.0
letters = [cmap[c] for c in list(range(65, 91)) + list(range(97, 123))]
def rings(name, dx):
    pen = Flat(gs); gs[name].draw(pen)
    out = []
    for c in pen.c:
        c = [(x + dx, y) for x, y in c]
        if len(c) > 1 and c[-1] == c[0]: c = c[:-1]
        if len(c) >= 3: out.append(c)
    return out
def region(rs):
    g = Polygon()
    for r in rs: g = g.symmetric_difference(Polygon(r).buffer(0))
    return g
for i in range(len(letters)):
    a = rings(letters[i], 0)
    b = rings(letters[(i + 1) % len(letters)], shift)
    print('P %s %r %r' % (letters[i], unary_union([region(a), region(b)]).area,
                          unary_union([Polygon(r).buffer(0) for r in a + b]).area))
    for rs in (a, b):
        print('R %d' % len(rs))
        for r in rs: print('%d %s' % (len(r), ' '.join('%r %r' % p for p in r)))
)";

// Our result rings per case (even-odd), checked against the union again.
const std::string kCompare = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.basePen import BasePen
from shapely.geometry import Polygon
from shapely.ops import unary_union

)" + std::string(kFlatPenPython) + R"(

font = TTFont(sys.argv[1], fontNumber=0, lazy=True)
gs = font.getGlyphSet()
cmap = font.getBestCmap()
shift = font['head'].unitsPerEm / 3.0
letters = [cmap[c] for c in list(range(65, 91)) + list(range(97, 123))]
def rings(name, dx):
    pen = Flat(gs); gs[name].draw(pen)
    out = []
    for c in pen.c:
        c = [(x + dx, y) for x, y in c]
        if len(c) > 1 and c[-1] == c[0]: c = c[:-1]
        if len(c) >= 3: out.append(c)
    return out
def region(rs):
    g = Polygon()
    for r in rs: g = g.symmetric_difference(Polygon(r).buffer(0))
    return g
ours = {}
cur = None
for line in open(sys.argv[2]):
    f = line.split()
    if f[0] == 'C': cur = int(f[1]); ours[cur] = []
    else:
        v = list(map(float, f))
        ours[cur].append(list(zip(v[0::2], v[1::2])))
for i in range(len(letters)):
    u = unary_union([region(rings(letters[i], 0)), region(rings(letters[(i + 1) % len(letters)], shift))])
    g = region(ours.get(i, []))
    print('%d %r %r' % (i, g.area, u.symmetric_difference(g).area))
)";

// The two areas differ where a ring lies inside another: a 10 by 10 square with a 4 by 4 hole has
// 84 as a region but 100 with each ring filled. The tree merge is held to the first and the Signet
// union to the second.
struct Case {
  std::string name;
  double unionArea = 0;
  double allFilledArea = 0;  // every ring filled
  std::vector<std::vector<Pt>> a, b;
};

// Consumes one R line and the ring lines after it, leaving the stream at the next R or P. The two
// letters must therefore be read in the order they were printed. A failed or negative count gives
// an empty list instead of a huge allocation.
std::vector<std::vector<Pt>> readRings(std::istream& in) {
  std::string tag;
  int n = 0;
  in >> tag >> n;
  std::vector<std::vector<Pt>> out(size_t(std::max(n, 0)));
  for (auto& r : out) {
    int m = 0;
    in >> m;
    r.resize(size_t(m));
    for (Pt& p : r) in >> p.x >> p.y;
  }
  return out;
}

// Point-list contours typed as corners (closing point repeated), filed by
// containment.
TGF_Contour* pointTree(const std::vector<std::vector<Pt>>& rings) {
  TGF_Contour* tree = nullptr;
  for (const auto& r : rings) {
    TGF_Contour* c = nullptr;
    TGF_Create_Contour(&c, TGF_KIND_POINT_LIST, nullptr);
    // One more than the ring, so the modulo below brings the first point back at the end: four
    // points store five, and index 4 reads point 0.
    const int32_t n = int32_t(r.size()) + 1;
    TGF_Alloc_Points(nullptr, c, n);
    for (int32_t i = 0; i < n; ++i) {
      const Pt& p = r[size_t(i) % r.size()];
      TGF_Points(c)[i] = {i ? TGF_POINT_CORNER : TGF_POINT_START, float(p.x), float(p.y)};
    }
    c->Closed = 1;
    TGF_Contour_BBox(c);
    // The insertion may choose a new root, so the returned tree has to replace the old one.
    tree = TGF_Insert_Contour(tree, c);
  }
  return tree;
}

class GlyphUnion : public ::testing::TestWithParam<std::string> {};

}  // namespace

// Runs in two stages. The first merges each pair, checks the area and writes the result rings to a
// file. The second lets shapely rebuild regions from that file, which checks position as well as
// area.
TEST_P(GlyphUnion, MergedPairsMatchShapely) {
  std::string font;
  // The parameter is matched as part of the path, and the last match is used. Without a match the
  // test is skipped, not failed.
  for (const std::string& f : geometryTestFonts())
    if (f.find(GetParam()) != std::string::npos) font = f;
  if (font.empty()) GTEST_SKIP() << GetParam() << " is not installed";
  int rc = 0;
  std::istringstream in(quilltest::runPython(kPairs, {font}, &rc));
  ASSERT_EQ(rc, 0);
  std::vector<Case> cases;
  std::string tag;
  while (in >> tag) {
    // Each record must begin exactly here. Any other tag means the reader has lost its place, and
    // later numbers would be meaningless.
    ASSERT_EQ(tag, "P");
    Case c;
    in >> c.name >> c.unionArea >> c.allFilledArea;
    c.a = readRings(in);
    c.b = readRings(in);
    cases.push_back(std::move(c));
  }
  ASSERT_EQ(cases.size(), 52u);
  const quilltest::TempDir dir;
  const std::string ringsPath = dir.file("ours.txt");
  std::ofstream out(ringsPath);
  out.precision(17);
  std::vector<double> exactAreas;
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    // Taken before the first tree is built and compared after the last release, so memory that the
    // merge or the union keeps shows up under the pair that caused it.
    const int64_t before = VM_Bytes_In_Use();
    TGF_Contour* a = pointTree(cases[i].a);
    TGF_Contour* b = pointTree(cases[i].b);
    TGF_Contour* result = nullptr;
    TGF_Merge_Contour_Trees(a, b, &result, nullptr);
    // The inputs are freed before the result is looked at, so the result must not share contours
    // with them.
    TGF_Free_Contour_List(&a, nullptr);
    TGF_Free_Contour_List(&b, nullptr);
    exactAreas.push_back(treeArea(result));
    EXPECT_NEAR(exactAreas.back(), cases[i].unionArea, 1e-3 * cases[i].unionArea);
    expectAlternating(result, TGF_CCW_ORIENTED);
    // The index ties the following rings to their pair in the comparing script, which takes each
    // further line as one ring. Hence one line break per contour.
    out << "C " << i << "\n";
    TGF_For_Each_Contour(result, [&](const TGF_Contour* c) {
      EXPECT_TRUE(c->Closed);
      EXPECT_EQ(c->kind, TGF_KIND_LINE_ARC);
      for (const Pt& p : flatten(c)) out << p.x << " " << p.y << " ";
      out << "\n";
    });
    TGF_Free_Contour_List(&result, nullptr);
    // Both letters in one Signet: every contour counter-clockwise, every
    // overlap removed.
    Signet* s = nullptr;
    TGF_Create_Signet(&s, PS_String("Color", nullptr));
    s->root = pointTree(cases[i].a);
    for (TGF_Contour* c = pointTree(cases[i].b); c;) {
      // The link is saved before it is cut, because inserting relinks the contour. Each contour of
      // the top row goes in alone, with its inner contours still attached.
      TGF_Contour* next = c->next;
      c->next = nullptr;
      s->root = TGF_Insert_Contour(s->root, c);
      c = next;
    }
    Signet* u = nullptr;
    TGF_Union_Signet(s, &u);
    ASSERT_NE(u, nullptr);
    // With the contours all turned counter-clockwise a counter no longer cuts a hole, so the
    // expected area is the one with each ring filled.
    EXPECT_NEAR(treeArea(u->root), cases[i].allFilledArea, 1e-3 * cases[i].allFilledArea) << "Signet union";
    expectAlternating(u->root, TGF_CCW_ORIENTED);
    TGF_Release_Signet(&u);
    TGF_Release_Signet(&s);
    EXPECT_EQ(VM_Bytes_In_Use(), before);
  }
  out.close();
  std::istringstream cmp(quilltest::runPython(kCompare, {font, ringsPath}, &rc));
  ASSERT_EQ(rc, 0);
  size_t i = 0;
  double oursArea = 0, symDiff = 0;
  int seen = 0;
  while (cmp >> i >> oursArea >> symDiff) {
    ASSERT_LT(i, cases.size());
    SCOPED_TRACE(cases[i].name);
    // The sampled region agrees with the exact tree area, so no contours
    // of the result cross (crossing contours would fill differently).
    EXPECT_NEAR(oursArea, exactAreas[i], 1e-3 * cases[i].unionArea);
    // Equal areas could still lie in different places, and the symmetric difference catches that.
    // Its limit is 0.5 percent against 0.1 for the areas.
    EXPECT_LT(symDiff, 5e-3 * cases[i].unionArea);
    ++seen;
  }
  // The loop above ends quietly on short or unreadable output, so the count proves that each pair
  // was really compared.
  EXPECT_EQ(seen, 52);
}

INSTANTIATE_TEST_SUITE_P(Fonts, GlyphUnion, ::testing::Values("DejaVuSans", "lmroman10-regular"));

}  // namespace union_test
