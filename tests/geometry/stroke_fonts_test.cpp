// Stroke outlines and area offsets of real glyph contours against shapely:
// the contours (curves at 8 points) stroked open and closed under every cap
// and join, and whole glyphs grown and shrunk, must cover the region of
// shapely's buffer with the matching styles (exact areas from chords plus
// circular segments; the symmetric difference from our arcs sampled).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/offset.h"
#include "geometry/order.h"
#include "geometry/stroke.h"
#include "tests/geometry/fontcontours.h"
#include "tests/geometry/shapes.h"
#include "tests/support/testsupport.h"

namespace stroke_fonts_test {

using namespace geomtest;

namespace {

// Prints the upper and then the lower case letters, each as a line with glyph name and ring count,
// followed by one line per ring with its point count and coordinates. A closing point equal to the
// first and repeated neighbours are dropped first; rings left with fewer than three points are
// neither printed nor counted.
const std::string kRings = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.basePen import BasePen

)" + std::string(kFlatPenPython) + R"(

font = TTFont(sys.argv[1], fontNumber=0, lazy=True)
gs = font.getGlyphSet()
cmap = font.getBestCmap()
for c in list(range(65, 91)) + list(range(97, 123)):
    pen = Flat(gs); gs[cmap[c]].draw(pen)
    rings = []
    for r in pen.c:
        if len(r) > 1 and r[-1] == r[0]: r = r[:-1]
        out = [r[0]]
        for p in r[1:]:
            if p != out[-1]: out.append(p)
        if len(out) >= 3: rings.append(out)
    print('G %s %d' % (cmap[c], len(rings)))
    for r in rings: print('%d %s' % (len(r), ' '.join('%r %r' % p for p in r)))
)";

// Reads the cases our side wrote and prints, per case, shapely's area and
// the area of the symmetric difference with our rings (even-odd).
const std::string kCompare = R"(
import sys
from shapely.geometry import Polygon, LineString

def region(rs):
    g = Polygon()
    for r in rs:
        if len(r) >= 3: g = g.symmetric_difference(Polygon(r).buffer(0))
    return g

caps = {0: 2, 1: 1, 2: 3}
joins = {0: 2, 1: 1, 2: 3}
lines = open(sys.argv[1]).read().split('\n')
i = 0
while i < len(lines):
    f = lines[i].split()
    i += 1
    if not f: continue
    kind, ident, closed, w, cap, join, limit, nsrc = f[1], f[2], int(f[3]), float(f[4]), int(f[5]), int(f[6]), float(f[7]), int(f[8])
    src = []
    for k in range(nsrc):
        v = list(map(float, lines[i].split())); i += 1
        src.append(list(zip(v[0::2], v[1::2])))
    ours = []
    while lines[i] != 'E':
        v = list(map(float, lines[i].split())); i += 1
        ours.append(list(zip(v[0::2], v[1::2])))
    i += 1
    if kind == 'S':
        p = src[0] + ([src[0][0]] if closed else [])
        ref = LineString(p).buffer(w, 64, cap_style=caps[cap], join_style=joins[join], mitre_limit=limit)
    else:
        ref = region(src).buffer(w, 64, join_style=2, mitre_limit=limit)
    print('%s %r %r' % (ident, ref.area, ref.symmetric_difference(region(ours)).area))
)";

// The rings are open lists: the edge from the last point back to the first is implied, and each
// has at least three points.
struct Glyph {
  std::string name;
  std::vector<std::vector<Pt>> rings;
};

// Our half of a comparison, kept in memory while the shapes go to a file. Results are matched to
// it by position, and id guards the order.
struct Case {
  std::string id;
  double exactArea = 0;
};

// One line of sampled points per contour, with no nesting recorded: the script combines the rings
// by symmetric difference, so a hole cancels the area round it without being marked as a hole.
void writeRings(std::ostream& out, const TGF_Contour* tree) {
  TGF_For_Each_Contour(tree, [&](const TGF_Contour* c) {
    for (const Pt& p : flatten(c)) out << p.x << " " << p.y << " ";
    out << "\n";
  });
}

void writeSource(std::ostream& out, const std::vector<std::vector<Pt>>& rings) {
  for (const auto& r : rings) {
    for (const Pt& p : r) out << p.x << " " << p.y << " ";
    out << "\n";
  }
}

