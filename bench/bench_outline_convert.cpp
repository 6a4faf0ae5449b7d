// Times the outline kind conversions over the glyphs of a font (default
// NotoSansCJK-Regular.ttc, font 0) beside fontTools on the same glyphs:
// the whole cubic -> quadratic -> cubic road from the font file against
// drawing through Cu2QuPen and back through BasePen's elevation; cubic to
// quadratic alone against compiled cu2qu on the same curves, extracted
// beforehand, at the same tolerance; quadratic to cubic (its two directory
// rebuilds included) and the segment elevation alone against BasePen's
// elevation of the same quadratics; and the IK road (beik121, then IK to
// cubic), slowest glyph printed.
//
// Usage: bench_outline_convert [FONT [INDEX]] [--every N] [--limit SECONDS]
//                              [--no-fonttools]
// --every N takes glyphs 0, N, 2N, ... on both sides (default every glyph);
// each fontTools comparison is its own python run, stopped after --limit
// seconds of processor time (default 900). All times are processor time,
// the best of three rounds on both sides (the IK road: one round, summed
// glyph by glyph). Each comparison is printed as soon as both sides are
// measured.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/runcapture.h"
#include "outline/betoik.h"
#include "outline/contourdir.h"
#include "outline/kxb.h"
#include "outline/kxbconvert.h"
#include "outline/quadfit.h"
#include "tools/outline-cli/ftload.h"

