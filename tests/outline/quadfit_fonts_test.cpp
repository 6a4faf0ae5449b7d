// The quadratic road on real glyphs. Quadratic to cubic against fontTools'
// BasePen elevation; cubic to quadratic within its tolerance of every
// source cubic, with its point count beside fontTools' cu2qu and a raster
// comparison; the exact round trip through cubic form and the rebuild; and
// the IK road against FreeType's render of the source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "outline/betoik.h"
#include "outline/contourdir.h"
#include "outline/kxb.h"
#include "outline/kxbconvert.h"
#include "outline/quadfit.h"
#include "tests/outline/rasteroracle.h"
#include "tests/outline/testfonts.h"
#include "tests/support/testsupport.h"
#include "tools/outline-cli/ftload.h"

namespace quadfit_fonts_test {

namespace {

using outlinetest::testFont;

// Puts outlines from both sides into one comparable shape: readBasePen builds these segments from
// fontTools' text, segmentsOf from our labelled points, and sameContour compares them. A line
// fills p[0] to p[3] and a cubic all eight values, so the end point has to be read through ex and
// ey.
struct Segment {
  char type;  // 'L' or 'C'
  double p[8];  // start, (c1, c2,) end
  double ex() const { return type == 'L' ? p[2] : p[6]; }
  double ey() const { return type == 'L' ? p[3] : p[7]; }
};
using Contour = std::vector<Segment>;

// fontTools: every glyph's contours through BasePen (quadratics elevated by
// its 2/3 rule), implicit closing lines made explicit, zero-length lines left
// out.
const char* kBasePenScript = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.basePen import BasePen
class P(BasePen):
    def __init__(s, gs):
        super().__init__(gs); s.out = []
    def _moveTo(s, p): s.start = p; s.out.append('M %r %r' % p)
    def _lineTo(s, p): s.out.append('L %r %r' % p)
    def _curveToOne(s, a, b, c): s.out.append('C %r %r %r %r %r %r' % (a + b + c))
    def _closePath(s): s.out.append('Z')
    def _endPath(s): s.out.append('Z')
f = TTFont(sys.argv[1])
gs = f.getGlyphSet()
w = sys.stdout.write
for gid, name in enumerate(f.getGlyphOrder()):
    p = P(gs); gs[name].draw(p)
    w('G %d %d\n' % (gid, f['hmtx'][name][0]))
    w('\n'.join(p.out) + ('\n' if p.out else ''))
)";

std::map<int, std::vector<Contour>> readBasePen(const std::string& text, std::map<int, int>& advances);
// A contour can be opened and closed without drawing anything, which leaves it with no segments.
// Our side is filtered the same way, so contour counts and positions can be compared.
std::map<int, std::vector<Contour>> withoutEmpty(std::map<int, std::vector<Contour>> glyphs) {
  for (auto& [gid, contours] : glyphs)
    contours.erase(std::remove_if(contours.begin(), contours.end(), [](const Contour& c) { return c.empty(); }),
                   contours.end());
  return glyphs;
}
// Replays the script's text with a pen position (cx, cy) and the contour's start (sx, sy). M opens
// a contour, so it has to come before the L, C and Z lines that append to the last one.
std::map<int, std::vector<Contour>> readBasePen(const std::string& text, std::map<int, int>& advances) {
  std::map<int, std::vector<Contour>> glyphs;
  std::istringstream in(text);
  std::string tag;
  int gid = -1;
  double cx = 0, cy = 0, sx = 0, sy = 0;
  while (in >> tag) {
    // The stream expression below reads gid before advances[gid] is evaluated, an order C++17
    // guarantees for >>. The bare glyphs[gid] then creates an entry even for a glyph without
    // contours, so that a later lookup finds it.
    if (tag == "G") {
      in >> gid >> advances[gid];
      glyphs[gid];
    } else if (tag == "M") {
      in >> sx >> sy;
      cx = sx, cy = sy;
      glyphs[gid].emplace_back();
    } else if (tag == "L") {
      Segment s{'L', {cx, cy, 0, 0, 0, 0, 0, 0}};
      in >> s.p[2] >> s.p[3];
      // A line back to the pen's own position is dropped, as segmentsOf does; otherwise the
      // segment counts of the two sides would differ.
      if (s.p[2] != cx || s.p[3] != cy) glyphs[gid].back().push_back(s);
      cx = s.p[2], cy = s.p[3];
    } else if (tag == "C") {
      Segment s{'C', {cx, cy}};
      for (int i = 2; i < 8; ++i) in >> s.p[i];
      glyphs[gid].back().push_back(s);
      cx = s.p[6], cy = s.p[7];
    } else if (tag == "Z") {
      // The closing line is implied in the pen's calls but explicit in our outlines. It is added
      // only when the pen is away from the start: after M 0 0, L 100 0, L 100 100, closing adds
      // the line from (100, 100) to (0, 0).
      if (cx != sx || cy != sy) glyphs[gid].back().push_back(Segment{'L', {cx, cy, sx, sy}});
    }
  }
  return glyphs;
}

// Our cubic outline as contours of segments (zero-length lines left out).
std::vector<Contour> segmentsOf(const kxb* b) {
  std::vector<Contour> out;
  double cx = 0, cy = 0;
  for (int i = 0; i < b->point_count; ++i) {
    const int16_t l = b->labels[i];
    // Label 12 opens a contour and only sets the pen. The closing point is stored like any other
    // point, so no closing line has to be made up here.
    if (l == 12) {
      out.emplace_back();
      cx = b->x[i], cy = b->y[i];
    } else if (l == 14 && i + 2 < b->point_count) {
      // A cubic takes three points, two controls and the end. The bound in the condition keeps the
      // reads inside the arrays, and i += 2 with the loop's own step moves on to the point after
      // the end.
      Segment s{'C', {cx, cy, b->x[i], b->y[i], b->x[i + 1], b->y[i + 1], b->x[i + 2], b->y[i + 2]}};
      out.back().push_back(s);
      cx = s.p[6], cy = s.p[7];
      i += 2;
    } else {
      if (b->x[i] != cx || b->y[i] != cy) out.back().push_back(Segment{'L', {cx, cy, b->x[i], b->y[i]}});
      cx = b->x[i], cy = b->y[i];
    }
  }
  return out;
}

// The tolerance is in font units and absorbs the gap between our floats and the doubles parsed
// from text.
bool near(double a, double b) { return std::fabs(a - b) <= 1e-3; }

// A collinear quadratic: our controls sit at the chord's middle, BasePen's
// at its thirds; both are the same line.
bool straight(const Segment& s) {
  // The cross product divided by the chord's length is a control's distance from the chord, so for
  // long chords the limit is about 0.001 unit: a chord of 1000 allows 1.001. Where a control lies
  // along the chord is not tested. The arguments must be cubics, since a line leaves p[4] to p[7]
  // unused.
  const double dx = s.p[6] - s.p[0], dy = s.p[7] - s.p[1];
  return std::fabs(dx * (s.p[3] - s.p[1]) - dy * (s.p[2] - s.p[0])) < 1e-3 * (1 + std::hypot(dx, dy)) &&
         std::fabs(dx * (s.p[5] - s.p[1]) - dy * (s.p[4] - s.p[0])) < 1e-3 * (1 + std::hypot(dx, dy));
}

bool same(const Segment& a, const Segment& b) {
  // A quadratic whose control sits on its start is a line (FreeType's
  // outline of a contour that starts at such a control point says so).
  if (a.type != b.type) {
    const Segment& c = a.type == 'C' ? a : b;
    const Segment& l = a.type == 'C' ? b : a;
    // A line and a cubic match when the cubic is straight and both ends agree. The ends sit at
    // different indexes in the two types.
    return straight(c) && near(c.p[0], l.p[0]) && near(c.p[1], l.p[1]) && near(c.p[6], l.p[2]) &&
           near(c.p[7], l.p[3]);
  }
  const int n = a.type == 'L' ? 4 : 8;
  bool all = true;
  for (int i = 0; i < n; ++i) all = all && near(a.p[i], b.p[i]);
  if (all) return true;
  // Two straight cubics may place their controls differently along the same chord, so only their
  // ends are compared.
  return a.type == 'C' && straight(a) && straight(b) && near(a.p[0], b.p[0]) && near(a.p[1], b.p[1]) &&
         near(a.p[6], b.p[6]) && near(a.p[7], b.p[7]);
}

// The two sides may start a contour at different points, so each rotation of ours is tried; the
// direction has to agree. For three segments and k = 1, ours are taken in the order 1, 2, 0.
bool sameContour(const Contour& ours, const Contour& theirs) {
  if (ours.size() != theirs.size()) return false;
  const size_t n = ours.size();
  for (size_t k = 0; k < n; ++k) {
    bool ok = true;
    for (size_t i = 0; i < n && ok; ++i) ok = same(ours[(i + k) % n], theirs[i]);
    if (ok) return true;
  }
  // Reached by two empty contours, which are equal, or after every rotation has failed.
  return n == 0;
}

// Converts each glyph of a quadratic font to cubic form and looks for the same contours, in the
// same order, in fontTools' drawing. Start points may differ, and a small whole shift in x is
// taken out before the comparison.
void elevationAgainstBasePen(const std::string& file) {
  const std::string path = testFont(file);
  if (path.empty()) return;
  int exitCode = -1;
  const std::string text = quilltest::runPython(kBasePenScript, {path}, &exitCode);
  ASSERT_EQ(exitCode, 0) << "fontTools failed";
  std::map<int, int> advances;
  const auto theirs = withoutEmpty(readBasePen(text, advances));
  FtGlyphSource source;
  ASSERT_TRUE(source.open(path, 0)) << source.error();
  ASSERT_EQ(source.kind(), KXB_KIND_QQ);
  KxbPtr b;
  long contours = 0, glyphs = 0, shifted = 0;
  int faults = 0;
  for (int gid = 0; gid < source.glyphCount() && faults < 5; ++gid) {
    ASSERT_EQ(source.load(unsigned(gid), b.get()), 0);
    ASSERT_EQ(kxb_convert(b.get(), source.unitsPerEm(), KXB_KIND_BE), 0) << gid;
    // Single-point contours draw nothing on either side.
    auto ours = segmentsOf(b.get());
    ours.erase(std::remove_if(ours.begin(), ours.end(), [](const Contour& c) { return c.empty(); }), ours.end());
    auto it = theirs.find(gid);
    ASSERT_NE(it, theirs.end()) << gid;
    EXPECT_EQ(b->advance_width, advances[gid]) << gid;
    // FreeType places a TrueType glyph so that its xMin is the hmtx left
    // side bearing; fontTools draws the glyf coordinates. Where the two
    // differ, the whole glyph is moved by a whole number of units.
    auto minX = [](const std::vector<Contour>& cs) {
      // Takes the on-curve ends alone; control points can lie further left and do not count.
      // Without any segment the result stays 1e300.
      double m = 1e300;
      for (const Contour& c : cs)
        for (const Segment& s : c) m = std::min({m, s.p[0], s.ex()});
      return m;
    };
    // A glyph without contours is given shift 0, so the 1e300 of an empty list does not enter the
    // subtraction.
    const double shift = ours.empty() ? 0 : minX(it->second) - minX(ours);
    // Only a whole shift of at most 4 units is taken out: a left edge at 71 here and 73 in
    // fontTools moves our glyph by 2. A larger or fractional offset stays in and shows up as a
    // difference. The x values sit at the even indexes of p.
    if (shift != 0 && shift == std::round(shift) && std::fabs(shift) <= 4) {
      ++shifted;
      for (Contour& c : ours)
        for (Segment& s : c)
          for (int i = 0; i < (s.type == 'L' ? 4 : 8); i += 2) s.p[i] += shift;
    }
    bool ok = ours.size() == it->second.size();
    for (size_t c = 0; ok && c < ours.size(); ++c) ok = sameContour(ours[c], it->second[c]);
    if (!ok) {
      std::string why = std::to_string(ours.size()) + " contours, fontTools " + std::to_string(it->second.size());
      // The message describes the first contour that differs and at most its first three segments.
      for (size_t c = 0; c < std::min(ours.size(), it->second.size()); ++c) {
        if (sameContour(ours[c], it->second[c])) continue;
        why += "; contour " + std::to_string(c) + ": " + std::to_string(ours[c].size()) + " segments, fontTools " +
               std::to_string(it->second[c].size());
        for (size_t i = 0; i < std::min<size_t>(ours[c].size(), 3); ++i) {
          char t[200];
          std::snprintf(t, sizeof t, " [%c %.3f %.3f %.3f %.3f | %c %.3f %.3f %.3f %.3f]", ours[c][i].type,
                        ours[c][i].p[0], ours[c][i].p[1], ours[c][i].ex(), ours[c][i].ey(), it->second[c][i].type,
                        it->second[c][i].p[0], it->second[c][i].p[1], it->second[c][i].ex(), it->second[c][i].ey());
          why += t;
        }
        break;
      }
      ADD_FAILURE() << file << " glyph " << gid << " differs from BasePen: " << why;
      ++faults;
    }
    contours += long(ours.size());
    ++glyphs;
  }
  std::printf("%s: %ld glyphs, %ld contours equal to BasePen's elevation (%ld glyphs placed by FreeType at their "
              "left side bearing)\n",
              file.c_str(), glyphs, contours, shifted);
}

TEST(QuadRoadFonts, ElevationDejaVuSans) { elevationAgainstBasePen("DejaVuSans.ttf"); }
TEST(QuadRoadFonts, ElevationLiberationSerif) { elevationAgainstBasePen("LiberationSerif-Regular.ttf"); }
TEST(QuadRoadFonts, ElevationLiberationSans) { elevationAgainstBasePen("LiberationSans-Regular.ttf"); }

// Largest distance of the quadratic pieces of one output curve from its
// source cubic, sampled densely in double precision.
double piecesDistance(const double* cx, const double* cy, const std::vector<double>& qx,
                      const std::vector<double>& qy, const std::vector<int16_t>& ql) {
  // The Bernstein form of the cubic. Both the coarse samples and the refinement use it, so they
  // measure against the same curve.
  auto cubicAt = [&](double t, double& x, double& y) {
    const double u = 1 - t;
    x = u * u * u * cx[0] + 3 * u * u * t * cx[1] + 3 * u * t * t * cx[2] + t * t * t * cx[3];
    y = u * u * u * cy[0] + 3 * u * u * t * cy[1] + 3 * u * t * t * cy[2] + t * t * t * cy[3];
  };
  std::vector<double> sx, sy;
  for (int i = 0; i <= 100; ++i) {
    double x, y;
    cubicAt(i / 100.0, x, y);
    sx.push_back(x), sy.push_back(y);
  }
  // Finds the nearest of the 101 samples, then narrows down between that sample's neighbours. The
  // coarse pass is needed because the distance along a cubic can have several minima, and the
  // search by thirds settles in just one.
  auto dist = [&](double px, double py) {
    size_t best = 0;
    double bd = 1e300;
    for (size_t i = 0; i < sx.size(); ++i)
      if (const double d = std::hypot(sx[i] - px, sy[i] - py); d < bd) bd = d, best = i;
    // If sample 40 is nearest, the search covers t from 0.39 to 0.41; at the curve's ends the
    // range is cut to 0..1.
    double lo = std::max(0.0, (double(best) - 1) / 100), hi = std::min(1.0, (double(best) + 1) / 100);
    // Each round keeps two thirds of the range, so 30 rounds shrink a width of 0.02 to about 1e-7.
    for (int k = 0; k < 30; ++k) {
      const double a = lo + (hi - lo) / 3, c = hi - (hi - lo) / 3;
      double ax, ay, bx2, by2;
      cubicAt(a, ax, ay);
      cubicAt(c, bx2, by2);
      if (std::hypot(ax - px, ay - py) < std::hypot(bx2 - px, by2 - py))
        hi = c;
      else
        lo = a;
    }
    double x, y;
    cubicAt((lo + hi) / 2, x, y);
    // Taking the smaller value keeps the refinement from returning more than the best sample did.
    return std::min(bd, std::hypot(x - px, y - py));
  };
  double worst = 0;
  // (ax, ay) is the on-curve point where the next piece starts. The lists therefore have to begin
  // with an on-curve point and, because a lone control reads its successor, to end with one.
  double ax = qx[0], ay = qy[0];
  for (size_t i = 1; i < qx.size(); ++i) {
    if (ql[i] != 14) {
      for (int k = 1; k <= 8; ++k) {
        const double t = k / 8.0;
        worst = std::max(worst, dist(ax + t * (qx[i] - ax), ay + t * (qy[i] - ay)));
      }
      ax = qx[i], ay = qy[i];
      continue;
    }
    // Two controls in a row imply an on-curve point halfway between them: controls at x = 10 and x
    // = 20 end the piece at 15. A single control ends its piece at the stored point that follows.
    const bool two = i + 1 < qx.size() && ql[i + 1] == 14;
    const double bx = two ? (qx[i] + qx[i + 1]) / 2 : qx[i + 1], by = two ? (qy[i] + qy[i + 1]) / 2 : qy[i + 1];
    for (int k = 1; k <= 10; ++k) {
      const double t = k / 10.0, u = 1 - t;
      worst = std::max(worst, dist(u * u * ax + 2 * u * t * qx[i] + t * t * bx, u * u * ay + 2 * u * t * qy[i] + t * t * by));
    }
    ax = bx, ay = by;
    // A stored end point has been used up with its control and is skipped. After an implied one
    // the next control must still be visited, because it starts the next piece.
    if (!two) ++i;
  }
  return worst;
}

// fontTools' cu2qu on every glyph at the same tolerance: the number of
// points a quadratic outline would hold (on-curve and control points).
const char* kCu2QuScript = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.basePen import AbstractPen
from fontTools.pens.cu2quPen import Cu2QuPen
class Count(AbstractPen):
    n = 0
    def moveTo(s, p): s.n += 1
    def lineTo(s, p): s.n += 1
    def qCurveTo(s, *p): s.n += len(p)
    def curveTo(s, *p): s.n += len(p)
    def closePath(s): s.n += 1
    def endPath(s): pass
    def addComponent(s, *a): pass
f = TTFont(sys.argv[1])
gs = f.getGlyphSet()
c = Count()
err = 25.0 * f['head'].unitsPerEm / 15000
step = int(sys.argv[2])
for gid, name in enumerate(f.getGlyphOrder()):
    if gid % step: continue
    gs[name].draw(Cu2QuPen(c, err, reverse_direction=False))
print(c.n)
)";

