# Compiles an exported feature file with fontTools' feaLib against the font
# (its glyph order replaced by the exported names) and compares the result
# with the font's own tables in meaning: lookup by lookup through the lookup
# names of the file (TAG_LOOKUP_nnnnn is lookup nnnnn of the original), and
# the lookups each script, language and feature reach.
#
#   python3 fea_compare.py FONT INDEX FEAFILE NAMESFILE TAG...
#   NAMESFILE: the exported glyph names, one a line, in GID order.
# Prints "equal" or one difference a line; "compile failed: ..." when feaLib
# refuses the file.
import re
import sys
from fontTools.ttLib import TTFont
from fontTools.feaLib.builder import Builder

EXT = {'GSUB': 7, 'GPOS': 9}


def gdef_sets(font):
    """Mark attachment classes and mark filtering sets of a font's GDEF by number, as GID sets."""
    classes, sets = {}, {}
    if 'GDEF' not in font:
        return classes, sets
    g = font['GDEF'].table
    ids = font.getReverseGlyphMap()
    if g.MarkAttachClassDef:
        for name, c in g.MarkAttachClassDef.classDefs.items():
            classes.setdefault(c, set()).add(ids[name])
    if getattr(g, 'MarkGlyphSetsDef', None):
        for i, cov in enumerate(g.MarkGlyphSetsDef.Coverage):
            sets[i] = frozenset(ids[n] for n in cov.glyphs)
    return classes, sets


class Meaning:
    def __init__(self, font, tag):
        self.font = font
        self.tag = tag
        self.ids = font.getReverseGlyphMap()
        self.classes, self.sets = gdef_sets(font)

    def gid(self, name):
        return self.ids[name]

    def subtables(self, lookup):
        typ, subs = lookup.LookupType, list(lookup.SubTable)
        if typ == EXT[self.tag]:
            typ = subs[0].ExtensionLookupType if subs else typ
            subs = [s.ExtSubTable for s in subs]
        return typ, subs

    def flags(self, lookup):
        f = lookup.LookupFlag
        attach = frozenset(self.classes.get(f >> 8, set())) if f >> 8 else None
        mfs = self.sets.get(lookup.MarkFilteringSet) if f & 0x10 else None
        return (f & 0x0F, attach, mfs)

    def gsub(self, lookup):
        typ, subs = self.subtables(lookup)
        if typ in (1, 2):
            m = {}
            for st in subs:
                for a, b in st.mapping.items():
                    m.setdefault(self.gid(a), tuple(self.gid(x) for x in ([b] if isinstance(b, str) else b)))
            return ('seq', tuple(sorted(m.items())))
        if typ == 3:
            m = {}
            for st in subs:
                for a, b in st.alternates.items():
                    m.setdefault(self.gid(a), tuple(self.gid(x) for x in b))
            return ('alt', tuple(sorted(m.items())))
        if typ == 4:
            m = {}
            for st in subs:
                for first, ligs in st.ligatures.items():
                    for lig in ligs:
                        key = (self.gid(first),) + tuple(self.gid(c) for c in lig.Component)
                        m.setdefault(key, self.gid(lig.LigGlyph))
            return ('lig', tuple(sorted(m.items())))
        return None

    def lookup(self, lookup):
        if self.tag == 'GSUB':
            body = self.gsub(lookup)
        else:
            body = None
        if body is None:
            return None
        return (self.flags(lookup), body)


def empty(meaning):
    return meaning is not None and len(meaning[1][1]) == 0


def features(table, to_original):
    out = {}
    if not table.ScriptList:
        return out
    fl = table.FeatureList.FeatureRecord
    for sr in table.ScriptList.ScriptRecord:
        systems = []
        if sr.Script.DefaultLangSys is not None:
            systems.append(('dflt', sr.Script.DefaultLangSys))
        if sr.ScriptTag != 'DFLT':
            systems += [(lr.LangSysTag, lr.LangSys) for lr in sr.Script.LangSysRecord]
        for lang, ls in systems:
            idx = list(ls.FeatureIndex)
            if ls.ReqFeatureIndex != 0xFFFF:
                idx.append(ls.ReqFeatureIndex)
            for fi in idx:
                fr = fl[fi]
                if fr.FeatureTag == 'aalt':
                    continue  # the 'aalt' block holds no scripts; the export reports it
                key = (sr.ScriptTag, lang, fr.FeatureTag)
                out.setdefault(key, set()).update(to_original(i) for i in fr.Feature.LookupListIndex)
    return out


def main():
    path, index, fea, names_path = sys.argv[1:5]
    tags = sys.argv[5:]
    names = [l.rstrip('\n') for l in open(names_path, encoding='utf-8')]
    original = TTFont(path, fontNumber=int(index), lazy=False)
    compiled = TTFont(path, fontNumber=int(index), lazy=False)
    compiled.setGlyphOrder(names)
    for t in ('GSUB', 'GPOS', 'GDEF', 'BASE'):
        if t in compiled:
            del compiled[t]
    builder = Builder(compiled, fea)
    try:
        builder.build(tables=set(tags) | {'GDEF'})
    except Exception as e:
        print('compile failed: %s' % str(e).replace('\n', ' '))
        return
    diffs = []
    for tag in tags:
        if tag not in original:
            continue
        prefix = tag + '_LOOKUP_'
        by_original = {}
        for name, lb in builder.named_lookups_.items():
            if name.startswith(prefix) and lb is not None and lb.lookup_index is not None:
                by_original[int(name[len(prefix):])] = lb.lookup_index
        back = {v: k for k, v in by_original.items()}
        ot = original[tag].table
        ct = compiled[tag].table if tag in compiled else None
        mo, mc = Meaning(original, tag), Meaning(compiled, tag)
        clookups = ct.LookupList.Lookup if ct is not None and ct.LookupList else []
        skipped = 0
        for i, lk in enumerate(ot.LookupList.Lookup if ot.LookupList else []):
            a = mo.lookup(lk)
            if a is None:
                skipped += 1
                continue
            j = by_original.get(i)
            b = mc.lookup(clookups[j]) if j is not None else None
            if j is None and empty(a):
                continue
            if a != b:
                diffs.append('%s lookup %d: %s | %s' % (tag, i, str(a)[:300], str(b)[:300]))
        fo = features(ot, lambda i: i)
        fc = features(ct, lambda j: back.get(j, -1)) if ct is not None else {}
        # lookups that compile to nothing (empty ones) leave their features
        for key in sorted(set(fo) | set(fc)):
            want = {i for i in fo.get(key, set()) if i in by_original}
            have = fc.get(key, set())
            if want != have:
                diffs.append('%s features %s: %s | %s' % (tag, '/'.join(key), sorted(want), sorted(have)))
        print('%s compared %d lookups, skipped %d' % (tag, len(ot.LookupList.Lookup) - skipped, skipped),
              file=sys.stderr)
    print('\n'.join(diffs[:40]) if diffs else 'equal')


main()