namespace {

// fontTools' side: `road FONT INDEX EVERY`, `cu2qu FILE UPM` or `elevation
// FILE`; each prints "key value" lines, times taken inside python.
//
// The tolerance is 25/15,000 em like ours, one float step lower: compiled
// cu2qu never returns on a curve whose error equals its tolerance exactly
// (NotoSansCJK-Regular has straight curves that do at 25/15,000 em, e.g.
// cid31232's (740,-15) (725,-15) (667,-15) (656,-15); the python module
// stops there with a RecursionError).
const char* kScript = R"(
import sys, time, math, array
from fontTools.pens.basePen import BasePen
from fontTools.pens.recordingPen import replayRecording
def tolerance(upm):
    return math.nextafter(25.0 * upm / 15000.0, 0.0)
class Elevate(BasePen):
    # BasePen's qCurveTo hands every quadratic to _curveToOne elevated.
    def __init__(s):
        BasePen.__init__(s, None)
        s.curves = 0
    def _moveTo(s, p): pass
    def _lineTo(s, p): pass
    def _curveToOne(s, a, b, c): s.curves += 1
    def _closePath(s): pass
    def _endPath(s): pass
def glyphs(path):
    # Our outlines as the bench wrote them: count, labels, x, y per glyph.
    data = open(path, 'rb').read()
    at = 0
    while at < len(data):
        n = array.array('i', data[at:at + 4])[0]; at += 4
        labels = array.array('h', data[at:at + 2 * n]); at += 2 * n
        x = array.array('f', data[at:at + 4 * n]); at += 4 * n
        y = array.array('f', data[at:at + 4 * n]); at += 4 * n
        yield labels, list(zip(x, y))
def contours(labels):
    starts = [i for i, l in enumerate(labels) if l == 12] + [len(labels)]
    return zip(starts, starts[1:])
mode = sys.argv[1]
if mode == 'road':
    from fontTools.ttLib import TTFont
    from fontTools.pens.cu2quPen import Cu2QuPen
    path, index, every = sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    best = None
    for round in range(3):
        # A fresh font each round: a drawn glyph keeps its decoded program.
        t0 = time.process_time()
        f = TTFont(path, fontNumber=index, lazy=True)
        gs = f.getGlyphSet()
        err = tolerance(f['head'].unitsPerEm)
        names = f.getGlyphOrder()[::every]
        e = Elevate()
        for n in names:
            gs[n].draw(Cu2QuPen(e, err, reverse_direction=False))
        t = time.process_time() - t0
        best = t if best is None else min(best, t)
        f.close()
    print('seconds', best)
    print('glyphs', len(names))
    print('curves', e.curves)
elif mode == 'cu2qu':
    from fontTools.cu2qu import curve_to_quadratic, cu2qu
    err = tolerance(int(sys.argv[3]))
    curves = []
    for labels, p in glyphs(sys.argv[2]):
        i = 0
        while i + 3 < len(labels):
            if labels[i + 1] == 14 and labels[i + 2] == 14:
                curves.append((p[i], p[i + 1], p[i + 2], p[i + 3]))
                i += 3
            else:
                i += 1
    best = None
    for round in range(3):
        t0 = time.process_time()
        controls = 0
        for c in curves:
            controls += len(curve_to_quadratic(c, err)) - 2
        t = time.process_time() - t0
        best = t if best is None else min(best, t)
    print('seconds', best)
    print('curves', len(curves))
    print('controls', controls)
    print('compiled', 1 if cu2qu.COMPILED else 0)
    # The worst distance of its quadratics from the cubics and back, outside
    # the timing (numpy where the set-up has it).
    try:
        import numpy as np
    except ImportError:
        np = None
    if np is not None:
        def polyline_distance(points, line):
            a, b = line[:-1], line[1:]
            d = b - a
            length = np.maximum((d * d).sum(1), 1e-300)
            t = np.clip(((points[:, None, :] - a[None]) * d[None]).sum(2) / length[None], 0, 1)
            nearest = a[None] + t[..., None] * d[None]
            return np.sqrt(((points[:, None, :] - nearest) ** 2).sum(2)).min(1).max()
        ts = np.linspace(0, 1, 201)[:, None]
        worst = [0.0, 0.0]
        for c in curves:
            p = np.array(c, dtype=float)
            cubic = ((1 - ts) ** 3) * p[0] + 3 * ((1 - ts) ** 2) * ts * p[1] + 3 * (1 - ts) * ts * ts * p[2] + ts ** 3 * p[3]
            q = [np.array(v, dtype=float) for v in curve_to_quadratic(c, err)]
            on = [q[0]] + [(q[i] + q[i + 1]) / 2 for i in range(1, len(q) - 2)] + [q[-1]]
            pieces = []
            for k in range(len(q) - 2):
                a, ctl, b = on[k], q[k + 1], on[k + 1]
                pieces.append(((1 - ts) ** 2) * a + 2 * (1 - ts) * ts * ctl + ts * ts * b)
            quad = np.concatenate(pieces) if pieces else np.array([q[0], q[-1]])
            worst[0] = max(worst[0], polyline_distance(quad, cubic))
            worst[1] = max(worst[1], polyline_distance(cubic, quad))
        print('worstout', worst[0])
        print('worstback', worst[1])
elif mode == 'elevation':
    recordings = []
    for labels, p in glyphs(sys.argv[2]):
        r = []
        for s, e in contours(labels):
            r.append(('moveTo', (p[s],)))
            offs = []
            for i in range(s + 1, e):
                if labels[i] == 14:
                    offs.append(p[i])
                elif offs:
                    r.append(('qCurveTo', tuple(offs) + (p[i],)))
                    offs = []
                else:
                    r.append(('lineTo', (p[i],)))
            if offs:
                r.append(('qCurveTo', tuple(offs) + (p[s],)))
            r.append(('closePath', ()))
        recordings.append(r)
    best = None
    for round in range(3):
        e = Elevate()
        t0 = time.process_time()
        for r in recordings:
            replayRecording(r, e)
        t = time.process_time() - t0
        best = t if best is None else min(best, t)
    print('seconds', best)
    print('curves', e.curves)
)";

struct Glyph {
  std::vector<int16_t> labels;
  std::vector<float> x, y;
  std::vector<int32_t> ends;
};

