// Times the outline kind conversions over every glyph of a font (default
// NotoSansCJK-Regular.ttc, font 0) beside fontTools on the same glyphs:
// the whole cubic -> quadratic -> cubic road from the font file against
// drawing through Cu2QuPen and back through BasePen's elevation; cubic to
// quadratic alone against compiled cu2qu on curves extracted beforehand, at
// the same tolerance; quadratic to cubic (its two directory rebuilds
// included) and the segment elevation alone against BasePen's elevation of
// the recorded quadratics; and the IK road (beik121, then IK to cubic).
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "bench/runcapture.h"
#include "outline/betoik.h"
#include "outline/contourdir.h"
#include "outline/kxb.h"
#include "outline/kxbconvert.h"
#include "outline/quadfit.h"
#include "tools/outline-cli/ftload.h"

namespace {

// fontTools' side, timed inside python; prints "name seconds" lines.
const char* kScript = R"(
import sys, time
from fontTools.ttLib import TTFont
from fontTools.pens.basePen import BasePen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.cu2qu import curve_to_quadratic
from fontTools.cu2qu import cu2qu
path, index, tol = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
class Elevate(BasePen):
    # BasePen's qCurveTo hands every quadratic to _curveToOne elevated.
    def __init__(s):
        BasePen.__init__(s, None)
        s.n = 0
    def _moveTo(s, p): s.n += 1
    def _lineTo(s, p): s.n += 1
    def _curveToOne(s, a, b, c): s.n += 3
    def _closePath(s): pass
    def _endPath(s): pass
t0 = time.process_time()
f = TTFont(path, fontNumber=index, lazy=True)
gs = f.getGlyphSet()
err = tol * f['head'].unitsPerEm / 15000
names = f.getGlyphOrder()
e = Elevate()
for n in names:
    gs[n].draw(Cu2QuPen(e, err, reverse_direction=False))
print('road', time.process_time() - t0)
curves, recorded = [], []
for n in names:
    r = RecordingPen()
    gs[n].draw(r)
    cur = None
    for op, args in r.value:
        if op == 'curveTo':
            curves.append((cur,) + tuple(args))
        if args:
            cur = args[-1]
    q = RecordingPen()
    gs[n].draw(Cu2QuPen(q, err, reverse_direction=False))
    recorded.append(q)
t0 = time.process_time()
points = 0
for c in curves:
    points += len(curve_to_quadratic(c, err)) - 1
print('cu2qu', time.process_time() - t0)
print('cu2qu_curves', len(curves))
print('cu2qu_points', points)
print('cu2qu_compiled', 1 if cu2qu.COMPILED else 0)
e = Elevate()
t0 = time.process_time()
for q in recorded:
    q.replay(e)
print('elevation', time.process_time() - t0)
)";

struct Glyph {
  std::vector<int16_t> labels;
  std::vector<float> x, y;
  std::vector<int32_t> ends;
};

