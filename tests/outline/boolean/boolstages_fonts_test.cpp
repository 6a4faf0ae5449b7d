// The first stages of a boolean pass on real glyphs: areas, point location
// and nesting of glyph rings against shapely, the curved IK form of glyphs
// against fontTools' pens, and the crossing list and touch test of letter
// pairs against shapely's boundary crossings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "outline/betoik.h"
#include "outline/boolean/boolsegments.h"
#include "outline/boolean/booltrace.h"
#include "outline/boolean/boolpass.h"
#include "outline/contourdir.h"
#include "outline/kxbconvert.h"
#include "outline/tooldrivers.h"
#include "tests/geometry/fontcontours.h"
#include "tests/outline/boolean/boolgroups.h"
#include "tests/outline/boolean/randomsets.h"
#include "outline/boolean/hiddenlines.h"
#include "tests/outline/glyphrings.h"
#include "tests/outline/testfonts.h"
#include "tests/support/testsupport.h"
#include "tools/outline-cli/ftload.h"

namespace boolstages_fonts_test {

namespace {

using glyphrings::Glyph;
using glyphrings::Ring;

// Takes the shortest distance from the point to the ring's edges. The last point is joined back to
// the first, so the ring must come without a repeated closing point. Clamping t to 0..1 keeps the
// foot of the perpendicular on the edge: for the edge (0,0)-(10,0) and the point (13,4), t is 1.3,
// becomes 1, and the distance is 5. An edge of no length gives t = 0 and measures to its start. A
// ring without points returns 1e300.
double ringDistance(const Ring& r, double px, double py) {
  double best = 1e300;
  for (size_t i = 0; i < r.size(); ++i) {
    const size_t j = (i + 1) % r.size();
    const double ax = r.x[i], ay = r.y[i], dx = r.x[j] - ax, dy = r.y[j] - ay, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / l2, 0.0, 1.0) : 0;
    best = std::min(best, std::hypot(px - ax - t * dx, py - ay - t * dy));
  }
  return best;
}

// Nine significant digits are enough for a float to be read back as exactly the same value, so the
// Python checks see the coordinates the engine worked on. Doubles such as areas are shortened to
// nine digits, which the checks' tolerances have to cover.
std::string fmt(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.9g", v);
  return b;
}

// Per glyph: the rings, the engine's doubled areas, container counts and
// signs, and random points with the engine's answer; vertices and edge
// midpoints must be on the contour. Returns the JSON record, or "" for a
// glyph the engine cannot hold.
std::string measureGlyph(const Glyph& g, std::mt19937& rng, long& onFaults, std::string& firstFault) {
  boolgroups::Ik ik = glyphrings::toIk(g.rings);
  // An outline too large for the segment store or the contour table is turned away before it is
  // loaded. The empty string tells the caller to count the glyph as refused, which is printed but
  // does not fail the test.
  if (ik.n() + 1 > kBoolMaxSegments || g.rings.size() > size_t(kBoolMaxContours)) return "";
  if (boolgroups::load(1, ik) != 0) return "";
  const BoolEngine& e = bool_engine();
  // The code below pairs ring k with contour k + 1, which only holds if loading neither dropped
  // nor split a ring. ADD_FAILURE is used because an ASSERT can only return from a void function
  // and this one returns a string.
  if (e.seg.contour_count != int(g.rings.size())) {
    ADD_FAILURE() << g.name << ": " << e.seg.contour_count << " contours for " << g.rings.size() << " rings";
    return "";
  }
  // Fills the boxes, areas, container counts and signs read below. A nesting status other than 0
  // does not end the record: it goes into the JSON, where the check judges it only for glyphs
  // whose rings stay clear of one another.
  const int nestStatus = boolgroups::measure();
  std::string s = "{\"name\":\"" + g.name + "\",\"rings\":" + glyphrings::ringsJson(g.rings) +
                  ",\"nest\":" + std::to_string(nestStatus) + ",\"c\":[";
  for (size_t k = 0; k < g.rings.size(); ++k) {
    // The engine counts contours from 1, the rings from 0.
    const int c = int(k) + 1;
    const Ring& r = g.rings[k];
    s += k ? ",{" : "{";
    // The area is the doubled one, hence the key area2; the check halves it before comparing. The
    // sign is expected to be -1 for an odd number of containers and 1 for an even one.
    s += "\"area2\":" + fmt(e.nest.contour_area(c)) + ",\"count\":" + std::to_string(e.nest.container_count(c)) +
         ",\"sign\":" + std::to_string(e.nest.contour_sign(c)) + ",\"pts\":[";
    // Vertices and edge midpoints lie on the contour.
    for (size_t i = 0; i < r.size(); ++i) {
      const size_t j = (i + 1) % r.size();
      // The first round takes the vertex itself, the second the middle of the edge to the next
      // vertex. For an edge from (0,0) to (10,4) these are (0,0) and (5,2).
      for (int half = 0; half < 2; ++half) {
        const float px = half ? (r.x[i] + r.x[j]) / 2 : r.x[i], py = half ? (r.y[i] + r.y[j]) / 2 : r.y[i];
        // The start value 9 is none of the answers the tests accept (-1 inside, 0 on the contour,
        // 1 outside), so a call that leaves the result unset shows up as a fault.
        int res = 9;
        pointcontour_(px, py, c, res);
        // The counter only moves when the answer is wrong, because && stops at the first false
        // part. Text is kept for the first fault alone, and since the caller passes the same
        // counter for a whole font, that is the first fault of the font.
        if (res != 0 && onFaults++ == 0)
          firstFault = g.name + " ring " + std::to_string(c) + ": (" + fmt(px) + ", " + fmt(py) + ") gives " +
                       std::to_string(res);
      }
    }
    // 200 random points of its box (a little widened) more than 0.1 from it.
    const float x0 = e.seg.box_xmin(c), x1 = e.seg.box_xmax(c), y0 = e.seg.box_ymin(c), y1 = e.seg.box_ymax(c);
    // A tenth of the box's width plus 1 is added on each side, so some points fall outside the
    // box. A box from 0 to 100 is sampled from -11 to 111. The added 1 keeps a real range for a
    // box of no width or height.
    const float mx = (x1 - x0) * 0.1f + 1, my = (y1 - y0) * 0.1f + 1;
    std::uniform_real_distribution<float> ux(x0 - mx, x1 + mx), uy(y0 - my, y1 + my);
    int made = 0;
    // The cap on tries ends the loop for a ring so thin that nearly all points fall within 0.1 of
    // it. Fewer than 200 points, or none, are then written, and the check passes over an empty
    // list.
    for (int tries = 0; made < 200 && tries < 2000; ++tries) {
      const float px = ux(rng), py = uy(rng);
      // Points this near the ring are left out because the check only accepts a plain inside or
      // outside, -1 or 1, while the engine may answer 0 on the contour.
      if (ringDistance(r, px, py) <= 0.1) continue;
      int res = 9;
      pointcontour_(px, py, c, res);
      s += (made++ ? ",[" : "[") + fmt(px) + "," + fmt(py) + "," + std::to_string(res) + "]";
    }
    s += "]}";
  }
  return s + "]}";
}

// The script uses names it does not define, among them data, signed_area and contains, so it has
// to run through runShapely. An area may differ by one part in 10000 plus 0.001: 100.001 for an
// area of 1,000,000. Container counts are compared by asking which other rings contain a ring's
// first point, which has no clear answer when rings meet, so such glyphs only count as skipped.
// The test searches the printed summary for its exact words, so the two must change together.
const char kRingsCheck[] = R"(
bad_area = bad_point = bad_nest = bad_sign = points = skipped = 0
first = []
def note(msg):
    if len(first) < 5: first.append(msg)
for g in data:
    rings = g['rings']
    for k, c in enumerate(g['c']):
        a = signed_area(rings[k])
        if abs(c['area2'] / 2 - a) > 1e-4 * abs(a) + 1e-3:
            bad_area += 1; note('%s ring %d: area %r, shapely %r' % (g['name'], k + 1, c['area2'] / 2, a))
        if c['pts']:
            inside = contains(rings[k], [p[0] for p in c['pts']], [p[1] for p in c['pts']])
            for p, i in zip(c['pts'], inside):
                points += 1
                if p[2] != (-1 if i else 1):
                    bad_point += 1; note('%s ring %d: point %r' % (g['name'], k + 1, p))
    # Nesting, for glyphs whose rings do not cross one another.
    lr = [LinearRing(r) for r in rings]
    if any(lr[i].intersects(lr[j]) for i in range(len(lr)) for j in range(i)):
        skipped += 1; continue
    if g['nest'] != 0:
        bad_nest += 1; note('%s: nesting status %d' % (g['name'], g['nest'])); continue
    polys = [Polygon(r) for r in rings]
    for k, c in enumerate(g['c']):
        q = Point(rings[k][0])
        n = sum(1 for j, p in enumerate(polys) if j != k and p.contains(q))
        if n != c['count']:
            bad_nest += 1; note('%s ring %d: %d containers, shapely %d' % (g['name'], k + 1, c['count'], n))
        if c['sign'] != (-1 if n % 2 else 1):
            bad_sign += 1
print('glyphs %d points %d skipped %d bad_area %d bad_point %d bad_nest %d bad_sign %d' % (
    len(data), points, skipped, bad_area, bad_point, bad_nest, bad_sign))
for f in first: print(f)
)";