// Largest distance from a point of polyline a to polyline b.
double polylineDistance(const std::vector<double>& ax, const std::vector<double>& ay, const std::vector<double>& bx,
                        const std::vector<double>& by) {
  double worst = 0;
  for (size_t i = 0; i < ax.size(); ++i) {
    double best = 1e300;
    for (size_t j = 0; j + 1 < bx.size(); ++j) {
      const double dx = bx[j + 1] - bx[j], dy = by[j + 1] - by[j], len = dx * dx + dy * dy;
      double t = len > 0 ? ((ax[i] - bx[j]) * dx + (ay[i] - by[j]) * dy) / len : 0;
      t = std::clamp(t, 0.0, 1.0);
      best = std::min(best, std::hypot(ax[i] - bx[j] - t * dx, ay[i] - by[j] - t * dy));
    }
    worst = std::max(worst, best);
  }
  return worst;
}

// Distances of the quadratic pieces between output points first and last of
// q from the cubic (four points from cx, cy) and back, sampled densely.
std::pair<double, double> curveDistances(const float* cx, const float* cy, const Glyph& q, size_t first,
                                         size_t last) {
  std::vector<double> px, py, qx, qy;
  for (int k = 0; k <= 200; ++k) {
    const double t = k / 200.0, u = 1 - t;
    px.push_back(u * u * u * cx[0] + 3 * u * u * t * cx[1] + 3 * u * t * t * cx[2] + t * t * t * cx[3]);
    py.push_back(u * u * u * cy[0] + 3 * u * u * t * cy[1] + 3 * u * t * t * cy[2] + t * t * t * cy[3]);
  }
  double ax = q.x[first], ay = q.y[first];
  qx.push_back(ax), qy.push_back(ay);
  for (size_t i = first + 1; i <= last; ++i) {
    if (q.labels[i] != 14) {
      ax = q.x[i], ay = q.y[i];
      qx.push_back(ax), qy.push_back(ay);
      continue;
    }
    const bool two = i + 1 <= last && q.labels[i + 1] == 14;
    const double bx = two ? 0.5 * (double(q.x[i]) + q.x[i + 1]) : q.x[i + 1];
    const double by = two ? 0.5 * (double(q.y[i]) + q.y[i + 1]) : q.y[i + 1];
    for (int k = 1; k <= 50; ++k) {
      const double t = k / 50.0, u = 1 - t;
      qx.push_back(u * u * ax + 2 * u * t * q.x[i] + t * t * bx);
      qy.push_back(u * u * ay + 2 * u * t * q.y[i] + t * t * by);
    }
    ax = bx, ay = by;
    if (!two) ++i;
  }
  return {polylineDistance(qx, qy, px, py), polylineDistance(px, py, qx, qy)};
}

// Processor time of this process: the figures hold on a shared machine.
double cpuNow() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
double seconds(double t0) { return cpuNow() - t0; }

// One fontTools run: its "key value" lines, or empty with `stopped` set when
// the processor-time limit ended it.
struct Theirs {
  std::map<std::string, double> values;
  bool stopped = false;
  double get(const char* key) const {
    auto it = values.find(key);
    return it == values.end() ? 0.0 : it->second;
  }
  bool has(const char* key) const { return values.count(key) != 0; }
};

Theirs runFontTools(const std::vector<std::string>& args, int limitSeconds) {
  std::vector<std::string> all = {"/usr/bin/python3", "-c", kScript};
  all.insert(all.end(), args.begin(), args.end());
  Theirs theirs;
  int status = 0;
  const std::string out = runCapture(all, limitSeconds, &status);
  theirs.stopped = WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL);
  std::istringstream in(out);
  std::string key;
  for (double v; in >> key >> v;) theirs.values[key] = v;
  return theirs;
}

// Reports a fontTools run that gave no time; false then.
bool measured(const Theirs& theirs, const char* what, int limitSeconds) {
  if (theirs.get("seconds") > 0) return true;
  if (theirs.stopped)
    std::printf("  fontTools %s: stopped after %d s of processor time\n", what, limitSeconds);
  else
    std::printf("  fontTools %s: the python run failed\n", what);
  std::fflush(stdout);
  return false;
}

