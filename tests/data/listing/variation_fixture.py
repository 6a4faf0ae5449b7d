# Builds the fonts the variation and track kerning listings are checked on.
# Arguments: the output folder. Writes
#   vary.ttf: two axes (wght named, wdth with a name ID that has no record),
#     three instances of 14 bytes (one with a PostScript name ID), gvar with
#     a shared tuple, 'cvt ' and cvar with an embedded peak
#     and an intermediate region;
#   trak-h.ttf, trak-hv.ttf, trak-none.ttf: trak with horizontal data only,
#     both directions (NameIndex 255 and 32768 among the tracks), neither.
import os, sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables.TupleVariation import TupleVariation
from fontTools.ttLib.tables import _f_v_a_r, _t_r_a_k

out = sys.argv[1]
names = [".notdef", "A", "B"]


def base():
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({65: "A", 66: "B"})
    glyphs = {}
    for i, name in enumerate(names):
        pen = TTGlyphPen(None)
        pen.moveTo((10 * i, 0)); pen.lineTo((10 * i, 700)); pen.lineTo((400, 0)); pen.closePath()
        glyphs[name] = pen.glyph()
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({n: (600, 10 * i) for i, n in enumerate(names)})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Vary", "styleName": "Regular"})
    fb.setupPost()
    return fb


fb = base()
name = fb.font["name"]
weight = name.addMultilingualName({"en": "Weight"}, mac=False)
light = name.addMultilingualName({"en": "Light"}, mac=False)
bold = name.addMultilingualName({"en": "Bold Wide"}, mac=False)
psname = name.addMultilingualName({"en": "Vary-BoldWide"}, mac=False)
fvar = newTable("fvar")
for tag, lo, default, hi, nameID in (("wght", 100, 400, 900, weight), ("wdth", 75, 100, 125, 999)):
    a = _f_v_a_r.Axis()
    a.axisTag, a.minValue, a.defaultValue, a.maxValue, a.axisNameID = tag, lo, default, hi, nameID
    a.flags = 0 if tag == "wght" else 1
    fvar.axes.append(a)
for coords, nameID, ps in (({"wght": 100, "wdth": 100}, light, 0xFFFF),
                           ({"wght": 900, "wdth": 125}, bold, psname),
                           ({"wght": 400, "wdth": 75}, 998, 0xFFFF)):
    inst = _f_v_a_r.NamedInstance()
    inst.coordinates, inst.subfamilyNameID, inst.postscriptNameID = coords, nameID, ps
    fvar.instances.append(inst)
fb.font["fvar"] = fvar
fb.setupGvar({
    "A": [TupleVariation({"wght": (0, 1, 1)}, [(5, 0), (0, 0), (7, 7), (0, 0), (0, 0), (0, 0), (0, 0)]),
          TupleVariation({"wdth": (-1, -1, 0)}, [(1, 1), (1, 1), (1, 1), (0, 0), (0, 0), (0, 0), (0, 0)])],
    "B": [TupleVariation({"wght": (0, 1, 1)}, [(3, 0), (0, 3), (0, 0), (0, 0), (0, 0), (0, 0), (0, 0)])],
})
cvt = newTable("cvt ")
import array
cvt.values = array.array("h", [100, 200, 300])
fb.font["cvt "] = cvt
cvar = newTable("cvar")
cvar.version = (1, 0)
cvar.variations = [TupleVariation({"wght": (0, 1, 1)}, [10, None, -20]),
                   TupleVariation({"wght": (0, 0.5, 1), "wdth": (-1, -0.25, 0)}, [1, 2, 3])]
fb.font["cvar"] = cvar
fb.save(os.path.join(out, "vary.ttf"))


def trak(horizontal, vertical):
    fb = base()
    fb.font["name"].setName("Tight", 256, 3, 1, 0x409)
    t = newTable("trak")
    t.version, t.format = 1.0, 0
    t.horizData, t.vertData = _t_r_a_k.TrackData(), _t_r_a_k.TrackData()
    if horizontal:
        t.horizData[-1.0] = _t_r_a_k.TrackTableEntry({9: -12, 24: -30}, nameIndex=256)
        t.horizData[0.0] = _t_r_a_k.TrackTableEntry({9: 0, 24: 0}, nameIndex=255)
    if vertical:
        t.vertData[1.0] = _t_r_a_k.TrackTableEntry({12: 4, 36: 8, 72: 16}, nameIndex=32768)
    fb.font["trak"] = t
    return fb


trak(True, False).save(os.path.join(out, "trak-h.ttf"))
trak(True, True).save(os.path.join(out, "trak-hv.ttf"))
trak(False, False).save(os.path.join(out, "trak-none.ttf"))