TEST(BoolStagesFonts, GlyphRingsAgreeWithShapely) {
  for (const std::string& font : geometryTestFonts()) {
    SCOPED_TRACE(font);
    const std::vector<Glyph> glyphs = glyphrings::glyphRings(font);
    // Seeded once per font and then shared by its glyphs, so a glyph's random points depend on the
    // glyphs measured before it. Changing the sweep size changes the points of later glyphs too.
    std::mt19937 rng(147);
    std::string json = "[";
    long onFaults = 0, used = 0, refused = 0;
    std::string firstFault;
    for (size_t i = 0; i < glyphs.size(); ++i) {
      if (glyphs[i].rings.empty() || !quilltest::inSweep(i, glyphs.size(), 400)) continue;
      const std::string rec = measureGlyph(glyphs[i], rng, onFaults, firstFault);
      if (rec.empty()) {
        ++refused;
        continue;
      }
      // The counter doubles as the comma rule: it is 0 for the first record only. It counts
      // records written, not glyphs visited, so a refused first glyph leaves no stray comma.
      json += (used++ ? "," : "") + rec;
    }
    json += "]";
    int rc = -1;
    const std::string out = glyphrings::runShapely(kRingsCheck, json, &rc);
    std::printf("%s: %ld glyphs, %ld refused; %s", font.c_str(), used, refused, out.c_str());
    // A script that failed to run ends the test here, before its output is searched for counts it
    // never printed.
    ASSERT_EQ(rc, 0) << out;
    EXPECT_EQ(onFaults, 0) << firstFault;
    EXPECT_NE(out.find("bad_area 0 bad_point 0 bad_nest 0 bad_sign 0"), std::string::npos) << out;
  }
}


// Per glyph of the list: one line "gid area xmin ymin xmax ymax ..." with
// AreaPen's signed area and BoundsPen's box of every contour.
const char kContourPens[] = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.areaPen import AreaPen
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
font = TTFont(sys.argv[1], fontNumber=0, lazy=True)
gs = font.getGlyphSet(); order = font.getGlyphOrder()
for gid in map(int, sys.argv[2:]):
    rec = DecomposingRecordingPen(gs); gs[order[gid]].draw(rec)
    contours = []
    for op, args in rec.value:
        if op == 'moveTo': contours.append([])
        if contours: contours[-1].append((op, args))
    out = [str(gid)]
    for c in contours:
        a = AreaPen(gs); b = BoundsPen(gs)
        for op, args in c:
            getattr(a, op)(*args); getattr(b, op)(*args)
        if b.bounds is None: continue
        out += ['%r' % a.value] + ['%r' % v for v in b.bounds]
    print(' '.join(out))
)";

