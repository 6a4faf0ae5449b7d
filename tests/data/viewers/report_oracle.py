# fontTools' view of the layout table report's tables: for every lookup of a
# GSUB or GPOS table whose type the report lists, the rows of its tables in
# page order, cells joined by "|" (glyphs "(<gid>) <name>", values and
# anchors as "<name>=<value>" pieces joined by ", ", several glyphs of one
# position cell joined by "/"), and "A|<sequence>|<lookup>|<type>" where a
# chaining rule applies a lookup. Usage: report_oracle.py <font> <GSUB|GPOS>
# [rows|refs]. Output: "L|<lookup>|<type>" before the rows of each lookup;
# with refs, per lookup "<lookup>|<type>|<features>": the features that list
# it as "(<row>) '<tag>'" joined by ", ".
import sys
from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1])
tag = sys.argv[2]
table = font[tag].table
lookups = table.LookupList.Lookup
order = font.getGlyphOrder()


def gid(name):
    return font.getGlyphID(name)


def glyph(name):
    return '(%d) %s' % (gid(name), name)


def real(st):
    while type(st).__name__ in ('ExtensionSubst', 'ExtensionPos'):
        st = st.ExtSubTable
    return st


def lookup_type(l):
    t = l.LookupType
    if (tag == 'GSUB' and t == 7) or (tag == 'GPOS' and t == 9):
        t = l.SubTable[0].ExtensionLookupType
    return t


def values(vr, names):
    out = []
    for attr, name in zip(('XPlacement', 'YPlacement', 'XAdvance', 'YAdvance'), names):
        v = getattr(vr, attr, 0) if vr is not None else 0
        if v:
            out.append('%s=%d' % (name, v))
    return out


def anchor(a):
    if a is None:
        return ''
    out = ['%s=%d' % (n, v) for n, v in (('XCoord', a.XCoordinate), ('YCoord', a.YCoordinate)) if v]
    if a.Format == 2:
        out.append('AnchPnt=%d' % a.AnchorPoint)
    return ', '.join(out)


rows = []


def single_pos(sts):
    rows.append('#|glyph|positioning')
    n = 0
    for st in sts:
        for i, g in enumerate(st.Coverage.glyphs):
            vr = st.Value if st.Format == 1 else st.Value[i]
            rows.append('%d|%s|%s' % (n, glyph(g), ', '.join(values(vr, ('XPlc', 'YPlc', 'XAdv', 'YAdv')))))
            n += 1


def pair_pos(sts):
    rows.append('#|glyph 1|glyph 2|positioning')
    n = 0
    for st in sts:
        if st.Format != 1:
            continue
        for g, ps in zip(st.Coverage.glyphs, st.PairSet):
            for pv in ps.PairValueRecord:
                v = values(pv.Value1, ('XPlc1', 'YPlc1', 'XAdv1', 'YAdv1')) + \
                    values(getattr(pv, 'Value2', None), ('XPlc2', 'YPlc2', 'XAdv2', 'YAdv2'))
                rows.append('%d|%s|%s|%s' % (n, glyph(g), glyph(pv.SecondGlyph), ', '.join(v)))
                n += 1


def mark_table(label, coverage, marks):
    rows.append('#|%s|class|anchor' % label)
    for i, (g, m) in enumerate(zip(coverage.glyphs, marks.MarkRecord)):
        rows.append('%d|%s|%d|%s' % (i, glyph(g), m.Class, anchor(m.MarkAnchor)))


def base_table(label, coverage, records, attr):
    rows.append('#|%s|class|anchor' % label)
    for i, (g, r) in enumerate(zip(coverage.glyphs, records)):
        first = True
        for c, a in enumerate(getattr(r, attr)):
            rows.append('%s|%s|%d|%s' % (str(i) if first else '', glyph(g) if first else '', c, anchor(a)))
            first = False


