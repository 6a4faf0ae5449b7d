// Outline buffers of real glyphs, loaded through FreeType, against
// fontTools: contour orientation (AreaPen), nesting depth (PointInsidePen on
// the same sample points), copies, and implied quadratic points
// (decomposeQuadraticSegment). Also outline-cli on a CJK glyph.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "outline/contourdir.h"
#include "outline/contours.h"
#include "outline/curvefit.h"
#include "outline/kxbblob.h"
#include "outline/ikgeometry.h"
#include "outline/kxb.h"
#include "tests/outline/testfonts.h"
#include "tests/support/testsupport.h"
#include "tools/outline-cli/ftload.h"

namespace outline_fonts_test {

namespace {

// Per glyph: the area of each contour alone; then, for each query line of
// the file argv[2] ("gid contour other x y"), whether (x, y) lies inside the
// other contour alone and its distance to that contour's outline.
const char* kContourOracle = R"PY(
import sys, math
from fontTools.ttLib import TTFont
from fontTools.pens.areaPen import AreaPen
from fontTools.pens.pointInsidePen import PointInsidePen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.basePen import BasePen
f = TTFont(sys.argv[1], fontNumber=0, lazy=True)
gs = f.getGlyphSet()
order = f.getGlyphOrder()
def contours(gid):
    rec = DecomposingRecordingPen(gs)
    gs[order[gid]].draw(rec)
    out, cur = [], None
    for op, args in rec.value:
        if op == 'moveTo' or (op == 'qCurveTo' and args[-1] is None):
            cur = [(op, args)]
            out.append(cur)
        elif op not in ('closePath', 'endPath'):
            cur.append((op, args))
    return out
class Flat(BasePen):
    def __init__(self):
        super().__init__(None); self.segs = []
    def _moveTo(self, p): self.start = self.last = p
    def _lineTo(self, p): self.segs.append((self.last, p)); self.last = p
    def _curveToOne(self, a, b, c):
        p0 = self.last
        for i in range(1, 33):
            t = i / 32.0; u = 1 - t
            q = (u**3*p0[0] + 3*u*u*t*a[0] + 3*u*t*t*b[0] + t**3*c[0], u**3*p0[1] + 3*u*u*t*a[1] + 3*u*t*t*b[1] + t**3*c[1])
            self.segs.append((self.last, q)); self.last = q
        self.last = c
    def _qCurveToOne(self, a, b):
        p0 = self.last
        for i in range(1, 33):
            t = i / 32.0; u = 1 - t
            q = (u*u*p0[0] + 2*u*t*a[0] + t*t*b[0], u*u*p0[1] + 2*u*t*a[1] + t*t*b[1])
            self.segs.append((self.last, q)); self.last = q
        self.last = b
    def _closePath(self):
        if self.last != self.start: self.segs.append((self.last, self.start))
def replay(contour, pen):
    for op, args in contour: getattr(pen, op)(*args)
    pen.closePath()
def dist(p, segs):
    best = 1e30
    for (a, b) in segs:
        dx, dy = b[0]-a[0], b[1]-a[1]
        l = dx*dx + dy*dy
        t = 0 if l == 0 else max(0, min(1, ((p[0]-a[0])*dx + (p[1]-a[1])*dy) / l))
        best = min(best, math.hypot(p[0]-a[0]-t*dx, p[1]-a[1]-t*dy))
    return best
for gid in range(len(order)):
    areas = []
    for c in contours(gid):
        pen = AreaPen(); replay(c, pen); areas.append(pen.value)
    print('A', gid, ' '.join(repr(a) for a in areas))
# The queries come glyph by glyph, several a contour: each contour of the
# glyph is flattened once.
cache = {}
for line in open(sys.argv[2]):
    gid, c, d, x, y = line.split()
    gid, d, x, y = int(gid), int(d), float(x), float(y)
    if gid not in cache: cache = {gid: (contours(gid), {})}
    cs, flats = cache[gid]
    pen = PointInsidePen(None, (x, y), evenOdd=True); replay(cs[d], pen)
    if d not in flats:
        flat = Flat(); replay(cs[d], flat); flats[d] = flat.segs
    print('Q', int(pen.getResult()), repr(dist((x, y), flats[d])))
)PY";

// Per glyph: the implied on-curve points of decomposeQuadraticSegment.
const char* kImpliedOracle = R"PY(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.basePen import decomposeQuadraticSegment
f = TTFont(sys.argv[1], lazy=True)
gs = f.getGlyphSet()
for gid, name in enumerate(f.getGlyphOrder()):
    rec = DecomposingRecordingPen(gs)
    gs[name].draw(rec)
    pts = []
    for op, args in rec.value:
        if op != 'qCurveTo': continue
        args = list(args)
        if args[-1] is None:
            # A contour without on-curve points: every point is a control.
            n = len(args) - 1
            pts += [((args[i][0] + args[(i + 1) % n][0]) * 0.5, (args[i][1] + args[(i + 1) % n][1]) * 0.5) for i in range(n)]
            continue
        pts += [on for off, on in decomposeQuadraticSegment(args)[:-1]]
    print(gid, ' '.join('%r %r' % p for p in sorted(pts)))
)PY";