TEST(BoolStagesFonts, CurvedIkContoursKeepAreaAndBox) {
  for (const std::string& font : geometryTestFonts()) {
    SCOPED_TRACE(font);
    FtGlyphSource source;
    ASSERT_TRUE(source.open(font, 0)) << source.error();
    const int upm = source.unitsPerEm(), total = source.glyphCount();
    // Brings the glyph to 15000 units per em: a font of 1000 units per em gets the factor 15, one
    // of 2048 about 7.32. Lengths from the font are multiplied by it once, areas twice.
    const float scale = 15000.0f / float(upm);
    std::vector<std::string> gids;
    for (int g = 0; g < total; ++g)
      if (quilltest::inSweep(size_t(g), size_t(total), 400)) gids.push_back(std::to_string(g));
    std::vector<std::string> args{font};
    // The glyph numbers go to the script as arguments, and it prints one line for each. One Python
    // run therefore serves the whole font, and each line names its glyph, so the loop below need
    // not keep a count of its own.
    args.insert(args.end(), gids.begin(), gids.end());
    int rc = -1;
    std::istringstream pens(quilltest::runPython(kContourPens, args, &rc));
    ASSERT_EQ(rc, 0);
    KxbPtr b;
    long overTenth = 0, contours = 0, unmatched = 0, badArea = 0, glyphs = 0, boxBeyondOne = 0, changed = 0;
    double worstArea = 0, worstBox = 0;
    std::string firstFault;
    std::string line;
    while (std::getline(pens, line)) {
      std::istringstream in(line);
      int gid;
      in >> gid;
      // One contour as the pens saw it, in font units and not yet scaled. The box is xmin, ymin,
      // xmax, ymax, the order in which both the script prints it and the engine's box is gathered
      // further down.
      struct Src {
        double area, box[4];
      };
      std::vector<Src> src;
      Src sc;
      while (in >> sc.area >> sc.box[0] >> sc.box[1] >> sc.box[2] >> sc.box[3]) src.push_back(sc);
      // Loads the same glyph that the line from the pens describes, this time through FreeType, so
      // that the two readings of the font can be compared.
      ASSERT_EQ(source.load(unsigned(gid), b.get()), 0) << gid;
      if (b->point_count == 0) continue;
      // The conversion to IK below starts from cubic outlines, so quadratic ones are turned into
      // cubics first. The point count and arrays are read only after this, since the conversion
      // works on the same object.
      if (source.kind() == KXB_KIND_QQ) {
        ASSERT_EQ(kxb_qq_to_be(b.get(), upm), 0) << gid;
      }
      const int n = b->point_count;
      std::vector<int16_t> l(b->labels, b->labels + n);
      std::vector<float> x(b->x, b->x + n), y(b->y, b->y + n);
      const std::vector<int16_t> dir(b->contour_dir, b->contour_dir + b->contour_dir_size);
      // Room for the result is set before its size is known: 60 points for each source point plus
      // 100, so 1300 for a glyph of 20 points. A non-zero status ends the test.
      const int capacity = 60 * n + 100;
      boolgroups::Ik ik;
      ik.l.resize(size_t(capacity)), ik.x.resize(size_t(capacity)), ik.y.resize(size_t(capacity));
      int count = 0, status = -1;
      betoik_hiddenlines_(dir, scale, l, x, y, ik.l, ik.x, ik.y, capacity, count, status);
      ASSERT_EQ(status, 0) << gid;
      // Cut back to the points really written. load() takes the length of the label vector as the
      // point count, so the unused tail would otherwise be loaded as part of the outline.
      ik.l.resize(size_t(count)), ik.x.resize(size_t(count)), ik.y.resize(size_t(count));
      // Only outlines filling at most half the segment store go on, which leaves room for two
      // segments per point, as when a stretch between two points is fitted by a biarc. Larger
      // glyphs are passed over without being counted.
      if (count == 0 || count + 1 > kBoolMaxSegments / 2) continue;
      if (boolgroups::load(1, ik) != 0) continue;
      boolgroups::measure();
      ++glyphs;
      // Where each IK contour starts (1-based), and one past the end.
      std::vector<int> ikFirst;
      for (int i = 1; i <= count; ++i)
        if (ik.l[size_t(i - 1)] == 12) ikFirst.push_back(i);
      // The extra entry lets the last contour end like the others, one before the next start. With
      // starts at points 1 and 6 and a count of 10 the list is 1, 6, 11, so contour 1 is points 1
      // to 5 and contour 2 points 6 to 10.
      ikFirst.push_back(count + 1);
      // The engine's contour c is looked up as the c-th start in this list, so the glyph is left
      // out when the two counts differ and the numbers no longer name the same contours.
      if (int(ikFirst.size()) - 1 != bool_engine().seg.contour_count) continue;
      const BoolEngine& e = bool_engine();
      for (int c = 1; c <= e.seg.contour_count; ++c) {
        ++contours;
        const double box[4] = {e.seg.box_xmin(c), e.seg.box_ymin(c), e.seg.box_xmax(c), e.seg.box_ymax(c)};
        // The source contour: the one whose box is nearest (within 2 units;
        // beyond 1 is counted).
        const Src* match = nullptr;
        // Contours are matched by box because the two sources need not list them in the same
        // order. The distance of two boxes is the largest difference among their four sides, after
        // scaling the source; sides off by 0.2, 0.1, 1.4 and 0 give 1.4. The first of equally near
        // boxes wins, and a source contour may be matched more than once.
        double off = 1e300;
        for (const Src& s : src) {
          double d = 0;
          for (int k = 0; k < 4; ++k) d = std::max(d, std::fabs(s.box[k] * scale - box[k]));
          if (d < off) off = d, match = &s;
        }
        if (off > 2) match = nullptr;
        if (match && off > 1) ++boxBeyondOne;
        worstBox = std::max(worstBox, match ? off : 0.0);
        // The IK outline's own polygon: where the conversion to IK changed
        // the contour (a self-overlapping source contour), it is not this
        // stage's to keep its area.
        double poly = 0;
        // Positions count from 1 here, hence the - 1 on each index below. The closing point
        // repeats the start, so the sum needs no step from the last point to the first: points 1
        // to 5 give the four edges of a rectangle. The sum is twice the signed area of the
        // straight chords.
        const int first = ikFirst[size_t(c - 1)], last = ikFirst[size_t(c)] - 1;
        for (int i = first; i < last; ++i)
          poly += double(ik.x[size_t(i - 1)]) * ik.y[size_t(i)] - double(ik.x[size_t(i)]) * ik.y[size_t(i - 1)];
        // Compares the chord polygon with the source area. A source area of 100 at scale 15 is
        // 22500 in engine units, so a polygon more than 1125 away from it counts as changed by the
        // conversion and its engine area is not judged.
        if (match && std::fabs(poly / 2 - match->area * scale * scale) > 0.05 * std::fabs(match->area * scale * scale)) {
          ++changed;
          continue;
        }
        if (!match) {
          if (unmatched++ == 0)
            firstFault = "glyph " + std::to_string(gid) + " contour " + std::to_string(c) + ": box " + fmt(box[0]) +
                         " " + fmt(box[1]) + " " + fmt(box[2]) + " " + fmt(box[3]) + " matches no source contour";
          // Still true only for the first unmatched contour, as the counter has just gone from 0
          // to 1. The boxes of the source contours are added in engine units, ready to compare
          // with the one that found no partner.
          if (unmatched == 1)
            for (const Src& s : src)
              firstFault += "\n  source " + fmt(s.box[0] * scale) + " " + fmt(s.box[1] * scale) + " " +
                            fmt(s.box[2] * scale) + " " + fmt(s.box[3] * scale);
          continue;
        }
        // Both sides are plain signed areas in engine units: the engine's doubled value is halved
        // and the source's is scaled in both directions. As the signs take part, a contour running
        // the wrong way would be off by about 200 %.
        const double want = match->area * scale * scale, got = e.nest.contour_area(c) / 2;
        // Dividing by at least 1 keeps a contour of almost no area from turning a tiny difference
        // into a huge ratio. With an area of 0.2, an error of 0.01 counts as 0.01 and not 0.05.
        const double rel = std::fabs(got - want) / std::max(1.0, std::fabs(want));
        worstArea = std::max(worstArea, rel);
        if (rel > 1e-3) ++overTenth;
        // Setting BOOL_VERBOSE lists the contours that are off by more than 0.1 %; otherwise only
        // their number is printed.
        if (rel > 1e-3 && std::getenv("BOOL_VERBOSE"))
          std::printf("glyph %d contour %d: area %.0f, AreaPen %.0f (%.3f %%)\n", gid, c, got, want, rel * 100);
        if (rel > 5e-2 && badArea++ == 0)
          firstFault = "glyph " + std::to_string(gid) + " contour " + std::to_string(c) + ": area " + fmt(got) +
                       ", AreaPen " + fmt(want);
      }
    }
    std::printf("%s: %ld glyphs, %ld contours (%ld changed by the IK conversion), %ld without a source contour "
                "within 2, %ld boxes off by 1 to 2 (worst %.3f), areas off by more than 0.1 %%: %ld, by more than 5 %%: "
                "%ld (worst %.4f %%)\n",
                font.c_str(), glyphs, contours, changed, unmatched, boxBeyondOne, worstBox, overTenth, badArea,
                worstArea * 100);
    // A contour with no source box within 2 units comes from a glyph that
    // FreeType and fontTools draw differently (composites); it is counted,
    // and it stays a small part of the sweep.
    EXPECT_LE(unmatched * 50, contours) << firstFault;
    // Biarcs through the IK points keep the area within 0.1 % on all but a
    // few contours (small dots, tight turns); none strays by 5 %.
    EXPECT_EQ(badArea, 0) << firstFault;
    // At most one contour in 200 may be off by more than 0.1 %, so 1000 contours allow 5.
    // Multiplying instead of dividing avoids both rounding and a division by zero when no contour
    // was measured.
    EXPECT_LE(overTenth * 200, contours);
  }
}

// A record in 'e' is kind, two codes, then x and y for each of the two columns. Kind 1 is an exact
// crossing and must lie within 0.01 of shapely's point. Only crossings steeper than 10 degrees and
// clear of vertices are asked for: at 90 degrees the clearance is 0.5 + 0.1 = 0.6, at 30 degrees
// about 0.87. Kinds 10, 11, 15 and 16 are zones, whose ends must lie near both boundaries. For the
// touch test, distances between 0.09 and 0.15 may give either answer.
const char kCrossingsCheck[] = R"(
from shapely.geometry import MultiPoint
checked = missing = far_ends = ends = touch_bad = touch_pairs = 0
first = []
def note(msg):
    if len(first) < 6: first.append(msg)
def segs(rings):
    return [(r[i], r[(i + 1) % len(r)]) for r in rings for i in range(len(r))]
# The direction of the segment nearest p, the first of the nearest: each
# segment's line is made once a pair, not once a point.
def nearest_dir(sg, lines, p):
    best = None
    q = Point(p)
    for (a, b), line in zip(sg, lines):
        d = line.distance(q)
        if best is None or d < best[0]: best = (d, (b[0] - a[0], b[1] - a[1]))
    return best[1]
for pair in data:
    A, B = pair['a'], pair['b']
    ba, bb = boundary(A), boundary(B)
    inter = ba.intersection(bb)
    pts = [g for g in parts(inter) if g.geom_type == 'Point']
    sa, sb = segs(A), segs(B)
    la = [LineString([a, b]) for a, b in sa] if pts else []
    lb = [LineString([a, b]) for a, b in sb] if pts else []
    verts = [v for r in A + B for v in r]
    exact = [(e[3], e[4]) for e in pair['e'] if e[0] == 1]
    for p in pts:
        px, py = p.x, p.y
        u, v = nearest_dir(sa, la, (px, py)), nearest_dir(sb, lb, (px, py))
        c = abs(u[0] * v[0] + u[1] * v[1]) / (math.hypot(*u) * math.hypot(*v))
        ang = math.acos(min(1.0, c))
        if ang <= math.radians(10): continue
        # 0.5 clear of every vertex beyond the reach of the crossing's zone.
        reach = 0.5 + 0.1 * (1 + math.cos(ang)) / math.sin(ang)
        if min(math.hypot(px - w[0], py - w[1]) for w in verts) <= reach: continue
        if any(0 < q.distance(p) <= 2 * reach for q in pts): continue
        checked += 1
        if not any(math.hypot(px - x, py - y) <= 0.01 for x, y in exact):
            missing += 1; note('%s/%s: crossing (%r, %r) at %.1f degrees not recorded' % (pair['na'], pair['nb'], px, py, math.degrees(ang)))
    for e in pair['e']:
        if e[0] not in (10, 11, 15, 16): continue
        for col, (x, y) in ((1, (e[3], e[4])), (2, (e[5], e[6]))):
            ends += 1
            limit = 0.15 if e[col] < 10 else 0.25
            da, db = ba.distance(Point(x, y)), bb.distance(Point(x, y))
            if max(da, db) > limit + 0.002:
                far_ends += 1; note('%s/%s: zone end %r column %d at %.3f and %.3f' % (pair['na'], pair['nb'], e, col, da, db))
    for ia, ib, t in pair['t']:
        touch_pairs += 1
        d = LinearRing(A[ia]).distance(LinearRing(B[ib]))
        if (d < 0.09 and t != 1) or (d > 0.15 and t != 0):
            touch_bad += 1; note('%s/%s: rings %d, %d at %.4f touch %d' % (pair['na'], pair['nb'], ia, ib, d, t))
