# fontTools' and hb-shape's view of GPOS attachment lookups (types 4 to 6),
# for the attachment views. Usage:
#   gposattach_oracle.py hb <font> <text>
#     one line per glyph: <gid>|<x offset>|<y offset>|<x advance>; the text is
#     shaped with a copy of the font that maps no precomposed character of
#     it, so that a base and a combining mark stay two glyphs
#   gposattach_oracle.py anchors <font> <lookup> <base glyph> <mark glyph> [<component>]
#     from subtable 0: M|<gid>|<class>|<x>|<y> for the mark,
#     B|<gid>|<x>|<y> for the base anchor of the mark's class (of the
#     component for a ligature) or B|<gid>|none, and C|<components>
#   gposattach_oracle.py missing <font> <lookup>
#     <base>|<mark>: the first base of subtable 0 (in coverage order) without
#     an anchor for some class, with the first mark of that class
#   gposattach_oracle.py fixture <font.ttf>
#     a font of boxes at 1000 units per em whose GPOS holds: lookup 0,
#     mark-to-base with marks m1 m2 m3 (classes TOP BOTTOM TOP) and bases b1
#     (both classes) and b2 (TOP only); lookup 1, mark-to-base in two
#     subtables of marks m1 m2 / n1 n2 and bases b1 b2 / c1 c2; lookup 2,
#     mark-to-ligature of m1 m3 on the three-component ligature lig;
#     lookup 3, mark-to-base of m1 with no base at all
import json
import os
import subprocess
import sys
import tempfile
import unicodedata
from fontTools.ttLib import TTFont


def real(st):
    while type(st).__name__ == 'ExtensionPos':
        st = st.ExtSubTable
    return st


def subtable0(font, lookup):
    look = font['GPOS'].table.LookupList.Lookup[lookup]
    st = real(look.SubTable[0])
    kind = {'MarkBasePos': 4, 'MarkLigPos': 5, 'MarkMarkPos': 6}[type(st).__name__]
    if kind == 6:
        marks, mcov = st.Mark1Array.MarkRecord, st.Mark1Coverage.glyphs
        bases = [r.Mark2Anchor for r in st.Mark2Array.Mark2Record]
        bcov = st.Mark2Coverage.glyphs
    elif kind == 5:
        marks, mcov = st.MarkArray.MarkRecord, st.MarkCoverage.glyphs
        bases = [[c.LigatureAnchor for c in a.ComponentRecord] for a in st.LigatureArray.LigatureAttach]
        bcov = st.LigatureCoverage.glyphs
    else:
        marks, mcov = st.MarkArray.MarkRecord, st.MarkCoverage.glyphs
        bases = [r.BaseAnchor for r in st.BaseArray.BaseRecord]
        bcov = st.BaseCoverage.glyphs
    return kind, dict(zip(mcov, marks)), dict(zip(bcov, bases)), mcov, bcov


if sys.argv[1] == 'hb':
    font, text = sys.argv[2], sys.argv[3]
    composed = {ord(c) for c in unicodedata.normalize('NFC', text)} - {ord(c) for c in text}
    f = TTFont(font)
    for t in f['cmap'].tables:
        for cp in composed:
            t.cmap.pop(cp, None)
    with tempfile.TemporaryDirectory() as d:
        copy = os.path.join(d, 'shaped.ttf')
        f.save(copy)
        out = subprocess.run(['hb-shape', '--output-format=json', '--no-glyph-names', copy, text],
                             capture_output=True, text=True, check=True).stdout
    for g in json.loads(out):
        print('%d|%d|%d|%d' % (g['g'], g['dx'], g['dy'], g['ax']))
    sys.exit(0)

if sys.argv[1] == 'anchors':
    # lazy: only the subtables read below are decompiled
    f = TTFont(sys.argv[2], lazy=True)
    kind, marks, bases, _, _ = subtable0(f, int(sys.argv[3]))
    base, mark = sys.argv[4], sys.argv[5]
    m = marks[mark]
    print('M|%d|%d|%d|%d' % (f.getGlyphID(mark), m.Class, m.MarkAnchor.XCoordinate, m.MarkAnchor.YCoordinate))
    anchors = bases[base]
    if kind == 5:
        print('C|%d' % len(anchors))
        anchors = anchors[int(sys.argv[6]) if len(sys.argv) > 6 else 0]
    a = anchors[m.Class]
    if a is None:
        print('B|%d|none' % f.getGlyphID(base))
    else:
        print('B|%d|%d|%d' % (f.getGlyphID(base), a.XCoordinate, a.YCoordinate))
    sys.exit(0)

