# What fontTools reads of TrueType glyphs, one line per glyph, for the glyph
# repository's glyf tests:
#   font FONT          index, numberOfContours, instruction length, and the
#                      points with components resolved ("label x y", label 12
#                      a contour's start, 13 on-curve, 14 off-curve; each
#                      contour closed by its start point again, as drawn),
#                      then the left side bearing of 'hmtx'
#   raw GLYF LOCA FMT  the same from bare glyf and loca bytes (simple glyphs;
#                      a composite shows numberOfContours -1 and no points)
import struct
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._g_l_y_f import Glyph


def points(coords, ends, flags):
    # The coordinates as the array GlyphCoordinates holds them ("%d" of a
    # point's value is the same whether it is read as a float or an int).
    a = coords.array
    xs, ys = a[0::2], a[1::2]
    out, start = [], 0
    for end in ends:
        if end >= start:
            out.append("12 %d %d" % (xs[start], ys[start]))
        out += ["%d %d %d" % (13 if flags[i] & 1 else 14, xs[i], ys[i]) for i in range(start + 1, end + 1)]
        out.append("%d %d %d" % (13 if flags[start] & 1 else 14, xs[start], ys[start]))
        start = end + 1
    return ",".join(out)


def line(gid, glyph, glyf):
    n = getattr(glyph, "numberOfContours", 0)
    program = getattr(glyph, "program", None)
    instr = len(program.getBytecode()) if program is not None else 0
    if n == 0:
        return "%d\t0\t%d\t" % (gid, instr)
    if n < 0 and glyf is None:
        return "%d\t-1\t%d\t" % (gid, instr)
    coords, ends, flags = glyph.getCoordinates(glyf)
    return "%d\t%d\t%d\t%s" % (gid, n, instr, points(coords, ends, flags))


def main():
    if sys.argv[1] == "font":
        f = TTFont(sys.argv[2])
        glyf = f["glyf"]
        hmtx = f["hmtx"]
        for gid, name in enumerate(f.getGlyphOrder()):
            print("%s\t%d" % (line(gid, glyf[name], glyf), hmtx[name][1]))
    else:
        data = open(sys.argv[2], "rb").read()
        loca = open(sys.argv[3], "rb").read()
        fmt = int(sys.argv[4])
        if fmt:
            offsets = list(struct.unpack(">%dL" % (len(loca) // 4), loca))
        else:
            offsets = [2 * v for v in struct.unpack(">%dH" % (len(loca) // 2), loca)]
        for gid in range(len(offsets) - 1):
            raw = data[offsets[gid]:offsets[gid + 1]]
            if len(raw) >= 2 and struct.unpack(">h", raw[:2])[0] < 0:
                print("%d\t-1\t0\t" % gid)
                continue
            g = Glyph(raw)
            g.expand(None)
            print(line(gid, g, None))


main()
