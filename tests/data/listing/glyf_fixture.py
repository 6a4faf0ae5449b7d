# Builds the small font the glyph listings are checked on: an empty glyph, a
# glyph of three contours with instructions (PUSHB[001] 10 20 and more), a
# glyph of 3,000 points, and composites placed by values, by point numbers,
# scaled, with and without instructions. Argument: the output path.
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent
from fontTools.ttLib.tables import ttProgram

names = [".notdef", "tri", "box", "big", "byvalues", "bypoints", "scaled", "withcode"]
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(names)
fb.setupCharacterMap({0x41: "tri", 0x42: "box", 0x1F600: "big"})

def program(asm):
    p = ttProgram.Program()
    p.fromAssembly(asm)
    return p

pen = TTGlyphPen(None)
for k in range(3):
    pen.moveTo((100 * k, 0)); pen.lineTo((100 * k + 50, 0)); pen.qCurveTo((100 * k + 50, 80), (100 * k, 80)); pen.closePath()
tri = pen.glyph()
tri.program = program(["PUSHB[ ]", "10", "20", "SRP0[ ]", "MDAP[1]", "MDAP[1]", "IUP[0]"])
pen = TTGlyphPen(None)
pen.moveTo((0, 0)); pen.lineTo((0, 500)); pen.lineTo((400, 500)); pen.lineTo((400, 0)); pen.closePath()
box = pen.glyph()
pen = TTGlyphPen(None)
pen.moveTo((0, 0))
for i in range(1, 3000):
    pen.lineTo((i % 700, (i * 7) % 900))
pen.closePath()
big = pen.glyph()

def component(name, flags=0, x=0, y=0, points=None, scale=None):
    c = GlyphComponent()
    c.glyphName, c.flags = name, flags
    if points:
        c.firstPt, c.secondPt = points
    else:
        c.x, c.y = x, y
    if scale is not None:
        c.transform = [[scale, 0], [0, scale]]
    return c

def composite(components, code=None):
    g = Glyph()
    g.numberOfContours = -1
    g.components = components
    if code:
        g.program = program(code)
    return g

glyphs = {
    ".notdef": TTGlyphPen(None).glyph(), "tri": tri, "box": box, "big": big,
    "byvalues": composite([component("box"), component("tri", x=100, y=-50)]),
    "bypoints": composite([component("box"), component("tri", points=(2, 4))]),
    "scaled": composite([component("box"), component("tri", x=10, y=10, scale=0.5)]),
    "withcode": composite([component("box"), component("tri", x=5, y=5)], ["PUSHB[ ]", "1", "SVTCA[0]"]),
}
fb.setupGlyf(glyphs)
glyf = fb.font["glyf"]
fb.setupHorizontalMetrics({n: (600, glyf[n].xMin if glyf[n].numberOfContours else 0) for n in names})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({"familyName": "Glyphs", "styleName": "Regular"})
fb.setupPost()
fb.font.save(sys.argv[1])