class GlyphStrokes : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(GlyphStrokes, MatchShapelyBuffers) {
  std::string font;
  for (const std::string& f : geometryTestFonts())
    if (f.find(GetParam()) != std::string::npos) font = f;
  if (font.empty()) GTEST_SKIP() << GetParam() << " is not installed";
  int rc = 0;
  std::istringstream in(quilltest::runPython(kRings, {font}, &rc));
  ASSERT_EQ(rc, 0);
  std::vector<Glyph> glyphs;
  std::string tag;
  while (in >> tag) {
    ASSERT_EQ(tag, "G");
    Glyph g;
    int n = 0;
    in >> g.name >> n;
    g.rings.resize(size_t(n));
    for (auto& r : g.rings) {
      int m = 0;
      in >> m;
      r.resize(size_t(m));
      for (Pt& p : r) in >> p.x >> p.y;
    }
    glyphs.push_back(std::move(g));
  }
  ASSERT_EQ(glyphs.size(), 52u);
  const quilltest::TempDir dir;
  const std::string casesPath = dir.file("cases.txt");
  std::ofstream out(casesPath);
  // Seventeen significant digits bring a double back unchanged in Python, so no rounding of
  // coordinates enters the comparison.
  out.precision(17);
  std::vector<Case> cases;
  const int64_t before = VM_Bytes_In_Use();
  // The header fields stand in the order in which the script picks f[1] to f[8], so a change must
  // be made on both sides. The source rings are announced by number, ours are not, so the E line
  // ends them. The result is only read here and stays with the caller, who must free it
  // afterwards.
  const auto record = [&](const std::string& id, char kind, bool closed, double w, int cap, int join, double limit,
                          const std::vector<std::vector<Pt>>& source, TGF_Contour* result) {
    cases.push_back({id, treeArea(result)});
    out << "K " << kind << " " << id << " " << closed << " " << w << " " << cap << " " << join << " " << limit << " "
        << source.size() << "\n";
    writeSource(out, source);
    writeRings(out, result);
    out << "E\n";
  };
  for (size_t gi = 0; gi < glyphs.size(); ++gi) {
    if (!quilltest::inSweep(gi, glyphs.size(), 8)) continue;
    const Glyph& g = glyphs[gi];
    SCOPED_TRACE(g.name);
    for (size_t ci = 0; ci < g.rings.size(); ++ci) {
      const std::vector<Pt>& ring = g.rings[ci];
      // A closed stroke has no ends, so it runs with cap 0 alone, while an open one takes all
      // three. That makes 2 widths * 3 joins * (1 + 3) = 24 cases a ring.
      for (bool closed : {false, true})
        for (double w : {5.0, 20.0})
          for (int cap = 0; cap <= (closed ? 0 : 2); ++cap)
            for (int join = 0; join <= 2; ++join) {
              const std::string id = g.name + "/" + std::to_string(ci) + (closed ? "c" : "o") + "/w" +
                                     std::to_string(int(w)) + "/cap" + std::to_string(cap) + "/join" +
                                     std::to_string(join);
              SCOPED_TRACE(id);
              TGF_Contour* source = closed ? lineArcPolygon(ring) : lineArcPath(ring);
              // w is the distance to either side of the path, as in shapely's buffer, so 5 makes a
              // stroke 10 wide. The script translates the style codes: caps 0, 1, 2 are flat,
              // round and square, joins 0, 1, 2 are mitred, round and bevelled.
              TGF_Contour* outline = TGF_Offset_Contour_Tree(source, float(w), cap, join, 10, nullptr);
              TGF_For_Each_Contour(outline, [](const TGF_Contour* c) { EXPECT_TRUE(c->Closed); });
              record(id, 'S', closed, w, cap, join, 10, {ring}, outline);
              TGF_Free_Contour_List(&outline, nullptr);
              TGF_Free_Contour_List(&source, nullptr);
            }
    }
    for (double d : {10.0, -10.0}) {
      const std::string id = g.name + "/grow" + std::to_string(int(d));
      SCOPED_TRACE(id);
      TGF_Contour* tree = nullptr;
      for (const auto& r : g.rings) tree = TGF_Insert_Contour(tree, lineArcPolygon(r));
      TGF_Contour* grown = nullptr;
      TGF_Grow_Contour_Tree(tree, &grown, float(d), nullptr);
      TGF_For_Each_Contour(grown, [](const TGF_Contour* c) { EXPECT_TRUE(c->Closed); });
      expectAlternating(grown, TGF_CW_ORIENTED);
      // For kind O the script ignores closed, cap and join and uses mitred joins throughout. The
      // limit of 1000 keeps shapely from cutting off any but extremely sharp corners.
      record(id, 'O', true, d, 0, 0, 1000, g.rings, grown);
      TGF_Free_Contour_List(&grown, nullptr);
      TGF_Free_Contour_List(&tree, nullptr);
    }
  }
  // The sources and results of all cases have been freed by now, so any difference is memory still
  // held after the work.
  EXPECT_EQ(VM_Bytes_In_Use(), before);
  // Closing flushes the stream; without it the script could read a file that lacks its last cases.
  out.close();
  std::istringstream cmp(quilltest::runPython(kCompare, {casesPath}, &rc));
  ASSERT_EQ(rc, 0);
  size_t i = 0;
  std::string id;
  double refArea = 0, symDiff = 0, worstArea = 0, worstDiff = 0;
  while (cmp >> id >> refArea >> symDiff) {
    ASSERT_LT(i, cases.size());
    ASSERT_EQ(id, cases[i].id);
    SCOPED_TRACE(id);
    // The reference draws arcs with 64 chords a quarter circle, which lose
    // about 1e-4 of a round part's area; round parts are a small share of a
    // stroke, so a wrong join or cap (a whole corner) stands far above this.
    EXPECT_NEAR(cases[i].exactArea, refArea, 2e-5 * refArea);
    // Equal areas alone would let a shifted or distorted outline pass; the symmetric difference
    // catches it. It rests on sampled arcs, while exactArea comes from the result itself.
    EXPECT_LT(symDiff, 2e-5 * refArea);
    worstArea = std::max(worstArea, std::fabs(cases[i].exactArea - refArea) / refArea);
    worstDiff = std::max(worstDiff, symDiff / refArea);
    ++i;
  }
  // The loop simply ends when the output runs short, so missing results at the end show up only
  // here.
  EXPECT_EQ(i, cases.size());
  std::printf("%s: %zu strokes and offsets compared, worst area error %.3g, worst symmetric difference %.3g\n",
              GetParam().c_str(), cases.size(), worstArea, worstDiff);
}

INSTANTIATE_TEST_SUITE_P(Fonts, GlyphStrokes, ::testing::Values("DejaVuSans"));

}  // namespace stroke_fonts_test