print('pairs %d crossings_checked %d missing %d zone_ends %d far_ends %d touch_pairs %d touch_bad %d' % (
    len(data), checked, missing, ends, far_ends, touch_pairs, touch_bad))
for f in first: print(f)
)";

TEST(BoolStagesFonts, LetterPairCrossingsAgreeWithShapely) {
  const std::string font = quilltest::requireFont("DejaVuSans.ttf");
  const std::vector<Glyph> glyphs = glyphrings::glyphRings(font);
  std::vector<const Glyph*> letters;
  for (const char* set : {"abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"})
    for (const char* c = set; *c; ++c)
      for (const Glyph& g : glyphs)
        if (g.name == std::string(1, *c)) letters.push_back(&g);
  // Each letter must be found exactly once. A missing or doubled name would shift the neighbours
  // that are paired below.
  ASSERT_EQ(letters.size(), 52u);
  std::string json = "[";
  long statusFaults = 0, entries = 0;
  // Each letter is paired with the next in the list, which makes 51 pairs, the one of z and A
  // among them.
  for (size_t i = 0; i + 1 < letters.size(); ++i) {
    const Glyph& a = *letters[i];
    const Glyph b = glyphrings::shifted(*letters[i + 1], 5000, 0);
    boolgroups::Ik ia = glyphrings::toIk(a.rings), ib = glyphrings::toIk(b.rings);
    // Group 1 has to be loaded first, as loading it empties the store; group 2 is then added
    // behind it. measure() follows once both are in, so boxes and areas cover the contours of both
    // groups before the crossings are looked for.
    ASSERT_EQ(boolgroups::load(1, ia), 0);
    ASSERT_EQ(boolgroups::load(2, ib), 0);
    boolgroups::measure();
    int status = -1;
    boolcrossings_(status);
    // A failed pair is counted but still written out, so that shapely's notes can show what is
    // missing in it. The count is checked after the script has run.
    if (status != 0) ++statusFaults;
    const BoolEngine& e = bool_engine();
    std::string rec = "{\"na\":\"" + a.name + "\",\"nb\":\"" + b.name + "\",\"a\":" + glyphrings::ringsJson(a.rings) +
                      ",\"b\":" + glyphrings::ringsJson(b.rings) + ",\"e\":[";
    for (int n = 1; n <= e.cross.cross_count; ++n, ++entries)
      rec += (n > 1 ? ",[" : "[") + std::to_string(e.cross.cross_kind(n, 1)) + "," +
             std::to_string(e.cross.cross_code(n, 1)) + "," + std::to_string(e.cross.cross_code(n, 2)) + "," +
             fmt(e.cross.cross_x(n, 1)) + "," + fmt(e.cross.cross_y(n, 1)) + "," + fmt(e.cross.cross_x(n, 2)) + "," +
             fmt(e.cross.cross_y(n, 2)) + "]";
    rec += "],\"t\":[";
    bool firstT = true;
    // Tries each contour of group 1 with each of group 2. Group 2 is numbered on from group 1, so
    // both numbers are turned into ring positions from 0 for the script: with two contours in
    // group 1, contour 3 is ring 0 of the second letter.
    for (int ca = 1; ca <= e.seg.group_last(1); ++ca)
      for (int cb = e.seg.group_last(1) + 1; cb <= e.seg.group_last(2); ++cb) {
        int t = -1;
        boolcontourstouch_(ca, cb, t);
        rec += (firstT ? "[" : ",[") + std::to_string(ca - 1) + "," + std::to_string(cb - e.seg.group_last(1) - 1) +
               "," + std::to_string(t) + "]";
        firstT = false;
      }
    json += (i ? "," : "") + rec + "]}";
  }
  json += "]";
  int rc = -1;
  const std::string out = glyphrings::runShapely(kCrossingsCheck, json, &rc);
  std::printf("DejaVuSans letter pairs: %ld entries; %s", entries, out.c_str());
  ASSERT_EQ(rc, 0) << out;
  EXPECT_EQ(statusFaults, 0);
  EXPECT_NE(out.find("missing 0 "), std::string::npos) << out;
  EXPECT_NE(out.find("far_ends 0 "), std::string::npos) << out;
  EXPECT_NE(out.find("touch_bad 0"), std::string::npos) << out;
}

// The number of traced contours may lie anywhere between shapely's rings above 100 square units
// and all of its rings, since slivers may be traced or not. With 2 large rings and 1 sliver, 2 or
// 3 pass. Junctions are measured against both input boundaries and, when there is a result,
// against its boundary too. A run with a non-zero status is counted as failed and its other fields
// are not read.
const char kTraceCheck[] = R"(
ops = ['intersection', '1 - 2', '2 - 1', 'union']
bad_count = far_junctions = junctions = failed = 0
by_op = [0, 0, 0, 0]
first = []
def note(msg):
    if len(first) < 8: first.append(msg)
skipped = 0
def self_crossing(rings):
    lr = [LinearRing(r) for r in rings]
    return any(lr[i].intersects(lr[j]) for i in range(len(lr)) for j in range(i)) or not all(l.is_simple for l in lr)
for pair in data:
    # Glyphs whose own contours cross or touch one another are left out:
    # their even-odd fill is not the one the engine's nesting gives.
    if self_crossing(pair['a']) or self_crossing(pair['b']):
        skipped += 1; continue
    A, B = polygon(pair['a']), polygon(pair['b'])
    ba, bb = boundary(pair['a']), boundary(pair['b'])
    for r in pair['r']:
        op = r['op']
        if r['status'] != 0:
            failed += 1; note('%s/%s %s: status %d' % (pair['na'], pair['nb'], ops[op], r['status'])); continue
        want = overlay(A, B, op)
        outer, holes = ring_counts(want, 100)
        # Slivers below 100 square units may be traced or not.
        every = sum(ring_counts(want, 0))
        if not (outer + holes <= r['count'] <= every):
            bad_count += 1; by_op[op] += 1
            note('%s/%s %s: %d contours, shapely %d + %d (%r without the area limit)' % (pair['na'], pair['nb'], ops[op], r['count'], outer, holes, ring_counts(want, 0)))
        lines = [list(q.exterior.coords) for q in parts(want) if q.geom_type == 'Polygon']
        lines += [list(h.coords) for q in parts(want) if q.geom_type == 'Polygon' for h in q.interiors]
        rb = MultiLineString(lines) if lines else None
        for x, y, moved in r['j']:
            junctions += 1
            p = Point(x, y)
            # An end moved to its own segment's end (side code 1 or 2) may lie
            # up to 0.1 further from the other boundary.
            limit = 0.25 if moved in (1, 2) else 0.15
            if ba.distance(p) > limit or bb.distance(p) > limit or (rb is not None and rb.distance(p) > 0.2):
                far_junctions += 1; note('%s/%s %s: junction (%r, %r) at %.3f, %.3f from the inputs, %.3f from the result' % (pair['na'], pair['nb'], ops[op], x, y, ba.distance(p), bb.distance(p), rb.distance(p) if rb is not None else -1))
print('pairs %d skipped %d failed %d bad_count %d (%s) junctions %d far_junctions %d' % (
    len(data), skipped, failed, bad_count, ' '.join(map(str, by_op)), junctions, far_junctions))