// Glyphs as the python side reads them: count, labels, x, y (native order),
// in a private file of the temp folder, removed by the destructor.
class GlyphFile {
 public:
  explicit GlyphFile(const std::vector<Glyph>& glyphs) {
    path_ = (std::filesystem::temp_directory_path() / "quill-bench-convert-XXXXXX").string();
    const int fd = mkstemp(path_.data());
    if (fd < 0) {
      path_.clear();
      return;
    }
    FILE* f = fdopen(fd, "wb");
    bool ok = f != nullptr;
    for (const Glyph& g : glyphs) {
      if (!ok) break;
      const int32_t n = int32_t(g.labels.size());
      ok = std::fwrite(&n, sizeof n, 1, f) == 1 && std::fwrite(g.labels.data(), 2, size_t(n), f) == size_t(n) &&
           std::fwrite(g.x.data(), 4, size_t(n), f) == size_t(n) &&
           std::fwrite(g.y.data(), 4, size_t(n), f) == size_t(n);
    }
    if (f && std::fclose(f) != 0) ok = false;
    if (!f) close(fd);
    if (!ok) {
      std::remove(path_.c_str());
      path_.clear();
    }
  }
  ~GlyphFile() {
    if (!path_.empty()) std::remove(path_.c_str());
  }
  GlyphFile(const GlyphFile&) = delete;
  GlyphFile& operator=(const GlyphFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void usage() {
  std::fprintf(stderr,
               "usage: bench_outline_convert [FONT [INDEX]] [--every N] [--limit SECONDS] [--no-fonttools]\n");
}

struct Options {
  std::string path = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  int index = 0, every = 1, limit = 900;
  bool withFontTools = true;
};

// The command line into `options`; false on a word it does not take.
bool parseOptions(int argc, char** argv, Options& options) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--no-fonttools") {
      options.withFontTools = false;
    } else if ((a == "--every" || a == "--limit") && i + 1 < argc) {
      const int v = std::atoi(argv[++i]);
      if (v < 1) return false;
      (a == "--every" ? options.every : options.limit) = v;
    } else if (!a.empty() && a[0] == '-') {
      return false;
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() > 2) return false;
  if (!positional.empty()) options.path = positional[0];
  if (positional.size() > 1) options.index = std::atoi(positional[1].c_str());
  return true;
}

// What every stage works on: the options, the font opened once, its figures
// and one outline record that each glyph is loaded into in turn.
struct Bench {
  Options options;
  FtGlyphSource source;
  KxbPtr b;
  int upm = 0, glyphs = 0;
  int sampled() const { return (glyphs + options.every - 1) / options.every; }
};

// Opens the font; false, the reason printed, when it cannot be read or its
// glyphs are not cubic.
bool openFont(Bench& bench) {
  if (!bench.source.open(bench.options.path, bench.options.index)) {
    std::fprintf(stderr, "%s\n", bench.source.error().c_str());
    return false;
  }
  if (bench.source.kind() != KXB_KIND_BE) {
    std::fprintf(stderr, "%s: the glyphs are not cubic\n", bench.options.path.c_str());
    return false;
  }
  bench.upm = bench.source.unitsPerEm();
  bench.glyphs = bench.source.glyphCount();
  return true;
}

void printHeader(const Bench& bench) {
  const Options& o = bench.options;
  std::printf("%s font %d: %d glyphs; ", o.path.c_str(), o.index, bench.glyphs);
  if (o.every == 1)
    std::printf("both sides take every glyph\n");
  else
    std::printf("both sides take one glyph in %d (0, %d, %d, ...): %d glyphs\n", o.every, o.every, 2 * o.every,
                bench.sampled());
  std::printf("tolerance 25/15000 em (fontTools one float step lower); processor time\n");
  std::fflush(stdout);
}

// The whole road from the font file: cubic -> quadratic -> cubic.
struct Road {
  double seconds = 1e30;
  int failures = 0;
  long long cubicPoints = 0, quadPoints = 0;
};

