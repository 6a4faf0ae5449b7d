# Builds the small font the metric-table listings are checked on: five
# glyphs, two long horizontal and vertical metrics (the rest ditto rows), a
# short loca of 12 bytes, maxp 0.5, a created date of 0xBC000000 and a
# modified date after 2040. Argument: the output path.
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

names = [".notdef", "A", "B", "C", "D"]
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(names)
fb.setupCharacterMap({65: "A", 66: "B", 67: "C", 68: "D"})
glyphs = {}
for i, name in enumerate(names):
    pen = TTGlyphPen(None)
    if name != ".notdef":
        pen.moveTo((10 * i, 0)); pen.lineTo((10 * i, 700)); pen.lineTo((400, 0)); pen.closePath()
    glyphs[name] = pen.glyph()
fb.setupGlyf(glyphs)
fb.setupHorizontalMetrics({n: (500 if i == 0 else 600, 10 * i) for i, n in enumerate(names)})
fb.setupHorizontalHeader(ascent=800, descent=-200)
tsb = [10, 20, 30, -5, 7]
fb.setupVerticalMetrics({n: (1000 if i == 0 else 900, tsb[i]) for i, n in enumerate(names)})
fb.setupVerticalHeader(ascent=500, descent=-500)
fb.setupNameTable({"familyName": "Fixture", "styleName": "Regular"})
fb.setupPost()
font = fb.font
font.recalcTimestamp = False
font["head"].created = 0xBC000000
font["head"].modified = 4429440000  # 2044-05-11 16:00:00 UTC, beyond 32 bits
font["maxp"].tableVersion = 0x00005000
font.save(sys.argv[1])