for f in first: print(f)
)";

TEST(BoolStagesFonts, TracedGlyphPairsAgreeWithShapely) {
  const std::string font = quilltest::requireFont("DejaVuSans.ttf");
  std::vector<Glyph> glyphs = glyphrings::glyphRings(font);
  std::vector<const Glyph*> usable;
  for (const Glyph& g : glyphs)
    if (!g.rings.empty()) usable.push_back(&g);
  std::string json = "[";
  int pairs = 0;
  // Without full sweeps the loop stops after 200 pairs, whatever inSweep picks; with them the
  // bound is the number of glyphs and never cuts the loop short.
  const size_t limit = quilltest::fullSweeps() ? usable.size() : 200;
  for (size_t i = 0; i + 1 < usable.size() && size_t(pairs) < limit; ++i) {
    if (!quilltest::inSweep(i, usable.size(), 200)) continue;
    const Glyph& a = *usable[i];
    const Glyph b = glyphrings::shifted(*usable[i + 1], 5000, 0);
    std::string rec = "{\"na\":\"" + a.name + "\",\"nb\":\"" + b.name + "\",\"a\":" + glyphrings::ringsJson(a.rings) +
                      ",\"b\":" + glyphrings::ringsJson(b.rings) + ",\"r\":[";
    for (int op = 0; op < 4; ++op) {
      // Outlines and store are set up anew for each operation. load() takes the outlines by
      // reference and may hand back changed arrays, and the mode is in place before the first
      // stage runs, as it is for a full pass.
      boolgroups::Ik ia = glyphrings::toIk(a.rings), ib = glyphrings::toIk(b.rings);
      BoolEngine& e = bool_engine();
      e.seg.mode = op;
      int status = boolgroups::load(1, ia);
      // Each stage runs only if the one before it gave 0, so the status written out belongs to the
      // first stage that failed, and no stage works on what a failed one left behind.
      if (status == 0) status = boolgroups::load(2, ib);
      if (status == 0) status = boolgroups::measure();
      if (status == 0) boolcrossings_(status);
      if (status == 0) booltrace_(status);
      rec += std::string(op ? "," : "") + "{\"op\":" + std::to_string(op) + ",\"status\":" + std::to_string(status) +
             ",\"count\":" + std::to_string(e.result.result_count) + ",\"j\":[";
      // The loop below reads the trace list up to the end of the last traced contour. The max with
      // 1 only keeps the index valid when nothing was traced; the second half of the loop
      // condition then stops it at once.
      bool firstJ = true;
      if (status == 0)
        for (int n = 1; n <= e.result.result_end(std::max(1, e.result.traced_count)) && e.result.traced_count > 0; ++n) {
          // Group-1 entries of the trace list are its odd places within a contour.
          const int k = e.trace.trace_list(n);
          // Finds the traced contour that holds place n. Contours lie one after another in the
          // list and result_end gives the last place of each.
          int tc = 1;
          while (tc < e.result.traced_count && e.result.result_end(tc) < n) ++tc;
          const int first = tc == 1 ? 1 : e.result.result_end(tc - 1) + 1;
          // Groups take turns within a contour, starting with group 1, so the place is counted
          // from the contour's own start. With contours ending at 4 and 6, place 5 is the first of
          // contour 2 and belongs to group 1, and place 6 to group 2.
          const int g = (n - first) % 2 == 0 ? 1 : 2;
          // An entry keeps one position and one code for each group, so the column has to be that
          // of the group just found. The size of the code goes along because the script allows
          // 0.25 instead of 0.15 for codes 1 and 2.
          rec += (firstJ ? "[" : ",[") + fmt(e.cross.cross_x(k, g)) + "," + fmt(e.cross.cross_y(k, g)) + "," +
                 std::to_string(std::abs(e.cross.cross_code(k, g))) + "]";
          firstJ = false;
        }
      rec += "]}";
    }
    json += (pairs++ ? "," : "") + rec + "]}";
  }
  json += "]";
  int rc = -1;
  const std::string out = glyphrings::runShapely(kTraceCheck, json, &rc);
  std::printf("DejaVuSans glyph pairs: %s", out.c_str());
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("failed 0 bad_count 0 "), std::string::npos) << out;
  EXPECT_NE(out.find("far_junctions 0"), std::string::npos) << out;
}

// One pass on two sets of rings; the result rings (closing point left out)
// as JSON, or "" with the status.
std::string passRings(const Glyph& a, const Glyph& b, int op, int& status, std::vector<double>* areas = nullptr) {
  boolgroups::Ik ia = glyphrings::toIk(a.rings), ib = glyphrings::toIk(b.rings);
  BoolEngine& e = bool_engine();
  e.seg.mode = op;
  e.nest.parity_modulus = 1;
  std::vector<float> extent(6, 0);
  // The work arrays are sized for the larger of the two groups because both loads use them in
  // turn.
  const size_t n = std::max(ia.l.size(), ib.l.size()) + 1;
  std::vector<float> w1(n), w2(n), w3(n), a1(n), a2(n), a3(n);
  // The same extent record goes through both loads and on to the pass. A failure in the first load
  // skips the second, and either one returns an empty string with its status.
  boolloadgroup_(1, ia.n(), extent, ia.l, ia.x, ia.y, w1, w2, w3, a1, a2, a3, status);
  if (status == 0) boolloadgroup_(2, ib.n(), extent, ib.l, ib.x, ib.y, w1, w2, w3, a1, a2, a3, status);
  if (status != 0) return "";
  const int capacity = 10000;
  std::vector<int16_t> l(capacity + 1);
  std::vector<float> x(capacity + 1), y(capacity + 1);
  int count = 0;
  boolpass_(capacity, count, extent, l, x, y, status);
  if (status != 0) return "";
  std::string s = "[";
  bool firstRing = true;
  // One round per contour: last moves up to the point before the next 12, which is the closing
  // point. For labels 12 13 13 13 12 the first contour is points 0 to 3, and 0 to 2 are written. A
  // contour of a single point gives an empty ring, which the check drops.
  for (int i = 0; i < count;) {
    int last = i;
    while (last + 1 < count && l[size_t(last + 1)] != 12) ++last;
    s += firstRing ? "[" : ",[";
    firstRing = false;
    for (int k = i; k < last; ++k) s += (k > i ? ",[" : "[") + fmt(x[size_t(k)]) + "," + fmt(y[size_t(k)]) + "]";
    s += "]";
    // Looks at the closing point too, although it is not written. The status 9 is neither 0 nor 1,
    // so a caller that accepts a refused pass still sees this as a failure.
    for (int k = i; k <= last; ++k)
      if (!std::isfinite(x[size_t(k)]) || !std::isfinite(y[size_t(k)])) status = 9;
    if (areas) {
      double area = 0;
      // Here the closing point is needed: it supplies the edge back to the start. The result is
      // positive for counter-clockwise contours and negative for clockwise ones, in the order the
      // pass wrote them.
      for (int k = i; k < last; ++k)
        area += double(x[size_t(k)]) * y[size_t(k + 1)] - double(x[size_t(k + 1)]) * y[size_t(k)];
      areas->push_back(area / 2);
    }
    i = last + 1;
  }
  return s + "]";
}

// The allowed difference in area is half the length of all input boundaries, which is what an
// error of half a unit along them would add up to: two squares with sides of 100 have 800 of
// boundary and a limit of 400. A ring inside an even number of larger rings must be clockwise, one
// at an odd depth counter-clockwise; rings up to 100 square units are not judged. Status 1 counts
// as failed but leaves no note.
const char kPassCheck[] = R"(
ops = ['intersection', '1 - 2', '2 - 1', 'union']
runs = failed = skipped = bad_area = bad_count = invalid = bad_depth = 0
worst = 0.0
first = []
def note(msg):
    if len(first) < 8: first.append(msg)
def self_crossing(rings):
    lr = [LinearRing(r) for r in rings]
    return any(lr[i].intersects(lr[j]) for i in range(len(lr)) for j in range(i)) or not all(l.is_simple for l in lr)
