// The contour offset pass against shapely's buffer: every contour of a
// sample of glyphs of two real fonts, alone, as a ring of corners at the IK
// scale, offset both ways with mitres and compared as regions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "outline/contourdir.h"
#include "outline/contouring/contourstate.h"
#include "outline/contouring/offsetpass.h"
#include "outline/contouring/split.h"
#include "outline/contouring/tidy.h"
#include "outline/curvepoints.h"
#include "tests/outline/testfonts.h"
#include "tests/support/testsupport.h"
#include "tools/outline-cli/ftload.h"

namespace contouring_fonts_test {

namespace {

using Ring = std::vector<std::pair<double, double>>;

// The contours of a loaded glyph flattened to corners: curves sampled at
// eight points a segment, quadratic runs with their implied on-curve points.
std::vector<Ring> flatten(const kxb* b, bool cubic, double scale) {
  std::vector<Ring> rings;
  // Contour numbers start at 1 and no count is taken beforehand: the loop ends once the range
  // lookup gives a nonzero status or a last point beyond point_count. first and last are 1-based,
  // so pt takes 1 off for the arrays.
  for (int k = 1;; ++k) {
    int direction = 0, depth = 0, first = 0, last = 0, st = 0;
    ik_contour_range_(IkArray<const int16_t>(b->contour_dir, b->contour_dir_size), k, direction, depth, first, last,
                      st);
    if (st != 0 || last > b->point_count) break;
    std::vector<std::pair<double, double>> on;
    std::vector<int> off;
    Ring r;
    auto pt = [&](int i) { return std::pair<double, double>{b->x[i - 1] * scale, b->y[i - 1] * scale}; };
    // Rounds its own copy to whole units, then skips a corner equal to the one before, so a short
    // curve whose samples fall on the same unit adds fewer than eight corners and no edge of zero
    // length.
    auto add = [&](std::pair<double, double> p) {
      p.first = std::round(p.first), p.second = std::round(p.second);
      if (r.empty() || r.back() != p) r.push_back(p);
    };
    add(pt(first));
    int i = first + 1;
    std::pair<double, double> cur = pt(first);
    while (i <= last) {
      if (b->labels[i - 1] != 14) {
        add(pt(i));
        cur = pt(i);
        ++i;
        continue;
      }
      if (cubic) {
        // The indices are held inside the contour: with i equal to last, both control points and
        // the end all become the last point, and the step of 3 then ends the loop.
        const auto c1 = pt(i), c2 = pt(i + 1 <= last ? i + 1 : i), e = pt(i + 2 <= last ? i + 2 : last);
        for (int s = 1; s <= 8; ++s) {
          const double t = s / 8.0, u = 1 - t;
          add({u * u * u * cur.first + 3 * u * u * t * c1.first + 3 * u * t * t * c2.first + t * t * t * e.first,
               u * u * u * cur.second + 3 * u * u * t * c1.second + 3 * u * t * t * c2.second + t * t * t * e.second});
        }
        cur = e;
        i += 3;
      } else {
        const auto c = pt(i);
        std::pair<double, double> e;
        // labels is 0-based, so labels[i] belongs to point i + 1. Two control points in a row
        // imply an on-curve point halfway: controls (0, 0) and (10, 20) end this segment at (5,
        // 10), and i moves by 1 so that the second control opens the next segment.
        if (i + 1 <= last && b->labels[i] == 14) {
          const auto n = pt(i + 1);
          e = {(c.first + n.first) / 2, (c.second + n.second) / 2};
          i += 1;
        } else {
          // A control that is the contour's last point curves back to the first point. Otherwise
          // the next point is the on-curve end, and the step of 2 passes over it.
          e = pt(i + 1 <= last ? i + 1 : first);
          i += 2;
        }
        for (int s = 1; s <= 8; ++s) {
          const double t = s / 8.0, u = 1 - t;
          add({u * u * cur.first + 2 * u * t * c.first + t * t * e.first,
               u * u * cur.second + 2 * u * t * c.second + t * t * e.second});
        }
        // The next segment starts from the unrounded end, so rounding errors don't build up along
        // a run of curves.
        cur = e;
      }
    }
    // offsetRing adds the closing point itself, so a corner that repeats the first would give it
    // an edge of no length.
    if (r.size() > 1 && r.front() == r.back()) r.pop_back();
    if (r.size() >= 3) rings.push_back(r);
  }
  return rings;
}

// One ring offset by the pass; the result's rings (closing points dropped).
std::vector<Ring> offsetRing(const Ring& ring, float d, float sign, int corner_mode, int& status) {
  ContourState state;
  contour_state_defaults_(state, corner_mode, 1);
  // The same distance on both axes matches shapely's buffer, which knows a single distance. The
  // script multiplies it by the sign, so +1 grows the ring and -1 shrinks it.
  state.pass_dx = state.pass_dy = d;
  state.pass_sign = sign;
  OffsetStorage points(20000);
  SplitStorage split(40000, 20000, 500);
  // The point arrays and the splitting work must point to the same state, which lives only as long
  // as this call.
  points.arrays().state = split.work().state = &state;
  for (size_t k = 0; k < ring.size(); ++k)
    points.push(k == 0 ? 12 : 13, float(ring[k].first), float(ring[k].second));
  points.push(13, float(ring[0].first), float(ring[0].second));
  std::vector<int16_t> dir(2 + 6 * 500, 0), depths(500, 0);
  std::vector<int32_t> starts(500, 0);
  OffsetArrays& a = points.arrays();
  // The direction table has to be filled before the offset pass, which takes it as input. It has
  // two leading entries and six for each contour, here with room for 500.
  fkhik_(a.labels, a.x, a.y, a.count, dir, int(dir.size()), status);
  if (status != 0) return {};
  offsetcontoursik_(a, split.work(), dir, depths, starts, status);
  // The result drawn as its IK curves: each segment sampled along its arcs.
  runtangents_(a.count, a.labels, a.x, a.y, a.tx, a.ty, a.aux, a.chord_len, a.chord_x, a.chord_y);
  std::vector<Ring> out;
  // The result arrays are read from index 1, and a contour runs up to the point before the next
  // label 12.
  for (int first = 1; first <= a.count;) {
    int last = first;
    while (last < a.count && a.labels[last + 1] != 12) ++last;
    contourchords_(a, first, last);
    Ring r;
    // Stops before last, which closes the contour, so the ring comes back open. A contour of one
    // point gives an empty ring, which the script passes over as shorter than three points.
    for (int i = first; i < last; ++i) {
      r.push_back({a.x[i], a.y[i]});
      for (int q = 1; q < 8; ++q) {
        float t = q / 8.0f, ox = 0, oy = 0, otx = 0, oty = 0;
        ik_point_at_(i, first, last, t, a.labels, a.x, a.y, a.tx, a.ty, a.aux, a.chord_x, a.chord_y, a.chord_len,
                     ox, oy, oty, otx);
        if (ox != r.back().first || oy != r.back().second) r.push_back({ox, oy});
      }
    }
    out.push_back(r);
    first = last + 1;
  }
  return out;
}

// Reads case, src and res lines and exits with 0 only if no case fails and at most 3 % have a
// self-crossing contour. Result rings are combined by symmetric difference, so a ring inside
// another cuts a hole whatever its direction. Invalid sources and those under 1000 square units
// aren't counted. Areas may differ by 0.5 % with mitres and 1 % with arcs; the region and, inward,
// the number of pieces are checked for mitres only.
const char* kOracle = R"PY(
import sys
from shapely.geometry import Polygon, LinearRing
from shapely.ops import unary_union
lines = open(sys.argv[1]).read().split('\n')
def ring(words):
    v = list(map(float, words))
    return list(zip(v[0::2], v[1::2]))
cases = []
cur = None
for ln in lines:
    if not ln: continue
    w = ln.split()
    if w[0] == 'case':
        cur = {'id': w[1], 'd': float(w[2]), 'sign': float(w[3]), 'src': None, 'res': []}
        cases.append(cur)
    elif w[0] == 'src': cur['src'] = ring(w[1:])
    else: cur['res'].append(ring(w[1:]))
fail = 0; selfx = 0; n = 0; worst_area = 0.0; worst_sym = 0.0; arc = 'round' in sys.argv[2:]
for c in cases:
    src = Polygon(c['src'])
    if not src.is_valid or src.area < 1000: continue
    exp = src.buffer(c['sign'] * c['d'], join_style=1 if arc else 2, mitre_limit=1000.0)
    ours = Polygon()
    bad = []
    crossing = False
    for r in c['res']:
        if len(r) < 3: continue
        lr = LinearRing(r)
        if not lr.is_simple: crossing = True
        p = Polygon(r).buffer(0)
        ours = ours.symmetric_difference(p)
    n += 1
    ea = exp.area
    if ea < 1e-6 * src.area:
        if ours.area > 0.01 * src.area: bad.append('expected empty, got %.1f' % ours.area)
    else:
        da = abs(ours.area - ea) / ea
        sd = ours.symmetric_difference(exp).area / ea
        worst_area = max(worst_area, da); worst_sym = max(worst_sym, sd)
        lim = 0.01 if arc else 0.005
        if da > lim: bad.append('area %.1f vs %.1f' % (ours.area, ea))
        if not arc and sd > 0.01: bad.append('symmetric difference %.4f' % sd)
        if c['sign'] < 0 and not arc:
            pieces = [g for g in getattr(exp, 'geoms', [exp]) if g.area > 100]
            if len(pieces) != len([r for r in c['res'] if len(r) >= 3]): bad.append('%d pieces vs %d' % (len(c['res']), len(pieces)))
    if crossing:
        selfx += 1
        if selfx <= 5: print('case', c['id'], c['d'], c['sign'], 'self-crossing contour')
    if bad:
        fail += 1
        if fail <= 15: print('case', c['id'], c['d'], c['sign'], '; '.join(bad))
print('compared %d contours, %d failed, %d with a self-crossing contour, worst area %.5f, worst symmetric difference %.5f' % (n, fail, selfx, worst_area, worst_sym))
# Spikes that turn back on themselves over less than 1.5 units pass the
# splitting's short-element rule; they stay below 3 % of the contours.
sys.exit(1 if fail or selfx > 0.03 * n else 0)
)PY";

void compare(const std::string& file, int glyphs, const std::vector<float>& distances, bool round) {
  const std::string path = outlinetest::testFont(file);
  if (path.empty()) return;
  FtGlyphSource source;
  ASSERT_TRUE(source.open(path)) << source.error();
  // Brings the em to 15000 units whatever the font uses: at 1000 units per em the factor is 15.
  // The distances are in these units, so 150 is a hundredth of the em.
  const double scale = 15000.0 / source.unitsPerEm();
  std::string cases = (std::filesystem::temp_directory_path() / "quill-contouring-XXXXXX").string();
  // mkstemp writes the final name into the string and creates the file. The descriptor is closed
  // at once because the stream below opens the file by name.
  const int fd = mkstemp(cases.data());
  ASSERT_GE(fd, 0);
  close(fd);
  // A destructor removes the file on early returns from failed assertions too. Setting
  // QUILL_KEEP_CASES leaves it in place for running the script by hand.
  struct Remove {
    std::string path;
    ~Remove() {
      if (!std::getenv("QUILL_KEEP_CASES")) std::remove(path.c_str());
    }
  } remove{cases};
  std::ofstream out(cases);
  KxbPtr b;
  const int total = source.glyphCount();
  int id = 0, failedRuns = 0;
  for (int g = 0; g < glyphs; ++g) {
    // Spreads the sample evenly over the font: with 6000 glyphs and a sample of 40, g = 1 gives
    // glyph 150. The product is taken in 64 bits so that it can't overflow.
    const int gid = int(int64_t(g) * total / glyphs);
    if (source.load(unsigned(gid), b.get()) != 0 || b->point_count == 0) continue;
    for (const Ring& r : flatten(b.get(), source.kind() == KXB_KIND_BE, scale)) {
      for (float d : distances) {
        for (float sign : {1.0f, -1.0f}) {
          int status = 0;
          const std::vector<Ring> res = offsetRing(r, d, sign, round ? 0 : 1, status);
          if (status != 0) {
            // A failed run writes no case; without its result rings the script would take it for
            // an empty region.
            ++failedRuns;
            ADD_FAILURE() << file << " glyph " << gid << " d " << d << " sign " << sign << " status " << status;
            continue;
          }
          // The running number keeps case names apart when one glyph gives several. The name holds
          // no blanks because the script splits its lines at them.
          out << "case " << gid << ":" << id++ << " " << d << " " << sign << "\nsrc";
          for (const auto& p : r) out << " " << p.first << " " << p.second;
          out << "\n";
          for (const Ring& q : res) {
            out << "res";
            for (const auto& p : q) out << " " << p.first << " " << p.second;
            out << "\n";
          }
        }
      }
    }
  }
  // Closing flushes the cases before the script opens the file. exit starts at -1, so a script
  // that never ran can't pass for a success.
  out.close();
  int exit = -1;
  const std::string report = quilltest::runPython(kOracle, {cases, round ? "round" : "mitre"}, &exit);
  std::printf("%s (%s): %s", file.c_str(), round ? "arcs" : "mitres", report.c_str());
  EXPECT_EQ(exit, 0) << report;
  EXPECT_EQ(failedRuns, 0);
}

TEST(ContouringFonts, DejaVuSansMitres) { compare("DejaVuSans.ttf", 40, {30, 150, 600}, false); }
TEST(ContouringFonts, LatinModernMitres) { compare("lmroman10-regular.otf", 40, {30, 150, 600}, false); }
// With arcs the script compares areas alone, so this test says less about the shape than the two
// above.
TEST(ContouringFonts, DejaVuSansArcs) { compare("DejaVuSans.ttf", 40, {150, 600}, true); }

}  // namespace

}  // namespace contouring_fonts_test
