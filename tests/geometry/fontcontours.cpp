// Glyph outlines through fontTools for the geometry tests.
#include "tests/geometry/fontcontours.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "geometry/contour.h"
#include "tests/support/testsupport.h"

// Each segment is kept as its control points, its first one being the current point. A closed
// outline whose last segment stops short of the start gets a closing line, so four corners print
// five points. A joint is judged by the angle between the incoming and outgoing directions, where
// control points that coincide with the joint are passed over; a segment with no direction at all
// gives 2. The printed types are 1 start, 2 corner, 3 curve to curve, 4 line to curve. Two lines
// that run straight on still give 2. The last joint wraps round to the first segment.
const char kTypedPointsPython[] = R"(
import sys, math
from fontTools.ttLib import TTFont
from fontTools.pens.basePen import BasePen

class Segs(BasePen):
    def __init__(s, gs): super().__init__(gs); s.c = []
    def _moveTo(s, p): s.c.append([p, []])
    def _lineTo(s, p): s.c[-1][1].append(('L', [s._getCurrentPoint(), p]))
    def _qCurveToOne(s, a, b): s.c[-1][1].append(('C', [s._getCurrentPoint(), a, b]))
    def _curveToOne(s, a, b, c): s.c[-1][1].append(('C', [s._getCurrentPoint(), a, b, c]))
    def _closePath(s):
        start, segs = s.c[-1]
        if segs and segs[-1][1][-1] != start: segs.append(('L', [segs[-1][1][-1], start]))
    def _endPath(s): pass

def bez(ps, t):
    ps = list(ps)
    while len(ps) > 1: ps = [((1 - t) * a[0] + t * b[0], (1 - t) * a[1] + t * b[1]) for a, b in zip(ps, ps[1:])]
    return ps[0]
def direction(ps, at_end):
    seq = ps[::-1] if at_end else ps
    for q in seq[1:]:
        d = (q[0] - seq[0][0], q[1] - seq[0][1])
        if d != (0, 0): return (-d[0], -d[1]) if at_end else d
    return None
def joint(inc, out):
    a, b = direction(inc[1], True), direction(out[1], False)
    if a is None or b is None: return 2
    turn = abs(math.atan2(a[0] * b[1] - a[1] * b[0], a[0] * b[0] + a[1] * b[1]))
    if turn > math.radians(3): return 2
    if inc[0] == 'C' and out[0] == 'C': return 3
    if inc[0] == 'C' or out[0] == 'C': return 4
    return 2

font = TTFont(sys.argv[1], fontNumber=0, lazy=True)
gs = font.getGlyphSet()
for name in font.getGlyphOrder():
    pen = Segs(gs); gs[name].draw(pen)
    for start, segs in pen.c:
        if not segs: continue
        pts = [(1, start)]
        for k, seg in enumerate(segs):
            if seg[0] == 'C':
                pts += [(3, bez(seg[1], i / 4)) for i in (1, 2, 3)]
            pts.append((joint(seg, segs[(k + 1) % len(segs)]), seg[1][-1]))
        print('%d %s' % (len(pts), ' '.join('%d %r %r' % (t, float(x), float(y)) for t, (x, y) in pts)))
)";

namespace {

// Prints a G line per glyph (name, contour count, index), then a C line per contour (closed, point
// count, coordinates) and one B line; fontGlyphs relies on G coming first. Glyphs are recorded
// with components decomposed, then replayed into the point pen and the bounds pen. A closing point
// is dropped only when curves are sampled, and exact comparison is enough there: at t = 1 the
// weights are 0 and 1, so a curve ends exactly on its end point. Choosing 4 of 10 glyphs gives the
// indices 0, 2, 5 and 7.
const char* kScript = R"(
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.basePen import BasePen
from fontTools.pens.boundsPen import ControlBoundsPen

class Points(BasePen):
    # The Bernstein weights of each sample are worked out once, as the
    # same products (s*s*s, 3*s*s*t, ...) in the same order, so that every
    # point comes out to the last bit as when they were worked out per
    # curve.
    def __init__(self, glyphSet, samples):
        super().__init__(glyphSet)
        self.samples = samples
        self.contours = []
        ts = [(i / samples, 1 - i / samples) for i in range(1, samples + 1)]
        self.cubic = [(s*s*s, 3*s*s*t, 3*s*t*t, t*t*t) for t, s in ts]
        self.quad = [(s*s, 2*s*t, t*t) for t, s in ts]
    def add(self, p):
        self.contours[-1][1].append(p)
    def _moveTo(self, p):
        self.contours.append([0, [p]])
    def _lineTo(self, p):
        self.contours[-1][1].append(p)
    def _curveToOne(self, a, b, c):
        if self.samples == 0:
            self.add(a); self.add(b); self.add(c); return
        x0, y0 = self._getCurrentPoint(); ax, ay = a; bx, by = b; cx, cy = c
        self.contours[-1][1].extend([(w0*x0 + w1*ax + w2*bx + w3*cx, w0*y0 + w1*ay + w2*by + w3*cy)
                                     for w0, w1, w2, w3 in self.cubic])
    def _qCurveToOne(self, a, b):
        if self.samples == 0:
            self.add(a); self.add(b); return
        x0, y0 = self._getCurrentPoint(); ax, ay = a; bx, by = b
        self.contours[-1][1].extend([(w0*x0 + w1*ax + w2*bx, w0*y0 + w1*ay + w2*by) for w0, w1, w2 in self.quad])
    def _closePath(self):
        self.contours[-1][0] = 1
    def _endPath(self):
        pass

class RawPoints:
    # Every point of every pen call in font order, implied points left out.
    def __init__(self):
        self.contours = []
    def moveTo(self, p): self.contours.append([0, [p]])
    def lineTo(self, p): self.contours[-1][1].append(p)
    def curveTo(self, *ps): self.contours[-1][1].extend(ps)
    def qCurveTo(self, *ps):
        if ps[-1] is None:
            self.contours.append([0, list(ps[:-1])])
        else:
            self.contours[-1][1].extend(ps)
    def closePath(self): self.contours[-1][0] = 1
    def endPath(self): pass
    def addComponent(self, *a): raise RuntimeError('components are decomposed')

from itertools import chain
font = TTFont(sys.argv[1], fontNumber=0, lazy=True)
samples = int(sys.argv[2])
gs = font.getGlyphSet()
from fontTools.pens.recordingPen import DecomposingRecordingPen
out = sys.stdout
order = font.getGlyphOrder()
sample = int(sys.argv[3]) if len(sys.argv) > 3 else 0
chosen = range(len(order)) if sample <= 0 or sample >= len(order) else [k * len(order) // sample for k in range(sample)]
for index in chosen:
    name = order[index]
    rec = DecomposingRecordingPen(gs)
    gs[name].draw(rec)
    if samples == 0:
        pen = RawPoints()
    else:
        pen = Points(gs, samples)
    rec.replay(pen)
    bp = ControlBoundsPen(gs)
    rec.replay(bp)
    contours = [c for c in pen.contours if c[1]]
    out.write('G %s %d %d\n' % (name, len(contours), index))
    for closed, pts in contours:
        if samples and closed and len(pts) > 1 and pts[-1] == pts[0]:
            pts = pts[:-1]
        out.write('C %d %d %s\n' % (closed, len(pts), ' '.join(map(repr, map(float, chain.from_iterable(pts))))))
    if bp.bounds is None:
        out.write('B 0\n')
    else:
        out.write('B 1 %r %r %r %r\n' % tuple(float(v) for v in bp.bounds))
)";

}  // namespace

