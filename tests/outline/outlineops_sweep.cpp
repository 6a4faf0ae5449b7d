// The sweep of the outline operations test: the tools run on the glyphs
// of a face, written as cases, and a python check that judges each case
// against shapely; the fixture faces of the test.
#include "tests/outline/outlineops_sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "outline/contourdir.h"
#include "outline/kxb.h"
#include "outline/tooldrivers.h"
#include "tests/outline/glyphrings.h"
#include "tests/support/testsupport.h"
#include "tools/outline-cli/ftload.h"

namespace outlineops_fonts_test {

namespace {

// For every case: the glyph as the font draws it (fontTools, non-zero; a
// cubic face's points floored to whole units, as the tools get them), what
// the operation should give (shapely), and the tool's result drawn the
// same way. A case is off when the areas differ by more than 1 %, or the
// symmetric difference exceeds 1 % and the band that the curve fit's
// tolerance leaves along the outline (0.3 unit per 1000 em on either side),
// or the result has rings shapely does not have, other than where parts
// touch (the counts agree once both sides are grown by half or a quarter
// of a unit per 1000 em; rings under 20 square units per 1000 em are not
// counted, and one within a quarter of that size counts either way).
// Curves are drawn with 32 chords and a short one at either end, so that
// a mitre at a curve's end follows its end tangent, not the first chord (a
// degree off where the curve bends, which moves the mitre's point by a
// unit). A case found off is drawn again with 256 chords a curve on both
// sides and judged by that: where a thin remnant ends in a point between
// two offset curves that meet at a small angle, 32 chords move the point
// by a unit or two, several per cent of the remnant (the remnant between
// the bowls of uni035A of Liberation Serif Italic at -20 per 1000 em: 810.8
// square units at 32 chords, 783.7 at 256 and 783.5 at 2,048).
const std::string kCheck = R"(
import heapq
import math
import numpy
import os
import shapely.affinity
from shapely.geometry import JOIN_STYLE
from shapely.ops import unary_union, polygonize
from fontTools.ttLib import TTFont
from fontTools.pens.basePen import BasePen
# The Bernstein weights of the chord points at the parameters ts of a cubic
# (cw) and a quadratic (qw), one row a term.
class chords:
    def __init__(s, ts):
        s.cw = numpy.array([((1 - t) ** 3, 3 * (1 - t) ** 2 * t, 3 * (1 - t) * t * t, t ** 3) for t in ts]).T
        s.qw = numpy.array([((1 - t) ** 2, 2 * (1 - t) * t, t * t) for t in ts]).T
# A pen that keeps an outline's points and the ends and controls of its
# curves, and works out the chords of all the curves at once: numpy, one
# row of weights a term, summed term by term from the curve's start (w0 p0
# + w1 p1 + ...), as a point-by-point sum takes them (drawing a case's
# result point by point took a sixth of the check).
class Curves(BasePen):
    def __init__(s, gs=None):
        super().__init__(gs)
        # One entry a point or a curve: its kind (0 a point, 1 a cubic, 2 a
        # quadratic) and its number among those of its kind; where each
        # contour's entries end.
        s.pts = []; s.cub = []; s.quad = []; s.kind = []; s.num = []; s.ends = []
    def _moveTo(s, p):
        if s.kind: s.ends.append(len(s.kind))
        s.kind.append(0); s.num.append(len(s.pts)); s.pts.append(p)
    def _lineTo(s, p): s.kind.append(0); s.num.append(len(s.pts)); s.pts.append(p)
    def _curveToOne(s, a, b, c): s.kind.append(1); s.num.append(len(s.cub)); s.cub.append(s._getCurrentPoint() + a + b + c)
    def _qCurveToOne(s, a, b): s.kind.append(2); s.num.append(len(s.quad)); s.quad.append(s._getCurrentPoint() + a + b)
    def _closePath(s): pass
    def _endPath(s): pass
    # The contours of 3 points or more as arrays of points, the chords of
    # `pen` (a chords) in place of the curves.
    def rings(s, pen):
        if not s.kind: return []
        w = pen.cw; v = pen.qw; m = w.shape[1]; mq = v.shape[1]
        pool = [numpy.array(s.pts, dtype=float).reshape(-1, 2)]
        if s.cub:
            c = numpy.array(s.cub, dtype=float)
            x = w[0] * c[:, 0:1] + w[1] * c[:, 2:3] + w[2] * c[:, 4:5] + w[3] * c[:, 6:7]
            y = w[0] * c[:, 1:2] + w[1] * c[:, 3:4] + w[2] * c[:, 5:6] + w[3] * c[:, 7:8]
            pool.append(numpy.stack((x, y), axis=2).reshape(-1, 2))
        if s.quad:
            q = numpy.array(s.quad, dtype=float)
            x = v[0] * q[:, 0:1] + v[1] * q[:, 2:3] + v[2] * q[:, 4:5]
            y = v[0] * q[:, 1:2] + v[1] * q[:, 3:4] + v[2] * q[:, 5:6]
            pool.append(numpy.stack((x, y), axis=2).reshape(-1, 2))
        pool = numpy.concatenate(pool)
        kind = numpy.array(s.kind); num = numpy.array(s.num)
        first = numpy.array([0, len(s.pts), len(s.pts) + m * len(s.cub)])
        size = numpy.array([1, m, mq])[kind]
        start = first[kind] + num * size
        at = numpy.concatenate(([0], numpy.cumsum(size)))
        out = pool[numpy.repeat(start - at[:-1], size) + numpy.arange(at[-1])]
        bounds = at[[0] + s.ends + [len(s.kind)]]
        return [out[a:b] for a, b in zip(bounds[:-1], bounds[1:]) if b - a >= 3]
Ends = chords([1.0 / 1024] + [k / 32 for k in range(1, 32)] + [1 - 1.0 / 1024, 1.0])
Finer = chords([k / 256 for k in range(1, 257)])
def drawn(pts, cubic, chords):
    pen = Curves(); i = 0
    while i < len(pts):
        j = i + 1
        while j < len(pts) and pts[j][0] != 12: j += 1
        c = pts[i:j]
        if not cubic and len(c) > 2 and c[-1][0] == 14:
            c = c[1:]; on = [k for k in range(len(c)) if c[k][0] != 14]
            if on: c = c[on[0]:] + c[:on[0]]
        pen.moveTo(tuple(c[0][1:])); k = 1
        while k < len(c):
            if c[k][0] != 14: pen.lineTo(tuple(c[k][1:])); k += 1; continue
            offs = []
            while k < len(c) and c[k][0] == 14: offs.append(tuple(c[k][1:])); k += 1
            end = tuple(c[k][1:]) if k < len(c) else tuple(c[0][1:])
            if cubic: pen.curveTo(*offs, end)
            else: pen.qCurveTo(*offs, end)
            k += 1
        pen.closePath(); i = j
    return pen.rings(chords)
# FreeType hands the tools a cubic face's points floored to whole units
# (it keeps a charstring's fractions in 16.16 and drops them when it stores
# a point, scaled or not), and the tools offset that outline.
from fontTools.pens.recordingPen import DecomposingRecordingPen
def floored(p): return (math.floor(p[0] + 1e-3), math.floor(p[1] + 1e-3))
# The test process's interpreter keeps the faces its checks open.
try: from quilltest_fonts import ttfont
except ImportError: ttfont = lambda path, index: TTFont(path, fontNumber=index, lazy=True)
font = ttfont(data['font'], data['index'])
gs = font.getGlyphSet(); order = font.getGlyphOrder(); upm = data['upm']; unit = upm / 1000.0
# The glyph as the font draws it with one pen, once for all its cases (they
# come in glyph order); whether its contours are simple, or overlap one
# another, only when a case asks.
class Source:
    def __init__(self, gid, pen):
        p = Curves(gs)
        if data['cubic']:
            rec = DecomposingRecordingPen(gs); gs[order[gid]].draw(rec)
            for op, args in rec.value: getattr(p, op)(*[floored(a) for a in args])
        else: gs[order[gid]].draw(p)
        self.rings = p.rings(pen)
        self.gid = gid; self.filled = nonzero(self.rings); self._simple = self._laid = None
    def simple(self):
        if self._simple is None: self._simple = all(LineString(numpy.concatenate((r, r[:1]))).is_simple for r in self.rings)
        return self._simple
    def laid(self):
        if self._laid is None:
            lines = [LineString(numpy.concatenate((r, r[:1]))) for r in self.rings]
            self._laid = any(a.intersects(b) for i, a in enumerate(lines) for b in lines[i + 1:])
        return self._laid
def expected(source, c):
    op = c['op']
    # The non-zero fill of the shifted copy is the fill shifted.
    if op == 'u': return source.filled.union(shapely.affinity.translate(source.filled, xoff=c['dx']))
    if op == 'h': return source.filled
    # A test of mitres bevelled past a limit asks for shapely's the same.
    if data.get('limit'): return source.filled.buffer(float(op) * unit, join_style=JOIN_STYLE.mitre, mitre_limit=data['limit'])
    return mitre_buffer(source.filled, float(op) * unit)
# (area difference, symmetric difference less the band, whether the rings
# agree, the text of a miss), or None for a case too small to tell.
def judged(c, source, pen):
    want = expected(source, c); got = nonzero(drawn(c['p'], data['cubic'], pen))
    a = max(want.area, 1e-9)
    if want.area < 0.0001 * upm * upm and got.area < 0.0001 * upm * upm: return None
    da = abs(got.area - want.area) / a
    sd = got.symmetric_difference(want).area / a
    band = 0.6 * unit * want.length / a
    small = 20 * unit * unit
    # Parts that touch at a point on one side and pass within a hair of
    # each other on the other count alike: both are grown by half a unit,
    # or by a quarter (half a unit alone closes a gap just under a unit on
    # one side that is just over it on the other, beside the touch it is
    # grown for).
    touch = 0.5 * unit
    # A ring within a quarter of the smallest size counted (20 square units
    # per 1000 em) counts either way: a remnant of 20.1 on one side and
    # 19.4 on the other is the same ring.
    def agree(g, w):
        n = ring_counts(g, small); lo = ring_counts(w, 1.25 * small); hi = ring_counts(w, small / 1.25)
        return all(l <= k <= h for k, l, h in zip(n, lo, hi))
    rings = agree(got, want) or any(agree(got.buffer(t), want.buffer(t)) for t in (touch, touch / 2))
    off = da > 0.01 or sd > max(0.01, band) or not rings
    text = 'area %.4f, symmetric difference %.4f%s' % (da, sd, '' if rings else ', rings %r, shapely %r' % (ring_counts(got, small), ring_counts(want, small)))
    # QUILL_SWEEP_PIECES=1: where the pieces missing or extra lie (=all:
    # for every case, off or not).
    if (off or os.environ.get('QUILL_SWEEP_PIECES') == 'all') and os.environ.get('QUILL_SWEEP_PIECES'):
        for nm, g in (('missing', want.difference(got)), ('extra', got.difference(want))):
            for q in sorted([q for q in getattr(g, 'geoms', [g]) if q.area > small], key=lambda q: -q.area)[:4]:
                text += '\n      %s %.0f at (%.0f,%.0f)-(%.0f,%.0f)' % ((nm, q.area) + tuple(q.bounds))
        text += '\n      want %.0f got %.0f bounds %r %r' % (want.area, got.area, want.bounds, got.bounds)
    return max(da, sd - band), off, text
# The cases of a run of whole glyphs: the lines to print and the counts
# per operation (in the order the operations first came).
def judge_lines(lines):
    stats = {}; out = []
    source = finer = None
    for line in lines:
        c = json.loads(line)
        if source is None or source.gid != c['gid']: source = Source(c['gid'], Ends); finer = None
        op = c['op']
        s = stats.setdefault(op, {'n': 0, 'off': 0, 'refused': 0, 'laid': 0, 'withheld': 0, 'worst': []})
        s['n'] += 1
        name = '%s (gid %d)' % (order[c['gid']], c['gid'])
        # A contour that crosses itself is split at its crossings, and refused
        # no more than any other. Status 2: the contouring tool withheld a
        # result that would lose a piece of the offset (the user is told).
        if c['status'] == 2 and op not in ('u', 'h'):
            s['withheld'] += 1; out.append('  %s %s: withheld, a piece of the offset would be lost' % (op, name))
            continue
        if c['status'] != 0:
            s['refused'] += 1; out.append('  %s %s: status %d%s' % (op, name, c['status'], '' if source.simple() else ' (a contour crosses itself)'))
            continue
        j = judged(c, source, Ends)
        if j is not None and j[1]:
            if finer is None: finer = Source(c['gid'], Finer)
            j = judged(c, finer, Finer)
        if j is None: continue
        (heapq.heappush if len(s['worst']) < 3 else heapq.heappushpop)(s['worst'], (j[0], name))
        if j[1]:
            s['laid' if op not in ('u', 'h') and source.laid() else 'off'] += 1
        if j[1] or os.environ.get('QUILL_SWEEP_PIECES') == 'all':
            out.append('  %s %s: %s' % (op, name, j[2]))
    return out, stats
# The cases as runs of whole glyphs (they come in glyph order), judged by
# a few processes at once; printed and counted in their order. One case a
# line, read as text: a whole face's cases parsed at once took gigabytes.
runs = []; gid = None
for line in open(data['cases']):
    g = line[:line.index(',')]
    if g != gid: runs.append([]); gid = g
    runs[-1].append(line)
chunks = []; per = max(1, len(runs) // 32)
for k in range(0, len(runs), per): chunks.append([l for r in runs[k:k + per] for l in r])
import multiprocessing
# A few glyphs (the named ones of a test) are judged at once: starting
# processes for them costs more than it buys. No more processes than the
# cores the test may use (os.cpu_count() counts the machine's): four on two
# cores took more time and CPU than two.
workers = min(4, len(os.sched_getaffinity(0)), len(chunks)) if len(runs) >= 32 else 1
if workers > 1:
    pool = multiprocessing.get_context('fork').Pool(workers); results = pool.imap(judge_lines, chunks)
else:
    pool = None; results = map(judge_lines, chunks)
stats = {}
for out, part in results:
    for text in out: print(text)
    for op, t in part.items():
        s = stats.setdefault(op, {'n': 0, 'off': 0, 'refused': 0, 'laid': 0, 'withheld': 0, 'worst': []})
        for key in ('n', 'off', 'refused', 'laid', 'withheld'): s[key] += t[key]
        s['worst'] = heapq.nlargest(3, s['worst'] + t['worst'])
if pool is not None: pool.close(); pool.join()
for op, s in stats.items():
    s['worst'].sort(reverse=True)
    print('%s %s: %d glyphs, %d off, %d refused, %d off whose contours overlap, %d withheld; worst %s' % (data['font'].split('/')[-1], op, s['n'], s['off'], s['refused'], s['laid'], s['withheld'], ', '.join('%s %.4f' % (w[1], w[0]) for w in s['worst'][:3])))
    print('COUNTS %s %d %d %d %d %d' % (op, s['n'], s['off'], s['refused'], s['laid'], s['withheld']))
)";


std::string fmt(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

// The points of a buffer as [[label, x, y], ...].
std::string pointsJson(const kxb* b) {
  std::string s = "[";
  s.reserve(size_t(b->point_count) * 24 + 2);
  // As "%d" and "%.3f" write them (to_chars with a precision writes
  // printf's text).
  char buf[128];
  char* const end = buf + sizeof buf;
  for (int i = 0; i < b->point_count; ++i) {
    char* p = buf;
    if (i) *p++ = ',';
    *p++ = '[';
    p = std::to_chars(p, end, int(b->labels[i])).ptr;
    *p++ = ',';
    p = std::to_chars(p, end, double(b->x[i]), std::chars_format::fixed, 3).ptr;
    *p++ = ',';
    p = std::to_chars(p, end, double(b->y[i]), std::chars_format::fixed, 3).ptr;
    *p++ = ']';
    s.append(buf, size_t(p - buf));
  }
  return s + "]";
}


int contourCount(const kxb* b) {
  return b->contour_dir_size >= 2 ? (split_pair_read(b->contour_dir[0], b->contour_dir[1]) - 2) / 6 : 0;
}

// The glyph's name; in a face without names "cid" and five digits of its
// number, as fontTools names the glyphs of the CID-keyed CJK face here
// (its glyph numbers are its CIDs).
std::string glyphName(const FtGlyphSource& source, int gid) {
  std::string name = source.glyphName(unsigned(gid));
  if (name.empty()) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "cid%05d", gid);
    name = buf;
  }
  return name;
}

// The hidden-lines tool on every contour of the buffer.
int hiddenLines(kxb* b) {
  std::vector<int32_t> sel(size_t(std::max(contourCount(b), 1)), 1);
  kxb_set_selection(b, sel.data(), KXB_SELECT_CONTOURS);
  return kxb_hidden_lines_tool(b, 3);
}

// The contouring tool, one slot of d font units, mitres, overlaps removed
// (as the tool's panel starts).
}  // namespace