def length(rings): return sum(LinearRing(r).length for r in rings)
for pair in data:
    if self_crossing(pair['a']) or self_crossing(pair['b']):
        skipped += 1; continue
    A, B = polygon(pair['a']), polygon(pair['b'])
    limit = 0.5 * (length(pair['a']) + length(pair['b']))
    for r in pair['r']:
        runs += 1
        name = '%s/%s %s' % (pair['na'], pair['nb'], ops[r['op']])
        if r['status'] not in (0, 1):
            failed += 1; note('%s: status %d' % (name, r['status'])); continue
        if r['status'] == 1:
            failed += 1; continue
        want = overlay(A, B, r['op'])
        rings = [q for q in r['rings'] if len(q) >= 3]
        got = polygon(rings)
        d = symdiff_area(got, want)
        worst = max(worst, d / max(limit, 1e-9))
        if d > limit:
            bad_area += 1; note('%s: symmetric difference %.1f, limit %.1f' % (name, d, limit))
        if ring_counts(got, 100) != ring_counts(want, 100):
            bad_count += 1; note('%s: rings %r, shapely %r' % (name, ring_counts(got, 100), ring_counts(want, 100)))
        lr = [LinearRing(q) for q in rings]
        if not all(l.is_simple for l in lr) or any(lr[i].crosses(lr[j]) for i in range(len(lr)) for j in range(i)):
            from shapely.validation import explain_validity
            why = [explain_validity(Polygon(q)) for q in rings if not LinearRing(q).is_simple][:1]
            invalid += 1; note('%s: result rings not simple or crossing %s' % (name, why))
        polys = [Polygon(q) for q in rings]
        areas = [o.area for o in polys]
        for k, q in enumerate(rings):
            if areas[k] <= 100: continue
            start = Point(q[0])
            depth = sum(1 for j, o in enumerate(polys) if j != k and areas[j] > areas[k] and o.contains(start))
            if (signed_area(q) < 0) != (depth % 2 == 0):
                bad_depth += 1; note('%s: ring %d at depth %d with area %.1f' % (name, k, depth, signed_area(q)))
print('runs %d skipped_pairs %d failed %d bad_area %d bad_count %d invalid %d bad_depth %d worst %.4f' % (
    runs, skipped, failed, bad_area, bad_count, invalid, bad_depth, worst))
for f in first: print(f)
)";

// Runs the four operations on chosen glyphs, each against the next usable glyph or, with self,
// against its own copy, shifted by (dx, dy). It returns void because the ASSERT in it needs that;
// a failing script ends this sweep only, and the caller goes on to its next one.
void passSweep(const std::string& font, double dx, double dy, bool self, size_t limit, const char* what,
               bool mayFail = false) {
  const std::vector<Glyph> glyphs = glyphrings::glyphRings(font);
  const int upm = glyphrings::unitsPerEm(font);
  (void)upm;
  std::vector<const Glyph*> usable;
  for (const Glyph& g : glyphs)
    if (!g.rings.empty()) usable.push_back(&g);
  std::string json = "[";
  size_t pairs = 0;
  for (size_t i = 0; i + 1 < usable.size(); ++i) {
    if (!quilltest::inSweep(i, usable.size(), limit)) continue;
    const Glyph& a = *usable[i];
    const Glyph b = glyphrings::shifted(self ? a : *usable[i + 1], float(dx), float(dy));
    std::string rec = "{\"na\":\"" + a.name + "\",\"nb\":\"" + b.name + "\",\"a\":" + glyphrings::ringsJson(a.rings) +
                      ",\"b\":" + glyphrings::ringsJson(b.rings) + ",\"r\":[";
    for (int op = 0; op < 4; ++op) {
      int status = 0;
      // A pass that fails gives an empty string, written as [] so that the JSON stays readable.
      // The script looks at the status first and does not take this for an empty result.
      const std::string rings = passRings(a, b, op, status);
      rec += std::string(op ? "," : "") + "{\"op\":" + std::to_string(op) + ",\"status\":" +
             std::to_string(status) + ",\"rings\":" + (rings.empty() ? "[]" : rings) + "}";
    }
    json += (pairs++ ? "," : "") + rec + "]}";
  }
  json += "]";
  int rc = -1;
  const std::string out = glyphrings::runShapely(kPassCheck, json, &rc);
  std::printf("%s: %zu pairs; %s", what, pairs, out.c_str());
  ASSERT_EQ(rc, 0) << out;
  // With mayFail a refused pass is accepted, but the checks below still hold for the results that
  // did come out.
  if (!mayFail) {
    EXPECT_NE(out.find(" failed 0 "), std::string::npos) << out;
  }
  EXPECT_NE(out.find(" bad_area 0 bad_count 0 "), std::string::npos) << out;
  EXPECT_NE(out.find(" bad_depth 0 "), std::string::npos) << out;
  // Where the groups touch at points or run along each other, the tolerance
  // joins a few results into rings that touch or cross themselves at one
  // point; they are counted and stay rare.
  int runs = 0, invalid = 0;
  // The numbers are read back out of the printed summary, so its wording must stay in step with
  // the print in the script. At most one run in 50 may be invalid: 100 pairs make 400 runs and
  // allow 8.
  std::sscanf(out.c_str(), "runs %d", &runs);
  if (const size_t at = out.find("invalid "); at != std::string::npos) std::sscanf(out.c_str() + at, "invalid %d", &invalid);
  EXPECT_LE(invalid * 50, runs) << out;
}

TEST(BoolStagesFonts, PassResultsAgreeWithShapely) {
  for (const std::string& font : geometryTestFonts()) {
    // Shifts are given as parts of an em of 15000 units, so (0.31, 0.17) em moves the second glyph
    // by 4650 and 2550.
    const double em = 15000;
    const bool lm = font.find("lmroman") != std::string::npos;
    if (lm) {
      passSweep(font, 0.31 * em, 0.17 * em, false, 400, "Latin Modern, next glyph shifted by (0.31, 0.17) em");
      passSweep(font, 0.2 * em, 0, true, 400, "Latin Modern, each glyph with itself shifted by (0.2, 0) em");
    } else {
      passSweep(font, 0.31 * em, 0.17 * em, false, 1000, "DejaVuSans, next glyph shifted by (0.31, 0.17) em");
    }
    // A glyph against itself unshifted: status 0 or 1, and every status-0
    // result passes the same check.
    passSweep(font, 0, 0, true, 100, "each glyph against itself", true);
  }
}

TEST(BoolStagesFonts, ASquareCutFromTheStemOfLLeavesAHole) {
  for (const std::string& font : geometryTestFonts()) {
    SCOPED_TRACE(font);
    const std::vector<Glyph> glyphs = glyphrings::glyphRings(font);
    const Glyph* l = nullptr;
    for (const Glyph& g : glyphs)
      if (g.name == "l") l = &g;
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->rings.size(), 1u);
    const Ring& r = l->rings[0];
    const float x0 = *std::min_element(r.x.begin(), r.x.end()), x1 = *std::max_element(r.x.begin(), r.x.end());
    const float y0 = *std::min_element(r.y.begin(), r.y.end()), y1 = *std::max_element(r.y.begin(), r.y.end());
    // The square sits in the middle of the glyph's box and its side, 2h, is a quarter of the box's
    // width. A box 2000 wide gives h = 250 and a square of 500 by 500.
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, h = (x1 - x0) / 8;
    Glyph square;
    square.rings.push_back({{cx - h, cx + h, cx + h, cx - h}, {cy - h, cy - h, cy + h, cy + h}});
    // The square runs the same way as the stem, as a shape of its own would.
    double stem = 0;
    // Twice the signed area of the stem; only its sign is used. The square above is written
    // counter-clockwise, so it is turned round when this is negative. Both coordinate lists must
    // be reversed together, or the points would be paired wrongly.
    for (size_t i = 0; i < r.size(); ++i) {
      const size_t j = (i + 1) % r.size();
      stem += double(r.x[i]) * r.y[j] - double(r.x[j]) * r.y[i];
    }
    if (stem < 0) std::reverse(square.rings[0].x.begin(), square.rings[0].x.end()),
                  std::reverse(square.rings[0].y.begin(), square.rings[0].y.end());
    int status = -1;
    std::vector<double> areas;
    // Operation 1 takes group 2 from group 1, so the stem has to be the first argument and the
    // square the second.
    passRings(*l, square, 1, status, &areas);
    ASSERT_EQ(status, 0);
    // The stem first, clockwise; the hole counter-clockwise, the square's size.
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_LT(areas[0], 0);
    EXPECT_GT(areas[1], 0);
    // The pass rounds to whole units, which can move each side by half a unit and make the square
    // up to 1 wider and higher. Its area then grows by (2h + 1)^2 - 4h^2 = 4h + 1, which the
    // tolerance just covers. For h = 250 that is 250000 give or take 1002.
    EXPECT_NEAR(areas[1], 4.0 * h * h, 4 * h + 2);
  }
}

