// Crossings and line/arc approximation on real glyphs of DejaVuSans: letter
// outlines flattened at 8 points per curve and overlaid in pairs, whose
// boundary crossings shapely finds; and every glyph typed as a point list
// (corners at sharp on-curve points, curve points sampled on curves) turned
// into line/circle rings and line/arc lists.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/approx.h"
#include "geometry/crossing.h"
#include "geometry/lcx.h"
#include "tests/geometry/fontcontours.h"
#include "tests/support/testsupport.h"

namespace fontcurves_test {

namespace {

// Pairs of letters (the second moved by (37.3, 11.7)) as rings of points,
// and shapely's crossings of their boundaries more than 1e-3 from every
// vertex of either letter; pairs where boundaries overlap along a stretch
// are marked.
const std::string kCrossingOracle = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.basePen import BasePen
from shapely.geometry import LineString
import numpy as np

)" + std::string(kFlatPenPython) + R"(

font = TTFont(sys.argv[1], fontNumber=0, lazy=True)
gs = font.getGlyphSet()
cmap = font.getBestCmap()
letters = [cmap[c] for c in list(range(65, 91)) + list(range(97, 123))]
def rings(name, dx, dy):
    pen = Flat(gs); gs[name].draw(pen)
    out = []
    for c in pen.c:
        c = [(x + dx, y + dy) for x, y in c]
        if len(c) > 1 and c[-1] == c[0]: c = c[:-1]
        if len(c) >= 3: out.append(c)
    return out
def emit(rs):
    print('R %d' % len(rs))
    for r in rs: print('%d %s' % (len(r), ' '.join('%r %r' % p for p in r)))
for i in range(len(letters)):
    a = rings(letters[i], 0, 0)
    b = rings(letters[(i + 1) % len(letters)], 37.3, 11.7)
    vertices = np.array([p for r in a + b for p in r])
    points, overlap = [], False
    for ra in a:
        la = LineString(ra + [ra[0]])
        for rb in b:
            g = la.intersection(LineString(rb + [rb[0]]))
            for part in getattr(g, 'geoms', [g]):
                if part.is_empty: continue
                if part.geom_type != 'Point': overlap = True; continue
                if np.min(np.hypot(vertices[:, 0] - part.x, vertices[:, 1] - part.y)) > 1e-3:
                    points.append((part.x, part.y))
    print('P %s %s %d %d' % (letters[i], letters[(i + 1) % len(letters)], int(overlap), len(points)))
    emit(a); emit(b)
    print(' '.join('%r %r' % p for p in points))
)";

// Rings of lines on the general heap, freed with the holder.
class LineRings {
 public:
  // Each ring is freed once through its first segment. The loop variable is a copy, as the call
  // takes the address of a pointer. Holders are passed by reference, since a copy would free the
  // same rings again.
  ~LineRings() {
    for (TGF_LCx_Segment* first : rings_) TGF_Free_LCx_Ring(&first, nullptr);
  }
  // Builds one doubly linked ring with a line from each point to the next and from the last back
  // to the first. At least one point is needed, because the ring is closed through first and last;
  // the script emits no ring under three points.
  void add(const std::vector<double>& xy) {
    const size_t n = xy.size() / 2;
    TGF_LCx_Segment* first = nullptr;
    TGF_LCx_Segment* last = nullptr;
    for (size_t i = 0; i < n; ++i) {
      TGF_LCx_Segment* s = nullptr;
      TGF_Create_LCx_Segment(&s, nullptr);
      s->start_x = xy[2 * i];
      s->start_y = xy[2 * i + 1];
      // The modulo makes the closing edge: with n = 3 the edges run 0 to 1, 1 to 2 and 2 to 0. The
      // input therefore must not repeat its first point, or a line of zero length would result.
      s->end_x = xy[2 * ((i + 1) % n)];
      s->end_y = xy[2 * ((i + 1) % n) + 1];
      s->L_C = LINE;
      // Called after the end points and the kind are set, so that it sees their final values.
      TGF_Refresh_Segment(s);
      if (last) {
        last->next = s;
        s->prev = last;
      } else {
        first = s;
      }
      last = s;
      segments_.push_back(s);
    }
    // Joins the two ends, so a walk along next comes back to first and never meets null.
    last->next = first;
    first->prev = last;
    rings_.push_back(first);
  }
  const std::vector<TGF_LCx_Segment*>& segments() const { return segments_; }
  // Start points are enough: in a closed ring every end is the start of the following segment, so
  // each corner is listed once.
  std::vector<std::pair<double, double>> vertices() const {
    std::vector<std::pair<double, double>> v;
    for (const TGF_LCx_Segment* s : segments_) v.push_back({s->start_x, s->start_y});
    return v;
  }

