"""Straight segments and CFF stem hints of a font, read by fontTools.

counts FONT TOL: one line per glyph, "gid vertical horizontal diagonal
ambiguous", the straight segments of the glyph (composites decomposed)
classified as vertical when |dx| <= TOL, else horizontal when |dy| <= TOL,
else diagonal; ambiguous counts segments whose |dx| or |dy| lies within
0.01 of TOL, and curves that are straight lines (the IK conversion may
make them straight segments).

hints FONT TOL NAME...: one line per own stem hint of each named glyph
whose two edges lie on straight segments of the glyph: "name gid h|v
edge1 edge2".

bounds FONT NAME...: one line per contour of each named glyph, "name gid
xmin ymin xmax ymax".

diagonals FONT FILE: checks the diagonal stems listed in FILE, one a
line "name x1 y1 x2 y2 x3 y3 x4 y4" in font units (edge 1 from point 1 to
2, edge 2 from 3 to 4, 1 paired with 3): each edge must run along one
straight segment of the glyph (ends within 2 units of the segment's line
and inside its extent), and the middles of the nine rungs between the
edges must lie inside the glyph. Prints one line per fault, then "checked
N".

allhints FONT: every stem hint of every glyph of a CFF font (ghost hints
left out), "gid h|v edge1 edge2".

simple FONT: the glyph ids of the simple glyphs with contours of a
TrueType font, one a line.

vstem FONT TOL NAME...: the vertical straight stem of each named glyph,
"name gid left_min left_max right_min right_max": its two edges are runs
of consecutive vertical straight segments (x within TOL of each other);
of the pairs of edges that face each other with no edge between them,
the pair that overlaps longest along y.
"""
import sys

from fontTools.misc.psCharStrings import SimpleT2Decompiler
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.ttLib import TTFont


def flat(p0, points):
    """True when a curve from p0 through points lies on one straight line."""
    p1 = points[-1]
    dx, dy = p1[0] - p0[0], p1[1] - p0[1]
    length = (dx * dx + dy * dy) ** 0.5
    if length == 0:
        return True
    return all(abs((q[0] - p0[0]) * dy - (q[1] - p0[1]) * dx) / length <= 0.01 for q in points[:-1])


def segments(glyphset, name, degenerate=None):
    pen = DecomposingRecordingPen(glyphset)
    glyphset[name].draw(pen)
    out = []
    start = current = None
    for op, args in pen.value:
        if op == "moveTo":
            start = current = args[0]
        elif op == "lineTo":
            out.append((current, args[0]))
            current = args[0]
        elif op in ("curveTo", "qCurveTo"):
            if args and args[-1] is not None:
                if degenerate is not None and current is not None and flat(current, args):
                    degenerate.append(args)
                current = args[-1]
        elif op == "closePath":
            if current is not None and start is not None and current != start:
                out.append((current, start))
            start = current = None
        elif op == "endPath":
            start = current = None
    return out


def counts(path, tol):
    font = TTFont(path, fontNumber=0, lazy=True)
    glyphset = font.getGlyphSet()
    for gid, name in enumerate(font.getGlyphOrder()):
        v = h = d = 0
        flats = []
        segs = segments(glyphset, name, flats)
        amb = len(flats)
        for (x0, y0), (x1, y1) in segs:
            dx, dy = abs(x1 - x0), abs(y1 - y0)
            if abs(dx - tol) <= 0.01 or abs(dy - tol) <= 0.01:
                amb += 1
            if dx <= tol:
                v += 1
            elif dy <= tol:
                h += 1
            else:
                d += 1
        print(gid, v, h, d, amb)


class HintRecorder(SimpleT2Decompiler):
    def __init__(self, subrs, gsubrs, private):
        super().__init__(subrs, gsubrs, private)
        self.stems = {"h": [], "v": []}

    def record(self, kind):
        args = self.popall()
        if len(args) % 2:
            args = args[1:]
        pos = 0
        for i in range(0, len(args), 2):
            pos += args[i]
            self.stems[kind].append((pos, pos + args[i + 1]))
            pos += args[i + 1]
        self.hintCount += len(args) // 2

    def op_hstem(self, index):
        self.record("h")

    op_hstemhm = op_hstem

    def op_vstem(self, index):
        self.record("v")

    op_vstemhm = op_vstem

    def op_hintmask(self, index):
        if self.operandStack:
            self.record("v")
        return super().op_hintmask(index)

    op_cntrmask = op_hintmask


def hints(path, tol, names):
    font = TTFont(path)
    cff = font["CFF "].cff
    top = cff[cff.fontNames[0]]
    glyphset = font.getGlyphSet()
    order = font.getGlyphOrder()
    for name in names:
        if name not in glyphset:
            continue
        cs = top.CharStrings[name]
        cs.decompile()
        rec = HintRecorder(cs.private.Subrs if hasattr(cs.private, "Subrs") else [], cs.globalSubrs, cs.private)
        rec.execute(cs)
        segs = segments(glyphset, name)
        vert = [((x0 + x1) / 2, min(y0, y1), max(y0, y1)) for (x0, y0), (x1, y1) in segs if abs(x1 - x0) <= tol]
        horz = [((y0 + y1) / 2, min(x0, x1), max(x0, x1)) for (x0, y0), (x1, y1) in segs
                if abs(x1 - x0) > tol and abs(y1 - y0) <= tol]
        for kind, lines in (("h", horz), ("v", vert)):
            for e1, e2 in rec.stems[kind]:
                if e2 < e1:
                    e1, e2 = e2, e1
                if e2 - e1 <= 0 or e2 - e1 in (20, 21):
                    continue
                a = [l for l in lines if abs(l[0] - e1) <= 1]
                b = [l for l in lines if abs(l[0] - e2) <= 1]
                # The two edges must face each other along the stem.
                if any(min(p[2], q[2]) > max(p[1], q[1]) for p in a for q in b):
                    print(name, order.index(name), kind, e1, e2)