// The raster measure of the conversions at 200 pixels per em. The road's
// tolerance, 25 IK units, is a third of a pixel there: edges move by up to
// that much, and fewer than 0.5 % of the ink pixels change by more than a
// quarter of their coverage. Counting every pixel that crosses half
// coverage measures the edge length times the mean shift instead: about
// 0.54-0.84 % here, and fontTools' cu2qu at the same tolerance crosses
// 0.60 % on lmroman10 (with 19 % more points), so that count only guards
// against regressions.
void expectRasterClose(const RasterDifference& raster) {
  EXPECT_LT(raster.visiblePercent(), 0.5);
  EXPECT_LT(raster.crossedPercent(), 1.0);
}

void cubicToQuadraticAt(const std::string& path, const std::string& file, bool withCu2Qu, size_t sample);

void cubicToQuadratic(const std::string& file, bool withCu2Qu) {
  const std::string path = testFont(file);
  if (path.empty()) return;
  cubicToQuadraticAt(path, file, withCu2Qu, 300);
}

// Checks a cubic font in two ways: be_to_qq_outline_ is called directly, so that its source
// indices let each source cubic be measured against its own pieces, and kxb_convert is called for
// the raster comparison. sample sets how densely the font is swept.
void cubicToQuadraticAt(const std::string& path, const std::string& file, bool withCu2Qu, size_t sample) {
  FtGlyphSource source;
  ASSERT_TRUE(source.open(path, 0)) << source.error();
  ASSERT_EQ(source.kind(), KXB_KIND_BE);
  RasterOracle oracle;
  ASSERT_TRUE(oracle.open(path, 0));
  const int upm = source.unitsPerEm();
  // The road's tolerance (25 IK units), and a thousandth of a unit for the
  // floats the output is written in.
  const double allowed = 25.0 * upm / 15000 + 1e-3;
  const size_t stride = quilltest::sweepStride(size_t(source.glyphCount()), sample);
  KxbPtr b;
  long points = 0, curves = 0;
  RasterDifference raster;
  double worst = 0, worstRatio = 0;
  int worstGlyph = -1, faults = 0;
  for (int gid = 0; gid < source.glyphCount() && faults < 5; gid += int(stride)) {
    ASSERT_EQ(source.load(unsigned(gid), b.get()), 0);
    const int n = b->point_count;
    if (n == 0) continue;
    // The road as the kind conversion takes it, with the source indices.
    const float s = 15000.0f / float(upm);
    std::vector<int16_t> l(b->labels, b->labels + n);
    std::vector<float> x(b->x, b->x + n), y(b->y, b->y + n);
    // The em is 15000 units here: with 1000 units per em s is 15, and x = 100 goes in as 1500. The
    // factor upm / 15000 passed to the call brings the result back to font units, where it is
    // compared with b's points and where the tolerance of 25 becomes 1.667.
    for (int i = 0; i < n; ++i) x[size_t(i)] *= s, y[size_t(i)] *= s;
    std::vector<int32_t> ends;
    const std::vector<int16_t> dir(b->contour_dir, b->contour_dir + b->contour_dir_size);
    for (int k = 1;; ++k) {
      int direction = 0, depth = 0, first = 0, last = 0, st = 0;
      ik_contour_range_(dir, k, direction, depth, first, last, st);
      if (st) break;
      // Ranges count points from 1, while the contour ends handed on are 0-based.
      ends.push_back(last - 1);
    }
    const int cap = 10 * n;
    std::vector<int16_t> ol(static_cast<size_t>(cap));
    std::vector<float> ox(static_cast<size_t>(cap)), oy(static_cast<size_t>(cap));
    std::vector<int32_t> src(static_cast<size_t>(cap));
    int count = 0;
    ASSERT_EQ(be_to_qq_outline_(l, x, y, n, int(ends.size()), ends, float(upm) / 15000, 25.0f, ol, ox, oy, src,
                                count, cap, 2),
              0)
        << gid;
    points += count;
    // Each source cubic and the pieces between its two on-curve outputs.
    for (int i = 0; i < count; ++i) {
      // src gives the source point an output point stands for; a negative value means it has none,
      // as for the points between two anchors.
      const int a = src[size_t(i)];
      if (a < 0) continue;
      int j = i + 1;
      while (j < count && src[size_t(j)] < 0) ++j;
      // The span counts when it runs from source point a to a + 3 with a control right after a,
      // which makes it one cubic; straight sides fall out here. Testing a + 3 first also ensures
      // that a + 1 is a point of the glyph.
      if (j >= count || src[size_t(j)] != a + 3 || b->labels[a + 1] != 14) continue;
      const double cx[4] = {b->x[a], b->x[a + 1], b->x[a + 2], b->x[a + 3]};
      const double cy[4] = {b->y[a], b->y[a + 1], b->y[a + 2], b->y[a + 3]};
      std::vector<double> qx, qy;
      std::vector<int16_t> ql;
      // Both anchors are included, which gives piecesDistance the on-curve first and last point it
      // needs.
      for (int k = i; k <= j; ++k) qx.push_back(ox[size_t(k)]), qy.push_back(oy[size_t(k)]), ql.push_back(ol[size_t(k)]);
      const double d = piecesDistance(cx, cy, qx, qy, ql);
      ++curves;
      if (d > worst) worst = d, worstGlyph = gid;
      if (d > allowed) {
        ADD_FAILURE() << file << " glyph " << gid << " cubic at " << a << ": " << d << " units off";
        ++faults;
      }
    }
    // Raster: the quadratic outline from the kind conversion.
    KxbPtr q(b);
    ASSERT_EQ(kxb_convert(q.get(), upm, KXB_KIND_QQ), 0) << gid;
    RasterDifference d;
    ASSERT_TRUE(oracle.compare(unsigned(gid), q.get(), 200, d)) << gid;
    raster.add(d);
    // The worst single glyph is only printed; the limits at the end apply to the sum over the
    // sweep.
    worstRatio = std::max(worstRatio, d.visiblePercent());
  }
  // fontTools' cu2qu runs as pure Python here: minutes on the larger fonts.
  int exitCode = -1;
  // The script gets the same stride and skips the same glyph numbers, so both point totals cover
  // the same glyphs. Without cu2qu, exitCode stays -1, theirs becomes 0 and the bound on the point
  // count is not applied.
  const std::string cu2qu = withCu2Qu ? quilltest::runPython(kCu2QuScript, {path, std::to_string(stride)}, &exitCode) : std::string();
  const long theirs = exitCode == 0 ? std::atol(cu2qu.c_str()) : 0;
  std::printf("%s: %ld curves, worst %.3f units (allowed %.3f, glyph %d); %ld quadratic points, cu2qu %ld; raster: "
              "%.4f %% of %ld ink pixels change visibly (worst glyph %.2f %%), %.4f %% cross half coverage\n",
              file.c_str(), curves, worst, allowed, worstGlyph, points, theirs, raster.visiblePercent(), raster.ink,
              worstRatio, raster.crossedPercent());
  if (theirs > 0) { EXPECT_LE(points, 2 * theirs); }
  expectRasterClose(raster);
}

