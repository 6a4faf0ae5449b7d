// fontTools pens for oracle scripts in tests and benches: class Flat, whose
// list c holds one list of points a contour, curves flattened to eight
// points each, and class Fine, the same with 32 points a curve. The script
// imports BasePen before them.
#pragma once

// The Bernstein weights of each point along a curve are worked out once a
// class, as the same products (u**3, 3*u*u*t, ...) in the same order that
// the per-point sum uses, so every point is the same to the last bit as
// when they were worked out for each curve.
inline constexpr char kFlatPenPython[] = R"(
def _flat_weights(n):
    ts = [(i / n, 1 - i / n) for i in range(1, n + 1)]
    return ([(u**3, 3*u*u*t, 3*u*t*t, t**3) for t, u in ts], [(u*u, 2*u*t, t*t) for t, u in ts])
class Flat(BasePen):
    _cubic, _quad = _flat_weights(8)
    def __init__(s, gs): super().__init__(gs); s.c = []
    def _moveTo(s, p): s.c.append([p])
    def _lineTo(s, p): s.c[-1].append(p)
    def _curveToOne(s, a, b, c):
        x0, y0 = s._getCurrentPoint(); ax, ay = a; bx, by = b; cx, cy = c
        s.c[-1].extend([(w0*x0 + w1*ax + w2*bx + w3*cx, w0*y0 + w1*ay + w2*by + w3*cy) for w0, w1, w2, w3 in s._cubic])
    def _qCurveToOne(s, a, b):
        x0, y0 = s._getCurrentPoint(); ax, ay = a; bx, by = b
        s.c[-1].extend([(w0*x0 + w1*ax + w2*bx, w0*y0 + w1*ay + w2*by) for w0, w1, w2 in s._quad])
    def _closePath(s): pass
    def _endPath(s): pass
class Fine(Flat):
    _cubic, _quad = _flat_weights(32)
)";
