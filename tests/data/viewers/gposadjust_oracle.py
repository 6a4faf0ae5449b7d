# fontTools' and hb-shape's view of a GPOS single or pair adjustment lookup,
# for the adjustment views. Usage:
#   gposadjust_oracle.py rows <font> <font number> <lookup>
#     S|<subtable>|<format>|<ValueFormat(1)>|<ValueFormat2>|<rows>
#     R|<subtable>|<row>|<GID, GID1 or Class1>|<GID2 or Class2, -1 for type 1>|
#       <XPlc1,YPlc1,XAdv1,YAdv1>|<XPlc2,YPlc2,XAdv2,YAdv2>
#     rows in the order the views list them: type 1 one per covered glyph,
#     pair format 1 per pair set in coverage order, pair format 2 Class1-major
#     P|<first>|<second>|<entry>|<gid1>|<gid2>  for the pair given by
#       GPOS_PAIR=<first>,<second>: the entry of the class pair that applies
#     U|<entry>  the first entry of a format 2 subtable whose Class1 holds no
#       covered glyph
#   gposadjust_oracle.py fixture <font.ttf>
#     a font of boxes at 1000 units per em whose GPOS holds: lookup 0, single
#     adjustments in two subtables of three records (a YAdvance only, b
#     XAdvance, c nothing; d, e, f); lookup 1, one record; lookup 2, a pair
#     a b with Y values only
#   gposadjust_oracle.py hb <font> <text>
#     one line per glyph: <gid>|<x offset>|<x advance>
import json
import os
import subprocess
import sys
from fontTools.ttLib import TTFont


def vals(v):
    if v is None:
        return '0,0,0,0'
    return ','.join(str(getattr(v, n, 0) or 0) for n in ('XPlacement', 'YPlacement', 'XAdvance', 'YAdvance'))


def real(st):
    while type(st).__name__ == 'ExtensionPos':
        st = st.ExtSubTable
    return st


if sys.argv[1] == 'fixture':
    from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    names = ['.notdef', 'a', 'b', 'c', 'd', 'e', 'f']
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({ord(n): n for n in names[1:]})
    pen = TTGlyphPen(None)
    pen.moveTo((50, -200)); pen.lineTo((50, 800)); pen.lineTo((450, 800)); pen.closePath()
    box = pen.glyph()
    fb.setupGlyf({n: box for n in names})
    fb.setupHorizontalMetrics({n: (500, 0) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({'familyName': 'Adjustment Fixture', 'styleName': 'Regular'})
    fb.setupOS2()
    fb.setupPost()
    addOpenTypeFeaturesFromString(fb.font, '''
languagesystem DFLT dflt;
lookup TWO { pos a <0 0 0 50>; } TWO;
lookup ONE { pos a <10 20 30 40>; } ONE;
lookup VERT { pos a <0 30 0 40> b <0 -10 0 0>; } VERT;
feature test { lookup TWO; lookup ONE; lookup VERT; } test;
''')
    # Two subtables of three records each, values in stored order.
    from fontTools.otlLib import builder as b
    gmap = fb.font.getReverseGlyphMap()
    rec = lambda **v: b.buildValue(v)
    two = fb.font['GPOS'].table.LookupList.Lookup[0]
    two.SubTable = [
        b.buildSinglePosSubtable({'a': rec(YAdvance=50), 'b': rec(XAdvance=40), 'c': rec(XAdvance=0)}, gmap),
        b.buildSinglePosSubtable({'d': rec(XPlacement=10), 'e': rec(YAdvance=-30), 'f': rec(YPlacement=20)}, gmap)]
    two.SubTableCount = 2
    fb.font.save(sys.argv[2])
    sys.exit(0)

if sys.argv[1] == 'hb':
    out = subprocess.run(['hb-shape', '--output-format=json', '--no-glyph-names', sys.argv[2], sys.argv[3]],
                         capture_output=True, text=True, check=True).stdout
    for g in json.loads(out):
        print('%d|%d|%d' % (g['g'], g['dx'], g['ax']))
    sys.exit(0)

# lazy: only the lookup read below is decompiled
font = TTFont(sys.argv[2], fontNumber=int(sys.argv[3]), lazy=True)
gid = font.getReverseGlyphMap()
lookup = font['GPOS'].table.LookupList.Lookup[int(sys.argv[4])]
pair = os.environ.get('GPOS_PAIR')
pair = pair.split(',') if pair else None
entry = 0
found = None
for s, st in enumerate(real(x) for x in lookup.SubTable):
    fmt = st.Format
    if lookup.LookupType in (1, 9) and type(st).__name__ == 'SinglePos':
        cov = st.Coverage.glyphs
        print('S|%d|%d|%d|0|%d' % (s, fmt, st.ValueFormat, len(cov)))
        for r, g in enumerate(cov):
            v = st.Value if fmt == 1 else st.Value[r]
            print('R|%d|%d|%d|-1|%s|0,0,0,0' % (s, r, gid[g], vals(v)))
        entry += len(cov)
        continue
    rows = []
    if fmt == 1:
        for g, ps in zip(st.Coverage.glyphs, st.PairSet):
            for rec in ps.PairValueRecord:
                rows.append((gid[g], gid[rec.SecondGlyph], rec.Value1, rec.Value2))
                if pair and found is None and (g, rec.SecondGlyph) == tuple(pair):
                    found = entry + len(rows) - 1
    else:
        for c1, rec1 in enumerate(st.Class1Record):
            for c2, rec2 in enumerate(rec1.Class2Record):
                rows.append((c1, c2, rec2.Value1, rec2.Value2))
        if pair and found is None and pair[0] in st.Coverage.glyphs:
            c1 = st.ClassDef1.classDefs.get(pair[0], 0)
            c2 = st.ClassDef2.classDefs.get(pair[1], 0)
            found = entry + c1 * st.Class2Count + c2
        covered = {st.ClassDef1.classDefs.get(g, 0) for g in st.Coverage.glyphs}
        uncovered = [c for c in range(st.Class1Count) if c not in covered]
        if uncovered:
            print('U|%d' % (entry + uncovered[0] * st.Class2Count))
    print('S|%d|%d|%d|%d|%d' % (s, fmt, st.ValueFormat1, st.ValueFormat2, len(rows)))
    for r, (a, b, v1, v2) in enumerate(rows):
        print('R|%d|%d|%d|%d|%s|%s' % (s, r, a, b, vals(v1), vals(v2)))
    entry += len(rows)
if pair:
    print('P|%s|%s|%d|%d|%d' % (pair[0], pair[1], -1 if found is None else found, gid[pair[0]], gid[pair[1]]))