 private:
  // One entry per ring, the handle by which it is freed.
  std::vector<TGF_LCx_Segment*> rings_;
  // The same segments in one flat list over the rings, for plain loops; not a second owner.
  std::vector<TGF_LCx_Segment*> segments_;
};

// Reads one block as emit prints it: the tag R with the ring count, then a line per ring with its
// point count and coordinates. The tag is consumed without being checked.
void readRings(std::istream& in, LineRings& rings) {
  std::string tag;
  size_t count;
  in >> tag >> count;
  for (size_t r = 0; r < count; ++r) {
    size_t n;
    in >> n;
    std::vector<double> xy(2 * n);
    for (double& v : xy) in >> v;
    rings.add(xy);
  }
}

}  // namespace

// Every segment of one letter is intersected with every segment of the other, and the recorded
// crossings are compared with shapely's in both directions: none missing and none extra.
TEST(FontCurves, LetterBoundariesCrossWhereShapelySays) {
  int rc = -1;
  std::istringstream in(quilltest::runPython(kCrossingOracle, {quilltest::requireFont("DejaVuSans.ttf")}, &rc));
  ASSERT_EQ(rc, 0);
  std::string tag, first, second;
  int pairs = 0, compared = 0;
  while (in >> tag) {
    // Shows at once if the reads below took too many or too few values from the previous pair.
    ASSERT_EQ(tag, "P");
    int overlap;
    size_t expected;
    in >> first >> second >> overlap >> expected;
    LineRings a, b;
    readRings(in, a);
    readRings(in, b);
    // Read before the overlap test, so that a skipped pair still leaves the stream at the next P
    // line.
    std::vector<std::pair<double, double>> oracle(expected);
    for (auto& p : oracle) in >> p.first >> p.second;
    ++pairs;
    if (overlap) continue;
    // The crossing list is global and grows with each intersection, so the records of an earlier
    // pair would otherwise count as finds of this one.
    TGF_Free_Crossings();
    for (TGF_LCx_Segment* sa : a.segments())
      for (TGF_LCx_Segment* sb : b.segments()) TGF_Intersect_Segments(sa, sb);
    auto vertices = a.vertices();
    const auto more = b.vertices();
    vertices.insert(vertices.end(), more.begin(), more.end());
    std::vector<const TGF_Crossing*> found;
    // Steps over two records at a time. The assertion that opens the body also protects the step,
    // which goes through c->next.
    for (const TGF_Crossing* c = TGF_Crossings.first; c; c = c->next->next) {
      ASSERT_NE(c->next, nullptr);
      // Each crossing twice, the second record from the other side.
      EXPECT_EQ(c->next->segment, c->other);
      EXPECT_EQ(c->next->other, c->segment);
      EXPECT_EQ(c->next->t, c->t_other);
      EXPECT_EQ(c->next->x, c->x);
      double nearest = 1e300;
      for (auto [vx, vy] : vertices) nearest = std::fmin(nearest, std::hypot(vx - c->x, vy - c->y));
      // The same cut-off as in the script, measured against the vertices of both letters, so that
      // both sides leave out the same crossings near corners.
      if (nearest > 1e-3) found.push_back(c);
    }
    // A record can serve only one expected point, so two expected points close together need two
    // records.
    std::vector<bool> used(found.size(), false);
    for (auto [x, y] : oracle) {
      bool matched = false;
      for (size_t k = 0; k < found.size() && !matched; ++k) {
        if (!used[k] && std::hypot(found[k]->x - x, found[k]->y - y) < 1e-6) used[k] = matched = true;
      }
      EXPECT_TRUE(matched) << first << "/" << second << " misses " << x << " " << y;
    }
    // The other direction: a record that no expected point claimed is an extra crossing.
    for (size_t k = 0; k < found.size(); ++k)
      EXPECT_TRUE(used[k]) << first << "/" << second << " records " << found[k]->x << " " << found[k]->y;
    compared += int(oracle.size());
  }
  // The loop clears the list only ahead of a comparison, so the records of the last compared pair
  // are still held here.
  TGF_Free_Crossings();
  // 26 capitals and 26 small letters, each paired with the next and the last with the first, make
  // 52 pairs. A smaller count means the output ended early.
  EXPECT_EQ(pairs, 52);
  EXPECT_GT(compared, 400);
}

