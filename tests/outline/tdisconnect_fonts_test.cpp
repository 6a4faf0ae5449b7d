// T-disconnector cuts of real glyphs against shapely: "H", "T", "E" and "L"
// of DejaVu Sans and Latin Modern cut between two concave corners of one
// contour whose chord runs inside the glyph, with an overlap of 20 units; and
// joins of the two contours of small two-part glyphs through a corner each.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "outline/kxb.h"
#include "outline/tooldrivers.h"
#include "tests/outline/testfonts.h"
#include "tests/support/testsupport.h"
#include "tools/outline-cli/ftload.h"

namespace tdisconnect_fonts_test {

namespace {

using Ring = std::vector<std::pair<double, double>>;

// One glyph outline as parallel arrays of label and position. Only the first n entries count: a
// result keeps the full capacity the tool was given, so code here goes by n and not by the
// vectors' sizes.
struct Outline {
  std::vector<int16_t> l;
  std::vector<float> x, y;
  int n = 0;
};

// Contour ranges (from 0) by start labels.
std::vector<std::pair<int, int>> contoursOf(const Outline& o) {
  std::vector<std::pair<int, int>> r;
  for (int i = 0; i < o.n; ++i) {
    // Label 12 opens a contour, which runs up to the point before the next 12 or the outline's
    // end, both bounds inclusive. Labels 12 13 13 12 13 give {0, 2} and {3, 4}; points ahead of
    // the first 12 belong to no range.
    if (o.l[size_t(i)] != 12) continue;
    int e = i;
    while (e + 1 < o.n && o.l[size_t(e) + 1] != 12) ++e;
    r.push_back({i, e});
  }
  return r;
}

// One contour drawn with its curves sampled (cubic or quadratic).
Ring draw(const Outline& o, int f, int e, bool cubic) {
  Ring r;
  auto P = [&](int k) { return std::pair<double, double>{o.x[size_t(k)], o.y[size_t(k)]}; };
  r.push_back(P(f));
  auto cur = P(f);
  // The loop has no step of its own because each branch uses up a different number of points; cur
  // stays the on-curve point the next curve starts from.
  for (int i = f + 1; i <= e;) {
    if (o.l[size_t(i)] != 14) {
      r.push_back(P(i));
      cur = P(i);
      ++i;
      continue;
    }
    if (cubic) {
      // Two controls and the end point make one cubic. Clamping to e keeps a curve cut short at
      // the end of its contour from reading into the next contour.
      const auto b = P(i), c = P(std::min(i + 1, e)), d = P(std::min(i + 2, e));
      for (int s = 1; s <= 16; ++s) {
        const double t = s / 16.0, u = 1 - t;
        r.push_back({u * u * u * cur.first + 3 * u * u * t * b.first + 3 * u * t * t * c.first + t * t * t * d.first,
                     u * u * u * cur.second + 3 * u * u * t * b.second + 3 * u * t * t * c.second + t * t * t * d.second});
      }
      cur = d;
      i += 3;
    } else {
      const auto c = P(i);
      std::pair<double, double> d;
      // Two controls in a row imply an on-curve point halfway between them: (1000, 400) and (0,
      // 400) give (500, 400). Only the first control is used up then, as the second one shapes the
      // next curve, which starts from that midpoint. Otherwise the next point is the curve's real
      // end and both are used up.
      if (i + 1 <= e && o.l[size_t(i) + 1] == 14) {
        d = {(c.first + o.x[size_t(i) + 1]) / 2, (c.second + o.y[size_t(i) + 1]) / 2};
        i += 1;
      } else {
        d = P(std::min(i + 1, e));
        i += 2;
      }
      // Starting from s = 1 leaves out the curve's start, which is already in the ring; s = 16
      // gives t = 1 and so the exact end point.
      for (int s = 1; s <= 16; ++s) {
        const double t = s / 16.0, u = 1 - t;
        r.push_back({u * u * cur.first + 2 * u * t * c.first + t * t * d.first,
                     u * u * cur.second + 2 * u * t * c.second + t * t * d.second});
      }
      cur = d;
    }
  }
  return r;
}

// Counts the edges crossed by a ray going right from the point, over all rings together, so that a
// point in a counter flips twice and comes out as outside.
bool insideEvenOdd(const std::vector<Ring>& rings, double px, double py) {
  bool in = false;
  for (const Ring& r : rings)
    for (size_t k = 0, j = r.size() - 1; k < r.size(); j = k++) {
      const auto& a = r[k];
      const auto& b = r[j];
      // Comparing both ends with the same strict test counts a vertex lying on the ray once for
      // the two edges that pass through it. It also drops horizontal edges, whose height
      // difference would be a zero divisor on the next line.
      if ((a.second > py) != (b.second > py) &&
          px < (b.first - a.first) * (py - a.second) / (b.second - a.second) + a.first)
        in = !in;
    }
  return in;
}

// Writes a ring as one line, the tag and then x and y in turn, which the Python scripts split at
// blanks and pair up again. The stream's default of six significant digits applies, so 1234.567 is
// written as 1234.57.
void writeRings(std::ostream& out, const char* tag, const std::vector<Ring>& rings) {
  for (const Ring& r : rings) {
    out << tag;
    for (const auto& p : r) out << " " << p.first << " " << p.second;
    out << "\n";
  }
}

// Checks each cut by area. Both pieces must be valid polygons, their union may differ from the
// source contour by at most 0.5 percent of its area, and their intersection must stay within 21
// units of the chord, one more than the overlap asked for. The exit code is 1 if a case fails and
// also if the input holds no cases.
const char* kOracle = R"PY(
import sys
from shapely.geometry import Polygon, LineString
cur = None; cases = []
for ln in open(sys.argv[1]).read().split('\n'):
    w = ln.split()
    if not w: continue
    if w[0] == 'case': cur = {'id': ' '.join(w[1:]), 'src': [], 'a': [], 'b': []}; cases.append(cur); continue
    v = list(map(float, w[1:])); ring = list(zip(v[0::2], v[1::2]))
    if w[0] == 'chord': cur['chord'] = ring
    else: cur[w[0]].append(ring)
def region(rings):
    g = Polygon()
    for r in rings: g = g.symmetric_difference(Polygon(r).buffer(0))
    return g
bad = 0; worst = 0.0; far = 0.0
for c in cases:
    src = region(c['src']); a = Polygon(c['a'][0]); b = Polygon(c['b'][0])
    msgs = []
    if not a.is_valid or not b.is_valid: msgs.append('invalid piece')
    u = a.buffer(0).union(b.buffer(0))
    sd = u.symmetric_difference(src).area / src.area
    worst = max(worst, sd)
    if sd > 0.005: msgs.append('union differs by %.4f' % sd)
    inter = a.buffer(0).intersection(b.buffer(0))
    chord = LineString(c['chord'])
    if not inter.is_empty:
        d = inter.hausdorff_distance(chord)
        far = max(far, d)
        if d > 21: msgs.append('overlap reaches %.1f from the chord' % d)
    if msgs:
        bad += 1; print(c['id'], '; '.join(msgs))
print('%d cuts, %d failed, worst union difference %.5f, overlap within %.2f of the chord' % (len(cases), bad, worst, far))
sys.exit(1 if bad or not cases else 0)
)PY";

void cuts(const std::string& file) {
  const std::string path = outlinetest::testFont(file);
  // An empty path ends the run here, before the later check that at least one cut was made.
  if (path.empty()) return;
  FtGlyphSource source;
  ASSERT_TRUE(source.open(path)) << source.error();
  const bool cubic = source.kind() == KXB_KIND_BE;
  std::ostringstream cases;
  int made = 0;
  for (int gid = 0; gid < source.glyphCount(); ++gid) {
    const std::string name = source.glyphName(unsigned(gid));
    if (name != "H" && name != "T" && name != "E" && name != "L") continue;
    KxbPtr b;
    ASSERT_EQ(source.load(unsigned(gid), b.get()), 0);
    Outline o;
    o.n = b->point_count;
    o.l.assign(b->labels, b->labels + o.n);
    o.x.assign(b->x, b->x + o.n);
    o.y.assign(b->y, b->y + o.n);
    const auto cs = contoursOf(o);
    std::vector<Ring> src;
    for (auto [f, e] : cs) src.push_back(draw(o, f, e, cubic));
    // Concave corners: on-curve points between straight edges turning
    // against the contour's orientation.
    int pairs = 0;
    // At most three cuts are made for a glyph, counted over all its contours.
    for (size_t k = 0; k < cs.size() && pairs < 3; ++k) {
      const auto [f, e] = cs[k];
      // Twice the signed area, of which only the sign is used. The points are taken as they stand,
      // controls included, and the sum needs no wrap-around step because the contour's last point
      // repeats its first.
      double area = 0;
      for (int i = f; i < e; ++i) area += double(o.x[size_t(i)]) * o.y[size_t(i) + 1] - double(o.x[size_t(i) + 1]) * o.y[size_t(i)];
      std::vector<int> concave;
      for (int i = f + 1; i < e; ++i) {
        if (o.l[size_t(i)] == 14 || o.l[size_t(i) - 1] == 14 || o.l[size_t(i) + 1] == 14) continue;
        const double ax = o.x[size_t(i)] - o.x[size_t(i) - 1], ay = o.y[size_t(i)] - o.y[size_t(i) - 1];
        const double bx = o.x[size_t(i) + 1] - o.x[size_t(i)], by = o.y[size_t(i) + 1] - o.y[size_t(i)];
        // The cross product gives the side of the turn and the area the contour's direction, so
        // opposite signs mean a concave corner. With a positive area, going (100, 0) and then (0,
        // -100) gives -10000 and the corner is kept; this works for either direction of drawing.
        if ((ax * by - ay * bx) * area < 0) concave.push_back(i);
      }
      for (size_t p = 0; p < concave.size() && pairs < 3; ++p)
        for (size_t q = p + 1; q < concave.size() && pairs < 3; ++q) {
          const int i = concave[p], j = concave[q];
          // The chord between neighbours is an edge of the contour, so there is nothing to cut.
          // The second test drops the pair that has just the contour's start between its points
          // when going round through the closing repeat.
          if (j - i < 2 || (i == f + 1 && j == e - 1)) continue;
          bool inside = true;
          // Takes 19 points at t = 0.05 to 0.95. The ends are left out since they lie on the
          // outline itself, where the inside test may go either way. All contours are tested
          // together, so a chord across a counter is refused.
          for (int s = 1; s < 20 && inside; ++s) {
            const double t = s / 20.0;
            inside = insideEvenOdd(src, o.x[size_t(i)] + t * (o.x[size_t(j)] - o.x[size_t(i)]),
                                   o.y[size_t(i)] + t * (o.y[size_t(j)] - o.y[size_t(i)]));
          }
          if (!inside) continue;
          // The tool works in place and a cut adds points, so the copies are enlarged first: an
          // outline of 12 points gets room for 248. The flags mark the two anchors by their
          // position from 0.
          const int capacity = 4 * o.n + 200;
          std::vector<int16_t> l(o.l);
          std::vector<float> x(o.x), y(o.y);
          l.resize(size_t(capacity)), x.resize(size_t(capacity)), y.resize(size_t(capacity));
          std::vector<int32_t> flags(size_t(capacity), 0);
          flags[size_t(i)] = flags[size_t(j)] = 1;
          int count = o.n;
          ASSERT_EQ(kxb_tdisconnect_tool(source.kind(), count, l.data(), x.data(), y.data(), capacity, flags.data(),
                                         20, source.unitsPerEm()),
                    0)
              << file << " " << name << " " << i << " " << j;
          Outline r;
          r.n = count, r.l = l, r.x = x, r.y = y;
          const auto rc = contoursOf(r);
          // Cutting one contour in two raises the number of contours by exactly one. This has to
          // hold before rc is indexed below.
          ASSERT_EQ(rc.size(), cs.size() + 1) << name;
          // The other contours come back point for point.
          size_t other = 2;
          // The two pieces lead the result and the untouched contours follow in their old order,
          // so other starts past the pieces and moves on only for contours that were not cut.
          // Coordinates are compared exactly, as these contours should not be altered by even a
          // rounding.
          for (size_t m = 0; m < cs.size(); ++m) {
            if (m == k) continue;
            const auto [of, oe] = cs[m];
            const auto [rf, re] = rc[other++];
            ASSERT_EQ(oe - of, re - rf) << name;
            for (int t = 0; t <= oe - of; ++t) {
              EXPECT_EQ(o.x[size_t(of + t)], r.x[size_t(rf + t)]) << name;
              EXPECT_EQ(o.y[size_t(of + t)], r.y[size_t(rf + t)]) << name;
            }
          }
          cases << "case " << file << " " << name << " " << i << " " << j << "\n";
          // Just the contour that was cut is written as the source, because the pieces are
          // compared with it alone and not with the whole glyph.
          writeRings(cases, "src", {src[k]});
          writeRings(cases, "a", {draw(r, rc[0].first, rc[0].second, cubic)});
          writeRings(cases, "b", {draw(r, rc[1].first, rc[1].second, cubic)});
          cases << "chord " << o.x[size_t(i)] << " " << o.y[size_t(i)] << " " << o.x[size_t(j)] << " "
                << o.y[size_t(j)] << "\n";
          ++pairs;
          ++made;
        }
    }
  }
  // Without this, a font in which no suitable chord was found would pass without a single cut.
  EXPECT_GT(made, 0);
  std::string file_ = (std::filesystem::temp_directory_path() / "quill-tdisconnect-XXXXXX").string();
  // mkstemp replaces the six X characters in the string itself, so file_ holds the real name
  // afterwards. The descriptor is closed at once because the file is opened again by name for
  // writing.
  const int fd = mkstemp(file_.data());
  ASSERT_GE(fd, 0);
  ::close(fd);
  {
    std::FILE* f = std::fopen(file_.c_str(), "w");
    ASSERT_TRUE(f);
    const std::string text = cases.str();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  // Starts as a failure, so a run that sets no exit code does not pass.
  int exit = -1;
  const std::string report = quilltest::runPython(kOracle, {file_}, &exit);
  std::remove(file_.c_str());
  std::printf("%s: %s", file.c_str(), report.c_str());
  EXPECT_EQ(exit, 0) << report;
}

// Checks each join by area. The joined ring must be valid as it stands, which is tested before
// buffer(0) could repair it, and may leave out at most 0.5 percent of the two contours. The area
// added, divided by the chord's length, is the width of the connecting strip: 2000 square units on
// a chord of 50 make 40, against a limit of 60, one and a half times twice the overlap. Here the
// chord record holds a length and not two points.
const char* kJoinOracle = R"PY(
import sys
from shapely.geometry import Polygon
from shapely.ops import unary_union
cur = None; cases = []
for ln in open(sys.argv[1]).read().split('\n'):
    w = ln.split()
    if not w: continue
    if w[0] == 'case': cur = {'id': ' '.join(w[1:]), 'src': []}; cases.append(cur); continue
    v = list(map(float, w[1:])); ring = list(zip(v[0::2], v[1::2]))
    if w[0] == 'chord': cur['chord'] = float(w[1])
    elif w[0] == 'joined': cur['joined'] = ring
    else: cur['src'].append(ring)
bad = 0; worst = 0.0; widest = 0.0
for c in cases:
    src = unary_union([Polygon(r).buffer(0) for r in c['src']])
    got = Polygon(c['joined'])
    msgs = []
    if not got.is_valid: msgs.append('joined contour not valid')
    got = got.buffer(0)
    lost = src.difference(got).area / src.area
    worst = max(worst, lost)
    if lost > 0.005: msgs.append('leaves %.4f of the two contours out' % lost)
    strip = (got.area - src.area) / max(c['chord'], 1)
    widest = max(widest, strip)
    if strip > 2 * 20 * 1.5: msgs.append('strip %.1f units wide' % strip)
    if msgs:
        bad += 1; print(c['id'], '; '.join(msgs))
print('%d joins, %d failed, worst part left out %.5f, strip at most %.1f units wide' % (len(cases), bad, worst, widest))
sys.exit(1 if bad or not cases else 0)
)PY";

// Joins of the two contours of "i", "j", "colon", "equal" and "quotedbl"
// through the two nearest pairs of corners (one of each contour) whose chord
// runs clear of both, overlap 20.
void joins(const std::string& file) {
  const std::string path = outlinetest::testFont(file);
  if (path.empty()) return;
  FtGlyphSource source;
  ASSERT_TRUE(source.open(path)) << source.error();
  const bool cubic = source.kind() == KXB_KIND_BE;
  std::ostringstream cases;
  int made = 0;
  for (int gid = 0; gid < source.glyphCount(); ++gid) {
    const std::string name = source.glyphName(unsigned(gid));
    if (name != "i" && name != "j" && name != "colon" && name != "equal" && name != "quotedbl") continue;
    KxbPtr b;
    ASSERT_EQ(source.load(unsigned(gid), b.get()), 0);
    Outline o;
    o.n = b->point_count;
    o.l.assign(b->labels, b->labels + o.n);
    o.x.assign(b->x, b->x + o.n);
    o.y.assign(b->y, b->y + o.n);
    const auto cs = contoursOf(o);
    // A join needs one anchor on each of two contours, so a glyph made up of any other number is
    // passed over.
    if (cs.size() != 2) continue;
    const std::vector<Ring> src = {draw(o, cs[0].first, cs[0].second, cubic), draw(o, cs[1].first, cs[1].second, cubic)};
    // Corners: on-curve points between straight edges.
    std::vector<int> corners[2];
    // The contour's start and its closing repeat are never candidates, which also keeps the
    // neighbours i - 1 and i + 1 within the contour. Unlike the cuts, corners turning either way
    // are taken.
    for (int k = 0; k < 2; ++k)
      for (int i = cs[size_t(k)].first + 1; i < cs[size_t(k)].second; ++i)
        if (o.l[size_t(i)] != 14 && o.l[size_t(i) - 1] != 14 && o.l[size_t(i) + 1] != 14) corners[k].push_back(i);
    std::vector<std::pair<double, std::pair<int, int>>> pairs;
    for (int i : corners[0])
      for (int j : corners[1])
        pairs.push_back({std::hypot(o.x[size_t(i)] - o.x[size_t(j)], o.y[size_t(i)] - o.y[size_t(j)]), {i, j}});
    // Pairs sort by distance first, so the nearest chords are tried first; equal distances fall
    // back on the positions, which keeps the choice the same from run to run.
    std::sort(pairs.begin(), pairs.end());
    // Chords that run between the contours, clear of both (a chord along an
    // edge of one contour joins nothing).
    auto clear = [&](int i, int j) {
      for (int s = 1; s < 20; ++s) {
        const double t = s / 20.0, px = o.x[size_t(i)] + t * (o.x[size_t(j)] - o.x[size_t(i)]),
                     py = o.y[size_t(i)] + t * (o.y[size_t(j)] - o.y[size_t(i)]);
        if (insideEvenOdd(src, px, py)) return false;
        for (const Ring& r : src)
          for (size_t k = 0; k + 1 < r.size(); ++k) {
            const double dx = r[k + 1].first - r[k].first, dy = r[k + 1].second - r[k].second, l2 = dx * dx + dy * dy;
            // Projects the sample onto the edge and clamps to its ends, so that the distance is to
            // the segment and not to the endless line. An edge of no length is treated as its
            // first point.
            const double u = l2 > 0 ? std::clamp(((px - r[k].first) * dx + (py - r[k].second) * dy) / l2, 0.0, 1.0) : 0;
            // One unit of clearance also sets a least chord length: on a chord of 19 units the
            // first sample is 0.95 from its anchor, so every chord shorter than 20 is refused.
            if (std::hypot(px - r[k].first - u * dx, py - r[k].second - u * dy) < 1) return false;
          }
      }
      return true;
    };
    int tried = 0;
    for (size_t p = 0; p < pairs.size() && tried < 2; ++p) {
      const auto [i, j] = pairs[p].second;
      if (!clear(i, j)) continue;
      // Only chords that passed the test count towards the two tries, so blocked pairs do not use
      // them up.
      ++tried;
      const int capacity = 4 * o.n + 200;
      std::vector<int16_t> l(o.l);
      std::vector<float> x(o.x), y(o.y);
      l.resize(size_t(capacity)), x.resize(size_t(capacity)), y.resize(size_t(capacity));
      std::vector<int32_t> flags(size_t(capacity), 0);
      // One flag on each contour asks for a join, where two flags on the same contour ask for a
      // cut.
      flags[size_t(i)] = flags[size_t(j)] = 1;
      int count = o.n;
      ASSERT_EQ(kxb_tdisconnect_tool(source.kind(), count, l.data(), x.data(), y.data(), capacity, flags.data(), 20,
                                     source.unitsPerEm()),
                0)
          << file << " " << name << " " << i << " " << j;
      Outline r;
      r.n = count, r.l = l, r.x = x, r.y = y;
      const auto rc = contoursOf(r);
      // The two contours must have become one, and rc[0] below relies on it.
      ASSERT_EQ(rc.size(), 1u) << file << " " << name;
      cases << "case " << file << " " << name << " " << i << " " << j << "\n";
      writeRings(cases, "src", src);
      writeRings(cases, "joined", {draw(r, rc[0].first, rc[0].second, cubic)});
      cases << "chord " << pairs[p].first << "\n";
      ++made;
    }
  }
  EXPECT_GT(made, 0);
  std::string file_ = (std::filesystem::temp_directory_path() / "quill-tdisconnect-XXXXXX").string();
  const int fd = mkstemp(file_.data());
  ASSERT_GE(fd, 0);
  ::close(fd);
  {
    std::FILE* f = std::fopen(file_.c_str(), "w");
    ASSERT_TRUE(f);
    const std::string text = cases.str();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  int exit = -1;
  const std::string report = quilltest::runPython(kJoinOracle, {file_}, &exit);
  std::remove(file_.c_str());
  std::printf("%s: %s", file.c_str(), report.c_str());
  EXPECT_EQ(exit, 0) << report;
}

// TrueType outlines are quadratic and those of the Latin Modern font cubic, so running both fonts
// puts the tool to work on both kinds of curve.
TEST(TDisconnectFonts, DejaVuSans) { cuts("DejaVuSans.ttf"); }
TEST(TDisconnectFonts, DejaVuSansJoins) { joins("DejaVuSans.ttf"); }
TEST(TDisconnectFonts, LatinModernJoins) { joins("lmroman10-regular.otf"); }
TEST(TDisconnectFonts, LatinModern) { cuts("lmroman10-regular.otf"); }

}  // namespace

}  // namespace tdisconnect_fonts_test
