# Builds the small font the hdmx and LTSH listings are checked on: 25 glyphs,
# an hdmx table of the given number of device records (each glyph's width
# its index plus the pixel size) and an LTSH table. Arguments: the output
# path, the number of device records.
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable

names = [".notdef"] + ["g%02d" % i for i in range(1, 25)]
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(names)
fb.setupCharacterMap({0x41 + i: n for i, n in enumerate(names[1:])})
pen = TTGlyphPen(None)
fb.setupGlyf({n: pen.glyph() for n in names})
fb.setupHorizontalMetrics({n: (500, 0) for n in names})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({"familyName": "Devices", "styleName": "Regular"})
fb.setupPost()
font = fb.font
hdmx = newTable("hdmx")
hdmx.hdmx = {8 + k: {n: (i + 8 + k) % 256 for i, n in enumerate(names)} for k in range(int(sys.argv[2]))}
font["hdmx"] = hdmx
ltsh = newTable("LTSH")
ltsh.version = 0
ltsh.yPels = {n: (i * 7) % 50 + 1 for i, n in enumerate(names)}
font["LTSH"] = ltsh
font.save(sys.argv[1])