// One round of the road over a font opened afresh; false when it cannot be
// opened again.
bool roadRound(Bench& bench, Road& road) {
  road.failures = 0, road.cubicPoints = 0, road.quadPoints = 0;
  const double t0 = cpuNow();
  FtGlyphSource font;
  if (!font.open(bench.options.path, bench.options.index)) return false;
  kxb* b = bench.b.get();
  for (int gid = 0; gid < bench.glyphs; gid += bench.options.every) {
    if (font.load(unsigned(gid), b)) {
      ++road.failures;
      continue;
    }
    road.cubicPoints += b->point_count;
    if (b->point_count == 0) continue;
    if (kxb_convert(b, bench.upm, KXB_KIND_QQ)) ++road.failures;
    road.quadPoints += b->point_count;
    if (kxb_convert(b, bench.upm, KXB_KIND_BE)) ++road.failures;
  }
  road.seconds = std::min(road.seconds, seconds(t0));
  return true;
}

// Times the road (best of three) and compares it with fontTools' pens.
bool measureRoad(Bench& bench) {
  const Options& o = bench.options;
  Road road;
  for (int round = 0; round < 3; ++round)
    if (!roadRound(bench, road)) return false;
  std::printf("whole road from the file (%d glyphs, %lld cubic points, %lld quadratic points, %d failed):\n",
              bench.sampled(), road.cubicPoints, road.quadPoints, road.failures);
  std::printf("  ours %.3f s\n", road.seconds);
  std::fflush(stdout);
  if (!o.withFontTools) return true;
  const Theirs theirs = runFontTools({"road", o.path, std::to_string(o.index), std::to_string(o.every)}, o.limit);
  if (measured(theirs, "Cu2QuPen + BasePen", o.limit))
    std::printf("  fontTools Cu2QuPen + BasePen %.3f s (%.0f glyphs): %.1f times faster (target at least 8)\n",
                theirs.get("seconds"), theirs.get("glyphs"), theirs.get("seconds") / road.seconds);
  std::fflush(stdout);
  return true;
}

// The sampled glyphs with points, loaded beforehand: in font units for the
// python side, and at 15,000 units per em for ours.
struct Sample {
  std::vector<Glyph> loaded, cubic;
  int largest = 1;
};

Sample loadSample(Bench& bench) {
  Sample sample;
  const float s = 15000.0f / float(bench.upm);
  kxb* b = bench.b.get();
  for (int gid = 0; gid < bench.glyphs; gid += bench.options.every) {
    if (bench.source.load(unsigned(gid), b) || b->point_count == 0) continue;
    const int n = b->point_count;
    Glyph g{{b->labels, b->labels + n}, {b->x, b->x + n}, {b->y, b->y + n}, {}};
    for (int i = 1; i <= n; ++i)
      if (i == n || g.labels[size_t(i)] == KXB_START) g.ends.push_back(i - 1);
    sample.largest = std::max(sample.largest, n);
    sample.loaded.push_back(g);
    for (int i = 0; i < n; ++i) g.x[size_t(i)] *= s, g.y[size_t(i)] *= s;
    sample.cubic.push_back(std::move(g));
  }
  return sample;
}

// Our quadratics of the first round, each output point's source point in
// the cubic, and the best time of three rounds.
struct ToQuad {
  std::vector<Glyph> quad;
  std::vector<std::vector<int32_t>> sources;
  double seconds = 1e30;
};