// Test fonts, Latin Modern included (it lives in the TeX tree).
using outlinetest::testFont;

struct FontCase {
  const char* file;
  bool quadratic;
};

// The sample points of contour c as the directory builder takes them.
std::vector<int> samplePoints(int first, int last) {
  // At most five samples, and for a contour of one point none at all: span and s are then 0, the
  // loop doesn't run, and nothing is divided by zero.
  const int span = last - first, s = std::min(span, 5);
  std::vector<int> out;
  // The samples are evenly spaced by point number, starting at first and stopping short of last,
  // which on a closed contour repeats the start. For first 10 and last 22 the span is 12 and s is
  // 5: the offsets 0, 2.4, 4.8, 7.2 and 9.6 round to the points 10, 12, 15, 17 and 20.
  for (int q = 1; q <= s; ++q) out.push_back(first + int(ik_round(double(span) * (q - 1) / s)));
  return out;
}

// Bounds of a contour's points, controls included. A Bézier curve stays within the hull of its
// points, so the curve lies inside the box too.
struct Box {
  float x0, x1, y0, y1;
};

// Works in two passes around a single Python run: the first loads the glyphs, records our answers
// and writes the queries; the second reads the oracle's output, which has one area line for each
// glyph of the font and then one line per query. The reading has to follow that order exactly, as
// the lines are matched by position.
TEST(OutlineFonts, DirectoryAgreesWithFontTools) {
  for (const FontCase fc : {FontCase{"DejaVuSans.ttf", true}, FontCase{"lmroman10-regular.otf", false}}) {
    const std::string path = testFont(fc.file);
    if (path.empty()) continue;
    FtGlyphSource source;
    ASSERT_TRUE(source.open(path)) << source.error();
    quilltest::TempDir tmp;
    const std::string queryFile = tmp.file("queries.txt");
    std::ofstream queries(queryFile);

    // Our side: direction and depth per contour, and the per-other-contour
    // sample queries the depth rests on.
    struct Query {
      int gid, c, d, sample;
    };
    // Filled in step with the query file: asked[i] belongs to query line i and so to answers[i]
    // further down.
    std::vector<Query> asked;
    // Indexed by glyph id. Glyphs left out of the sweep keep an empty list, so the depth loop at
    // the end passes over them without asking inSweep again.
    std::vector<std::vector<std::pair<int, int>>> ours(size_t(source.glyphCount()));  // direction, depth
    // Half the sample count of each contour, rounded down. A contour counts as inside another when
    // more samples than this are inside: with five samples the half is 2 and three are needed,
    // with one sample the half is 0 and that one is enough.
    std::vector<std::vector<int>> halves(size_t(source.glyphCount()));
    KxbPtr b, copy;
    int copiesDiffering = 0;
    // About 1,000 glyphs of each font in the normal run, all with QUILL_FULL_SWEEPS=1.
    const size_t glyphs = size_t(source.glyphCount());
    for (int gid = 0; gid < source.glyphCount(); ++gid) {
      // The area loop below repeats this test with the same arguments. If the two differ, a glyph
      // with areas from fontTools meets an empty list of ours and the size check fails.
      if (!quilltest::inSweep(size_t(gid), glyphs, 1000)) continue;
      ASSERT_EQ(source.load(unsigned(gid), b.get()), 0) << gid;
      ASSERT_EQ(kxb_copy(copy.get(), b.get()), 0);
      copiesDiffering += kxb_compare(b.get(), copy.get(), 1);
      const int contours = kxb_contour_count(b.get());
      std::vector<Box> boxes;
      std::vector<std::pair<int, int>> ranges;
      for (int c = 0; c < contours; ++c) {
        int16_t direction = 0;
        uint16_t depth = 0, count = 0, first = 0;
        kxb_contour_info(b.get(), c, 0, &direction, &depth, nullptr, &count, &first);
        ours[size_t(gid)].push_back({direction, depth});
        // Starting from the contour's own first point rather than from zero keeps the origin out
        // of the box of a contour that lies away from it.
        Box box{b->x[first], b->x[first], b->y[first], b->y[first]};
        for (int i = first; i < first + count; ++i) {
          box.x0 = std::min(box.x0, b->x[i]), box.x1 = std::max(box.x1, b->x[i]);
          box.y0 = std::min(box.y0, b->y[i]), box.y1 = std::max(box.y1, b->y[i]);
        }
        boxes.push_back(box);
        // Both ends are 0-based and inclusive, as samplePoints expects them.
        ranges.push_back({first, first + count - 1});
      }
      for (int c = 0; c < contours; ++c) {
        const auto samples = samplePoints(ranges[size_t(c)].first, ranges[size_t(c)].second);
        halves[size_t(gid)].push_back(int(samples.size()) / 2);
        for (int d = 0; d < contours; ++d) {
          const Box &bc = boxes[size_t(c)], &bd = boxes[size_t(d)];
          // Contours whose boxes are apart can't hold each other's points, so the pair is not
          // asked and later counts as no samples inside. The comparisons are strict: boxes that
          // merely touch are still asked.
          if (d == c || bc.x0 > bd.x1 || bd.x0 > bc.x1 || bc.y0 > bd.y1 || bd.y0 > bc.y1) continue;
          for (int p : samples) {
            // The stream writes six significant digits by default, which carries whole font units
            // below a million without loss, so fontTools tests the same place as we do.
            queries << gid << ' ' << c << ' ' << d << ' ' << b->x[p] << ' ' << b->y[p] << '\n';
            asked.push_back({gid, c, d, p});
          }
        }
      }
    }
    // Closing flushes the stream. Without it Python could read a file that lacks its last queries,
    // and the answers would run out before asked does.
    queries.close();
    EXPECT_EQ(copiesDiffering, 0) << fc.file;

    int exitCode = -1;
    std::istringstream oracle(quilltest::runPython(kContourOracle, {path, queryFile}, &exitCode));
    ASSERT_EQ(exitCode, 0);
    // Orientation: every closed contour has the sign of its area.
    int areasCompared = 0, signsDiffering = 0;
    std::string line;
    for (int gid = 0; gid < source.glyphCount(); ++gid) {
      // A line is taken for each glyph, swept or not, since the oracle prints areas for the whole
      // font. Skipping before the read would leave area lines where the query answers are
      // expected.
      ASSERT_TRUE(std::getline(oracle, line));
      std::istringstream in(line);
      std::string tag;
      int g = -1;
      in >> tag >> g;
      ASSERT_EQ(g, gid);
      if (!quilltest::inSweep(size_t(gid), glyphs, 1000)) continue;
      std::vector<double> areas;
      for (double a; in >> a;) areas.push_back(a);
      ASSERT_EQ(areas.size(), ours[size_t(gid)].size()) << fc.file << " glyph " << gid;
      for (size_t c = 0; c < areas.size(); ++c) {
        // A contour of zero area has no orientation to compare, so it is left out of the count.
        if (areas[c] == 0) continue;
        ++areasCompared;
        // AreaPen gives a positive area for a counter-clockwise contour, so direction 1 has to
        // mean counter-clockwise. A direction of 0, which marks an open contour, matches neither
        // sign and fails here.
        const int expect = areas[c] > 0 ? 1 : -1;
        if (ours[size_t(gid)][c].first != expect) {
          ++signsDiffering;
          ADD_FAILURE() << fc.file << " glyph " << gid << " contour " << c << " area " << areas[c];
        }
      }
    }
    // Keeps the test from passing on next to nothing, for instance when the sweep picks too few
    // glyphs.
    EXPECT_GT(areasCompared, 1000);
    EXPECT_EQ(signsDiffering, 0);

    // Depth: count per (glyph, contour) the other contours holding more than
    // half the samples, from fontTools' answers; a sample answered
    // differently from ours must lie within one unit of the other outline.
    // Per sample: fontTools' answer and whether a different answer of ours is
    // excused: the sample lies within one unit of the other outline, or it
    // is a control point, which can sit inside the control polygon of a
    // curve that passes inside it (thin rings such as "bigcircle").
    std::map<std::tuple<int, int, int>, std::pair<int, int>> inside;  // ours, theirs
    // Set for a pair of contours as soon as one differing sample qualifies; whether it matters is
    // decided only once the pair's samples are all counted.
    std::map<std::tuple<int, int, int>, bool> excusable;
    std::vector<std::pair<int, double>> answers;
    for (size_t i = 0; i < asked.size(); ++i) {
      ASSERT_TRUE(std::getline(oracle, line));
      std::istringstream in(line);
      std::string tag;
      int theirs = 0;
      double distance = 0;
      in >> tag >> theirs >> distance;
      answers.push_back({theirs, distance});
    }
    int samplesDiffering = 0, lastGid = -1;
    for (size_t i = 0; i < asked.size(); ++i) {
      const Query& q = asked[i];
      // asked is grouped by glyph, so a reload is needed only when the id changes. The buffer
      // still holds the last glyph of the first pass at this point, so lastGid starts at -1 to
      // force the first load.
      if (q.gid != lastGid) {
        source.load(unsigned(q.gid), b.get());
        lastGid = q.gid;
      }
      uint16_t count = 0, first = 0;
      kxb_contour_info(b.get(), q.d, 0, nullptr, nullptr, nullptr, &count, &first);
      const int n = b->point_count;
      int r = 1;
      // The contour is passed by 1-based point numbers, both ends included: with first 4 and count
      // 10, the 0-based points 4 to 13 become 5 to 14. The sample is read straight from b->x with
      // its 0-based index.
      inside_contour_(IkArray<const float>(b->x, n), IkArray<const float>(b->y, n), first + 1, first + count,
                      b->x[q.sample], b->y[q.sample], r);
      // r goes in as 1, and a value still 1 afterwards is taken as outside; anything else is
      // counted as inside.
      const int ours = r != 1;
      const auto key = std::make_tuple(q.gid, q.c, q.d);
      // The map creates a pair of zeros at the first sample of each key, so the sums need no
      // setup.
      inside[key].first += ours;
      inside[key].second += answers[i].first;
      if (ours != answers[i].first) {
        ++samplesDiffering;
        if (answers[i].second <= 1.0 || b->labels[q.sample] == KXB_CONTROL) excusable[key] = true;
      }
    }
    std::map<std::pair<int, int>, int> theirDepth;
    std::map<std::pair<int, int>, bool> excused;
    for (const auto& [key, counts] : inside) {
      const auto [gid, c, d] = key;
      const int h = halves[size_t(gid)][size_t(c)];
      const bool closedD = ours[size_t(gid)][size_t(d)].first != 0;
      // Only closed contours add to a depth. Our own direction decides what is closed, while the
      // majority is taken from fontTools' answers: with h of 2, three samples of five inside raise
      // the depth by one.
      if (closedD && counts.second > h) ++theirDepth[{gid, c}];
      // A differing sample excuses nothing by itself. It must also tip the majority: with h of 2,
      // three inside by our count against two by theirs does, five against four does not, and a
      // depth that differs then is a failure.
      if ((counts.first > h) != (counts.second > h) && excusable.count(key)) excused[{gid, c}] = true;
    }
    int depthsCompared = 0, depthsDiffering = 0, depthsExcused = 0;
    for (int gid = 0; gid < source.glyphCount(); ++gid) {
      for (size_t c = 0; c < ours[size_t(gid)].size(); ++c) {
        if (ours[size_t(gid)][c].first == 0) continue;  // open contours have depth 0
        ++depthsCompared;
        // Looking up a contour that lies in no other creates the entry with depth 0, which is the
        // right value for it.
        const int theirs = theirDepth[{gid, int(c)}];
        if (ours[size_t(gid)][c].second == theirs) continue;
        if (excused[{gid, int(c)}]) {
          ++depthsExcused;
        } else {
          ++depthsDiffering;
          ADD_FAILURE() << fc.file << " glyph " << gid << " contour " << c << " depth "
                        << ours[size_t(gid)][c].second << " fontTools " << theirs;
        }
      }
    }
    std::printf("%s: %d areas, %d depths compared; %d samples answered differently, %d depths differ by them\n",
                fc.file, areasCompared, depthsCompared, samplesDiffering, depthsExcused);
    // Excused differences are only printed; a depth that differs without an excuse fails the test.
    EXPECT_EQ(depthsDiffering, 0);
  }
}

