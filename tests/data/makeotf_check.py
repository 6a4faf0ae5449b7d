# Checks the stub font of a makeotfexe run against fontTools' feaLib:
#
#   python3 makeotf_check.py order FONT [INDEX]   prints the font's glyph
#       order as "name2gid.txt" lines ("GID; name")
#   python3 makeotf_check.py compare FONT FEA STUB   compiles FEA with feaLib
#       into a copy of FONT without layout tables and compares GSUB and GPOS
#       (in meaning, as layout_dump.py writes them), the GDEF classes and the
#       name records of the stub; prints "equal" or the differences
#   python3 makeotf_check.py ligatures STUB NAMESFILE   prints the stub's
#       ligature rules as GIDs: "first,second>ligature"
import os
import sys
from fontTools.ttLib import TTFont, newTable

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fealib_sizes  # noqa: E402,F401


def stub_table(stub, tag, font):
    t = newTable(tag)
    t.decompile(stub.reader[tag], font)
    return t


def meaning(dumper, tag, t):
    # The lookups as layout_dump.py writes them, and per language system the
    # features with their lookups (the compilers share feature records
    # between language systems differently).
    lines = [l for l in dumper.table(tag, t).splitlines() if l.startswith('lookup ') or l.startswith(' sub ')]
    records = t.FeatureList.FeatureRecord if t.FeatureList else []
    for sr in t.ScriptList.ScriptRecord if t.ScriptList else []:
        systems = [('dflt', sr.Script.DefaultLangSys)] + [(lr.LangSysTag, lr.LangSys) for lr in sr.Script.LangSysRecord]
        for lang, ls in systems:
            if ls is None:
                continue
            feats = sorted('%s%s%s' % (records[i].FeatureTag, records[i].Feature.LookupListIndex,
                                       dumper.params(records[i].FeatureTag, records[i].Feature.FeatureParams))
                           for i in ls.FeatureIndex)
            lines.append('%s/%s %s' % (sr.ScriptTag, lang, ' '.join(feats)))
    return '\n'.join(lines)


def main():
    mode = sys.argv[1]
    if mode == 'order':
        font = TTFont(sys.argv[2], fontNumber=int(sys.argv[3]) if len(sys.argv) > 3 else 0, lazy=True)
        for gid, name in enumerate(font.getGlyphOrder()):
            print('%d; %s' % (gid, name))
        return
    if mode == 'ligatures':
        names = [l.split('; ')[1].rstrip('\n') for l in open(sys.argv[3])]
        stub = TTFont(sys.argv[2], lazy=True)
        stub.setGlyphOrder(names)
        gsub = stub_table(stub, 'GSUB', stub)
        gid = {n: i for i, n in enumerate(names)}
        for lookup in gsub.table.LookupList.Lookup:
            for st in lookup.SubTable:
                for first, ligs in st.ligatures.items():
                    for lig in ligs:
                        print('%s>%d' % (','.join(str(gid[g]) for g in [first] + lig.Component), gid[lig.LigGlyph]))
        return
    from fontTools.feaLib.builder import addOpenTypeFeatures
    from layout_dump import Dumper
    font = TTFont(sys.argv[2])
    for tag in ('GSUB', 'GPOS', 'GDEF', 'BASE'):
        if tag in font:
            del font[tag]
    before = {(n.nameID, n.platformID, n.langID) for n in font['name'].names}
    addOpenTypeFeatures(font, sys.argv[3])
    stub = TTFont(sys.argv[4], lazy=True)
    out = []
    dumper = Dumper(font)
    for tag in ('GSUB', 'GPOS'):
        if (tag in font) != (tag in stub.reader):
            out.append('%s: feaLib %s, stub %s' % (tag, tag in font, tag in stub.reader))
            continue
        if tag in font:
            a = meaning(dumper, tag, font[tag].table)
            b = meaning(dumper, tag, stub_table(stub, tag, font).table)
            if a != b:
                la, lb = a.splitlines(), b.splitlines()
                diff = [x + ' | ' + y for x, y in zip(la, lb) if x != y][:5]
                out.append('%s differs (%d and %d lines): %s' % (tag, len(la), len(lb), diff))
    if 'GDEF' in font:
        g = stub_table(stub, 'GDEF', font).table
        f = font['GDEF'].table
        for field in ('GlyphClassDef', 'MarkAttachClassDef'):
            ca = getattr(f, field, None)
            cb = getattr(g, field, None)
            if (ca.classDefs if ca else {}) != (cb.classDefs if cb else {}):
                da, db = (ca.classDefs if ca else {}), (cb.classDefs if cb else {})
                keys = sorted(k for k in set(da) | set(db) if da.get(k) != db.get(k))
                out.append('GDEF %s differs: %s' % (field, [(k, da.get(k), db.get(k)) for k in keys[:8]]))
    names = {}
    if 'name' in stub.reader:
        for n in stub_table(stub, 'name', font).names:
            names[(n.nameID, n.platformID, n.langID)] = n.toUnicode()
    expected = {(n.nameID, n.platformID, n.langID): n.toUnicode() for n in font['name'].names
                if (n.nameID, n.platformID, n.langID) not in before}
    if names != expected:
        out.append('name records: stub %r, feaLib %r' % (sorted(names.items()), sorted(expected.items())))
    print('\n'.join(out) if out else 'equal')


main()