TEST(QuadRoadFonts, CubicToQuadraticLatinModern) { cubicToQuadratic("lmroman10-regular.otf", true); }
TEST(QuadRoadFonts, CubicToQuadraticEBGaramond) { cubicToQuadratic("EBGaramond12-Regular.otf", false); }
TEST(QuadRoadFonts, CubicToQuadraticFreeSerif) { cubicToQuadratic("FreeSerif.otf", false); }
TEST(QuadRoadFonts, CubicToQuadraticType1Faces) {
  const std::filesystem::path folder = "/usr/share/fonts/type1/urw-base35";
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "fonts-urw-base35 is not installed";
  std::vector<std::filesystem::path> faces;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".t1") faces.push_back(entry.path());
  // Directory iteration has no fixed order; sorting keeps the output and the order of failures the
  // same from run to run.
  std::sort(faces.begin(), faces.end());
  // A folder without any .t1 file fails here instead of passing with nothing checked.
  ASSERT_FALSE(faces.empty());
  for (const auto& face : faces) cubicToQuadraticAt(face.string(), face.filename().string(), false, 40);
}

TEST(QuadRoadFonts, RoundTripAndRebuildDejaVuSans) {
  const std::string path = testFont("DejaVuSans.ttf");
  FtGlyphSource source;
  ASSERT_TRUE(source.open(path, 0));
  KxbPtr b;
  long checked = 0, movedChecks = 0;
  for (int gid = 0; gid < source.glyphCount(); ++gid) {
    ASSERT_EQ(source.load(unsigned(gid), b.get()), 0);
    // The cleaned outline is the reference for the exact comparison below, so the cleanup has to
    // come before the copies are taken.
    ASSERT_EQ(kxb_qq_cleanup(b.get()), 0);
    const int n = b->point_count;
    if (n == 0) continue;
    std::vector<int16_t> ql(b->labels, b->labels + n);
    std::vector<float> qx(b->x, b->x + n), qy(b->y, b->y + n);
    // Contours that start on the curve only (their closing point is one),
    // and no single-point contours (no segment to bring back).
    bool onStart = true;
    for (int i = 0; i < n; ++i) {
      const bool closing = i + 1 == n || ql[size_t(i + 1)] == 12;
      // The last point of a contour is the one before the next label 12 or the end of the list.
      // Label 14 there means the contour closes on a control; label 12 means its start is its only
      // point.
      if (closing && (ql[size_t(i)] == 14 || ql[size_t(i)] == 12)) onStart = false;
    }
    if (!onStart) continue;
    std::vector<int16_t> cl(size_t(3 * n));
    std::vector<float> cx(size_t(3 * n)), cy(size_t(3 * n));
    int cn = 0;
    // Keeps whatever the conversion prints out of the test's output.
    testing::internal::CaptureStdout();
    const int st = conic2bezier_outline(ql, qx, qy, n, cl, cx, cy, cn, 3 * n);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(st, 0);
    // Rebuilds a quadratic outline from an edited cubic one, with the original quadratic and cubic
    // outlines alongside for reference. The edited and the original cubic outline are both passed
    // with cn points, so an edit may move points but not add or remove any.
    auto rebuild = [&](const std::vector<int16_t>& rl, const std::vector<float>& rx, const std::vector<float>& ry,
                       std::vector<int16_t>& ol, std::vector<float>& ox, std::vector<float>& oy) {
      ol.assign(size_t(3 * n), 0), ox.assign(size_t(3 * n), 0), oy.assign(size_t(3 * n), 0);
      int on = 0;
      EXPECT_EQ(qq_rebuild(cn, rl, rx, ry, n, ql, qx, qy, cn, cl, cx, cy, on, ol, ox, oy, 3 * n), 0);
      ol.resize(size_t(on)), ox.resize(size_t(on)), oy.resize(size_t(on));
    };
    std::vector<int16_t> ol;
    std::vector<float> ox, oy;
    rebuild(cl, cx, cy, ol, ox, oy);
    // Exact equality is intended: with no point moved, labels and floats must come back unchanged,
    // without rounding from the trip through cubic form.
    ASSERT_EQ(ol, ql) << gid;
    ASSERT_EQ(ox, qx) << gid;
    ASSERT_EQ(oy, qy) << gid;
    ++checked;
    // The first contour moved by 10 units: the others come back unchanged.
    int firstEnd = 1;
    while (firstEnd < cn && cl[size_t(firstEnd)] != 12) ++firstEnd;
    // A glyph with one contour has no other contour that could stay unchanged.
    if (firstEnd == cn) continue;
    std::vector<float> mx = cx;
    for (int i = 0; i < firstEnd; ++i) mx[size_t(i)] += 10;
    rebuild(cl, mx, cy, ol, ox, oy);
    int qFirstEnd = 1;
    while (qFirstEnd < n && ql[size_t(qFirstEnd)] != 12) ++qFirstEnd;
    // The unmoved contours are compared from the end of the arrays, because the rebuilt first
    // contour may have a different number of points. With 40 points and a first contour of 12, the
    // last 28 must agree.
    const size_t tail = size_t(n - qFirstEnd);
    // Without this many points, stepping back by tail from the end would leave the array.
    ASSERT_GE(ox.size(), tail) << gid;
    EXPECT_TRUE(std::equal(qx.end() - long(tail), qx.end(), ox.end() - long(tail))) << gid;
    EXPECT_TRUE(std::equal(ql.end() - long(tail), ql.end(), ol.end() - long(tail))) << gid;
    ++movedChecks;
  }
  std::printf("DejaVuSans: %ld glyphs round trip, %ld with one contour moved\n", checked, movedChecks);
  // Glyphs are skipped by several conditions above; this floor keeps the test from passing with
  // few of them checked.
  EXPECT_GT(checked, 3000);
}

