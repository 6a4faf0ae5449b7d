# fontTools' view of GSUB and GPOS tables in the text form that the layout
# tests also make from the library's records: extension lookups replaced by
# what they wrap, glyphs as glyph ids, device deltas unpacked. Subtables of
# formats the library does not read are written as "null".
#
#   python3 layout_dump.py JOBS   (JOBS: lines "font<TAB>index<TAB>tag<TAB>out",
#   optionally with "<TAB>file": the table's bytes in that file instead)
import sys
from fontTools.ttLib import TTFont

READ = {
    'GSUB': {(1, 1), (1, 2), (2, 1), (3, 1), (4, 1), (5, 2), (5, 3), (6, 2), (6, 3)},
    'GPOS': {(1, 1), (1, 2), (2, 1), (2, 2), (3, 1), (4, 1), (5, 1), (6, 1), (7, 2), (8, 2), (8, 3)},
}
VALUE_FIELDS = ['XPlacement', 'YPlacement', 'XAdvance', 'YAdvance', 'XPlaDevice', 'YPlaDevice', 'XAdvDevice', 'YAdvDevice']


class Dumper:
    def __init__(self, font):
        self.font = font
        self.ids = font.getReverseGlyphMap()

    def gid(self, name):
        g = self.ids.get(name)
        return g if g is not None else self.font.getGlyphID(name)

    def gids(self, names):
        return ','.join(str(self.gid(n)) for n in names)

    def coverage(self, cov):
        return 'cov[%s]' % (self.gids(cov.glyphs) if cov is not None else '')

    def classdef(self, cd):
        if cd is None:
            return 'cls-'
        items = sorted((self.gid(g), c) for g, c in cd.classDefs.items() if c)
        return 'cls[%s]' % ','.join('%d:%d' % i for i in items)

    def device(self, d):
        if d is None:
            return 'd-'
        if d.DeltaFormat in (1, 2, 3):
            return 'd(%d,%d,%d,[%s])' % (d.StartSize, d.EndSize, d.DeltaFormat, ','.join(str(v) for v in d.DeltaValue))
        return 'd(%d)' % d.DeltaFormat

    def value(self, fmt, v):
        out = []
        for bit, name in enumerate(VALUE_FIELDS):
            if fmt & (1 << bit):
                x = getattr(v, name, None) if v is not None else None
                out.append(self.device(x) if bit >= 4 else str(x or 0))
        return 'v(%s)' % ','.join(out)

    def anchor(self, a):
        if a is None:
            return '-'
        s = 'a(%d,%d,%d' % (a.Format, a.XCoordinate, a.YCoordinate)
        if a.Format == 2:
            s += ',%d' % a.AnchorPoint
        if a.Format == 3:
            s += ',%s,%s' % (self.device(a.XDeviceTable), self.device(a.YDeviceTable))
        return s + ')'

    def records(self, recs):
        return 'rec[%s]' % ','.join('%d:%d' % (r.SequenceIndex, r.LookupListIndex) for r in (recs or []))

    def classlist(self, xs):
        return '[%s]' % ','.join(str(x) for x in (xs or []))

    def gsub(self, t, st):
        f = getattr(st, 'Format', 1)
        if t == 1:
            return 'single ' + ' '.join('%d>%d' % (self.gid(a), self.gid(b)) for a, b in st.mapping.items())
        if t == 2:
            return 'multiple ' + ' '.join('%d>%s' % (self.gid(a), self.gids(b)) for a, b in st.mapping.items())
        if t == 3:
            return 'alternate ' + ' '.join('%d>%s' % (self.gid(a), self.gids(b)) for a, b in st.alternates.items())
        if t == 4:
            parts = []
            for first, ligs in st.ligatures.items():
                for lig in ligs:
                    parts.append('%d+%s>%d' % (self.gid(first), self.gids(lig.Component), self.gid(lig.LigGlyph)))
            return 'ligature ' + ' '.join(parts)
        if t == 5 and f == 3:
            return self.context3(st, st.SubstLookupRecord)
        if t == 5:
            sets = []
            for s in st.SubClassSet or []:
                if s is None:
                    sets.append('-')
                    continue
                sets.append('{%s}' % ' '.join('%s%s' % (self.classlist(r.Class), self.records(r.SubstLookupRecord))
                                              for r in s.SubClassRule))
            return 'context2 %s %s %s' % (self.coverage(st.Coverage), self.classdef(st.ClassDef), ' '.join(sets))
        if t == 6 and f == 2:
            sets = []
            for s in st.ChainSubClassSet or []:
                if s is None:
                    sets.append('-')
                    continue
                sets.append('{%s}' % ' '.join('%s%s%s%s' % (self.classlist(r.Backtrack), self.classlist(r.Input),
                                                             self.classlist(r.LookAhead), self.records(r.SubstLookupRecord))
                                              for r in s.ChainSubClassRule))
            return 'chain2 %s %s %s %s %s' % (self.coverage(st.Coverage), self.classdef(st.BacktrackClassDef),
                                               self.classdef(st.InputClassDef), self.classdef(st.LookAheadClassDef),
                                               ' '.join(sets))
        if t == 6 and f == 3:
            return self.chain3(st, st.SubstLookupRecord)

    def context3(self, st, recs):
        return 'context3 %s %s' % ('|'.join(self.coverage(c) for c in st.Coverage), self.records(recs))

    def chain3(self, st, recs):
        return 'chain3 %s %s %s %s' % ('|'.join(self.coverage(c) for c in st.BacktrackCoverage),
                                       '|'.join(self.coverage(c) for c in st.InputCoverage),
                                       '|'.join(self.coverage(c) for c in st.LookAheadCoverage), self.records(recs))

    def marks(self, cov, records):
        return ' '.join('%d:%d%s' % (self.gid(g), r.Class, self.anchor(r.MarkAnchor)) for g, r in zip(cov.glyphs, records))

    def gpos(self, t, st):
        f = st.Format
        if t == 2 and not st.Coverage.glyphs:
            # the library stops at an empty coverage: formats and counts stay 0
            return 'pair1 0 0' if f == 1 else 'pair2 cov[] 0 0 cls- cls-'
        if t == 1:
            if f == 1:
                return 'single1 %s %s' % (self.coverage(st.Coverage), self.value(st.ValueFormat, st.Value))
            return 'single2 %s %s' % (self.coverage(st.Coverage), ' '.join(self.value(st.ValueFormat, v) for v in st.Value))
        if t == 2 and f == 1:
            sets = []
            for g, ps in zip(st.Coverage.glyphs, st.PairSet):
                sets.append('%d{%s}' % (self.gid(g), ' '.join('%d%s%s' % (self.gid(r.SecondGlyph), self.value(st.ValueFormat1, r.Value1),
                                                                         self.value(st.ValueFormat2, r.Value2))
                                                               for r in ps.PairValueRecord)))
            return 'pair1 %d %d %s' % (st.ValueFormat1, st.ValueFormat2, ' '.join(sets))
        if t == 2 and f == 2:
            rows = []
            for c1 in st.Class1Record:
                rows.append('{%s}' % ' '.join('%s%s' % (self.value(st.ValueFormat1, c2.Value1), self.value(st.ValueFormat2, c2.Value2))
                                              for c2 in c1.Class2Record))
            return 'pair2 %s %d %d %s %s %s' % (self.coverage(st.Coverage), st.ValueFormat1, st.ValueFormat2,
                                                self.classdef(st.ClassDef1), self.classdef(st.ClassDef2), ' '.join(rows))
        if t == 3:
            return 'cursive %s %s' % (self.coverage(st.Coverage), ' '.join(
                '%s%s' % (self.anchor(r.EntryAnchor), self.anchor(r.ExitAnchor)) for r in st.EntryExitRecord))
        if t == 4:
            bases = ' '.join('%d{%s}' % (self.gid(g), ''.join(self.anchor(a) for a in r.BaseAnchor))
                             for g, r in zip(st.BaseCoverage.glyphs, st.BaseArray.BaseRecord))
            return 'markbase %d %s | %s' % (st.ClassCount, self.marks(st.MarkCoverage, st.MarkArray.MarkRecord), bases)
        if t == 6:
            bases = ' '.join('%d{%s}' % (self.gid(g), ''.join(self.anchor(a) for a in r.Mark2Anchor))
                             for g, r in zip(st.Mark2Coverage.glyphs, st.Mark2Array.Mark2Record))
            return 'markbase %d %s | %s' % (st.ClassCount, self.marks(st.Mark1Coverage, st.Mark1Array.MarkRecord), bases)
        if t == 5:
            ligs = []
            for g, att in zip(st.LigatureCoverage.glyphs, st.LigatureArray.LigatureAttach):
                ligs.append('%d{%s}' % (self.gid(g), ' '.join(''.join(self.anchor(a) for a in c.LigatureAnchor)
                                                              for c in att.ComponentRecord)))
            return 'marklig %d %s | %s' % (st.ClassCount, self.marks(st.MarkCoverage, st.MarkArray.MarkRecord), ' '.join(ligs))
        if t == 7 and f == 3:
            return self.context3(st, st.PosLookupRecord)
        if t == 7:
            sets = []
            for s in st.PosClassSet or []:
                if s is None:
                    sets.append('-')
                    continue
                sets.append('{%s}' % ' '.join('%s%s' % (self.classlist(r.Class), self.records(r.PosLookupRecord))
                                              for r in s.PosClassRule))
            return 'context2 %s %s %s' % (self.coverage(st.Coverage), self.classdef(st.ClassDef), ' '.join(sets))
        if t == 8 and f == 2:
            sets = []
            for s in st.ChainPosClassSet or []:
                if s is None:
                    sets.append('-')
                    continue
                sets.append('{%s}' % ' '.join('%s%s%s%s' % (self.classlist(r.Backtrack), self.classlist(r.Input),
                                                             self.classlist(r.LookAhead), self.records(r.PosLookupRecord))
                                              for r in s.ChainPosClassRule))
            return 'chain2 %s %s %s %s %s' % (self.coverage(st.Coverage), self.classdef(st.BacktrackClassDef),
                                               self.classdef(st.InputClassDef), self.classdef(st.LookAheadClassDef),
                                               ' '.join(sets))
        if t == 8 and f == 3:
            return self.chain3(st, st.PosLookupRecord)

    def params(self, tag, p):
        if p is None:
            return '-'
        if tag == 'size':
            # fontTools gives the sizes in points; the table holds decipoints
            deci = lambda x: int(round(x * 10))
            return 'size(%d,%d,%d,%d,%d)' % (deci(p.DesignSize), p.SubfamilyID, p.SubfamilyNameID, deci(p.RangeStart), deci(p.RangeEnd))
        if tag.startswith('ss') and tag[2:].isdigit() and 1 <= int(tag[2:]) <= 20:
            return 'ss(%d,%d)' % (p.Version, p.UINameID)
        if tag.startswith('cv') and tag[2:].isdigit() and 1 <= int(tag[2:]) <= 99:
            return 'cv(%d,%d,%d,%d,%d,%d,[%s])' % (p.Format, p.FeatUILabelNameID, p.FeatUITooltipTextNameID, p.SampleTextNameID,
                                                  p.NumNamedParameters, p.FirstParamUILabelNameID,
                                                  ','.join('%X' % c for c in p.Character))
        return '-'

    def langsys(self, ls):
        return 'req=%d feats=[%s]' % (ls.ReqFeatureIndex, ','.join(str(i) for i in ls.FeatureIndex))

    def table(self, tag, t=None):
        t = t if t is not None else self.font[tag].table
        out = ['version %08X' % t.Version]
        for sr in t.ScriptList.ScriptRecord if t.ScriptList else []:
            out.append('script %s' % sr.ScriptTag)
            d = sr.Script.DefaultLangSys
            out.append(' default ' + (self.langsys(d) if d is not None else 'none'))
            for lr in sr.Script.LangSysRecord:
                out.append(' lang %s %s' % (lr.LangSysTag, self.langsys(lr.LangSys)))
        for i, fr in enumerate(t.FeatureList.FeatureRecord if t.FeatureList else []):
            out.append('feature %d %s lookups=[%s] %s' % (i, fr.FeatureTag, ','.join(str(x) for x in fr.Feature.LookupListIndex),
                                                       self.params(fr.FeatureTag, fr.Feature.FeatureParams)))
        ext = 7 if tag == 'GSUB' else 9
        for i, lk in enumerate(t.LookupList.Lookup if t.LookupList else []):
            typ = lk.LookupType
            subs = lk.SubTable
            if typ == ext:
                typ = subs[0].ExtensionLookupType if subs else ext
                subs = [s.ExtSubTable for s in subs]
            out.append('lookup %d type=%d flag=%d mfs=%d' % (i, typ, lk.LookupFlag, getattr(lk, 'MarkFilteringSet', 0) or 0
                                                             if lk.LookupFlag & 0x10 else 0))
            for j, st in enumerate(subs):
                f = getattr(st, 'Format', 1)  # fontTools drops Format of GSUB types 1-4 and reads only their known formats
                if (typ, f) not in READ[tag]:
                    text = 'null'
                else:
                    text = self.gsub(typ, st) if tag == 'GSUB' else self.gpos(typ, st)
                out.append(' sub %d %s' % (j, text))
        return '\n'.join(out) + '\n'


def main():
    fonts = {}
    for line in open(sys.argv[1]):
        fields = line.rstrip('\n').split('\t')
        path, index, tag, outPath = fields[:4]
        bytesPath = fields[4] if len(fields) > 4 else None
        key = (path, int(index))
        if key not in fonts:
            fonts.clear()
            fonts[key] = TTFont(path, fontNumber=int(index), lazy=False)
            fonts[key][tag].table.ensureDecompiled(recurse=True) if hasattr(fonts[key][tag].table, "ensureDecompiled") else None
        font = fonts[key]
        try:
            table = None
            if bytesPath:  # table bytes from a file, read against the font's glyph order
                from fontTools.ttLib import newTable
                t = newTable(tag)
                t.decompile(open(bytesPath, 'rb').read(), font)
                table = t.table
            text = Dumper(font).table(tag, table)
        except Exception as e:  # reported in the file, the test shows it
            import traceback
            text = 'fontTools failed: %r %s\n' % (e, traceback.format_exc().replace('\n', ' '))
        with open(outPath, 'w') as f:
            f.write(text)


if __name__ == '__main__':
    main()