ToQuad timeToQuad(const std::vector<Glyph>& cubic, int capacity) {
  std::vector<int16_t> ol(size_t(capacity) + 1);
  std::vector<float> ox(size_t(capacity) + 1), oy(size_t(capacity) + 1);
  std::vector<int32_t> sources(size_t(capacity) + 1);
  ToQuad result;
  for (int round = 0; round < 3; ++round) {
    const bool keep = round == 0;
    const double t0 = cpuNow();
    for (const Glyph& g : cubic) {
      int count = 0;
      be_to_qq_outline_(g.labels, g.x, g.y, int(g.labels.size()), int(g.ends.size()), g.ends, 1.0f, 25.0f, ol, ox, oy,
                        sources, count, capacity, 2);
      if (keep) {
        result.quad.push_back({{ol.begin(), ol.begin() + count},
                               {ox.begin(), ox.begin() + count},
                               {oy.begin(), oy.begin() + count},
                               {}});
        result.sources.emplace_back(sources.begin(), sources.begin() + count);
      }
    }
    result.seconds = std::min(result.seconds, seconds(t0));
  }
  return result;
}

// The worst distance of our quadratics from their cubics and back (IK
// units), over the cubic curves whose end points both came through.
std::pair<double, double> worstDistances(const std::vector<Glyph>& cubic, const ToQuad& toQuad) {
  double worstOut = 0, worstBack = 0;
  for (size_t k = 0; k < toQuad.quad.size(); ++k) {
    const Glyph& c = cubic[k];
    const Glyph& q = toQuad.quad[k];
    const std::vector<int32_t>& src = toQuad.sources[k];
    for (size_t i = 0; i < src.size(); ++i) {
      const int a = src[i];
      if (a < 0 || size_t(a) + 3 >= c.labels.size() || c.labels[size_t(a) + 1] != KXB_CONTROL) continue;
      size_t j = i + 1;
      while (j < src.size() && src[j] < 0) ++j;
      if (j >= src.size() || src[j] != a + 3) continue;
      const auto [out, back] = curveDistances(&c.x[size_t(a)], &c.y[size_t(a)], q, i, j);
      worstOut = std::max(worstOut, out);
      worstBack = std::max(worstBack, back);
    }
  }
  return {worstOut, worstBack};
}

long long countCurves(const std::vector<Glyph>& cubic) {
  long long curves = 0;
  for (const Glyph& g : cubic)
    for (size_t i = 1; i < g.labels.size(); ++i) curves += g.labels[i] == KXB_CONTROL && g.labels[i - 1] != KXB_CONTROL;
  return curves;
}

long long countControls(const std::vector<Glyph>& glyphs) {
  long long controls = 0;
  for (const Glyph& g : glyphs) controls += std::count(g.labels.begin(), g.labels.end(), int16_t(KXB_CONTROL));
  return controls;
}

// fontTools' compiled cu2qu on the same curves, from the glyphs in font
// units.
void compareCu2qu(const Bench& bench, const std::vector<Glyph>& loaded, double toQuad) {
  const Options& o = bench.options;
  GlyphFile file(loaded);
  const Theirs theirs = file.path().empty() ? Theirs{}
                                            : runFontTools({"cu2qu", file.path(), std::to_string(bench.upm)}, o.limit);
  if (measured(theirs, "cu2qu", o.limit))
    std::printf("  fontTools %s cu2qu %.3f s on %.0f curves (%.0f quadratic controls): ours takes %.2f times its "
                "time (target at most 1.5)\n",
                theirs.get("compiled") ? "compiled" : "pure python", theirs.get("seconds"), theirs.get("curves"),
                theirs.get("controls"), toQuad / theirs.get("seconds"));
  if (measured(theirs, "cu2qu", o.limit) && theirs.has("worstout"))
    std::printf("  fontTools cu2qu worst distance %.3f from the cubics, %.3f back (IK units)\n",
                theirs.get("worstout") * 15000 / bench.upm, theirs.get("worstback") * 15000 / bench.upm);
  std::fflush(stdout);
}