// The IK road: the beik121 IK form of every glyph of lmroman10 converted to
// cubic against FreeType's render of the source.
TEST(QuadRoadFonts, IkRoadRaster) {
  // The chain is cubic source, beik121, the IK points written back into the same object,
  // kxb_convert to cubic, and the raster comparison.
  const std::string path = testFont("lmroman10-regular.otf");
  FtGlyphSource source;
  ASSERT_TRUE(source.open(path, 0));
  RasterOracle oracle;
  ASSERT_TRUE(oracle.open(path, 0));
  KxbPtr b;
  RasterDifference raster;
  std::vector<std::pair<double, int>> worst;
  const size_t stride = quilltest::sweepStride(size_t(source.glyphCount()), 400);
  for (int gid = 0; gid < source.glyphCount(); gid += int(stride)) {
    ASSERT_EQ(source.load(unsigned(gid), b.get()), 0);
    const int n = b->point_count;
    if (n == 0) continue;
    std::vector<int16_t> dir(b->contour_dir, b->contour_dir + b->contour_dir_size);
    std::vector<int16_t> l(b->labels, b->labels + n), ol(static_cast<size_t>(n));
    std::vector<float> x(b->x, b->x + n), y(b->y, b->y + n);
    std::vector<float> ox(static_cast<size_t>(n)), oy(static_cast<size_t>(n));
    int count = 0, status = -1;
    beik121(dir, 1.0f, l, x, y, ol, ox, oy, n, count, status);
    ASSERT_EQ(status, 0);
    // Both metrics are read before the outline is replaced and set again afterwards, so the
    // converted glyph keeps the source's advance and bearing.
    const double advance = b->advance_width, lsb = b->lsb;
    ASSERT_EQ(kxb_set_points(b.get(), count, ol.data(), ox.data(), oy.data()), 0);
    // The object was loaded as a cubic outline but now holds IK points; the kind has to say so
    // before kxb_convert reads it.
    kxb_set_kind(b.get(), KXB_KIND_IK);
    kxb_set_hmetrics(b.get(), gid, advance, lsb);
    ASSERT_EQ(kxb_convert(b.get(), source.unitsPerEm(), KXB_KIND_BE), 0) << gid;
    RasterDifference d;
    ASSERT_TRUE(oracle.compare(unsigned(gid), b.get(), 200, d)) << gid;
    raster.add(d);
    // Glyphs without ink are left out of the ranking, since a share of ink pixels means nothing
    // for them.
    if (d.ink > 0) worst.emplace_back(d.crossedPercent(), gid);
  }
  // Sorting through reverse iterators puts the largest percentage first, so the first five entries
  // are the worst glyphs.
  std::sort(worst.rbegin(), worst.rend());
  std::printf("lmroman10 IK road: %.4f %% of %ld ink pixels cross half coverage, %.4f %% change visibly; worst "
              "glyphs:",
              raster.crossedPercent(), raster.ink, raster.visiblePercent());
  for (size_t i = 0; i < std::min<size_t>(5, worst.size()); ++i)
    std::printf(" %d (%.2f %%)", worst[i].second, worst[i].first);
  std::printf("\n");
  EXPECT_LT(raster.crossedPercent(), 1.0);
}

