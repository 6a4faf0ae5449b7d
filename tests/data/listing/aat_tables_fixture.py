# Builds the fonts the bsln, feat, lcar, opbd and prop listings are checked
# on, compiling the tables with fontTools from ttx XML: 210 glyphs (g1 and
# g200 far apart, so that lookups keyed by them come out in format 6), name
# records 256-259. Arguments: the output folder. Writes bsln0.ttf ..
# bsln3.ttf (each with the other four tables too).
import os, sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.misc.testTools import parseXML

out = sys.argv[1]
names = [".notdef"] + ["g%d" % i for i in range(1, 210)]

# fontTools keeps deltas unsigned: 65516 is -20.
deltas = "".join('<Delta index="%d" value="%d"/>' % (i, (65516 if i == 9 else 3 * i)) for i in range(32))
points = "".join('<ControlPoint index="%d" value="%d"/>' % (i, 65535 if i % 3 else i) for i in range(32))
mapping = '<BaselineValues><Lookup glyph="g1" value="3"/><Lookup glyph="g200" value="1"/></BaselineValues>'
BSLN = {
    0: '<Version value="0x00010000"/><Baseline Format="0"><DefaultBaseline value="9"/>%s</Baseline>' % deltas,
    1: '<Version value="0x00010000"/><Baseline Format="1"><DefaultBaseline value="0"/>%s%s</Baseline>' % (deltas, mapping),
    2: '<Version value="0x00010000"/><Baseline Format="2"><DefaultBaseline value="16"/>'
       '<StandardGlyph value="g5"/>%s</Baseline>' % points,
    3: '<Version value="0x00010000"/><Baseline Format="3"><DefaultBaseline value="31"/>'
       '<StandardGlyph value="g5"/>%s%s</Baseline>' % (points, mapping),
}
FEAT = '''<Version value="0x00010000"/><FeatureNames><Reserved1 value="0"/><Reserved2 value="0"/>
<FeatureName index="0"><FeatureType value="1"/><Settings>
  <Setting index="0"><SettingValue value="2"/><SettingNameID value="257"/></Setting>
  <Setting index="1"><SettingValue value="3"/><SettingNameID value="255"/></Setting>
</Settings><FeatureFlags value="32768"/><FeatureNameID value="256"/></FeatureName>
<FeatureName index="1"><FeatureType value="14"/><Settings>
  <Setting index="0"><SettingValue value="8"/><SettingNameID value="259"/></Setting>
</Settings><FeatureFlags value="0"/><FeatureNameID value="258"/></FeatureName>
<FeatureName index="2"><FeatureType value="17"/><Settings></Settings>
<FeatureFlags value="16384"/><FeatureNameID value="300"/></FeatureName>
</FeatureNames>'''
LCAR = '''<Version value="0x00010000"/><LigatureCarets Format="0"><Carets>
<Lookup glyph="g1"><DivisionPoint index="0" value="-10"/><DivisionPoint index="1" value="20"/>
  <DivisionPoint index="2" value="30"/></Lookup>
<Lookup glyph="g200"><DivisionPoint index="0" value="250"/></Lookup>
</Carets></LigatureCarets>'''
OPBD = '''<Version value="0x00010000"/><OpticalBounds Format="0"><OpticalBoundsDeltas>
<Lookup glyph="g1"><Left value="-5"/><Top value="10"/><Right value="20"/><Bottom value="-30"/></Lookup>
<Lookup glyph="g200"><Left value="7"/><Top value="0"/><Right value="-7"/><Bottom value="1"/></Lookup>
</OpticalBoundsDeltas></OpticalBounds>'''
PROP = '''<Version value="2.0"/><GlyphProperties Format="1"><DefaultProperties value="16643"/><Properties>
%s%s</Properties></GlyphProperties>''' % (
    "".join('<Lookup glyph="g%d" value="32770"/>' % g for g in range(10, 21)),
    "".join('<Lookup glyph="g%d" value="4113"/>' % g for g in range(100, 151)))


def table(tag, xml, font):
    t = newTable(tag)
    for element in parseXML(xml):
        if isinstance(element, tuple):
            t.fromXML(element[0], element[1], element[2], font)
    return t


for fmt, xml in BSLN.items():
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({65: "g1", 66: "g200"})
    pen = TTGlyphPen(None)
    fb.setupGlyf({n: pen.glyph() for n in names})
    fb.setupHorizontalMetrics({n: (500, 0) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Aat", "styleName": "Regular"})
    name = fb.font["name"]
    for nameID, text in ((256, "Ligatures"), (257, "Common On"), (258, "Typographic Extras"), (259, "Smart Quotes")):
        name.setName(text, nameID, 3, 1, 0x409)
    fb.setupPost()
    font = fb.font
    for tag, text in (("bsln", xml), ("feat", FEAT), ("lcar", LCAR), ("opbd", OPBD), ("prop", PROP)):
        font[tag] = table(tag, text, font)
    fb.save(os.path.join(out, "bsln%d.ttf" % fmt))