// Inserts the implied points into a copy of each glyph's buffer, picks out what was added by
// comparing with the untouched buffer, and compares that set with fontTools' sorted list for the
// same glyph.
TEST(OutlineFonts, ImpliedPointsAgreeWithFontTools) {
  const std::string path = quilltest::requireFont("DejaVuSans.ttf");
  if (path.empty()) return;
  int exitCode = -1;
  std::istringstream oracle(quilltest::runPython(kImpliedOracle, {path}, &exitCode));
  ASSERT_EQ(exitCode, 0);
  FtGlyphSource source;
  ASSERT_TRUE(source.open(path));
  KxbPtr b;
  int total = 0, shifted = 0;
  std::string line;
  for (int gid = 0; gid < source.glyphCount(); ++gid) {
    ASSERT_TRUE(std::getline(oracle, line));
    std::istringstream in(line);
    int g = -1;
    in >> g;
    ASSERT_EQ(g, gid);
    std::vector<std::pair<float, float>> theirs;
    // Narrowed to float because our coordinates are floats and the sets are compared for exact
    // equality.
    for (double x, y; in >> x >> y;) theirs.push_back({float(x), float(y)});

    ASSERT_EQ(source.load(unsigned(gid), b.get()), 0);
    // Not const: the insertion raises n to the new point count, and the walk below runs to that
    // count. The original count stays available as before.size().
    int n = b->point_count;
    std::vector<int16_t> before(b->labels, b->labels + n);
    std::vector<int16_t> labels(before);
    std::vector<float> x(b->x, b->x + n), y(b->y, b->y + n);
    // Twice the points is room enough, since at most one implied point goes between two
    // neighbouring controls. The same limit is handed to the call as its capacity.
    labels.resize(size_t(2 * n)), x.resize(size_t(2 * n)), y.resize(size_t(2 * n));
    ASSERT_EQ(qq_insert_implied_(n, labels, x, y, 2 * b->point_count), 0);
    // The points added are those not in the original sequence: walk both.
    std::vector<std::pair<float, float>> ours;
    size_t k = 0;
    for (int i = 0; i < n; ++i) {
      // k is the next original point still to be met. The bound is tested first, so that points
      // added after the last original don't read past the end of before.
      if (k < before.size() && labels[size_t(i)] == before[k] && x[size_t(i)] == b->x[k] &&
          y[size_t(i)] == b->y[k]) {
        ++k;
        continue;
      }
      // An implied point lies on the curve, so whatever isn't an original must carry the anchor
      // label.
      EXPECT_EQ(labels[size_t(i)], KXB_ANCHOR);
      ours.push_back({x[size_t(i)], y[size_t(i)]});
    }
    // Reaching the end means the originals are all still there, in order, with label and place
    // unchanged.
    EXPECT_EQ(k, before.size());
    // fontTools' list comes sorted by x and then y, which is also how pairs compare here. A common
    // shift in x doesn't disturb that order, so the first elements of both lists still correspond.
    std::sort(ours.begin(), ours.end());
    // FreeType moves a component so that its xMin is its advance's left side
    // bearing; where those differ the whole set is shifted by that amount.
    if (ours != theirs && ours.size() == theirs.size() && !ours.empty()) {
      // The shift is taken from one pair of points and applied to the whole list. The comparison
      // after it is still exact, so a glyph passes only if one horizontal shift explains the
      // difference for all its points.
      const float dx = ours[0].first - theirs[0].first;
      for (auto& p : theirs) p.first += dx;
      shifted += ours == theirs;
    }
    EXPECT_EQ(ours, theirs) << "glyph " << gid;
    total += int(ours.size());
  }
  EXPECT_GT(total, 10000);
  std::printf("%d implied points; %d glyphs shifted by FreeType\n", total, shifted);
}