// Processor time of this process: the figures hold on a shared machine.
double cpuNow() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
double seconds(double t0) { return cpuNow() - t0; }

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  const int index = argc > 2 ? std::atoi(argv[2]) : 0;
  const bool withFontTools = !(argc > 3 && std::string(argv[3]) == "--no-fonttools");
  FtGlyphSource source;
  if (!source.open(path, index)) {
    std::fprintf(stderr, "%s\n", source.error().c_str());
    return 1;
  }
  if (source.kind() != KXB_KIND_BE) {
    std::fprintf(stderr, "%s: the glyphs are not cubic\n", path.c_str());
    return 1;
  }
  const int upm = source.unitsPerEm();
  const int glyphs = source.glyphCount();

  // The whole road from the font file.
  KxbPtr b;
  int failures = 0;
  long long cubicPoints = 0, quadPoints = 0;
  double t0 = cpuNow();
  for (int gid = 0; gid < glyphs; ++gid) {
    if (source.load(unsigned(gid), b.get())) {
      ++failures;
      continue;
    }
    cubicPoints += b->point_count;
    if (b->point_count == 0) continue;
    if (kxb_convert(b.get(), upm, KXB_KIND_QQ)) ++failures;
    quadPoints += b->point_count;
    if (kxb_convert(b.get(), upm, KXB_KIND_BE)) ++failures;
  }
  const double road = seconds(t0);
  std::printf("%s font %d: %d glyphs, %lld cubic points, %lld quadratic points, %d failed\n", path.c_str(), index,
              glyphs, cubicPoints, quadPoints, failures);

  // The glyphs at 15,000 units per em, loaded beforehand, and their
  // quadratic forms.
  std::vector<Glyph> cubic, quad;
  const float s = 15000.0f / float(upm);
  int largest = 1;
  for (int gid = 0; gid < glyphs; ++gid) {
    if (source.load(unsigned(gid), b.get()) || b->point_count == 0) continue;
    const int n = b->point_count;
    Glyph g{{b->labels, b->labels + n}, {b->x, b->x + n}, {b->y, b->y + n}, {}};
    for (int i = 0; i < n; ++i) g.x[size_t(i)] *= s, g.y[size_t(i)] *= s;
    for (int i = 1; i <= n; ++i)
      if (i == n || g.labels[size_t(i)] == 12) g.ends.push_back(i - 1);
    largest = std::max(largest, n);
    cubic.push_back(std::move(g));
  }
  const int capacity = 10 * largest;
  std::vector<int16_t> ol(size_t(capacity) + 1);
  std::vector<float> ox(size_t(capacity) + 1), oy(size_t(capacity) + 1);
  std::vector<int32_t> sources(size_t(capacity) + 1);
  double toQuad = 1e30;
  for (int round = 0; round < 3; ++round) {
    const bool keep = round == 0;
    t0 = cpuNow();
    for (const Glyph& g : cubic) {
      int count = 0;
      be_to_qq_outline_(g.labels, g.x, g.y, int(g.labels.size()), int(g.ends.size()), g.ends, 1.0f, 25.0f, ol, ox, oy,
                        sources, count, capacity, 2);
      if (keep) quad.push_back({{ol.begin(), ol.begin() + count}, {ox.begin(), ox.begin() + count},
                                {oy.begin(), oy.begin() + count}, {}});
    }
    toQuad = std::min(toQuad, seconds(t0));
  }
  long long quadCurves = 0;
  for (Glyph& g : quad)
    for (int16_t& l : g.labels) {
      quadCurves += l == 14;
      if (l == 13) l = 15;
    }

  // Quadratic to cubic: the outline routine (two directory rebuilds) and
  // the segment elevation alone.
  const int room = 3 * capacity + 8;
  std::vector<int16_t> wl(static_cast<size_t>(room)), dir(static_cast<size_t>(6 * capacity + 16));
  std::vector<float> wx(static_cast<size_t>(room)), wy(static_cast<size_t>(room));
  float header[KXB_HEADER_SIZE] = {};
  double toCubic = 1e30, elevation = 1e30;
  for (int round = 0; round < 3; ++round) {
    t0 = cpuNow();
    for (const Glyph& g : quad) {
      int n = int(g.labels.size()), status = 0;
      std::copy(g.labels.begin(), g.labels.end(), wl.begin());
      std::copy(g.x.begin(), g.x.end(), wx.begin());
      std::copy(g.y.begin(), g.y.end(), wy.begin());
      qq_to_be_outline_(wl, wx, wy, n, room, 0, 1000.0f, header, dir, int(dir.size()), 'b', 15000, 15000, status);
    }
    toCubic = std::min(toCubic, seconds(t0));
  }
  std::vector<std::vector<int16_t>> dirs;
  for (const Glyph& g : quad) {
    int status = 0;
    fkhik_(g.labels, g.x, g.y, int(g.labels.size()), dir, int(dir.size()), status);
    dirs.push_back(dir);
  }
  for (int round = 0; round < 3; ++round) {
    t0 = cpuNow();
    for (size_t i = 0; i < quad.size(); ++i) {
      int count = 0, status = 0;
      quadratic_to_cubic_(dirs[i], quad[i].labels, quad[i].x, quad[i].y, wl, wx, wy, room, count, status);
    }
    elevation = std::min(elevation, seconds(t0));
  }

  // The IK road, glyph by glyph from the loaded cubic outlines.
  double ikRoad = 0, slowest = 0;
  int slowestGlyph = -1, ikFailures = 0;
  for (int gid = 0; gid < glyphs; ++gid) {
    if (source.load(unsigned(gid), b.get()) || b->point_count == 0) continue;
    const int n = b->point_count;
    const double g0 = cpuNow();
    std::vector<int16_t> d(b->contour_dir, b->contour_dir + b->contour_dir_size), l(b->labels, b->labels + n),
        il(static_cast<size_t>(n));
    std::vector<float> x(b->x, b->x + n), y(b->y, b->y + n), ix(static_cast<size_t>(n)), iy(static_cast<size_t>(n));
    int count = 0, status = 0;
    beik121(d, 1.0f, l, x, y, il, ix, iy, n, count, status);
    const double advance = b->advance_width, lsb = b->lsb;
    if (status || kxb_set_points(b.get(), count, il.data(), ix.data(), iy.data())) {
      ++ikFailures;
      continue;
    }
    kxb_set_kind(b.get(), KXB_KIND_IK);
    kxb_set_hmetrics(b.get(), gid, advance, lsb);
    kxb_set_units_per_em(b.get(), upm);
    if (kxb_convert(b.get(), upm, KXB_KIND_BE)) ++ikFailures;
    const double took = seconds(g0);
    ikRoad += took;
    if (took > slowest) slowest = took, slowestGlyph = gid;
  }

  std::printf("ours: road from the file %.3f s; cubic -> quadratic %.3f s (%lld quadratic controls); quadratic -> "
              "cubic %.3f s, segment elevation alone %.3f s\n",
              road, toQuad, quadCurves, toCubic, elevation);
  std::printf("IK road (beik121, IK -> cubic): %.3f s (target under 15 s), slowest glyph %d %.2f ms, %d failed\n",
              ikRoad, slowestGlyph, slowest * 1e3, ikFailures);
  if (!withFontTools) return 0;
  std::istringstream theirs(runCapture({"/usr/bin/python3", "-c", kScript, path, std::to_string(index), "25"}));
  double ftRoad = 0, ftCu2qu = 0, ftElevation = 0;
  long long ftCurves = 0, ftPoints = 0;
  int compiled = 0;
  for (std::string key; theirs >> key;) {
    if (key == "road") theirs >> ftRoad;
    if (key == "cu2qu") theirs >> ftCu2qu;
    if (key == "cu2qu_curves") theirs >> ftCurves;
    if (key == "cu2qu_points") theirs >> ftPoints;
    if (key == "cu2qu_compiled") theirs >> compiled;
    if (key == "elevation") theirs >> ftElevation;
  }
  if (ftRoad <= 0) {
    std::printf("fontTools run failed\n");
    return 1;
  }
  std::printf("fontTools: road %.3f s; %s cu2qu %.3f s on %lld curves (%lld quadratic controls); BasePen elevation "
              "%.3f s\n",
              ftRoad, compiled ? "compiled" : "pure Python", ftCu2qu, ftCurves, ftPoints, ftElevation);
  std::printf("road %.1f times faster (target 8); cubic -> quadratic %.2f times cu2qu's time (target at most 1.5); "
              "quadratic -> cubic %.1f times faster (target 2), segment elevation %.1f times (target 20)\n",
              ftRoad / road, toQuad / ftCu2qu, ftElevation / toCubic, ftElevation / elevation);
  return 0;
}