// The command-line tool: a glyph and a JSON ring file through the engine,
// the JSON result checked against shapely.
TEST(BoolStagesFonts, CommandLineBoolean) {
  // The path of the tool comes from the environment, so a run without it skips the test instead of
  // failing.
  const char* cli = std::getenv("OUTLINE_CLI");
  if (!cli) GTEST_SKIP() << "no outline-cli";
  const std::string font = quilltest::requireFont("DejaVuSans.ttf");
  std::string path = (std::filesystem::temp_directory_path() / "quill-rings-XXXXXX.json").string();
  // Fills in the six X in place and creates the file, so path holds the real name afterwards. The
  // 5 is the length of ".json", which stays behind the changed part.
  const int fd = mkstemps(path.data(), 5);
  ASSERT_GE(fd, 0);
  const std::string ring = "[[[2000,2000],[6000,2000],[6000,6000],[2000,6000]]]";
  ASSERT_EQ(write(fd, ring.data(), ring.size()), ssize_t(ring.size()));
  // Closed before the tool is started, which opens the file by its name.
  close(fd);
  // Glyph 68 of DejaVuSans is "a"; shifted a little for the second run.
  for (const char* shift : {"", " --shift 37 23"}) {
    const std::string command = std::string(cli) + " boolean --op 1 --json '" + font + "' 68" + shift + " '" + path + "'";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    // Reads until the tool closes its output. Calling pclose earlier could break the pipe while
    // the tool is still writing, and its exit status would then say nothing about the result.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << command;
    ASSERT_FALSE(out.empty());
    int rc = -1;
    const std::string check = glyphrings::runShapely(
        "r = polygon(data)\nprint('valid' if r.is_valid and r.area > 1000 else 'invalid', round(r.area))\n", out, &rc);
    EXPECT_EQ(rc, 0) << check;
    // rfind from position 0 tests how the text begins. A search anywhere would also find "valid "
    // inside "invalid ".
    EXPECT_EQ(check.rfind("valid ", 0), 0u) << check << out;
  }
  unlink(path.c_str());
}

// Union through the hidden-lines tool of each glyph with its copy shifted
// by (0.037, 0.023) em; the result drawn flat against shapely's union of the
// flattened inputs, each filled as the font fills it (non-zero winding:
// faces of the noded rings whose winding number is not 0). Glyphs whose own
// contours overlap (composites of overlapping components, some symbols) are
// counted: for them the even-odd fill of the rings is not the glyph's shape.
// Curves are drawn with 32 points: with 8, the chords of a long curve lie up
// to 3 units inside it, and the result, whose curves are cut where the
// copies cross, comes out up to 4 % larger than the input's chords on thin
// curved strokes (CJK arcs) though it lies within 0.6 unit of the curves.
const std::string kHiddenCheck = std::string(R"(
import numpy
from shapely.ops import unary_union, polygonize
from fontTools.ttLib import TTFont
from fontTools.pens.basePen import BasePen
font = TTFont(data['font'], fontNumber=data['index'], lazy=True)
gs = font.getGlyphSet(); order = font.getGlyphOrder()
)") + kFlatPenPython + R"(
def rings_of(c): return [r for r in c if len(r) >= 3]
checked = bad_area = bad_diff = bad_count = invalid = overlapping = 0
worst = []; counts = []
for g in data['glyphs']:
    pen = Fine(gs); gs[order[g['gid']]].draw(pen)
    orig = rings_of(pen.c)
    dx, dy = data['dx'], data['dy']
    moved = [[(x + dx, y + dy) for x, y in r] for r in orig]
    filled = nonzero(orig)
    if abs(filled.area - polygon(orig).area) > 1e-6 * max(filled.area, 1): overlapping += 1
    want = filled.union(nonzero(moved))
    # The result points: 12 start, 13/15 on the curve, 14 control points.
    out = Fine(gs)
    pts = g['p']
    i = 0
    while i < len(pts):
        j = i + 1
        while j < len(pts) and pts[j][0] != 12: j += 1
        c = pts[i:j]
        if not data['cubic'] and len(c) > 2 and c[-1][0] == 14:
            # A quadratic contour that starts at a control point: its closing
            # point, labelled 14, is that control; drawn from an on-curve one.
            c = c[1:]
            on = [k for k in range(len(c)) if c[k][0] != 14]
            if on: c = c[on[0]:] + c[:on[0]]
        out.moveTo(tuple(c[0][1:]))
        k = 1
        while k < len(c):
            if c[k][0] != 14:
                out.lineTo(tuple(c[k][1:])); k += 1; continue
            offs = []
            while k < len(c) and c[k][0] == 14: offs.append(tuple(c[k][1:])); k += 1
            end = tuple(c[k][1:]) if k < len(c) else tuple(c[0][1:])
            if data['cubic']: out.curveTo(*offs, end)
            else: out.qCurveTo(*offs, end)
            k += 1
        out.closePath()
        i = j
    got = polygon(rings_of(out.c))
    checked += 1
    wa = want.area
    if wa <= 0: continue
    da = abs(got.area - wa) / wa
    dd = symdiff_area(got, want) / wa
    worst.append((dd, da, g['gid']))
    if da > 0.005: bad_area += 1
    if dd > 0.01: bad_diff += 1
    if ring_counts(got, 1) != ring_counts(want, 1):
        bad_count += 1
        if len(counts) < 5: counts.append('gid %d: rings %r, shapely %r' % (g['gid'], ring_counts(got, 1), ring_counts(want, 1)))
    if not got.is_valid: invalid += 1
print('glyphs %d bad_area %d bad_diff %d bad_count %d invalid %d overlapping %d' % (checked, bad_area, bad_diff, bad_count, invalid, overlapping))
worst.sort(reverse=True)
for w in worst[:3]: print('worst gid %d: symmetric difference %.4f %%, area %.4f %%' % (w[2], 100 * w[0], 100 * w[1]))
worst.sort(key=lambda w: -w[1])
for w in worst[:3]: print('worst area gid %d: %.4f %% (symmetric difference %.4f %%)' % (w[2], 100 * w[1], 100 * w[0]))
for c in counts: print('ring count differs, ' + c)
)";