// FreeType's own view of a glyph: points with on/off flags, and where each
// contour ends.
struct FtView {
  std::vector<float> x, y;
  std::vector<bool> on;
  std::vector<int> ends;
};

// Loads each glyph twice, once through FreeType directly and once through the glyph source, and
// walks both in step. The checked buffer is then written to a blob, read back and compared, so the
// round trip runs on real glyphs.
TEST(OutlineFonts, BuilderHoldsFreeTypePointsAndBlobsReadBack) {
  FT_Library lib = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  for (const char* file :
       {"DejaVuSans.ttf", "LiberationSans-Regular.ttf", "lmroman10-regular.otf", "EBGaramond12-Regular.otf"}) {
    const std::string path = testFont(file);
    if (path.empty()) continue;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(lib, path.c_str(), 0, &face), 0);
    FtGlyphSource source;
    ASSERT_TRUE(source.open(path));
    KxbPtr b, back;
    int glyphs = 0, closingPoints = 0;
    for (int gid = 0; gid < source.glyphCount(); ++gid) {
      // Unscaled and unhinted loading leaves the points in whole font units, which makes the exact
      // float comparisons below valid.
      ASSERT_EQ(FT_Load_Glyph(face, FT_UInt(gid), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP), 0);
      // A reference into the face's glyph slot, which the next FT_Load_Glyph on this face
      // overwrites; it holds for this pass of the loop only.
      const FT_Outline& o = face->glyph->outline;
      ASSERT_EQ(source.load(unsigned(gid), b.get()), 0) << file << " glyph " << gid;
      // Walk the buffer against FreeType's points contour by contour.
      int k = 0, first = 0;
      // Once false it ends both loops. k has then already moved past the point that failed, so the
      // number in the message counts from 1.
      bool same = true;
      for (int c = 0; c < o.n_contours && same; ++c) {
        const int last = o.contours[c];
        // i runs over FreeType's points and k over the buffer. They drift apart by one for each
        // closing point added, so k is never reset between contours.
        for (int i = first; i <= last && same; ++i, ++k) {
          const bool on = o.tags[i] & FT_CURVE_TAG_ON;
          // The first point gets the start label whether it is on the curve or not, and both
          // quadratic and cubic controls get the one control label.
          const int16_t want = i == first ? KXB_START : on ? KXB_ANCHOR : KXB_CONTROL;
          same = k < b->point_count && b->labels[k] == want && b->x[k] == float(o.points[i].x) &&
                 b->y[k] == float(o.points[i].y);
        }
        // A closing point follows unless the last point already is one; a
        // last control at the start's place is not.
        const bool lastOn = o.tags[last] & FT_CURVE_TAG_ON, firstOn = o.tags[first] & FT_CURVE_TAG_ON;
        // A square of four on-curve points ending at (0, 100) and starting at (0, 0) gets a fifth
        // point at (0, 0). If its last point already were an on-curve (0, 0), nothing would be
        // added. A contour of one point gets no closing point.
        if (same && last > first &&
            (o.points[last].x != o.points[first].x || o.points[last].y != o.points[first].y ||
             (!lastOn && firstOn))) {
          // The closing point carries the start's on or off state, which the start label itself
          // doesn't show.
          const int16_t want = firstOn ? KXB_ANCHOR : KXB_CONTROL;
          same = k < b->point_count && b->labels[k] == want && b->x[k] == float(o.points[first].x) &&
                 b->y[k] == float(o.points[first].y);
          ++k;
          ++closingPoints;
        }
        first = last + 1;
      }
      // Comparing k with the point count also catches surplus points at the end of the buffer,
      // which the walk alone would not see.
      EXPECT_TRUE(same && k == b->point_count) << file << " glyph " << gid << " point " << k;
      int64_t len = 0;
      // Called without a buffer first to learn the length; the second call then writes into a blob
      // of exactly that size.
      kxb_serialize(b.get(), nullptr, &len);
      std::vector<uint8_t> blob(static_cast<size_t>(len));
      ASSERT_EQ(kxb_serialize(b.get(), blob.data(), &len), 0);
      ASSERT_EQ(kxb_deserialize(back.get(), blob.data(), &len), 0);
      EXPECT_EQ(kxb_compare(b.get(), back.get(), 1), 0) << file << " glyph " << gid;
      ++glyphs;
    }
    std::printf("%s: %d glyphs, %d closing points added\n", file, glyphs, closingPoints);
    // Each of these fonts has to exercise the closing rule at least once, or the walk has not
    // tested it.
    EXPECT_GT(closingPoints, 0);
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
}

