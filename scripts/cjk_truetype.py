# The TrueType form of a CFF font (face 0 of a collection), its cubic
# outlines turned quadratic by fontTools' cu2qu, for the TrueType autohint
# bench and its ttfautohint reference (scripts/ttfautohint_bench.c).
# usage: /usr/bin/python3 scripts/cjk_truetype.py FONT OUT.ttf
import sys
from fontTools.ttLib import TTFont, newTable
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
f = TTFont(sys.argv[1], fontNumber=0)
order = f.getGlyphOrder()
gs = f.getGlyphSet()
glyf = newTable('glyf'); glyf.glyphOrder = order; glyf.glyphs = {}
for name in order:
    pen = TTGlyphPen(None)
    gs[name].draw(Cu2QuPen(pen, 1.0, reverse_direction=True))
    glyf[name] = pen.glyph()
f['glyf'] = glyf
f['loca'] = newTable('loca')
del f['CFF ']
if 'VORG' in f: del f['VORG']
f['maxp'] = newTable('maxp'); m = f['maxp']; m.tableVersion = 0x00010000
for a in ('numGlyphs','maxPoints','maxContours','maxCompositePoints','maxCompositeContours','maxZones','maxTwilightPoints','maxStorage','maxFunctionDefs','maxInstructionDefs','maxStackElements','maxSizeOfInstructions','maxComponentElements','maxComponentDepth'):
    setattr(m, a, 0)
m.maxZones = 2
f['head'].glyphDataFormat = 0
f['post'].formatType = 3.0
f.sfntVersion = '\x00\x01\x00\x00'
f.save(sys.argv[2])
print('ok')
