# fontTools' view of a layout table for the GPOS/GSUB viewer, and the
# feaLib fixture of the viewer's tests.
#   layout_oracle.py lists <font> <font number> <GPOS|GSUB>
# prints "S|<row>|<tag>|<1 with DefaultLangSys>" per ScriptList row,
# "D|<script>|<feature indices>" per DefaultLangSys, "L|<script>|<row>|<tag>|
# <feature indices>" per LangSysList row, "F|<row>|<tag>|<lookup indices>"
# per FeatureList row and "K|<row>|<LookupType>" per LookupList row; nothing
# when the font has no such table.
#   layout_oracle.py fixture <font.ttf>
# writes a font of a few glyphs whose GPOS 'kern' stands on FeatureList
# row 0 for latn/dflt and row 1 for latn/TRK, whose GSUB knows script cyrl
# (GPOS does not) and whose GSUB lookup 1 is a reverse chaining substitution
# (type 8); GPOS lookup 2 is a contextual positioning of format 3 (type 7)
# that applies lookup 0 to "a b".
#   layout_oracle.py bare <font.ttf>
# writes the same font without GPOS and GSUB.
import sys
from fontTools.ttLib import TTFont


def indices(xs):
    return ','.join(str(x) for x in xs)


def lists(path, number, tag):
    font = TTFont(path, fontNumber=int(number), lazy=True)
    if tag not in font:
        return
    table = font[tag].table
    for i, rec in enumerate(table.ScriptList.ScriptRecord if table.ScriptList else []):
        default = rec.Script.DefaultLangSys
        print('S|%d|%s|%d' % (i, rec.ScriptTag, 1 if default is not None else 0))
        if default is not None:
            print('D|%d|%s' % (i, indices(default.FeatureIndex)))
        for k, lang in enumerate(rec.Script.LangSysRecord):
            print('L|%d|%d|%s|%s' % (i, k, lang.LangSysTag, indices(lang.LangSys.FeatureIndex)))
    for i, rec in enumerate(table.FeatureList.FeatureRecord if table.FeatureList else []):
        print('F|%d|%s|%s' % (i, rec.FeatureTag, indices(rec.Feature.LookupListIndex)))
    for i, lookup in enumerate(table.LookupList.Lookup if table.LookupList else []):
        print('K|%d|%d' % (i, lookup.LookupType))


FEATURES = """
languagesystem DFLT dflt;
languagesystem latn dflt;
languagesystem latn TRK;
lookup KernAll { pos a b -50; } KernAll;
lookup KernTrk { pos a c -30; } KernTrk;
feature kern {
  script latn;
  language dflt;
  lookup KernAll;
  language TRK exclude_dflt;
  lookup KernAll;
  lookup KernTrk;
} kern;
feature liga {
  script latn;
  sub a b by c;
} liga;
feature calt {
  script latn;
  rsub a' b by c;
} calt;
feature locl {
  script cyrl;
  sub a by b;
} locl;
"""


def add_context_positioning(font):
    # feaLib writes chaining rules only: the plain context is built by hand.
    from fontTools.ttLib.tables import otTables as ot

    def coverage(glyphs):
        c = ot.Coverage()
        c.glyphs = glyphs
        return c

    st = ot.ContextPos()
    st.Format = 3
    st.GlyphCount = 2
    st.Coverage = [coverage(['a']), coverage(['b'])]
    record = ot.PosLookupRecord()
    record.SequenceIndex = 0
    record.LookupListIndex = 0
    st.PosCount = 1
    st.PosLookupRecord = [record]
    lookup = ot.Lookup()
    lookup.LookupType = 7
    lookup.LookupFlag = 0
    lookup.SubTable = [st]
    lookup.SubTableCount = 1
    lookups = font['GPOS'].table.LookupList
    lookups.Lookup.append(lookup)
    lookups.LookupCount = len(lookups.Lookup)


def fixture(out, features=True):
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
    names = ['.notdef', 'a', 'b', 'c']
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({0x61: 'a', 0x62: 'b', 0x63: 'c'})
    glyphs = {}
    for n in names:
        pen = TTGlyphPen(None)
        pen.moveTo((50, 0))
        pen.lineTo((50, 700))
        pen.lineTo((450, 700))
        pen.lineTo((450, 0))
        pen.closePath()
        glyphs[n] = pen.glyph()
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({n: (500, 50) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({'familyName': 'Layout Fixture', 'styleName': 'Regular'})
    fb.setupOS2()
    fb.setupPost()
    if features:
        addOpenTypeFeaturesFromString(fb.font, FEATURES)
        add_context_positioning(fb.font)
    fb.save(out)


if __name__ == '__main__':
    if sys.argv[1] == 'lists':
        lists(sys.argv[2], sys.argv[3], sys.argv[4])
    elif sys.argv[1] == 'fixture':
        fixture(sys.argv[2])
    elif sys.argv[1] == 'bare':
        fixture(sys.argv[2], False)
