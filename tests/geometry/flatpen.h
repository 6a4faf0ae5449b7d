// fontTools pens for oracle scripts in tests and benches: class Flat, whose
// list c holds one list of points a contour, curves flattened to eight
// points each, and class Fine, the same with 32 points a curve. The script
// imports BasePen before them.
#pragma once

inline constexpr char kFlatPenPython[] = R"(
class Flat(BasePen):
    def __init__(s, gs): super().__init__(gs); s.c = []
    def _moveTo(s, p): s.c.append([p])
    def _lineTo(s, p): s.c[-1].append(p)
    def _curveToOne(s, a, b, c):
        p0 = s._getCurrentPoint()
        for i in range(1, 9):
            t = i / 8; u = 1 - t
            s.c[-1].append((u**3*p0[0] + 3*u*u*t*a[0] + 3*u*t*t*b[0] + t**3*c[0],
                            u**3*p0[1] + 3*u*u*t*a[1] + 3*u*t*t*b[1] + t**3*c[1]))
    def _qCurveToOne(s, a, b):
        p0 = s._getCurrentPoint()
        for i in range(1, 9):
            t = i / 8; u = 1 - t
            s.c[-1].append((u*u*p0[0] + 2*u*t*a[0] + t*t*b[0], u*u*p0[1] + 2*u*t*a[1] + t*t*b[1]))
    def _closePath(s): pass
    def _endPath(s): pass
class Fine(Flat):
    def _curveToOne(s, a, b, c):
        p0 = s._getCurrentPoint()
        for i in range(1, 33):
            t = i / 32; u = 1 - t
            s.c[-1].append((u**3*p0[0] + 3*u*u*t*a[0] + 3*u*t*t*b[0] + t**3*c[0],
                            u**3*p0[1] + 3*u*u*t*a[1] + 3*u*t*t*b[1] + t**3*c[1]))
    def _qCurveToOne(s, a, b):
        p0 = s._getCurrentPoint()
        for i in range(1, 33):
            t = i / 32; u = 1 - t
            s.c[-1].append((u*u*p0[0] + 2*u*t*a[0] + t*t*b[0], u*u*p0[1] + 2*u*t*a[1] + t*t*b[1]))
)";
