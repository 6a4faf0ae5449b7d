# The editing lists of every GSUB or GPOS subtable of a font as fontTools
# reads them, one line per list entry, in the text form that
# layout_lists_fonts_test.cpp prints for the lists the library builds.
# Arguments: a job file of lines "font<TAB>index<TAB>tag<TAB>output".
import sys

from fontTools.ttLib import TTFont


def runs(gids):
    """GIDs as text, consecutive runs written a-b."""
    out = []
    i = 0
    while i < len(gids):
        j = i
        while j + 1 < len(gids) and gids[j + 1] == gids[j] + 1:
            j += 1
        out.append(str(gids[i]) if i == j else '%d-%d' % (gids[i], gids[j]))
        i = j + 1
    return ','.join(out)


class Dumper:
    def __init__(self, font):
        self.font = font
        self.ids = {n: i for i, n in enumerate(font.getGlyphOrder())}
        self.numGlyphs = font['maxp'].numGlyphs
        self.lines = []

    def gid(self, name):
        return self.ids[name]

    def emit(self, prefix, text):
        self.lines.append(prefix + text)

    def coverage(self, prefix, name, cov):
        self.emit(prefix, '%s %s' % (name, runs([self.gid(g) for g in (cov.glyphs if cov else [])])))

    def classes(self, prefix, name, classdef):
        defs = classdef.classDefs if classdef else {}
        highest = max(defs.values()) if defs else 0
        lists = [[] for _ in range(highest + 1)]
        for glyph, cls in defs.items():
            lists[cls].append(self.gid(glyph))
        listed = set(g for c in lists[1:] for g in c)
        lists[0] = [g for g in range(self.numGlyphs) if g not in listed]
        for c, gids in enumerate(lists):
            self.emit(prefix, '%s %d: %s' % (name, c, runs(gids)))

    @staticmethod
    def value(v):
        if v is None:
            return '0,0,0,0'
        return ','.join(str(getattr(v, f, 0) or 0) for f in ('XPlacement', 'YPlacement', 'XAdvance', 'YAdvance'))

    @staticmethod
    def deltas(device):
        if device is None:
            return ''
        return ','.join('%d:%d' % (device.StartSize + i, d) for i, d in enumerate(device.DeltaValue))

    def anchor(self, a):
        if a is None:
            return '0,0,0,65535,[],[]'
        fmt = a.Format
        point = a.AnchorPoint if fmt == 2 else 65535
        xd = self.deltas(getattr(a, 'XDeviceTable', None)) if fmt == 3 else ''
        yd = self.deltas(getattr(a, 'YDeviceTable', None)) if fmt == 3 else ''
        return '%d,%d,%d,%d,[%s],[%s]' % (fmt, a.XCoordinate, a.YCoordinate, point, xd, yd)

    @staticmethod
    def records(recs):
        return ','.join('%d:%d' % (r.SequenceIndex, r.LookupListIndex) for r in recs or [])

    def classList(self, lead, classes):
        return ','.join(str(c) for c in ([lead] if lead is not None else []) + list(classes or []))

    def gsub(self, p, t, st):
        fmt = getattr(st, 'Format', None)
        if t == 1:
            for g, s in st.mapping.items():
                self.emit(p, 'sub %d %d' % (self.gid(g), self.gid(s)))
        elif t == 2:
            self.emit(p, 'cov %s' % runs([self.gid(g) for g in st.mapping]))
        elif t == 3:
            self.emit(p, 'cov %s' % runs([self.gid(g) for g in st.alternates]))
        elif t == 4:
            for first, ligs in st.ligatures.items():
                for lig in ligs:
                    comps = [self.gid(first)] + [self.gid(c) for c in lig.Component]
                    self.emit(p, 'lig %d %s' % (self.gid(lig.LigGlyph), ','.join(map(str, comps))))
        elif t == 5 and fmt == 2:
            self.coverage(p, 'cov', st.Coverage)
            self.classes(p, 'cls', st.ClassDef)
            self.rules(p, st.SubClassSet, 'SubClassRule', 'SubstLookupRecord')
        elif t == 6 and fmt == 2:
            self.chainFormat2(p, st, 'ChainSubClassSet', 'ChainSubClassRule', 'SubstLookupRecord')
        elif t == 6 and fmt == 3:
            self.chainFormat3(p, st, 'SubstLookupRecord')

    def rules(self, p, sets, ruleName, recName):
        for c, s in enumerate(sets or []):
            for r in (getattr(s, ruleName) if s else None) or []:
                self.emit(p, 'rule in=%s lk=%s' % (self.classList(c, r.Class), self.records(getattr(r, recName))))

    def chainFormat2(self, p, st, setName, ruleName, recName):
        self.coverage(p, 'cov', st.Coverage)
        self.classes(p, 'bcls', st.BacktrackClassDef)
        self.classes(p, 'icls', st.InputClassDef)
        self.classes(p, 'lcls', st.LookAheadClassDef)
        for c, s in enumerate(getattr(st, setName) or []):
            for r in (getattr(s, ruleName) if s else None) or []:
                self.emit(p, 'rule bt=%s in=%s la=%s lk=%s' % (
                    self.classList(None, r.Backtrack), self.classList(c, r.Input), self.classList(None, r.LookAhead),
                    self.records(getattr(r, recName))))

    def chainFormat3(self, p, st, recName):
        for name, covs in (('bt', st.BacktrackCoverage), ('in', st.InputCoverage), ('la', st.LookAheadCoverage)):
            for i, cov in enumerate(covs or []):
                self.coverage(p, '%s%d' % (name, i), cov)
        self.emit(p, 'lk %s' % self.records(getattr(st, recName)))

    def gpos(self, p, t, st):
        fmt = st.Format
        if t == 1:
            glyphs = [self.gid(g) for g in st.Coverage.glyphs]
            if fmt == 1:
                for g in glyphs:
                    self.emit(p, 'val %d %s' % (g, self.value(st.Value)))
            else:
                for i, v in enumerate(st.Value):
                    self.emit(p, 'val %d %s' % (glyphs[i] if i < len(glyphs) else 65535, self.value(v)))
        elif t == 2 and fmt == 1:
            glyphs = [self.gid(g) for g in st.Coverage.glyphs]
            for b, ps in enumerate(st.PairSet):
                for r in ps.PairValueRecord:
                    self.emit(p, 'pair %d %s %d %s' % (glyphs[b], self.value(getattr(r, 'Value1', None)),
                                                       self.gid(r.SecondGlyph), self.value(getattr(r, 'Value2', None))))
        elif t == 2 and fmt == 2:
            self.coverage(p, 'cov', st.Coverage)
            self.classes(p, 'cls1', st.ClassDef1)
            self.classes(p, 'cls2', st.ClassDef2)
            for c1, r1 in enumerate(st.Class1Record):
                for c2, r2 in enumerate(r1.Class2Record):
                    self.emit(p, 'pair %d %s %d %s' % (c1, self.value(getattr(r2, 'Value1', None)), c2,
                                                       self.value(getattr(r2, 'Value2', None))))
        elif t == 3:
            glyphs = [self.gid(g) for g in st.Coverage.glyphs]
            for i, r in enumerate(st.EntryExitRecord):
                self.emit(p, 'cur %d %s %s' % (glyphs[i], self.anchor(r.EntryAnchor), self.anchor(r.ExitAnchor)))
        elif t in (4, 5, 6):
            markCov, markArray = (st.Mark1Coverage, st.Mark1Array) if t == 6 else (st.MarkCoverage, st.MarkArray)
            marks = [self.gid(g) for g in markCov.glyphs]
            for i, r in enumerate(markArray.MarkRecord):
                self.emit(p, 'mark %d %d %s' % (marks[i], r.Class, self.anchor(r.MarkAnchor)))
            if t == 4 or t == 6:
                cov, records, field = ((st.BaseCoverage, st.BaseArray.BaseRecord, 'BaseAnchor') if t == 4 else
                                       (st.Mark2Coverage, st.Mark2Array.Mark2Record, 'Mark2Anchor'))
                glyphs = [self.gid(g) for g in cov.glyphs]
                for i, r in enumerate(records):
                    anchors = getattr(r, field)
                    self.emit(p, 'base %d %s' % (glyphs[i], ' '.join(
                        '%d:%s' % (c, self.anchor(anchors[c])) for c in range(st.ClassCount))))
            else:
                glyphs = [self.gid(g) for g in st.LigatureCoverage.glyphs]
                for i, attach in enumerate(st.LigatureArray.LigatureAttach):
                    comps = []
                    for comp in attach.ComponentRecord:
                        comps.append(' '.join('%d:%s' % (c, self.anchor(a))
                                              for c, a in enumerate(comp.LigatureAnchor) if a is not None))
                    self.emit(p, 'liga %d %s' % (glyphs[i], ' | '.join(comps)))
        elif t == 7 and fmt == 2:
            self.coverage(p, 'cov', st.Coverage)
            self.classes(p, 'cls', st.ClassDef)
            self.rules(p, st.PosClassSet, 'PosClassRule', 'PosLookupRecord')
        elif t == 8 and fmt == 2:
            self.chainFormat2(p, st, 'ChainPosClassSet', 'ChainPosClassRule', 'PosLookupRecord')
        elif t == 8 and fmt == 3:
            self.chainFormat3(p, st, 'PosLookupRecord')

    def table(self, tag):
        isGpos = tag == 'GPOS'
        table = self.font[tag].table
        lookups = table.LookupList.Lookup if table.LookupList else []
        for l, lookup in enumerate(lookups):
            for s, st in enumerate(lookup.SubTable):
                t = lookup.LookupType
                if t == (9 if isGpos else 7):
                    t = st.ExtensionLookupType
                    st = st.ExtSubTable
                prefix = 'L%d S%d ' % (l, s)
                (self.gpos if isGpos else self.gsub)(prefix, t, st)


def main():
    for line in open(sys.argv[1]):
        fontPath, index, tag, out = line.rstrip('\n').split('\t')
        font = TTFont(fontPath, fontNumber=int(index), lazy=True)
        d = Dumper(font)
        if tag in font:
            d.table(tag)
        with open(out, 'w') as f:
            f.write('\n'.join(d.lines) + ('\n' if d.lines else ''))


main()