// Cubic to quadratic alone: times it, measures its distances and prints
// both; its quadratics are handed back for the way back.
std::vector<Glyph> measureToQuad(const Bench& bench, Sample& sample, int capacity) {
  ToQuad toQuad = timeToQuad(sample.cubic, capacity);
  const auto [worstOut, worstBack] = worstDistances(sample.cubic, toQuad);
  std::printf("cubic -> quadratic alone (%zu glyphs, %lld curves):\n", sample.cubic.size(), countCurves(sample.cubic));
  std::printf("  ours %.3f s (%lld quadratic controls); worst distance %.3f from the cubics, %.3f back (tolerance "
              "25)\n",
              toQuad.seconds, countControls(toQuad.quad), worstOut, worstBack);
  std::fflush(stdout);
  if (bench.options.withFontTools) compareCu2qu(bench, sample.loaded, toQuad.seconds);
  sample.loaded.clear();
  sample.loaded.shrink_to_fit();
  return std::move(toQuad.quad);
}

// Working room of the way back, sized for the largest glyph's quadratics.
struct CubicRoom {
  explicit CubicRoom(int capacity)
      : room(3 * capacity + 8),
        wl(static_cast<size_t>(room)),
        dir(static_cast<size_t>(6 * capacity + 16)),
        wx(static_cast<size_t>(room)),
        wy(static_cast<size_t>(room)) {}
  int room;
  std::vector<int16_t> wl, dir;
  std::vector<float> wx, wy;
};

// The outline routine, its two directory rebuilds included: best of three.
double timeToCubic(const std::vector<Glyph>& quad, CubicRoom& w) {
  float header[KXB_HEADER_SIZE] = {};
  double best = 1e30;
  for (int round = 0; round < 3; ++round) {
    const double t0 = cpuNow();
    for (const Glyph& g : quad) {
      int n = int(g.labels.size()), status = 0;
      std::copy(g.labels.begin(), g.labels.end(), w.wl.begin());
      std::copy(g.x.begin(), g.x.end(), w.wx.begin());
      std::copy(g.y.begin(), g.y.end(), w.wy.begin());
      qq_to_be_outline_(w.wl, w.wx, w.wy, n, w.room, 0, 1000.0f, header, w.dir, int(w.dir.size()), 'b', 15000, 15000,
                        status);
    }
    best = std::min(best, seconds(t0));
  }
  return best;
}

// The segment elevation alone, over directories built beforehand (each
// glyph's, only the words it uses): best of three.
double timeElevation(const std::vector<Glyph>& quad, CubicRoom& w) {
  std::vector<std::vector<int16_t>> dirs;
  dirs.reserve(quad.size());
  for (const Glyph& g : quad) {
    int status = 0;
    fkhik_(g.labels, g.x, g.y, int(g.labels.size()), w.dir, int(w.dir.size()), status);
    const size_t used = std::min(w.dir.size(), size_t(std::max(split_pair_read(w.dir[0], w.dir[1]), 2)));
    dirs.emplace_back(w.dir.begin(), w.dir.begin() + std::ptrdiff_t(used));
  }
  double best = 1e30;
  for (int round = 0; round < 3; ++round) {
    const double t0 = cpuNow();
    for (size_t i = 0; i < quad.size(); ++i) {
      int count = 0, status = 0;
      quadratic_to_cubic_(dirs[i], quad[i].labels, quad[i].x, quad[i].y, w.wl, w.wx, w.wy, w.room, count, status);
    }
    best = std::min(best, seconds(t0));
  }
  return best;
}

// Quadratic to cubic: the outline routine and the segment elevation alone,
// beside BasePen's elevation of the same quadratics.
void measureToCubic(const Bench& bench, std::vector<Glyph>& quad, int capacity) {
  const Options& o = bench.options;
  for (Glyph& g : quad)
    for (int16_t& l : g.labels)
      if (l == KXB_ANCHOR) l = KXB_SOFT;
  CubicRoom room(capacity);
  const double toCubic = timeToCubic(quad, room);
  const double elevation = timeElevation(quad, room);
  std::printf("quadratic -> cubic (%zu glyphs, %lld quadratic controls):\n", quad.size(), countControls(quad));
  std::printf("  ours %.3f s with its two directory rebuilds, segment elevation alone %.3f s\n", toCubic, elevation);
  std::fflush(stdout);
  if (!o.withFontTools) return;
  GlyphFile file(quad);
  const Theirs theirs = file.path().empty() ? Theirs{} : runFontTools({"elevation", file.path()}, o.limit);
  if (measured(theirs, "BasePen elevation", o.limit))
    std::printf("  fontTools BasePen elevation %.3f s (%.0f curves): %.1f times faster (target at least 2), "
                "segment elevation alone %.1f times (target at least 20)\n",
                theirs.get("seconds"), theirs.get("curves"), theirs.get("seconds") / toCubic,
                theirs.get("seconds") / elevation);
  std::fflush(stdout);
}