// Runs the script and reads its output token by token, with the tag deciding how many values
// follow. A non-zero exit code is recorded as a test failure but does not stop the parse, so the
// caller still gets the glyphs the output holds, possibly none.
std::vector<FontGlyph> fontGlyphs(const std::string& path, int curveSamples, int sample) {
  int rc = -1;
  std::istringstream in(
      quilltest::runPython(kScript, {path, std::to_string(curveSamples), std::to_string(sample)}, &rc));
  EXPECT_EQ(rc, 0) << "fontTools could not read " << path;
  std::vector<FontGlyph> glyphs;
  std::string tag;
  while (in >> tag) {
    if (tag == "G") {
      FontGlyph g;
      // Read only to get past it: contours are appended as their C lines arrive, so this count
      // sizes nothing.
      size_t n;
      in >> g.name >> n >> g.index;
      glyphs.push_back(std::move(g));
    } else if (tag == "C") {
      FontContour c;
      int closed;
      size_t n;
      in >> closed >> n;
      c.closed = closed != 0;
      // The count is in points and each has two coordinates: 4 points make the next loop read 8
      // numbers.
      c.xy.resize(2 * n);
      for (double& v : c.xy) in >> v;
      glyphs.back().contours.push_back(std::move(c));
    } else if (tag == "B") {
      int has;
      in >> has;
      glyphs.back().hasBounds = has != 0;
      // A glyph without bounds has no numbers after the 0. Reading four anyway would run into the
      // next G tag and put the stream in a failed state, ending the parse there.
      if (has) in >> glyphs.back().bounds[0] >> glyphs.back().bounds[1] >> glyphs.back().bounds[2] >> glyphs.back().bounds[3];
    }
  }
  return glyphs;
}

// DejaVuSans comes first. A missing Latin Modern font is recorded as a failure and left out of the
// list, so callers must not count on two entries.
std::vector<std::string> geometryTestFonts() {
  std::vector<std::string> fonts{quilltest::requireFont("DejaVuSans.ttf")};
  std::string lm = quilltest::findFont("lmroman10-regular.otf");
  // The TeX tree is tried only when the font lookup returned an empty path.
  if (lm.empty() && std::filesystem::exists("/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf"))
    lm = "/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf";
  EXPECT_FALSE(lm.empty()) << "lmroman10-regular.otf is not installed (fonts-lmodern)";
  if (!lm.empty()) fonts.push_back(lm);
  return fonts;
}

// Values are separated by white space only, so the count alone says where a contour ends. The
// caller owns the result and frees it with TGF_Free_Contour and a null second argument, as the
// contour is created with none.
TGF_Contour* readTypedContour(std::istream& in) {
  size_t n = 0;
  // Tested before anything is allocated, so the end of the stream leaves nothing to free.
  if (!(in >> n)) return nullptr;
  TGF_Contour* c = nullptr;
  TGF_Create_Contour(&c, TGF_KIND_POINT_LIST, nullptr);
  TGF_Alloc_Points(nullptr, c, int32_t(n));
  for (size_t i = 0; i < n; ++i) {
    // The script prints doubles in full; they are narrowed to float only when stored, so the
    // contour holds the rounded values.
    double x, y;
    in >> TGF_Points(c)[i].type >> x >> y;
    TGF_Points(c)[i].x = float(x);
    TGF_Points(c)[i].y = float(y);
  }
  // The printed line has no closed flag, so it is set here. N still counts the final point that
  // repeats the start.
  c->Closed = 1;
  return c;
}