// Unites each chosen glyph with its shifted copy through the tool that works on the whole glyph
// object, then hands the resulting points to the script. The script draws the same glyphs again
// from the font, so index, shift and glyph numbers must reach it exactly as used here.
void hiddenSweep(const std::string& font, int index, size_t limit, size_t maxGlyphs) {
  FtGlyphSource source;
  ASSERT_TRUE(source.open(font, index)) << source.error();
  const int upm = source.unitsPerEm(), total = int(std::min<size_t>(size_t(source.glyphCount()), maxGlyphs));
  const float dx = 0.037f * float(upm), dy = 0.023f * float(upm);
  KxbPtr b;
  // The header tells the script how to rebuild the input. The cubic flag decides whether a run of
  // control points in a result is drawn as a cubic or a quadratic curve, so it must match the kind
  // of outline the font holds.
  std::string json = "{\"font\":\"" + font + "\",\"index\":" + std::to_string(index) + ",\"dx\":" + fmt(dx) +
                     ",\"dy\":" + fmt(dy) + ",\"cubic\":" + (source.kind() == KXB_KIND_BE ? "true" : "false") +
                     ",\"glyphs\":[";
  long failed = 0, used = 0, empty = 0;
  for (int gid = 0; gid < total; ++gid) {
    if (!quilltest::inSweep(size_t(gid), size_t(total), limit)) continue;
    if (source.load(unsigned(gid), b.get()) != 0) continue;
    const int n = b->point_count;
    if (n == 0) {
      ++empty;
      continue;
    }
    // The glyph is copied out first and its shifted copy added behind it, giving 2n points with
    // the labels repeated, so each contour of the copy starts with its own 12. The points go back
    // only after the loop, which still reads them from the glyph object.
    std::vector<int16_t> l(b->labels, b->labels + n);
    std::vector<float> x(b->x, b->x + n), y(b->y, b->y + n);
    for (int i = 0; i < n; ++i) l.push_back(b->labels[i]), x.push_back(b->x[i] + dx), y.push_back(b->y[i] + dy);
    if (kxb_set_points(b.get(), int32_t(l.size()), l.data(), x.data(), y.data()) != 0) continue;
    // Works out the number of contours from a size held in the first two entries of the direction
    // record: 14 gives (14 - 2) / 6 = 2. It is read after the points were set, so it counts the
    // contours of both copies.
    const int contours = (split_pair_read(b->contour_dir[0], b->contour_dir[1]) - 2) / 6;
    // Selects each contour by a 1 in its place, so original and copy both take part. The list has
    // at least one entry even if the count comes out as 0.
    std::vector<int32_t> sel(size_t(std::max(contours, 1)), 1);
    kxb_set_selection(b.get(), sel.data(), KXB_SELECT_CONTOURS);
    // Operation 3 is the union. The tool writes its result into the same object, which is why the
    // points are read from it again below and not from the vectors.
    if (kxb_hidden_lines_tool(b.get(), 3) != 0) {
      ++failed;
      continue;
    }
    std::string rec = "{\"gid\":" + std::to_string(gid) + ",\"p\":[";
    for (int i = 0; i < b->point_count; ++i)
      rec += (i ? ",[" : "[") + std::to_string(b->labels[i]) + "," + fmt(b->x[i]) + "," + fmt(b->y[i]) + "]";
    json += (used++ ? "," : "") + rec + "]}";
  }
  json += "]}";
  int rc = -1;
  const std::string out = glyphrings::runShapely(kHiddenCheck, json, &rc);
  std::printf("%s: %ld glyphs united, %ld refused (status 1), %ld empty; %s", font.c_str(), used, failed, empty,
              out.c_str());
  ASSERT_EQ(rc, 0) << out;
  // Every glyph runs and gives a valid outline whose area and region match.
  // Ring counts may differ: shapes of the two copies that touch at a point
  // or along an edge are joined (shapely keeps two rings, and the chequered
  // "shade" many), and slivers between the copies thinner than the curve
  // fit's tolerance close or split.
  EXPECT_EQ(failed, 0);
  EXPECT_NE(out.find(" invalid 0"), std::string::npos) << out;
  int glyphs = 0, badArea = 0, badDiff = 0, badCount = 0;
  if (const size_t at = out.find("glyphs "); at != std::string::npos)
    std::sscanf(out.c_str() + at, "glyphs %d bad_area %d bad_diff %d bad_count %d", &glyphs, &badArea, &badDiff,
                &badCount);
  // Guards the comparisons below, which would hold for zeros: if the summary could not be read, or
  // nothing was checked, the test fails here.
  EXPECT_GT(glyphs, 0) << out;
  EXPECT_EQ(badArea, 0) << out;
  EXPECT_EQ(badDiff, 0) << out;
  // Ring counts may differ for one glyph in 20, so 200 glyphs allow 10.
  EXPECT_LE(badCount * 20, glyphs) << out;
}

TEST(BoolStagesFonts, HiddenLinesUnionOfGlyphAndShiftedCopy) {
  // An OpenType font cannot hold 100000 glyphs, so that bound never cuts anything off. The CJK
  // collection is held to its first 2000 glyphs, and the sweep picks from those.
  hiddenSweep(quilltest::requireFont("DejaVuSans.ttf"), 0, 200, 100000);
  for (const std::string& font : geometryTestFonts())
    if (font.find("lmroman") != std::string::npos) hiddenSweep(font, 0, 200, 100000);
  hiddenSweep(quilltest::requireFont("NotoSansCJK-Regular.ttc"), 0, 150, 2000);
}

// The random sets of the hidden-lines property test whose contours are
// simple polygons, none inside another: their union against shapely's.
const char kRandomUnionCheck[] = R"(
from shapely.ops import unary_union
checked = skipped = bad = 0
worst = 0.0
first = []
for s in data:
    polys = [Polygon(r) for r in s['in']]
    if any(a.contains(b) for a in polys for b in polys if a is not b) or not all(p.is_valid for p in polys):
        skipped += 1; continue
    want = unary_union(polys)
    got = polygon([r for r in s['out'] if len(r) >= 3])
    checked += 1
    if want.area <= 0: continue
    d = symdiff_area(got, want) / want.area
    worst = max(worst, d)
    if abs(got.area - want.area) > 0.005 * want.area or d > 0.01 or ring_counts(got, 1) != ring_counts(want, 1) or not got.is_valid:
        bad += 1
        if len(first) < 5: first.append('set %d: area %.1f want %.1f rings %r want %r' % (s['i'], got.area, want.area, ring_counts(got, 1), ring_counts(want, 1)))
print('checked %d skipped %d bad %d worst %.5f' % (checked, skipped, bad, worst))
for f in first: print(f)
)";

TEST(BoolStagesFonts, RandomSimpleSetsUniteAsShapelyDoes) {
  std::mt19937 rng(150150);
  std::string json = "[";
  int used = 0, refused = 0;
  for (int i = 0; i < 5000; ++i) {
    const randomsets::Set set = randomsets::make(rng);
    // The value is not used, but drawing it moves the generator on by one step. Without the draw,
    // the sets from the second one on would be different.
    const int mode = int(rng() % 4);
    (void)mode;
    if (!set.simple || !set.polygons) continue;
    // The tool overwrites the arrays it is given. This copy is handed over, while set.ik stays as
    // it was and supplies the input rings for the script.
    boolgroups::Ik in = set.ik;
    const int n = in.n();
    // The arrays are made longer than the input because a union can have more points than its
    // parts together, for instance where contours cross.
    in.l.resize(10001), in.x.resize(10001), in.y.resize(10001);
    std::vector<float> aux(30000), record(17, 0);
    // Entry 7 of the record carries the number of points both ways: the input count goes in and
    // the result count is read from the same place. The arrays are longer than either, so it alone
    // tells where the outline ends. A float holds such counts exactly.
    record[7] = float(n);
    int status = -1;
    hiddenlinesik_(1, 0, kBoolUnion, in.l, in.x, in.y, aux, aux, aux, IkArray<float>(record), status);
    // A refused set is counted and printed but does not fail the test; the sets that were united
    // must agree with shapely.
    if (status != 0) {
      ++refused;
      continue;
    }
    // Cuts the first count points into rings at each label 12 and leaves out the closing points.
    // The count is passed in because the result arrays keep their full length of 10001, with
    // unused places after the outline.
    auto ringsOf = [](const std::vector<int16_t>& l, const std::vector<float>& x, const std::vector<float>& y, int count) {
      std::string r = "[";
      bool firstRing = true;
      for (int a = 0; a < count;) {
        int b = a;
        while (b + 1 < count && l[size_t(b + 1)] != 12) ++b;
        r += firstRing ? "[" : ",[";
        firstRing = false;
        for (int k = a; k < b; ++k) r += (k > a ? ",[" : "[") + fmt(x[size_t(k)]) + "," + fmt(y[size_t(k)]) + "]";
        r += "]";
        a = b + 1;
      }
      return r + "]";
    };
    // The loop number goes along so that a set named in the script's notes can be found again:
    // with the fixed seed, the same number gives the same set.
    json += std::string(used++ ? "," : "") + "{\"i\":" + std::to_string(i) +
            ",\"in\":" + ringsOf(set.ik.l, set.ik.x, set.ik.y, set.ik.n()) +
            ",\"out\":" + ringsOf(in.l, in.x, in.y, int(record[7])) + "}";
  }
  json += "]";
  int rc = -1;
  const std::string out = glyphrings::runShapely(kRandomUnionCheck, json, &rc);
  std::printf("random simple sets: %d united, %d refused; %s", used, refused, out.c_str());
  ASSERT_EQ(rc, 0) << out;
  EXPECT_NE(out.find(" bad 0 "), std::string::npos) << out;
}

}  // namespace

}  // namespace boolstages_fonts_test