int offset(kxb* b, float d) {
  CN_PARAM params = {{d, 0, 0}, {d, 0, 0}, 1, 1, 0, 0, 1, 0};
  std::vector<int32_t> flags(size_t(std::max(contourCount(b), 1)), 1);
  return kxb_contour_tool(b, 0, &params, flags.data());
}


// One face: every operation on the sampled glyphs, their shapely check
// started. No check when the face cannot be read.
// `names`, when given, picks those glyphs instead of a sample ("#12" for
// glyph 12 of a font without glyph names); `ops` are
// "u" (with the shifted copy), "h" (alone) and offsets per 1000 em.
std::optional<Check> startSweep(const std::string& file, int index, size_t limit,
                                const std::vector<std::string>& names, const std::vector<std::string>& ops,
                                double mitreLimit) {
  // A path of its own: a fixture font a test built.
  const std::string font = file.rfind('/', 0) == 0 ? file : quilltest::requireFont(file);
  if (font.empty()) return std::nullopt;
  FtGlyphSource source;
  if (!source.open(font, index)) {
    ADD_FAILURE() << source.error();
    return std::nullopt;
  }
  const int upm = source.unitsPerEm(), total = source.glyphCount();
  const float unit = float(upm) / 1000;
  auto owned = std::make_unique<CaseFile>();
  CaseFile& cases = *owned;
  if (!cases.file) {
    ADD_FAILURE() << "no temporary file for the cases";
    return std::nullopt;
  }
  auto add = [&](int gid, const std::string& op, float dx, int status, const kxb* b) {
    const std::string line = "{\"gid\":" + std::to_string(gid) + ",\"op\":\"" + op + "\",\"dx\":" + fmt(dx) +
                             ",\"status\":" + std::to_string(status) +
                             ",\"p\":" + (status == 0 ? pointsJson(b) : "[]") + "}\n";
    std::fputs(line.c_str(), cases.file);
  };
  KxbPtr own;
  // A sampled glyph without an outline (a space, a mark of nothing) hands
  // its place to the next glyph that has one, so that the sample holds as
  // many outlines as it has places.
  int owed = 0;
  // QUILL_SWEEP_SHARD="k/n" (0 <= k < n) takes the glyphs whose number
  // leaves k over n, so that a long sweep can run as n processes.
  int shard = 0, shards = 1;
  if (const char* s = std::getenv("QUILL_SWEEP_SHARD"); s && names.empty())
    if (std::sscanf(s, "%d/%d", &shard, &shards) != 2 || shards < 1 || shard < 0 || shard >= shards) {
      ADD_FAILURE() << "QUILL_SWEEP_SHARD=" << s << " is no part k/n with 0 <= k < n";
      return {};
    }
  // The names asked for, looked up for every glyph of faces of 65,535.
  const std::set<std::string> named(names.begin(), names.end());
  const bool numbered = std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.rfind('#', 0) == 0; });
  auto isNamed = [&](int gid) {
    return named.count(glyphName(source, gid)) > 0 || (numbered && named.count("#" + std::to_string(gid)) > 0);
  };
  for (int gid = 0; gid < total; ++gid) {
    if (gid % shards != shard) continue;

    // `limit` glyphs spread evenly over the face (a stride would leave up
    // to half of them out where the face is a little larger than a multiple
    // of the limit).
    const bool sampled = names.empty() ? quilltest::sweepStride(size_t(total), limit) == 1 ||
                                             uint64_t(gid) * limit % uint64_t(total) < limit
                                       : isNamed(gid);
    if (!sampled && !(names.empty() && owed > 0)) continue;
    auto wanted = [&](const std::string& op) { return std::find(ops.begin(), ops.end(), op) != ops.end(); };
    if (source.load(unsigned(gid), own.get()) != 0 || own->point_count == 0) {
      if (sampled && names.empty()) ++owed;
      continue;
    }
    if (!sampled) --owed;
    const int n = own->point_count;
    float x0 = own->x[0], x1 = own->x[0];
    for (int i = 0; i < n; ++i) x0 = std::min(x0, own->x[i]), x1 = std::max(x1, own->x[i]);
    // With the copy shifted by 0.31 of the width.
    if (wanted("u")) {
      KxbPtr b = own;
      const float dx = std::round(0.31f * (x1 - x0));
      std::vector<int16_t> l(own->labels, own->labels + n);
      std::vector<float> x(own->x, own->x + n), y(own->y, own->y + n);
      for (int i = 0; i < n; ++i) l.push_back(own->labels[i]), x.push_back(own->x[i] + dx), y.push_back(own->y[i]);
      int status = kxb_set_points(b.get(), int32_t(l.size()), l.data(), x.data(), y.data());
      if (status == 0) status = hiddenLines(b.get());
      add(gid, "u", dx, status, b.get());
    }
    // Alone, when it has contours that may overlap (a glyph of one contour
    // when named: it may cross itself).
    if (wanted("h") && (contourCount(own.get()) > 1 || !names.empty())) {
      KxbPtr b = own;
      add(gid, "h", 0, hiddenLines(b.get()), b.get());
    }
    for (int d : {20, -20, 60, -60}) {
      if (!wanted(std::to_string(d))) continue;
      KxbPtr b = own;
      add(gid, std::to_string(d), 0, offset(b.get(), float(d) * unit), b.get());
    }
  }
  if (std::fflush(cases.file) != 0) {
    ADD_FAILURE() << "the cases were not written";
    return std::nullopt;
  }
  const std::string json = "{\"font\":\"" + font + "\",\"index\":" + std::to_string(index) +
                           ",\"upm\":" + std::to_string(upm) +
                           ",\"cubic\":" + (source.kind() == KXB_KIND_BE ? "true" : "false") +
                           ",\"limit\":" + fmt(mitreLimit) + ",\"cases\":\"" +
                           cases.path + "\"}";
  Check check;
  check.cases = std::move(owned);
  check.run = std::async(std::launch::async, [json] {
    int rc = -1;
    std::string text = glyphrings::runShapely(kCheck, json, &rc);
    return std::make_pair(std::move(text), rc);
  });
  return check;
}