// Cubic to quadratic and back stays within the raster oracle's 0.5 %.
void cubicRoundTrip(const std::string& file) {
  const std::string path = testFont(file);
  FtGlyphSource source;
  ASSERT_TRUE(source.open(path, 0));
  RasterOracle oracle;
  ASSERT_TRUE(oracle.open(path, 0));
  KxbPtr b;
  RasterDifference raster;
  const size_t stride = quilltest::sweepStride(size_t(source.glyphCount()), 400);
  for (int gid = 0; gid < source.glyphCount(); gid += int(stride)) {
    ASSERT_EQ(source.load(unsigned(gid), b.get()), 0);
    if (b->point_count == 0) continue;
    const int upm = source.unitsPerEm();
    // Both conversions work on the same object, so the second starts from the first one's result
    // and the raster sees the errors of both.
    ASSERT_EQ(kxb_convert(b.get(), upm, KXB_KIND_QQ), 0) << gid;
    ASSERT_EQ(kxb_convert(b.get(), upm, KXB_KIND_BE), 0) << gid;
    RasterDifference d;
    ASSERT_TRUE(oracle.compare(unsigned(gid), b.get(), 200, d)) << gid;
    raster.add(d);
  }
  std::printf("%s cubic -> quadratic -> cubic: %.4f %% of %ld ink pixels change visibly, %.4f %% cross half "
              "coverage\n",
              file.c_str(), raster.visiblePercent(), raster.ink, raster.crossedPercent());
  // The round trip has to meet the same limits as the single conversion to quadratic, although two
  // conversions add up here.
  expectRasterClose(raster);
}

TEST(QuadRoadFonts, CubicRoundTripLatinModern) { cubicRoundTrip("lmroman10-regular.otf"); }
TEST(QuadRoadFonts, CubicRoundTripEBGaramond) { cubicRoundTrip("EBGaramond12-Regular.otf"); }

}  // namespace

}  // namespace quadfit_fonts_test
