// Exact nesting depths on real glyphs: every contour's depth from
// fkhbegenau (cubic form) and contourdepthik_ (IK form) against the number
// of other contours that contain it, as fontTools' PointInsidePen finds for
// points along that contour.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "outline/betoik.h"
#include "outline/contourdir.h"
#include "outline/contouring/hierarchy.h"
#include "outline/kxbconvert.h"
#include "tests/outline/testfonts.h"
#include "tests/support/testsupport.h"
#include "tools/outline-cli/ftload.h"

namespace contouring_depth_fonts_test {

namespace {

// The script reads one text record per glyph: a "glyph" line, a "c" line for each contour with
// label, x and y triples, then a "cubic" and an "ik" line of depths in contour order. Label 14
// opens a curve of two controls and an end point. A contour counts as a container when more than
// half of the samples lie inside it, so of 8 samples 5 are needed and 4 are not enough. It prints
// up to 20 mismatches and exits with 1 when it found a mismatch, which sweep turns into a test
// failure.
const char *kOracle = R"PY(
import sys
from fontTools.pens.pointInsidePen import PointInsidePen

def bez(p, t):
    if len(p) == 2:
        return (p[0][0] + t * (p[1][0] - p[0][0]), p[0][1] + t * (p[1][1] - p[0][1]))
    u = 1 - t
    return tuple(u*u*u*p[0][k] + 3*u*u*t*p[1][k] + 3*u*t*t*p[2][k] + t*t*t*p[3][k] for k in range(2))

def segments(pts):
    segs, i = [], 1
    while i < len(pts):
        if pts[i][0] == 14 and i + 2 < len(pts):
            segs.append([pts[i-1][1:], pts[i][1:], pts[i+1][1:], pts[i+2][1:]]); i += 3
        else:
            segs.append([pts[i-1][1:], pts[i][1:]]); i += 1
    return segs

def inside(segs, pt):
    pen = PointInsidePen(None, pt, evenOdd=True)
    pen.moveTo(segs[0][0])
    for s in segs:
        if len(s) == 2: pen.lineTo(s[1])
        else: pen.curveTo(s[1], s[2], s[3])
    pen.closePath()
    return pen.getResult()

glyphs, bad, contours = 0, 0, 0
cur = None
def check(g):
    global bad, contours
    if g is None: return
    segs = [segments(c) for c in g['contours']]
    # PointInsidePen casts its ray to the right: a segment whose points all
    # lie left of the test point, or all below it, or all at or above it,
    # adds no crossing. A point right of, above or below every point of a
    # contour is outside it without the contour being drawn.
    boxes = []
    for sj in segs:
        xs = [q[0] for s in sj for q in s]; ys = [q[1] for s in sj for q in s]
        boxes.append((max(xs), min(ys), max(ys)) if sj else None)
    for i, si in enumerate(segs):
        if not si: continue
        # Two odd fractions per segment keep samples off the extreme points
        # of other contours, where ray casting meets a vertex.
        samples = [bez(s, t) for s in si for t in (0.37, 0.71)]
        depth = 0
        for j, sj in enumerate(segs):
            if j == i or not sj: continue
            x1, y0, y1 = boxes[j]
            n = sum(1 for p in samples if not (x1 < p[0] or y1 < p[1] or y0 >= p[1]) and inside(sj, p))
            if 2 * n > len(samples): depth += 1
        contours += 1
        for kind, d in (('cubic', g['cubic']), ('ik', g['ik'])):
            if i < len(d) and d[i] != depth:
                bad += 1
                if bad <= 20: print('glyph', g['gid'], kind, 'contour', i + 1, 'depth', d[i], 'expected', depth)
for line in open(sys.argv[1]):
    w = line.split()
    if w[0] == 'glyph':
        check(cur); cur = {'gid': w[1], 'contours': [], 'cubic': [], 'ik': []}; glyphs += 1
    elif w[0] == 'c':
        v = list(map(float, w[1:]))
        cur['contours'].append([(int(v[k]), v[k+1], v[k+2]) for k in range(0, len(v), 3)])
    elif w[0] in ('cubic', 'ik'):
        cur[w[0]] = list(map(int, w[1:]))
check(cur)
print('%d glyphs, %d contours, %d depths differ' % (glyphs, contours, bad))
sys.exit(1 if bad else 0)
)PY";

// Three parallel arrays that must stay the same length, so points are added through add, which
// also narrows the double coordinates to float.
struct Cubic {
  std::vector<int16_t> labels;
  std::vector<float> x, y;
  void add(int16_t l, double px, double py) {
    labels.push_back(l);
    x.push_back(float(px));
    y.push_back(float(py));
  }
};

// The glyph as a cubic outline at the IK scale; quadratic runs (when the
// outline's own conversion failed) raised to cubic segments through their
// implied on-curve points.
Cubic cubicForm(const kxb *b, bool cubic, double scale) {
  Cubic out;
  const int n = b->point_count;
  auto px = [&](int i) { return b->x[i] * scale; };
  auto py = [&](int i) { return b->y[i] * scale; };
  if (cubic) {
    // Curves are already cubic here, so only the labels are reduced to 12, 14 and 13; any other
    // on-curve label, such as 15, becomes 13.
    for (int i = 0; i < n; ++i) out.add(b->labels[i] == 14 ? 14 : (b->labels[i] == 12 ? 12 : 13), px(i), py(i));
    return out;
  }
  for (int i = 0; i < n; ++i) {
    if (b->labels[i] != 14) {
      out.add(b->labels[i] == 12 ? 12 : 13, px(i), py(i));
      continue;
    }
    // Off-curve run i..j-1 between on-curve points i-1 and j.
    int j = i;
    while (j < n && b->labels[j] == 14) ++j;
    // A run of controls needs an on-curve point on both sides; without one the conversion stops
    // and returns what it has so far.
    if (j >= n || i == 0) break;
    double ax = px(i - 1), ay = py(i - 1);
    for (int k = i; k < j; ++k) {
      const double qx = px(k), qy = py(k);
      // Between two neighbouring controls the curve ends at their midpoint, and after the last
      // control at on-curve point j. Controls (0, 100) and (100, 100) give an implied point at
      // (50, 100).
      const double ex = k + 1 < j ? (qx + px(k + 1)) / 2 : px(j), ey = k + 1 < j ? (qy + py(k + 1)) / 2 : py(j);
      // Degree raising: each cubic control lies two thirds of the way from an end point to the
      // quadratic control. With ends 0 and 60 and control 30 the cubic controls are 20 and 40, and
      // the curve stays the same.
      out.add(14, ax + 2.0 / 3 * (qx - ax), ay + 2.0 / 3 * (qy - ay));
      out.add(14, ex + 2.0 / 3 * (qx - ex), ey + 2.0 / 3 * (qy - ey));
      // Only implied points are written here; the real end point j is left to the outer loop, or
      // it would appear twice.
      if (k + 1 < j) out.add(13, ex, ey);
      ax = ex, ay = ey;
    }
    // The loop's own increment then lands on j, the on-curve point that closes the run.
    i = j - 1;
  }
  return out;
}

std::vector<int> depthsOf(const std::vector<int16_t> &dir) {
  std::vector<int> out;
  // The first two words together give the used length of the directory: two words of head and six
  // for each contour, so a length of 20 means three contours.
  const int n = (split_pair_read(dir[0], dir[1]) - 2) / 6;
  for (int k = 1; k <= n; ++k) {
    int direction = 0, depth = 0, f = 0, l = 0, st = 0;
    // Contours are numbered from 1 here, while the returned vector starts at 0; the order stays
    // that of the contours, which the script relies on to match depths.
    ik_contour_range_(dir, k, direction, depth, f, l, st);
    out.push_back(depth);
  }
  return out;
}

// Works out the depths of each glyph in both forms, writes them with the cubic points to a
// temporary file and lets the Python script judge them in one run. An empty font path ends the
// sweep before anything is checked.
void sweep(const std::string &file) {
  const std::string path = outlinetest::testFont(file);
  if (path.empty()) return;
  FtGlyphSource source;
  ASSERT_TRUE(source.open(path)) << source.error();
  // A font of 1000 units to the em is scaled by 15, one of 2048 by about 7.32.
  const double scale = 15000.0 / source.unitsPerEm();
  std::string cases = (std::filesystem::temp_directory_path() / "quill-depths-XXXXXX").string();
  // mkstemp replaces the X characters in place, so cases holds the real name afterwards. The
  // descriptor is closed at once because the stream below opens the file by name.
  const int fd = mkstemp(cases.data());
  ASSERT_GE(fd, 0);
  close(fd);
  // Deletes the file on every way out of the function, early assertion returns included. Setting
  // QUILL_KEEP_CASES, even to an empty value, keeps the file for inspection.
  struct Remove {
    std::string path;
    ~Remove() {
      if (!std::getenv("QUILL_KEEP_CASES")) std::remove(path.c_str());
    }
  } remove{cases};
  std::ofstream out(cases);
  KxbPtr b;
  int failures = 0;
  for (int gid = 0; gid < source.glyphCount(); ++gid) {
    // Glyphs that do not load or have fewer than two points are passed over and do not count as
    // failures.
    if (source.load(unsigned(gid), b.get()) != 0 || b->point_count < 2) continue;
    bool cubic = source.kind() == KXB_KIND_BE;
    // A result of 0 means the glyph is cubic from here on; otherwise cubicForm has to raise the
    // quadratic runs itself.
    if (!cubic) cubic = kxb_qq_to_be(b.get(), source.unitsPerEm()) == 0;
    Cubic c = cubicForm(b.get(), cubic, scale);
    const int n = int(c.labels.size());
    // Room for one entry per point, which is enough because every contour has at least one point.
    std::vector<int16_t> dir(static_cast<size_t>(2 + 6 * n), 0);
    int st = 0;
    fkhbegenau(c.labels, c.x, c.y, n, dir, int(dir.size()), st);
    if (st != 0) {
      ++failures;
      continue;
    }
    const std::vector<int> cubicDepths = depthsOf(dir);
    // The IK form needs more points than the cubic one; 50 cubic points get room for 2100.
    const int cap = 40 * n + 100;
    std::vector<int16_t> il(static_cast<size_t>(cap)), idir(static_cast<size_t>(2 + 6 * n + 12), 0);
    std::vector<float> ix(static_cast<size_t>(cap)), iy(static_cast<size_t>(cap));
    // The conversion gets its own copy, so the points written to the case file below are those the
    // cubic depths were computed from.
    Cubic copy = c;
    int ic = 0;
    betoik_contouring_(dir, 1.0f, copy.labels, copy.x, copy.y, il, ix, iy, cap, ic, st);
    if (st != 0) {
      ++failures;
      continue;
    }
    contourdepthik_(il, ix, iy, ic, idir, int(idir.size()), st);
    if (st != 0) {
      ++failures;
      continue;
    }
    // The record starts only after both computations succeeded, so the script does not meet a
    // glyph with half its data.
    out << "glyph " << gid << "\n";
    for (int i = 0; i < n; ++i) {
      if (c.labels[size_t(i)] == 12) out << (i ? "\nc" : "c");
      out << " " << c.labels[size_t(i)] << " " << c.x[size_t(i)] << " " << c.y[size_t(i)];
    }
    out << "\ncubic";
    for (int d : cubicDepths) out << " " << d;
    out << "\nik";
    for (int d : depthsOf(idir)) out << " " << d;
    out << "\n";
  }
  // Closing flushes the stream; the script would otherwise read a truncated file.
  out.close();
  int exit = -1;
  const std::string report = quilltest::runPython(kOracle, {cases}, &exit);
  std::printf("%s: %s", file.c_str(), report.c_str());
  EXPECT_EQ(exit, 0) << report;
  // Failed glyphs are absent from the case file and the script cannot report them, so they are
  // checked here.
  EXPECT_EQ(failures, 0);
}

// TrueType outlines are quadratic, so this font exercises the conversion to cubic before the
// depths are taken.
TEST(ContourDepthFonts, DejaVuSans) { sweep("DejaVuSans.ttf"); }
TEST(ContourDepthFonts, LatinModern) { sweep("lmroman10-regular.otf"); }

}  // namespace

}  // namespace contouring_depth_fonts_test