// The check's verdicts, printed; the counts per operation.
std::vector<std::pair<std::string, Counts>> finishSweep(std::optional<Check> check) {
  std::vector<std::pair<std::string, Counts>> out;
  if (!check) return out;
  const auto [text, rc] = check->run.get();
  std::printf("%s", text.c_str());
  EXPECT_EQ(rc, 0) << text;
  for (size_t at = text.find("COUNTS "); at != std::string::npos; at = text.find("COUNTS ", at + 1)) {
    char op[16] = {0};
    Counts c;
    if (std::sscanf(text.c_str() + at, "COUNTS %15s %d %d %d %d %d", op, &c.glyphs, &c.off, &c.refused, &c.laid,
                    &c.withheld) == 6)
      out.emplace_back(op, c);
  }
  return out;
}

// One face, checked at once.
std::vector<std::pair<std::string, Counts>> sweep(const std::string& file, int index, size_t limit,
                                                  const std::vector<std::string>& names,
                                                  const std::vector<std::string>& ops, double mitreLimit) {
  return finishSweep(startSweep(file, index, limit, names, ops, mitreLimit));
}

namespace {

// A face of fixtures (CFF, 1000 units per em), one glyph for each kind of
// shape that went wrong, built once by fontTools in a private folder:
//   mitrecurves  a spike between two curves bending away from each other,
//                their end tangents 20 degrees apart
//   comb         a bar with eight teeth standing closer than twice 60
//   swash        a thick round capital with a swash tail, strokes 190 thick
//   cutouts      a square with two cut-outs that overlap (a bar and a ring)
//   eight        a figure eight: one contour crossing itself in its middle
//   barredbowl   a bowl crossed by a diagonal stroke, drawn as two contours
//   circled      a letter inside an enclosing circle
//   hook         a stroke's end with a hook a few units long, its tip a
//                curve's end tangent turning back by 170 degrees
//   crackspike   an arch whose left leg has a crack 2.5 degrees wide,
//                between a straight edge and a curve bending near its end
//   kinkedtail   a round head whose bowl runs into a short line 10 degrees
//                off the bowl's end tangent, and a tail
//   negcircled   a negative circled letter: a disc with a letter cut out,
//                the letter's counter and the inner piece of a second
//                cut-out drawn the way of the cut-outs (filled non-zero),
//                the piece meeting its cut-out at a corner
//   kinkedneck   a round head on a neck whose left side, a long curve,
//                meets the head's curve 6 degrees off its tangent
//   notchedloop  a stem with a round loop at its foot, the loop's curve
//                ending in a right-angled notch where the stem leaves it
//   framedcross  an ornamented circled letter: a disc in a square frame,
//                cut out with a letter and a row of small holes, and a
//                hole across the disc's edge reaching into the empty ring
//                around it (the part beyond the edge is filled non-zero)
//   framedholes  an ornamented circled letter whose frame's outer contour
//                runs the way of cut-outs: the disc inside runs the way of
//                the frame's inner contour, in empty ground (filled
//                non-zero), cut out with a letter and a row of small holes
//   hairbar      a bar 42.2 units thick whose edges lie at fractions of a
//                unit (drawn with its fractions kept)
//   vee          a V whose right stroke, 57 units thick, has an outer side
//                that is one nearly straight curve bending both ways
//   fstem        the stem of an f, 49 units thick, whose right side runs
//                on up into a long curve that turns slowly into the arch
const std::string kFixtures = R"(
import sys, math
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
K = 0.5523
def ellipse(pen, cx, cy, rx, ry, clockwise=False):
    s = -1 if clockwise else 1
    pen.moveTo((cx + rx, cy))
    pts = [(cx, cy + s * ry), (cx - rx, cy), (cx, cy - s * ry), (cx + rx, cy)]
    x0, y0 = cx + rx, cy
    for x1, y1 in pts:
        # the controls along the tangents at either end of the quarter
        if y0 == cy: a = (x0, y0 + (y1 - y0) * K); b = (x1 + (x0 - x1) * K, y1)
        else: a = (x0 + (x1 - x0) * K, y0); b = (x1, y1 + (y0 - y1) * K)
        pen.curveTo(a, b, (x1, y1)); x0, y0 = x1, y1
    pen.closePath()
def poly(pen, pts):
    pen.moveTo(pts[0])
    for p in pts[1:]: pen.lineTo(p)
    pen.closePath()
def mitrecurves(pen):
    pen.moveTo((100, 0)); pen.curveTo((300, 60), (480, 260), (520, 700))
    pen.curveTo((560, 260), (740, 60), (940, 0)); pen.lineTo((940, -100)); pen.lineTo((100, -100)); pen.closePath()
def comb(pen):
    pts = [(50, 0), (950, 0), (950, 80)]
    for k in range(8, 0, -1):
        x = 50 + k * 110
        pts += [(x, 80), (x, 600), (x - 60, 600), (x - 60, 80)]
    pts += [(50, 80)]
    poly(pen, pts)
def swash(pen):
    # a ring of strokes 190 thick with a tail that sweeps out at the foot
    ellipse(pen, 400, 380, 330, 380)
    ellipse(pen, 400, 380, 140, 190, clockwise=True)
    pen.moveTo((560, 60)); pen.curveTo((700, -40), (880, -60), (990, -20)); pen.lineTo((990, 60))
    pen.curveTo((880, 30), (720, 60), (640, 160)); pen.closePath()
def cutouts(pen):
    poly(pen, [(0, 0), (800, 0), (800, 800), (0, 800)])
    poly(pen, [(100, 350), (100, 450), (600, 450), (600, 350)])
    ellipse(pen, 500, 400, 200, 200, clockwise=True)
def eight(pen):
    pen.moveTo((750, 400)); pen.curveTo((750, 520), (680, 580), (600, 580)); pen.lineTo((200, 220))
    pen.curveTo((120, 220), (50, 280), (50, 400)); pen.curveTo((50, 520), (120, 580), (200, 580))
    pen.lineTo((600, 220)); pen.curveTo((680, 220), (750, 280), (750, 400)); pen.closePath()
def barredbowl(pen):
    ellipse(pen, 400, 260, 260, 270)
    ellipse(pen, 400, 260, 170, 180, clockwise=True)
    poly(pen, [(80, -120), (170, -150), (740, 700), (650, 730)])
def hook(pen):
    # the end of a horizontal stroke with a hook a few units long at its
    # top: the curve leaving the hook's tip starts back along the edge that
    # arrives there and turns round within a unit
    pen.moveTo((100, 411)); pen.lineTo((839, 411)); pen.lineTo((856, 413)); pen.lineTo((869, 420)); pen.lineTo((890, 440))
    pen.curveTo((891, 445), (894, 445), (899, 440)); pen.curveTo((897, 441), (940, 415), (958, 403))
    pen.curveTo((965, 399), (969, 395), (969, 391)); pen.curveTo((970, 386), (961, 381), (952, 380))
    pen.lineTo((100, 380)); pen.closePath()
def circled(pen):
    ellipse(pen, 500, 350, 480, 480)
    ellipse(pen, 500, 350, 420, 420, clockwise=True)
    poly(pen, [(300, 100), (380, 100), (500, 450), (620, 100), (700, 100), (540, 600), (460, 600)])
    poly(pen, [(380, 240), (620, 240), (600, 300), (400, 300)])
def crackspike(pen):
    # an arch whose left leg has a crack 2.5 degrees wide at its tip, where
    # a curve that bends near its end meets a straight edge
    pen.moveTo((0, 0)); pen.lineTo((100, 0)); pen.lineTo((100, 500)); pen.lineTo((700, 500)); pen.lineTo((700, 0))
    pen.lineTo((900, 0)); pen.lineTo((900, 600)); pen.lineTo((0, 600)); pen.lineTo((0, 260))
    pen.curveTo((10, 215), (60 - 20 * math.cos(math.radians(2.5)), 200 + 20 * math.sin(math.radians(2.5))), (60, 200))
    pen.lineTo((0, 200)); pen.closePath()
def kinkedtail(pen):
    # a round head whose bowl ends in a short line leaving it 10 degrees
    # off its end tangent, and a tail
    pen.moveTo((200, -200)); pen.curveTo((300, -160), (360, -80), (360, 30))
    pen.curveTo((360, 100), (325, 140), (270, 140)); pen.curveTo((230, 140), (195, 115), (195, 70))
    pen.curveTo((195, 25), (230, 0), (270, 0)); pen.lineTo((282, 2.1))
    pen.curveTo((281, -60), (240, -110), (175, -140)); pen.closePath()
def negcircled(pen):
    ellipse(pen, 500, 400, 400, 400)
    poly(pen, [(250, 150), (250, 650), (450, 650), (450, 150)])
    poly(pen, [(300, 250), (300, 550), (400, 550), (400, 250)])
    poly(pen, [(550, 250), (550, 550), (700, 550), (700, 250)])
    poly(pen, [(550, 250), (600, 450), (650, 450), (650, 300)])
def kinkedneck(pen):
    pen.moveTo((333, 748)); pen.qCurveTo((410, 748), (410, 677)); pen.qCurveTo((409, 596), (345, 595))
    pen.lineTo((357, 480)); pen.lineTo((357, 280)); pen.lineTo((305, 280))
    pen.qCurveTo((299, 280), (256, 682)); pen.qCurveTo((256, 748), (333, 748)); pen.closePath()
def notchedloop(pen):
    pen.moveTo((201.5, 560)); pen.lineTo((293.5, 560)); pen.lineTo((293.5, -14.5)); pen.lineTo((131, -14.5))
    pen.qCurveTo((32, -14.5), (32, 63.5)); pen.qCurveTo((32, 138.5), (110, 138.5)); pen.qCurveTo((182, 138.5), (181, 77))
    pen.qCurveTo((201.5, 77), (201.5, 146.5)); pen.closePath()
def framedcross(pen):
    poly(pen, [(0, 0), (1000, 0), (1000, 1000), (0, 1000)])
    poly(pen, [(40, 40), (40, 960), (960, 960), (960, 40)])
    ellipse(pen, 500, 500, 420, 420)
    poly(pen, [(470, 880), (470, 940), (530, 940), (530, 880)])
    poly(pen, [(300, 250), (380, 250), (500, 600), (620, 250), (700, 250), (540, 700), (460, 700)])
    for k in range(6): ellipse(pen, 250 + 100 * k, 800 - 20 * abs(k - 2.5), 25, 25, clockwise=True)
def framedholes(pen):
    poly(pen, [(0, 0), (0, 1000), (1000, 1000), (1000, 0)])
    poly(pen, [(6, 6), (994, 6), (994, 994), (6, 994)])
    ellipse(pen, 500, 500, 420, 420)
    poly(pen, [(300, 250), (380, 250), (500, 600), (620, 250), (700, 250), (540, 700), (460, 700)])
    for k in range(6): ellipse(pen, 250 + 100 * k, 800 - 20 * abs(k - 2.5), 25, 25, clockwise=True)
def hairbar(pen):
    poly(pen, [(300.5, 477.8), (480.5, 477.8), (480.5, 520), (300.5, 520)])
def vee(pen):
    pen.moveTo((342, 114)); pen.curveTo((350, 116), (363, 116), (372, 116)); pen.curveTo((380, 116), (396, 116), (403, 114))
    pen.curveTo((448, 238), (506, 361), (562, 486)); pen.curveTo((554, 484), (534, 484), (526, 484))
    pen.curveTo((518, 484), (507, 484), (499, 486)); pen.curveTo((465, 390), (426, 278), (387, 194)); pen.lineTo((380, 194))
    pen.curveTo((338, 291), (301, 388), (270, 486)); pen.curveTo((258, 484), (242, 484), (230, 484))
    pen.curveTo((215, 484), (199, 484), (186, 486)); pen.curveTo((243, 361), (294, 238), (342, 114)); pen.closePath()
def fstem(pen):
    pen.moveTo((309, 132)); pen.lineTo((358, 132)); pen.lineTo((358, 375)); pen.curveTo((358, 470), (382, 481), (402, 481))
    pen.curveTo((420, 481), (430, 474), (438, 454)); pen.curveTo((443, 443), (453, 435), (465, 435))
    pen.curveTo((477, 435), (488, 446), (488, 458)); pen.curveTo((488, 469), (481, 480), (468, 489))
    pen.curveTo((453, 500), (437, 506), (414, 506)); pen.curveTo((362, 506), (309, 461), (309, 365)); pen.closePath()
shapes = [mitrecurves, comb, swash, cutouts, eight, barredbowl, circled, hook, crackspike, kinkedtail, negcircled,
          kinkedneck, notchedloop, framedcross, framedholes, hairbar, vee, fstem]
# Drawn with their fractions (the pen rounds coordinates within half a
# unit of a whole one unless told not to).
exact = {'hairbar'}
names = ['.notdef'] + [f.__name__ for f in shapes]
strings = {'.notdef': T2CharStringPen(600, None).getCharString()}
for f in shapes:
    pen = T2CharStringPen(1000, None, roundTolerance=0 if f.__name__ in exact else 0.5); f(pen); strings[f.__name__] = pen.getCharString()
fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(names)
fb.setupCharacterMap({0x41 + k: n for k, n in enumerate(names[1:])})
fb.setupCFF('QuillFixtures', {'FullName': 'Quill Fixtures'}, strings, {})
fb.setupHorizontalMetrics({n: (1000, 0) for n in names})
fb.setupHorizontalHeader(ascent=900, descent=-200)
fb.setupNameTable({'familyName': 'Quill Fixtures', 'styleName': 'Regular'})
fb.setupOS2(); fb.setupPost()
fb.save(sys.argv[1])
print('built')
)";

