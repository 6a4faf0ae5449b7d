# Fonts for the lookup preview engine: lookups compiled by feaLib (GSUB 0
# multiple a -> b c d, 1 single c -> e and b -> f, 2 alternate, 3 ligature
# b c -> x; GPOS 0 pair a b -30 and x y 20, 1 single) and chaining rules of
# format 3 built beside them (GSUB 4 to 9, GPOS 2 and 3; see the list below),
# glyph boxes 1000 units high at 1000 units per em; and a collection of four
# copies of that font. Usage: preview_fixture.py <font.ttf> <collection.ttc>
import sys
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection, TTFont
from fontTools.ttLib.tables import otTables as ot
from fontTools.otlLib import builder as b

names = ['.notdef', 'a', 'b', 'c', 'd', 'e', 'f', 'x', 'y']
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(names)
fb.setupCharacterMap({ord(n): n for n in names[1:]})
pen = TTGlyphPen(None)
pen.moveTo((0, -200)); pen.lineTo((0, 800)); pen.lineTo((400, 800)); pen.closePath()
box = pen.glyph()
fb.setupGlyf({n: box for n in names})
fb.setupHorizontalMetrics({n: (500, 0) for n in names})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Preview Fixture', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost()
font = fb.font
addOpenTypeFeaturesFromString(font, '''
languagesystem DFLT dflt;
lookup MULT { sub a by b c d; } MULT;
lookup SING { sub c by e; sub b by f; } SING;
lookup ALT { sub a from [b c]; } ALT;
lookup LIGA { sub b c by x; } LIGA;
lookup PAIR { pos a b -30; pos x y 20; } PAIR;
lookup ONE { pos a <10 20 30 40>; } ONE;
feature test { lookup MULT; lookup PAIR; } test;
''')
gmap = font.getReverseGlyphMap()


def chain(positioning, inputs, records):
    st = ot.ChainContextPos() if positioning else ot.ChainContextSubst()
    st.Format = 3
    st.BacktrackCoverage = []
    st.InputCoverage = [b.buildCoverage(g, gmap) for g in inputs]
    st.LookAheadCoverage = []
    st.BacktrackGlyphCount = 0
    st.InputGlyphCount = len(inputs)
    st.LookAheadGlyphCount = 0
    out = []
    for seq, index in records:
        r = ot.PosLookupRecord() if positioning else ot.SubstLookupRecord()
        r.SequenceIndex = seq
        r.LookupListIndex = index
        out.append(r)
    if positioning:
        st.PosLookupRecord = out
        st.PosCount = len(out)
    else:
        st.SubstLookupRecord = out
        st.SubstCount = len(out)
    l = ot.Lookup()
    l.LookupType = 8 if positioning else 6
    l.LookupFlag = 0
    l.SubTable = [st]
    l.SubTableCount = 1
    return l


gsub = font['GSUB'].table.LookupList
assert [l.LookupType for l in gsub.Lookup] == [2, 1, 3, 4]
gsub.Lookup += [
    chain(False, [['a'], ['b']], [(0, 0), (1, 1)]),  # 4: multiple, then single at 1
    chain(False, [['a']], []),                        # 5: no records
    chain(False, [['x']], [(0, 1)]),                  # 6: single that does not cover x
    chain(False, [['a']], [(0, 2)]),                  # 7: alternate
    chain(False, [['a']], [(0, 5)]),                  # 8: a chaining lookup
    chain(False, [['a'], ['b']], [(0, 1), (1, 1)]),   # 9: single at 0, then at 1
]
gsub.LookupCount = len(gsub.Lookup)
gpos = font['GPOS'].table.LookupList
assert [l.LookupType for l in gpos.Lookup] == [2, 1]
gpos.Lookup += [
    chain(True, [['x'], ['b']], [(0, 0)]),            # 2: pair that does not cover x b
    chain(True, [['a'], ['b']], [(0, 0), (0, 1)]),    # 3: pair a b, then single a
]
gpos.LookupCount = len(gpos.Lookup)
font.save(sys.argv[1])

collection = TTCollection()
collection.fonts = [TTFont(sys.argv[1]) for _ in range(4)]
collection.save(sys.argv[2])