def mark_attach(sts, t):
    for st in sts:
        if t == 6:
            mark_table('mark 1', st.Mark1Coverage, st.Mark1Array)
            base_table('mark 2', st.Mark2Coverage, st.Mark2Array.Mark2Record, 'Mark2Anchor')
        else:
            mark_table('mark', st.MarkCoverage, st.MarkArray)
            base_table('base', st.BaseCoverage, st.BaseArray.BaseRecord, 'BaseAnchor')


def mark_lig(sts):
    for st in sts:
        mark_table('mark', st.MarkCoverage, st.MarkArray)
        rows.append('#|ligature|component|class|anchor')
        for i, (g, lig) in enumerate(zip(st.LigatureCoverage.glyphs, st.LigatureArray.LigatureAttach)):
            first = True
            for c, comp in enumerate(lig.ComponentRecord):
                firstc = True
                for k, a in enumerate(comp.LigatureAnchor):
                    rows.append('%s|%s|%s|%d|%s' % (str(i) if first else '', glyph(g) if first else '',
                                                    str(c) if firstc else '', k, anchor(a)))
                    first = firstc = False


def single_subst(sts):
    rows.append('#|replace glyph|with glyph')
    n = 0
    for st in sts:
        for g, s in st.mapping.items():
            rows.append('%d|%s|%s' % (n, glyph(g), glyph(s)))
            n += 1


def alternate_subst(sts):
    rows.append('#|glyph|alternatives')
    n = 0
    for st in sts:
        for g, alts in st.alternates.items():
            rows.append('%d|%s|%s' % (n, glyph(g), ', '.join(glyph(a) for a in alts)))
            n += 1


def ligature_subst(sts):
    rows.append('#|ligature|components')
    n = 0
    for st in sts:
        for first, ligs in st.ligatures.items():
            for lig in ligs:
                rows.append('%d|%s|%s' % (n, glyph(lig.LigGlyph), ', '.join(glyph(c) for c in [first] + lig.Component)))
                n += 1


def positions(coverages, downwards):
    idx = list(range(len(coverages)))
    if downwards:
        idx.reverse()
    rows.append('|'.join('position %d' % i for i in idx))
    rows.append('|'.join('/'.join(glyph(g) for g in coverages[i].glyphs) for i in idx))


def chaining(sts, path):
    for st in sts:
        if st.Format != 3:
            continue
        if st.BacktrackCoverage:
            positions(st.BacktrackCoverage, True)
        positions(st.InputCoverage, False)
        if st.LookAheadCoverage:
            positions(st.LookAheadCoverage, False)
        for rec in st.SubstLookupRecord:
            l = lookups[rec.LookupListIndex]
            t = lookup_type(l)
            rows.append('A|%d|%d|%d' % (rec.SequenceIndex, rec.LookupListIndex, t))
            sub = [real(s) for s in l.SubTable]
            if t == 1:
                single_subst(sub)
            elif t == 3:
                alternate_subst(sub)
            elif t == 4:
                ligature_subst(sub)
            elif t == 6 and rec.LookupListIndex not in path:
                chaining(sub, path + [rec.LookupListIndex])


if len(sys.argv) > 3 and sys.argv[3] == 'refs':
    records = table.FeatureList.FeatureRecord if table.FeatureList else []
    for li, l in enumerate(lookups):
        refs = ["(%d) '%s'" % (r, fr.FeatureTag) for r, fr in enumerate(records)
                for index in fr.Feature.LookupListIndex if index == li]
        print('%d|%d|%s' % (li, lookup_type(l), ', '.join(refs)))
    sys.exit(0)

for li, l in enumerate(lookups):
    t = lookup_type(l)
    sts = [real(s) for s in l.SubTable]
    rows = []
    if tag == 'GPOS':
        fn = {1: single_pos, 2: pair_pos, 4: lambda s: mark_attach(s, 4), 5: mark_lig, 6: lambda s: mark_attach(s, 6)}.get(t)
    else:
        fn = {1: single_subst, 3: alternate_subst, 4: ligature_subst, 6: lambda s: chaining(s, [li])}.get(t)
    if fn is None:
        continue
    fn(sts)
    print('L|%d|%d' % (li, t))
    for r in rows:
        print(r)