// A TrueType face of 1,024 units per em for the quadratic road:
//   headedbar    a CJK horizontal stroke: a long straight top edge whose
//                left end leaves the head's last curve 8 degrees off its
//                end tangent, a rounded tail on the right
//   tailedbar    the same stroke, its top edge running into the tail's
//                first curve 8 degrees off that curve's tangent
//   hookedhead   a horizontal stroke whose head's last curve leaves its
//                top corner back along the way it came, a unit's control
//                behind it, and turns round within a twenty-fifth of a unit
//   hookedslope  a sloping edge whose curve ends at a corner with its
//                control a unit past it, turning round within a fortieth
//                of a unit, and the next curve leaving the way the edge ran
const std::string kQuadFixtures = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
def bar(head, tail):
    # the top edge, the tail, the bottom edge and the head of the stroke;
    # `head` and `tail` the off-curve points beside the top edge's ends
    def draw(pen):
        pen.moveTo((143, 367)); pen.lineTo((812, 367))
        pen.qCurveTo(tail, (828, 371)); pen.qCurveTo((833, 376), (842, 386)); pen.lineTo((868, 423))
        pen.qCurveTo((875, 432), (884, 423)); pen.qCurveTo((915, 395), (945, 364)); pen.qCurveTo((955, 354), (954, 345))
        pen.qCurveTo((952, 337), (939, 336)); pen.lineTo((158, 336)); pen.qCurveTo((131, 336), (97, 329))
        pen.qCurveTo((92, 328), (91, 331)); pen.qCurveTo((78, 351), (68, 367)); pen.qCurveTo((62, 377), (75, 374))
        pen.qCurveTo(head, (143, 367)); pen.closePath()
    return draw