// Converts every contour to a ring and to an item list and walks both results beside the source
// points. The index next moves on only when the awaited point is met, so reaching n proves that
// each point was passed in order. Ends that match no source point are allowed.
TEST(FontCurves, TypedGlyphContoursBecomeRingsAndListsThroughTheirPoints) {
  int rc = -1;
  std::istringstream in(quilltest::runPython(kTypedPointsPython, {quilltest::requireFont("DejaVuSans.ttf")}, &rc));
  ASSERT_EQ(rc, 0);
  // Taken before the first contour is created, so that the final comparison covers the contours
  // read as well as both conversions.
  const int64_t before = VM_Bytes_In_Use();
  int contours = 0, arcs = 0, failures = 0;
  // Stops after 20 bad contours to keep the report short; the totals at the end may then fall
  // short too.
  while (failures < 20) {
    TGF_Contour* c = readTypedContour(in);
    if (!c) break;
    const size_t n = size_t(c->N);
    ++contours;
    const TGF_Point* p = TGF_Points(c);
    auto near = [&](double x, double y, size_t j) {
      return std::fabs(x - p[j].x) <= 1e-4 && std::fabs(y - p[j].y) <= 1e-4;
    };
    TGF_Contour* ring = TGF_Point_Contour_To_LCx(c, nullptr);
    ASSERT_NE(ring, nullptr);
    TGF_LCx_Segment* firstSegment = TGF_LCx(ring);
    // Starts at 1 because segments are matched by their ends, while point 0 is compared exactly
    // with the ring's start. With n = 5 the walk must take next from 1 to 5.
    size_t next = 1;
    int32_t segments = 0;
    bool ok = firstSegment && firstSegment->start_x == p[0].x && firstSegment->start_y == p[0].y;
    // The ring has no null end, so the step turns the return to the first segment into null. A
    // broken link clears ok, which also ends the walk.
    for (TGF_LCx_Segment* s = firstSegment; s && ok; s = s->next == firstSegment ? nullptr : s->next) {
      ++segments;
      ok = s->next && s->next->prev == s && s->end_x == s->next->start_x && s->end_y == s->next->start_y;
      if (next < n && near(s->end_x, s->end_y, next)) ++next;
      if (s->L_C == CIRCLE) {
        ++arcs;
        // The radius may be negative, so its size is what is held to the limits.
        ok = ok && std::fabs(s->radius) >= 1e-5 && std::fabs(s->radius) <= 500000;
      }
    }
    ok = ok && next == n && segments == ring->N;
    // The item form: the start item, then every point among the item ends.
    TGF_Contour* list = TGF_Point_Contour_To_Line_Arc(nullptr, c);
    ASSERT_NE(list, nullptr);
    int32_t items = 0;
    // Begins at 0 this time, since the list opens with an item for the start point itself.
    next = 0;
    for (const TGF_Line_Arc* item = TGF_Line_Arcs(list); item; item = item->next) {
      ++items;
      if (next < n && near(item->x, item->y, next)) ++next;
      // The float constant matters: 1e-5 as a float is slightly below the double 1e-5, so a radius
      // exactly at the limit would fail against the double.
      if (item->arc) ok = ok && std::fabs(item->radius) >= 1e-5f && std::fabs(item->radius) <= 500000;
    }
    // The start item accounts for the extra one: 4 segments correspond to 5 items.
    ok = ok && next == n && items == list->N && items == segments + 1;
    if (!ok) {
      ++failures;
      ADD_FAILURE() << "contour " << contours << " of " << n << " points";
    }
    TGF_Free_Contour(&ring, nullptr);
    TGF_Free_Contour(&list, nullptr);
    TGF_Free_Contour(&c, nullptr);
  }
  EXPECT_EQ(VM_Bytes_In_Use(), before);
  // These lower bounds keep the test from passing on an empty or shortened stream, where the loop
  // would have had little to check.
  EXPECT_GT(contours, 5000);
  EXPECT_GT(arcs, 50000);
  EXPECT_FALSE(TGF_Approx_Tangents_Held());
}

}  // namespace fontcurves_test