// Contours of a glyph as (first, last) 0-based point ranges.
std::vector<std::pair<int, int>> contourRanges(const std::vector<int16_t>& labels) {
  // Each start label ends the range before it and opens one reaching to the last point, which
  // stands if no further start follows. The labels start, anchor, anchor, start, anchor give (0,
  // 2) and (3, 4); no labels give no ranges.
  std::vector<std::pair<int, int>> out;
  for (int i = 0; i < int(labels.size()); ++i) {
    if (labels[size_t(i)] != KXB_START) continue;
    if (!out.empty()) out.back().second = i - 1;
    out.push_back({i, int(labels.size()) - 1});
  }
  return out;
}

// Runs the contour analysis on real glyphs in the order its steps depend on each other: starts,
// then nesting depths and order, then the reordering. Each result is checked against the unchanged
// labels, x and y, so the steps that alter points work on copies.
TEST(OutlineFonts, ContourAnalysisKeepsContours) {
  for (const char* file : {"DejaVuSans.ttf", "NotoSansCJK-Regular.ttc"}) {
    const std::string path = testFont(file);
    if (path.empty()) continue;
    FtGlyphSource source;
    ASSERT_TRUE(source.open(path, 0));
    KxbPtr b;
    int reordered = 0, restarted = 0, glyphs = 0, leftOver = 0;
    for (int gid = 0; gid < source.glyphCount(); ++gid) {
      ASSERT_EQ(source.load(unsigned(gid), b.get()), 0);
      const int n = b->point_count, contours = kxb_contour_count(b.get());
      // A glyph without contours, such as a space, has nothing to analyse.
      if (contours == 0) continue;
      ++glyphs;
      std::vector<int16_t> labels(b->labels, b->labels + n);
      std::vector<float> x(b->x, b->x + n), y(b->y, b->y + n);

      // Nesting depths agree with the directory's.
      std::vector<int32_t> starts(static_cast<size_t>(contours));
      int found = 0, status = 0;
      contour_starts_(labels, n, contours, found, starts, status);
      ASSERT_EQ(found, contours);
      std::vector<int16_t> matrix(size_t((contours + 1) * (contours + 1))), order(size_t(contours + 10));
      std::vector<int32_t> depths(size_t(contours + 10));
      contour_matrix_(x, y, starts, contours, n, int(matrix.size()), matrix, depths, order, status);
      // Overlapping contours (a ring laid over a letter) can leave contours
      // over, appended at the end: status 2. The order is complete in any case.
      ASSERT_TRUE(status == 0 || status == 4 || status == 2) << file << " glyph " << gid << " status " << status;
      leftOver += status == 2;
      for (int c = 0; c < contours; ++c) {
        uint16_t depth = 0;
        kxb_contour_info(b.get(), c, 0, nullptr, &depth, nullptr, nullptr, nullptr);
        EXPECT_EQ(depths[size_t(c)], depth) << file << " glyph " << gid << " contour " << c;
      }

      // Reordering moves whole contours only.
      auto before = contourRanges(labels);
      std::vector<float> sx(static_cast<size_t>(n)), sy(static_cast<size_t>(n));
      std::vector<int16_t> sl(static_cast<size_t>(n));
      // The reordering works in place, so it gets copies, and the original arrays remain as the
      // reference for the check below.
      std::vector<int16_t> l2(labels);
      std::vector<float> x2(x), y2(y);
      reorder_contours_(l2, x2, y2, starts, contours, n, order, sx, sy, sl);
      // Any accepted status but 0 counts as reordered, so the glyphs with contours left over are
      // part of this number.
      reordered += status != 0;
      int at = 0;
      for (int j = 0; j < contours; ++j) {
        // order holds 1-based contour numbers, hence the - 1. With an order of 2, 1 the new arrays
        // must begin with the second contour's points and go on with the first's.
        const auto [f, l] = before[size_t(order[size_t(j)] - 1)];
        for (int p = f; p <= l; ++p, ++at)
          ASSERT_TRUE(l2[size_t(at)] == labels[size_t(p)] && x2[size_t(at)] == x[size_t(p)] &&
                      y2[size_t(at)] == y[size_t(p)])
              << file << " glyph " << gid;
      }
      // The lengths of the contours placed must add up to the glyph's point count, so no point is
      // left unchecked at the end.
      ASSERT_EQ(at, n);

      // A new start keeps each contour closed, with its points in cyclic order.
      for (const auto& [f, l] : before) {
        // With fewer than three points, closing point included, there is no ring whose start could
        // move.
        if (l - f < 2) continue;
        std::vector<float> cx(x.begin() + f, x.begin() + l + 1), cy(y.begin() + f, y.begin() + l + 1);
        std::vector<int16_t> cl(labels.begin() + f, labels.begin() + l + 1);
        const int last = l - f + 1;
        contour_start_(1, last, cl, cx, cy);
        // Judged on the original points, since the copies have already been changed. Open contours
        // are passed over because the checks below rely on a closing point.
        const bool closed = x[size_t(f)] == x[size_t(l)] && y[size_t(f)] == y[size_t(l)];
        if (!closed) continue;
        EXPECT_EQ(cx.front(), cx.back());
        EXPECT_EQ(cy.front(), cy.back());
        EXPECT_EQ(cl.front(), KXB_START);
        // Find the rotation and compare the ring (closing point left out).
        const int ring = last - 1;
        int shift = -1;
        for (int k = 0; k < ring && shift < 0; ++k) {
          bool same = true;
          for (int i = 0; i < ring && same; ++i)
            same = cx[size_t(i)] == x[size_t(f + (i + k) % ring)] && cy[size_t(i)] == y[size_t(f + (i + k) % ring)];
          if (same) shift = k;
        }
        EXPECT_GE(shift, 0) << file << " glyph " << gid;
        // A shift of 0 means the contour kept its start.
        restarted += shift > 0;
      }
    }
    std::printf("%s: %d glyphs, %d reordered (%d with contours left over), %d contours restarted\n", file, glyphs,
                reordered, leftOver, restarted);
  }
}

