# What fontTools reads of a font's CFF glyphs, one line per glyph, for the
# glyph repository tests: index, name ("CID%d" for CID-keyed glyphs), the
# advance rounded as the repository rounds it, BoundsPen's box as it is (0 0
# 0 0 for an empty glyph; the test rounds it) and, with
# --points, RecordingPen's points with the repository's labels (12 start,
# 13 on-curve, 14 control), each contour closed by its repeated start point.
# usage: grx_oracle.py FONT FACE STEP [--points]
import sys

from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont


def num(v):
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def points(pen):
    out, start, last = [], None, None

    def add(label, p):
        nonlocal last
        out.append("%d %s %s" % (label, num(p[0]), num(p[1])))
        last = p

    for op, args in pen.value:
        if op == "moveTo":
            start = args[0]
            add(12, start)
        elif op == "lineTo":
            add(13, args[0])
        elif op == "curveTo":
            add(14, args[0])
            add(14, args[1])
            add(13, args[2])
        elif op in ("closePath", "endPath"):
            if start is not None and tuple(last) != tuple(start):
                add(13, start)
            start = None
    return ",".join(out)


def main():
    path, face, step = sys.argv[1], int(sys.argv[2]), max(1, int(sys.argv[3]))
    with_points = "--points" in sys.argv
    collection = path.lower().endswith((".ttc", ".otc"))
    font = TTFont(path, fontNumber=face if collection else -1, lazy=True)
    td = font["CFF "].cff.topDictIndex[0]
    cid = hasattr(td, "ROS")
    charset = td.charset
    chars = td.CharStrings
    for gid in range(0, len(charset), step):
        name = charset[gid]
        cs = chars[name]
        bp = BoundsPen(None)
        if with_points:
            # Drawn once: the recording plays the same pen calls to BoundsPen.
            pen = RecordingPen()
            cs.draw(pen)
            pen.replay(bp)
        else:
            cs.draw(bp)
        if cid:
            name = "CID0" if name == ".notdef" else "CID" + str(int(name[3:]))
        box = bp.bounds
        box = "0 0 0 0" if box is None else " ".join("%.4f" % v for v in box)
        line = [str(gid), name, str(int(cs.width + 0.5)), box]
        if with_points:
            line.append(points(pen))
        print("\t".join(line))


main()
