# Oracles of the curve-stage tests (numpy and fontTools).
#
# No arguments: circles and ellipses sampled as IK curve runs, with their
# analytic unit tangents and arc lengths. Output, one case after another:
#   case <closed 0|1> <points> <n> <axis ratio>
#   <x> <y> <tangent angle> <arc length from the first point>   (n lines)
#
# bowls <font> <listing>: checks the kind 8 stems of a listing, one line a
# stem: glyph x1 y1 x2 y2 x3 y3 x4 y4 width (font units; p1, p2 one side,
# p3, p4 the other). Every stem must join two different contours, its
# width lie between the least and the greatest distance from the first
# side's stretch of contour to the other contour, and the two sides face
# each other across the bowl. Prints one line per fault, then
# "checked <stems>", then one "glyph <name> <quadrants>" line per glyph with
# the quadrants (1 to 4 about the glyph's box centre) its stems cover.
import sys
import numpy as np
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.basePen import decomposeQuadraticSegment


def flatten(glyphset, name, steps=400):
    pen = RecordingPen()
    glyphset[name].draw(pen)
    contours, current, p0 = [], [], None
    for op, args in pen.value:
        if op == "moveTo":
            current = [args[0]]
            p0 = args[0]
        elif op == "lineTo":
            a, b = np.array(p0), np.array(args[0])
            for t in np.linspace(0, 1, steps)[1:]:
                current.append(tuple(a + (b - a) * t))
            p0 = args[0]
        elif op == "curveTo":
            a, b, c, d = (np.array(v) for v in (p0,) + tuple(args))
            for t in np.linspace(0, 1, steps)[1:]:
                u = 1 - t
                current.append(tuple(u**3 * a + 3 * u * u * t * b + 3 * u * t * t * c + t**3 * d))
            p0 = args[-1]
        elif op == "qCurveTo":
            for b, c in decomposeQuadraticSegment(args):
                a, b, c = np.array(p0), np.array(b), np.array(c)
                for t in np.linspace(0, 1, steps)[1:]:
                    u = 1 - t
                    current.append(tuple(u * u * a + 2 * u * t * b + t * t * c))
                p0 = tuple(c)
        elif op in ("closePath", "endPath"):
            if current:
                contours.append(np.array(current))
            current = []
    return contours


def nearest(contours, p):
    best = None
    for k, c in enumerate(contours):
        d = np.hypot(c[:, 0] - p[0], c[:, 1] - p[1])
        i = int(np.argmin(d))
        if best is None or d[i] < best[0]:
            best = (d[i], k, i)
    return best


def stretch(c, i, j):
    # The shorter way round the closed contour from sample i to sample j.
    n = len(c)
    forward = (j - i) % n
    if forward <= n - forward:
        idx = [(i + k) % n for k in range(forward + 1)]
    else:
        idx = [(i - k) % n for k in range(n - forward + 1)]
    return c[idx]


def bowls(path, listing):
    font = TTFont(path)
    glyphset = font.getGlyphSet()
    cache, quadrants, faults, stems = {}, {}, [], 0
    for line in open(listing):
        f = line.split()
        if not f:
            continue
        name = f[0]
        x1, y1, x2, y2, x3, y3, x4, y4, width = map(float, f[1:])
        if name not in cache:
            cs = flatten(glyphset, name)
            allp = np.vstack(cs)
            centre = (allp.min(axis=0) + allp.max(axis=0)) / 2
            cache[name] = (cs, centre)
        cs, centre = cache[name]
        stems += 1
        a0, a1 = nearest(cs, (x1, y1)), nearest(cs, (x2, y2))
        b0, b1 = nearest(cs, (x3, y3)), nearest(cs, (x4, y4))
        if max(a0[0], a1[0], b0[0], b1[0]) > 2:
            faults.append("%s: a stem point off the outline" % name)
            continue
        if a0[1] != a1[1] or b0[1] != b1[1] or a0[1] == b0[1]:
            faults.append("%s: sides not on two different contours" % name)
            continue
        side = stretch(cs[a0[1]], a0[2], a1[2])
        other = cs[b0[1]]
        d = np.sqrt(((side[:, None, :] - other[None, :, :]) ** 2).sum(axis=2)).min(axis=1)
        lo, hi = d.min(), d.max()
        if not (lo - 1 <= width <= hi + 1):
            faults.append("%s: width %.1f outside the thickness %.1f .. %.1f" % (name, width, lo, hi))
        ma = side[len(side) // 2] - centre
        bside = stretch(other, b0[2], b1[2])
        mb = bside[len(bside) // 2] - centre
        gap = abs((np.arctan2(ma[1], ma[0]) - np.arctan2(mb[1], mb[0]) + np.pi) % (2 * np.pi) - np.pi)
        if gap > np.pi / 4:
            faults.append("%s: sides %.0f degrees apart about the centre" % (name, np.degrees(gap)))
        q = 1 + int(((np.arctan2(ma[1], ma[0]) % (2 * np.pi)) // (np.pi / 2)))
        quadrants.setdefault(name, set()).add(q)
    for fault in faults:
        print(fault)
    print("checked %d" % stems)
    for name in sorted(quadrants):
        print("glyph %s %s" % (name, "".join(str(q) for q in sorted(quadrants[name]))))


def arc_length(a, b, t0, t1):
    ts = np.linspace(t0, t1, 20001)
    speed = np.hypot(a * np.sin(ts), b * np.cos(ts))
    return float(np.trapz(speed, ts))


def ellipses():
    out = []
    for n in (8, 12, 24, 64):
        for ratio in (1.0, 2.0, 3.0):
            for sense in (1, -1):
                for closed in (1, 0):
                    a, b = 3000.0, 3000.0 / ratio
                    # An open run spans three quarters of the curve.
                    span = 2 * np.pi if closed else 1.5 * np.pi
                    count = n + 1 if closed else n
                    ts = np.linspace(0.0, span, count) * sense + 0.3
                    out.append("case %d %d %d %g" % (closed, count, n, ratio))
                    for t in ts:
                        x, y = 5000 + a * np.cos(t), 5000 + b * np.sin(t)
                        tx, ty = -a * np.sin(t) * sense, b * np.cos(t) * sense
                        s = arc_length(a, b, 0.3, t) * sense
                        out.append("%.9f %.9f %.12f %.9f" % (x, y, np.arctan2(ty, tx), s))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "bowls":
        bowls(sys.argv[2], sys.argv[3])
    else:
        ellipses()