if sys.argv[1] == 'missing':
    f = TTFont(sys.argv[2])
    kind, marks, bases, mcov, bcov = subtable0(f, int(sys.argv[3]))
    for b in bcov:
        for c, a in enumerate(bases[b]):
            if a is None:
                mark = next(g for g in mcov if marks[g].Class == c)
                print('%s|%s' % (b, mark))
                sys.exit(0)
    sys.exit(1)

if sys.argv[1] == 'fixture':
    from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
    from fontTools.fontBuilder import FontBuilder
    from fontTools.otlLib import builder as b
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    names = ['.notdef', 'b1', 'b2', 'c1', 'c2', 'lig', 'm1', 'm2', 'm3', 'n1', 'n2']
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({0xE000 + i: n for i, n in enumerate(names[1:])})
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0)); pen.lineTo((50, 700)); pen.lineTo((450, 700)); pen.lineTo((450, 0)); pen.closePath()
    box = pen.glyph()
    pen = TTGlyphPen(None)
    pen.moveTo((-250, 720)); pen.lineTo((-250, 820)); pen.lineTo((-150, 820)); pen.lineTo((-150, 720))
    pen.closePath()
    dot = pen.glyph()
    fb.setupGlyf({n: dot if n[0] in 'mn' else box for n in names})
    fb.setupHorizontalMetrics({n: (0 if n[0] in 'mn' else 500, 0) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({'familyName': 'Attachment Fixture', 'styleName': 'Regular'})
    fb.setupOS2()
    fb.setupPost()
    addOpenTypeFeaturesFromString(fb.font, '''
languagesystem DFLT dflt;
@BASES = [b1 b2 c1 c2];
@MARKS = [m1 m2 m3 n1 n2];
table GDEF { GlyphClassDef @BASES, [lig], @MARKS, ; } GDEF;
markClass m1 <anchor -200 700> @TOP;
markClass m3 <anchor -180 710> @TOP;
markClass m2 <anchor -200 -10> @BOTTOM;
lookup BASE { pos base b1 <anchor 250 700> mark @TOP <anchor 250 0> mark @BOTTOM;
              pos base b2 <anchor 300 720> mark @TOP; } BASE;
lookup TWO { pos base c1 <anchor 250 700> mark @TOP; } TWO;
lookup LIG { pos ligature lig <anchor 100 700> mark @TOP ligComponent <anchor 250 700> mark @TOP
             ligComponent <anchor 400 700> mark @TOP; } LIG;
feature mark { lookup BASE; lookup TWO; lookup LIG; } mark;
''')
    gmap = fb.font.getReverseGlyphMap()
    A = b.buildAnchor
    two = fb.font['GPOS'].table.LookupList.Lookup[1]
    two.SubTable = [
        b.buildMarkBasePosSubtable({'m1': (0, A(-200, 700)), 'm2': (1, A(-200, -10))},
                                   {'b1': {0: A(250, 700), 1: A(250, 0)}, 'b2': {0: A(300, 720), 1: A(300, 0)}},
                                   gmap),
        b.buildMarkBasePosSubtable({'n1': (0, A(-200, 700)), 'n2': (0, A(-190, 705))},
                                   {'c1': {0: A(250, 700)}, 'c2': {0: A(260, 710)}}, gmap)]
    two.SubTableCount = 2
    # Lookup 3: marks without any base.
    lookups = fb.font['GPOS'].table.LookupList
    from fontTools.ttLib.tables import otTables
    alone = b.buildMarkBasePosSubtable({'m1': (0, A(-200, 700))}, {}, gmap)
    alone.BaseCoverage = otTables.Coverage()
    alone.BaseCoverage.glyphs = []
    lookups.Lookup.append(b.buildLookup([alone]))
    lookups.LookupCount = len(lookups.Lookup)
    fb.font.save(sys.argv[2])
    sys.exit(0)

sys.exit(2)
