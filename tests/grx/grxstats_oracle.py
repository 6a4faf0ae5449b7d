# fontTools' recalculation of a TrueType font's glyph statistics, as
# "name value gid" lines (gid: the first glyph to reach the value): maxp's
# maxPoints, maxContours, maxCompositePoints, maxCompositeContours,
# maxComponentElements and the largest instruction length; head's box;
# hhea's advanceWidthMax, minLeftSideBearing, minRightSideBearing and
# xMaxExtent (glyphs without contours count for the advance only).
# usage: grxstats_oracle.py FONT...   the lines of each font in turn
import sys

from fontTools.misc.arrayTools import calcIntBounds
from fontTools.ttLib import TTFont

KEYS = ("maxPoints", "maxContours", "maxCompositePoints", "maxCompositeContours", "maxComponentElements",
        "maxSizeOfInstructions", "xMin", "yMin", "xMax", "yMax", "advanceWidthMax", "minLeftSideBearing",
        "minRightSideBearing", "xMaxExtent")


def int_bounds(g, glyf):
    # Glyph.recalcBounds' box: calcIntBounds over the glyph's points with
    # composites flattened. Its extremes are taken from the coordinate array
    # directly (the same doubles the points hold) rather than point by point.
    a = g.getCoordinates(glyf)[0].array
    if not a:
        return calcIntBounds(())
    xs, ys = a[0::2], a[1::2]
    return calcIntBounds(((min(xs), min(ys)), (max(xs), max(ys))))


def statistics(path):
    f = TTFont(path)
    glyf, hmtx = f["glyf"], f["hmtx"]
    # The maxp values start at 0 with no glyph, as the statistics record does.
    stats = {key: (0, -1) for key in KEYS[:6]}

    def better(key, value, gid, larger):
        if key not in stats or (value > stats[key][0] if larger else value < stats[key][0]):
            stats[key] = (value, gid)

    for gid, name in enumerate(f.getGlyphOrder()):
        g = glyf[name]
        advance, lsb = hmtx[name]
        better("advanceWidthMax", advance, gid, True)
        program = getattr(g, "program", None)
        better("maxSizeOfInstructions", len(program.getBytecode()) if program is not None else 0, gid, True)
        if g.numberOfContours == 0:
            continue
        if g.numberOfContours > 0:
            points, contours = g.getMaxpValues()
            better("maxPoints", points, gid, True)
            better("maxContours", contours, gid, True)
        else:
            points, contours, depth = g.getCompositeMaxpValues(glyf)
            better("maxCompositePoints", points, gid, True)
            better("maxCompositeContours", contours, gid, True)
            better("maxComponentElements", len(g.components), gid, True)
        xMin, yMin, xMax, yMax = int_bounds(g, glyf)
        better("xMin", xMin, gid, False)
        better("yMin", yMin, gid, False)
        better("xMax", xMax, gid, True)
        better("yMax", yMax, gid, True)
        width = xMax - xMin
        better("minLeftSideBearing", lsb, gid, False)
        better("minRightSideBearing", advance - lsb - width, gid, False)
        better("xMaxExtent", lsb + width, gid, True)
    for key in KEYS:
        value, gid = stats[key]
        print(key, value, gid)


# One run reads every font given (the interpreter and fontTools start once).
for path in sys.argv[1:]:
    statistics(path)