def bounds(path, names):
    from fontTools.pens.boundsPen import BoundsPen
    font = TTFont(path)
    glyphset = font.getGlyphSet()
    order = font.getGlyphOrder()
    for name in names:
        pen = DecomposingRecordingPen(glyphset)
        glyphset[name].draw(pen)
        contour = []
        for op, args in pen.value:
            contour.append((op, args))
            if op in ("closePath", "endPath"):
                b = BoundsPen(None)
                for o, a in contour:
                    getattr(b, o)(*a)
                if b.bounds:
                    print(name, order.index(name), *b.bounds)
                contour = []


def vstem(path, tol, names):
    font = TTFont(path)
    glyphset = font.getGlyphSet()
    order = font.getGlyphOrder()
    for name in names:
        # Consecutive vertical segments form one edge: its x range, y range.
        edges = []
        last_end = None
        for (x0, y0), (x1, y1) in segments(glyphset, name):
            if abs(x1 - x0) > tol:
                last_end = None
                continue
            if last_end == (x0, y0) and edges:
                e = edges[-1]
                edges[-1] = (min(e[0], x0, x1), max(e[1], x0, x1), min(e[2], y0, y1), max(e[3], y0, y1))
            else:
                edges.append((min(x0, x1), max(x0, x1), min(y0, y1), max(y0, y1)))
            last_end = (x1, y1)
        best = None
        for a in edges:
            for b in edges:
                if b[0] <= a[1]:
                    continue
                lo, hi = max(a[2], b[2]), min(a[3], b[3])
                if hi <= lo:
                    continue
                between = [c for c in edges if a[1] < c[0] and c[1] < b[0] and min(c[3], hi) > max(c[2], lo)]
                if between:
                    continue
                if best is None or hi - lo > best[0]:
                    best = (hi - lo, a, b)
        if best:
            print(name, order.index(name), best[1][0], best[1][1], best[2][0], best[2][1])


def allhints(path):
    font = TTFont(path)
    cff = font["CFF "].cff
    top = cff[cff.fontNames[0]]
    for gid, name in enumerate(font.getGlyphOrder()):
        cs = top.CharStrings[name]
        cs.decompile()
        rec = HintRecorder(cs.private.Subrs if hasattr(cs.private, "Subrs") else [], cs.globalSubrs, cs.private)
        rec.execute(cs)
        for kind in ("h", "v"):
            for e1, e2 in rec.stems[kind]:
                if e2 < e1:
                    e1, e2 = e2, e1
                if e2 - e1 <= 0 or e2 - e1 in (20, 21):
                    continue
                print(gid, kind, e1, e2)


def simple(path):
    font = TTFont(path)
    glyf = font["glyf"]
    for gid, name in enumerate(font.getGlyphOrder()):
        g = glyf[name]
        if g.numberOfContours > 0:
            print(gid)


def diagonals(path, listing):
    from fontTools.pens.pointInsidePen import PointInsidePen
    font = TTFont(path)
    glyphset = font.getGlyphSet()
    segs = {}
    checked = 0

    def on_segment(px, py, seg):
        (ax, ay), (bx, by) = seg
        dx, dy = bx - ax, by - ay
        length = (dx * dx + dy * dy) ** 0.5
        if length == 0:
            return False
        t = ((px - ax) * dx + (py - ay) * dy) / length
        dist = abs((px - ax) * dy - (py - ay) * dx) / length
        return dist <= 2 and -2 <= t <= length + 2

    with open(listing) as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            name = parts[0]
            x1, y1, x2, y2, x3, y3, x4, y4 = map(float, parts[1:9])
            if name not in segs:
                segs[name] = segments(glyphset, name)
            checked += 1
            for (ax, ay, bx, by) in ((x1, y1, x2, y2), (x3, y3, x4, y4)):
                if not any(on_segment(ax, ay, s) and on_segment(bx, by, s) for s in segs[name]):
                    print("edge", name, ax, ay, bx, by)
            for k in range(1, 10):
                f_ = k / 10
                mx = (x1 + f_ * (x2 - x1) + x3 + f_ * (x4 - x3)) / 2
                my = (y1 + f_ * (y2 - y1) + y3 + f_ * (y4 - y3)) / 2
                pen = PointInsidePen(glyphset, (mx, my))
                glyphset[name].draw(pen)
                if not pen.getResult():
                    print("rung", name, k, mx, my)
    print("checked", checked)


if __name__ == "__main__":
    if sys.argv[1] == "counts":
        counts(sys.argv[2], float(sys.argv[3]))
    elif sys.argv[1] == "bounds":
        bounds(sys.argv[2], sys.argv[3:])
    elif sys.argv[1] == "allhints":
        allhints(sys.argv[2])
    elif sys.argv[1] == "simple":
        simple(sys.argv[2])
    elif sys.argv[1] == "diagonals":
        diagonals(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "vstem":
        vstem(sys.argv[2], float(sys.argv[3]), sys.argv[4:])
    else:
        hints(sys.argv[2], float(sys.argv[3]), sys.argv[4:])