headedbar = bar((136, 368), (824, 367))
tailedbar = bar((133, 367), (826, 369))
def hookedhead(pen):
    pen.moveTo((833, 741)); pen.lineTo((543, 741)); pen.qCurveTo((504, 740), (471, 733))
    pen.qCurveTo((466, 732), (460, 738), (458, 748), (448, 764), (440, 770)); pen.lineTo((439, 771))
    pen.qCurveTo((434, 778), (437, 781)); pen.qCurveTo((438, 782), (439, 783))
    pen.qCurveTo((438, 783), (486, 772), (532, 772)); pen.lineTo((833, 772)); pen.closePath()
def hookedslope(pen):
    pen.moveTo((503, 696)); pen.lineTo((528, 696)); pen.qCurveTo((534, 696), (537, 700)); pen.lineTo((555, 727))
    pen.qCurveTo((560, 735), (569, 729)); pen.qCurveTo((608, 702), (607, 703)); pen.qCurveTo((635, 684), (633, 675))
    pen.lineTo((613, 661)); pen.lineTo((596, 634)); pen.lineTo((596, 560)); pen.lineTo((503, 560)); pen.closePath()
shapes = [('headedbar', headedbar), ('tailedbar', tailedbar), ('hookedhead', hookedhead), ('hookedslope', hookedslope)]
names = ['.notdef'] + [n for n, f in shapes]
glyphs = {'.notdef': TTGlyphPen(None).glyph()}
for n, f in shapes:
    pen = TTGlyphPen(None); f(pen); glyphs[n] = pen.glyph()