// Both directions on the glyphs loaded beforehand; the glyphs are let go
// before the next stage.
void measureConversions(Bench& bench) {
  Sample sample = loadSample(bench);
  const int capacity = 10 * sample.largest;
  std::vector<Glyph> quad = measureToQuad(bench, sample, capacity);
  measureToCubic(bench, quad, capacity);
}

// How one glyph went on the IK road.
enum class IkStep { Converted, ConvertFailed, NotConverted };

// One glyph loaded in b: beik121, then IK to cubic. `took` is its processor
// time, set only when it reached the conversion.
IkStep ikGlyph(kxb* b, int gid, int upm, double& took) {
  const int n = b->point_count;
  const double g0 = cpuNow();
  std::vector<int16_t> d(b->contour_dir, b->contour_dir + b->contour_dir_size), l(b->labels, b->labels + n),
      il(static_cast<size_t>(n));
  std::vector<float> x(b->x, b->x + n), y(b->y, b->y + n), ix(static_cast<size_t>(n)), iy(static_cast<size_t>(n));
  int count = 0, status = 0;
  beik121(d, 1.0f, l, x, y, il, ix, iy, n, count, status);
  const double advance = b->advance_width, lsb = b->lsb;
  if (status || kxb_set_points(b, count, il.data(), ix.data(), iy.data())) return IkStep::NotConverted;
  kxb_set_kind(b, KXB_KIND_IK);
  kxb_set_hmetrics(b, gid, advance, lsb);
  kxb_set_units_per_em(b, upm);
  const bool failed = kxb_convert(b, upm, KXB_KIND_BE) != 0;
  took = seconds(g0);
  return failed ? IkStep::ConvertFailed : IkStep::Converted;
}

// The IK road, glyph by glyph from the font's cubic outlines, one round. The
// first glyph also pays the process's one-time setup: it is reported apart.
void measureIkRoad(Bench& bench) {
  double ikRoad = 0, slowest = 0, first = -1;
  int slowestGlyph = -1, ikFailures = 0, ikGlyphs = 0;
  kxb* b = bench.b.get();
  for (int gid = 0; gid < bench.glyphs; gid += bench.options.every) {
    if (bench.source.load(unsigned(gid), b) || b->point_count == 0) continue;
    ++ikGlyphs;
    double took = 0;
    const IkStep step = ikGlyph(b, gid, bench.upm, took);
    if (step != IkStep::Converted) ++ikFailures;
    if (step == IkStep::NotConverted) continue;
    ikRoad += took;
    if (first < 0)
      first = took;
    else if (took > slowest)
      slowest = took, slowestGlyph = gid;
  }
  std::printf("IK road, beik121 then IK -> cubic (%d glyphs with points): %.3f s (target under 15 s), %d failed\n",
              ikGlyphs, ikRoad, ikFailures);
  std::printf("  slowest glyph %d %.2f ms; the first glyph with the one-time setup %.2f ms\n", slowestGlyph,
              slowest * 1e3, std::max(first, 0.0) * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
  Bench bench;
  if (!parseOptions(argc, argv, bench.options)) {
    usage();
    return 2;
  }
  if (!openFont(bench)) return 1;
  printHeader(bench);
  if (!measureRoad(bench)) return 1;
  measureConversions(bench);
  measureIkRoad(bench);
  return 0;
}