// Samples each cubic segment of the fonts, fits a new cubic to the samples and measures how far
// the original curve strays from the fit. Since the samples come from one cubic, a close fit is
// known to exist.
TEST(OutlineFonts, BezierFitReturnsCubicSegments) {
  for (const char* file : {"lmroman10-regular.otf", "EBGaramond12-Regular.otf"}) {
    const std::string path = testFont(file);
    if (path.empty()) continue;
    FtGlyphSource source;
    ASSERT_TRUE(source.open(path));
    KxbPtr b;
    int segments = 0, within = 0, wide = 0, controlsWithin = 0, curveWithin = 0, curveOff = 0;
    float worstError = 0;
    std::map<std::string, int> reasons;
    // About 600 glyphs of each font in the normal run, all with QUILL_FULL_SWEEPS=1.
    for (int gid = 0; gid < source.glyphCount(); ++gid) {
      if (!quilltest::inSweep(size_t(gid), size_t(source.glyphCount()), 600)) continue;
      ASSERT_EQ(source.load(unsigned(gid), b.get()), 0);
      const int16_t* l = b->labels;
      for (int i = 0; i + 3 < b->point_count; ++i) {
        // Looks for an on-curve point, two controls and an anchor. Requiring an anchor at the end
        // keeps the window from reaching into the next contour, whose first point has the start
        // label.
        if (l[i] == KXB_CONTROL || l[i + 1] != KXB_CONTROL || l[i + 2] != KXB_CONTROL || l[i + 3] != KXB_ANCHOR)
          continue;
        const double px[4] = {b->x[i], b->x[i + 1], b->x[i + 2], b->x[i + 3]};
        const double py[4] = {b->y[i], b->y[i + 1], b->y[i + 2], b->y[i + 3]};
        const double l0 = std::hypot(px[1] - px[0], py[1] - py[0]), l1 = std::hypot(px[3] - px[2], py[3] - py[2]);
        if (l0 == 0 || l1 == 0) continue;  // an end tangent is not defined
        std::vector<float> x, y, d;
        for (int k = 0; k < 21; ++k) {
          const double t = k / 20.0, u = 1 - t;
          x.push_back(float(u * u * u * px[0] + 3 * u * u * t * px[1] + 3 * u * t * t * px[2] + t * t * t * px[3]));
          y.push_back(float(u * u * u * py[0] + 3 * u * u * t * py[1] + 3 * u * t * t * py[2] + t * t * t * py[3]));
        }
        // d[k] is the straight distance from sample k to the next. The last sample has no next one
        // and gets 0, so that d is as long as x and y.
        for (int k = 0; k < 20; ++k) d.push_back(std::hypot(x[size_t(k + 1)] - x[size_t(k)], y[size_t(k + 1)] - y[size_t(k)]));
        d.push_back(0);
        std::vector<float> ox(4), oy(4);
        std::vector<int16_t> ol(4);
        float error = 0;
        // Both tangents are unit vectors pointing along the direction of travel: from the start
        // towards the first control, and from the second control towards the end. This is why
        // segments with a zero-length handle were skipped above.
        bezier_fit_(21, x, y, d, float((px[1] - px[0]) / l0), float((py[1] - py[0]) / l0),
                    float((px[3] - px[2]) / l1), float((py[3] - py[2]) / l1), 1.0f, 0.1f, error, ox, oy, ol);
        // Counted before the outcome is known, so failed fits weigh against the share demanded at
        // the end.
        ++segments;
        // An error this large marks a failed fit, so the output points are not compared.
        if (error > 32767) {
          // The iteration limit sets no reason of its own.
          ++reasons[bezier_fit_outcome() == 1 ? std::string() : std::string(bezier_fit_reason())];
          continue;
        }
        // The fitted segment against the original: every point of the
        // original lies within 0.5 of the fitted curve. (Control points move
        // along the curve freely within the tolerance, which measures normal
        // distances only, so they are compared as curves.)
        double curveDistance = 0, deviation = 0;
        // 101 places, against the 21 the fit was given, so a bulge between two samples shows as
        // well.
        for (int k = 0; k <= 100; ++k) {
          const double t = k / 100.0, u = 1 - t;
          const float qx = float(u * u * u * px[0] + 3 * u * u * t * px[1] + 3 * u * t * t * px[2] + t * t * t * px[3]);
          const float qy = float(u * u * u * py[0] + 3 * u * u * t * py[1] + 3 * u * t * t * py[2] + t * t * t * py[3]);
          float ft = 0, normal = 0, tangential = 0;
          // The fitted curve is measured from the original start point, px[0] and py[0], with the
          // other three points taken from the fit.
          bezier_foot_(qx, qy, float(px[0]), float(py[0]), ox[1], oy[1], ox[2], oy[2], ox[3], oy[3], ft, normal,
                       tangential);
          curveDistance = std::max(curveDistance, std::hypot(double(normal), double(tangential)));
        }
        for (int k = 1; k < 4; ++k)
          deviation = std::max({deviation, std::fabs(ox[size_t(k)] - px[k]), std::fabs(oy[size_t(k)] - py[k])});
        if (deviation < 0.5) ++controlsWithin;
        if (error <= 0.1f) ++within;
        if (error > 0.1f) ++wide, worstError = std::max(worstError, error);
        if (curveDistance < 0.5) ++curveWithin;
        // Catches a fit whose reported error looks small while the curve is half a unit or more
        // away, which would make the error value misleading.
        if (curveDistance >= 0.5 && error <= 0.5f) ++curveOff;
      }
    }
    std::printf("%s: %d segments; %d fitted within the tolerance, %d stopped above it (largest error %g); %d with the "
                "curve within 0.5 (%d with every control within 0.5; %d off by more although the error is below 0.5)",
                file, segments, within, wide, worstError, curveWithin, controlsWithin, curveOff);
    for (const auto& [reason, count] : reasons)
      std::printf(", %d failed \"%s\"", count, reason.empty() ? "after 25 iterations" : reason.c_str());
    std::printf("\n");
    // More than seven in ten: of 1000 segments at least 701. With no segments at all 0 > 0 fails,
    // so a font in which none were found can't pass.
    EXPECT_GT(curveWithin, segments * 7 / 10);
    // Integer division sets the allowance: none below 1000 segments, one from 1000, two from 2000.
    EXPECT_LT(curveOff, segments / 1000 + 1);
  }
}

TEST(OutlineFonts, CliDumpsCjkGlyph) {
  const std::string path = quilltest::requireFont("NotoSansCJK-Regular.ttc");
  const char* cli = std::getenv("OUTLINE_CLI");
  if (path.empty() || !cli) GTEST_SKIP() << "no font or no outline-cli";
  const std::string command = std::string(cli) + " dump '" + path + "' 1000 0";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  // Reads until the program closes its output; stopping early could leave it blocked on a full
  // pipe while pclose waits for it.
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  // pclose returns the wait status, which is 0 only for a normal exit with code 0.
  EXPECT_EQ(pclose(p), 0);
  EXPECT_NE(out.find("glyph 1000 kind 2 units-per-em 1000"), std::string::npos) << out;
  // The leading newline ties the pattern to the start of a line, so the same words further along a
  // line don't count.
  EXPECT_NE(out.find("\ncontour 0 start 3 first 0"), std::string::npos) << out;
  EXPECT_NE(out.find("\n0 start "), std::string::npos) << out;
  EXPECT_NE(out.find("\nheader 0 0 3 1000 0 12 1 "), std::string::npos) << out;
}

}  // namespace

}  // namespace outline_fonts_test