fb = FontBuilder(1024, isTTF=True)
fb.setupGlyphOrder(names)
fb.setupCharacterMap({0x41 + k: n for k, n in enumerate(names[1:])})
fb.setupGlyf(glyphs)
fb.setupHorizontalMetrics({n: (1024, 0) for n in names})
fb.setupHorizontalHeader(ascent=900, descent=-124)
fb.setupNameTable({'familyName': 'Quill Quad Fixtures', 'styleName': 'Regular'})
fb.setupOS2(); fb.setupPost()
fb.save(sys.argv[1])
print('built')
)";

}  // namespace

// The fixture face's path (empty, with a failure, when it was not built).
std::string fixtureFont() {
  static const std::string path = [] {
    static std::filesystem::path dir;
    std::string tmpl = (std::filesystem::temp_directory_path() / "quill-fixtures-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return std::string();
    dir = tmpl;
    std::atexit([] { std::filesystem::remove_all(dir); });
    const std::string file = (dir / "fixtures.otf").string();
    int rc = -1;
    const std::string text = quilltest::runPython(kFixtures, {file}, &rc);
    return rc == 0 && text.find("built") != std::string::npos ? file : std::string();
  }();
  EXPECT_FALSE(path.empty()) << "the fixture face was not built";
  return path;
}

// The TrueType fixture face's path, built as the other one is.
std::string quadFixtureFont() {
  static const std::string path = [] {
    static std::filesystem::path dir;
    std::string tmpl = (std::filesystem::temp_directory_path() / "quill-fixtures-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return std::string();
    dir = tmpl;
    std::atexit([] { std::filesystem::remove_all(dir); });
    const std::string file = (dir / "fixtures.ttf").string();
    int rc = -1;
    const std::string text = quilltest::runPython(kQuadFixtures, {file}, &rc);
    return rc == 0 && text.find("built") != std::string::npos ? file : std::string();
  }();
  EXPECT_FALSE(path.empty()) << "the TrueType fixture face was not built";
  return path;
}

// Every glyph of the list agrees with shapely under every operation.
// `mitreLimit`, when given, bevels shapely's mitres longer than that many
// offsets.
void expectAgreement(const std::string& file, const std::vector<std::string>& names,
                     const std::vector<std::string>& ops, double mitreLimit) {
  if (file.empty()) return;
  int glyphs = 0;
  for (const auto& [op, c] : sweep(file, 0, 0, names, ops, mitreLimit)) {
    glyphs += c.glyphs;
    EXPECT_EQ(c.off + c.laid + c.refused + c.withheld, 0) << file << " " << op;
  }
  EXPECT_GE(glyphs, int(names.size() * ops.size())) << file;
}

}  // namespace outlineops_fonts_test
