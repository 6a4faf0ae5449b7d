# Compiles an exported feature file with fontTools' feaLib against the font
# (its glyph order replaced by the exported names) and compares the result
# with the font's own tables in meaning: lookup by lookup through the lookup
# names of the file (TAG_LOOKUP_nnnnn is lookup nnnnn of the original), and
# the lookups each script, language and feature reach.
#
#   python3 fea_compare.py FONT INDEX FEAFILE NAMESFILE TAG... [--shape=TEXT...]
#   NAMESFILE: the exported glyph names, one a line, in GID order.
#   --skip=TAG:i: leave lookup i of TAG out of the comparison.
#   --shape-tables=T,T: only these compiled tables go into the shaping copy.
#   --shape=TEXT: hb-shape the text with the font and with a copy holding the
#   compiled tables (glyphs and positions must be equal).
# Prints "equal" or one difference a line; "compile failed: ..." when feaLib
# refuses the file.
import re
import sys
from fontTools.ttLib import TTFont
from fontTools.feaLib.builder import Builder
import os
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fealib_sizes  # noqa: E402,F401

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
    def __init__(self, font, tag, to_original=lambda i: i):
        self.font = font
        self.tag = tag
        self.to_original = to_original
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
            # In the order they are tried; a ligature after one whose
            # components begin it never applies.
            m = {}
            for st in subs:
                for first, ligs in st.ligatures.items():
                    for lig in ligs:
                        key = (self.gid(first),) + tuple(self.gid(c) for c in lig.Component)
                        if not any(key[:n] in m for n in range(1, len(key) + 1)):
                            m[key] = self.gid(lig.LigGlyph)
            if all(len(k) == 1 for k in m):
                return ('seq', tuple(sorted((k[0], (v,)) for k, v in m.items())))
            return ('lig', tuple(sorted(m.items())))
        if typ in (5, 6):
            calls = self.per_glyph_calls(subs)
            if calls is not None:
                return calls
            return ('context', ContextFunction(self, subs, 'Subst'))
        return None

    def per_glyph_calls(self, subs):
        # A chained context whose rules each match one glyph (no context)
        # and call one single or multiple substitution there means that
        # substitution for its glyphs (how the export writes a multiple
        # substitution whose sequences of one glyph stand beside longer ones).
        lookups = self.font[self.tag].table.LookupList.Lookup
        m = {}
        for st in subs:
            if getattr(st, 'Format', 0) != 3 or st.SubstCount != 1:
                return None
            if hasattr(st, 'InputCoverage'):  # chained
                if st.BacktrackGlyphCount or st.LookAheadGlyphCount or st.InputGlyphCount != 1:
                    return None
                inputs = st.InputCoverage[0].glyphs
            else:
                if st.GlyphCount != 1:
                    return None
                inputs = st.Coverage[0].glyphs
            record = st.SubstLookupRecord[0]
            if record.SequenceIndex != 0 or record.LookupListIndex >= len(lookups):
                return None
            called = self.gsub(lookups[record.LookupListIndex])
            if not called or called[0] != 'seq':
                return None
            mapping = dict(called[1])
            for g in inputs:
                gid = self.gid(g)
                if gid in mapping:
                    m.setdefault(gid, mapping[gid])
        return ('seq', tuple(sorted(m.items())))

    def gpos(self, lookup):
        typ, subs = self.subtables(lookup)
        if typ == 1:
            m = {}
            for st in subs:
                values = [st.Value] * len(st.Coverage.glyphs) if st.Format == 1 else st.Value
                for g, v in zip(st.Coverage.glyphs, values):
                    m.setdefault(self.gid(g), value(v))
            return ('single', tuple(sorted((g, v) for g, v in m.items() if v != ZERO)))
        if typ == 2:
            return ('pair', PairFunction(self, subs))
        if typ == 3:
            m = {}
            for st in subs:
                for g, r in zip(st.Coverage.glyphs, st.EntryExitRecord):
                    m.setdefault(self.gid(g), (anchor(r.EntryAnchor), anchor(r.ExitAnchor)))
            return ('cursive', tuple(sorted(m.items())))
        if typ in (4, 5, 6):
            return ('attach', AttachFunction(self, typ, subs))
        if typ in (7, 8):
            return ('context', ContextFunction(self, subs, 'Pos'))
        return None

    def lookup(self, lookup):
        body = self.gsub(lookup) if self.tag == 'GSUB' else self.gpos(lookup)
        if body is None:
            return None
        return (self.flags(lookup), body)


ZERO = (0, 0, 0, 0)


def anchor(a):
    if a is None:
        return None
    return (a.XCoordinate, a.YCoordinate, a.AnchorPoint if a.Format == 2 else None)


class AttachFunction:
    """Mark attachment: for a mark and a base (mark-2 glyph, ligature), the
    first subtable that covers both and holds an anchor for the mark's class
    gives the mark's anchor and the base's (a ligature's: one per
    component)."""

    def __init__(self, meaning, typ, subs):
        self.marks = {}   # mark gid -> [(k, class, anchor)]
        self.bases = []   # per subtable k: {(base gid, class): base anchor}
        self.empty = True
        for k, st in enumerate(subs):
            if typ == 6:
                mcov, marr, bcov, brecs = st.Mark1Coverage, st.Mark1Array, st.Mark2Coverage, st.Mark2Array.Mark2Record
                banchors = [r.Mark2Anchor for r in brecs]
            elif typ == 4:
                mcov, marr, bcov = st.MarkCoverage, st.MarkArray, st.BaseCoverage
                banchors = [r.BaseAnchor for r in st.BaseArray.BaseRecord]
            else:
                mcov, marr, bcov = st.MarkCoverage, st.MarkArray, st.LigatureCoverage
                banchors = [[tuple(anchor(c.LigatureAnchor[i]) for c in att.ComponentRecord) for i in range(st.ClassCount)]
                            for att in st.LigatureArray.LigatureAttach]
            for g, r in zip(mcov.glyphs, marr.MarkRecord):
                self.marks.setdefault(meaning.gid(g), []).append((k, r.Class, anchor(r.MarkAnchor)))
            table = {}
            for g, per_class in zip(bcov.glyphs, banchors):
                for c, a in enumerate(per_class):
                    a = a if typ == 5 else anchor(a)
                    if a is not None and (typ != 5 or any(x is not None for x in a)):
                        table[(meaning.gid(g), c)] = a
                        self.empty = False
            self.bases.append(table)
        # per subtable and mark class: {base: anchor} of the bases that hold one
        self.by_class = []
        for table in self.bases:
            per = {}
            for (b, c), a in table.items():
                per.setdefault(c, {})[b] = a
            self.by_class.append(per)
        self.attached_ = {}

    def attached(self, m):
        """{base: (mark anchor, base anchor)} for every base the mark attaches
        to, from the first subtable that covers both (no entry: no attachment)."""
        got = self.attached_.get(m)
        if got is None:
            got = {}
            for k, c, a in self.marks.get(m, []):
                for b, hit in self.by_class[k].get(c, {}).items():
                    if b not in got:
                        got[b] = (a, hit)
            self.attached_[m] = got
        return got

    def differences(self, other, limit=5):
        out = []
        for m in sorted(set(self.marks) | set(other.marks)):
            mine, theirs = self.attached(m), other.attached(m)
            if mine != theirs:
                b = min(b for b in mine.keys() | theirs.keys() if mine.get(b) != theirs.get(b))
                out.append('mark %d on %d: %s | %s' % (m, b, mine.get(b), theirs.get(b)))
            if len(out) >= limit:
                break
        return out

    def __eq__(self, other):
        return isinstance(other, AttachFunction) and not self.differences(other, 1)

    def __repr__(self):
        return 'AttachFunction(%d marks)' % len(self.marks)


class ContextFunction:
    """A contextual lookup as its rules in the order they are tried, each
    (backtrack sets in reading order, input sets, lookahead sets, calls),
    listed per first input glyph; the calls name original lookup indices."""

    def __init__(self, meaning, subs, kind):
        self.kind = kind
        self.meaning = meaning
        self.rules = []
        for st in subs:
            self.rules += self.expand(st)
        self.empty = not self.rules

    def ids(self, names):
        return frozenset(self.meaning.gid(n) for n in names)

    def classes(self, cd, glyphs=None):
        out = {}
        defs = cd.classDefs if cd else {}
        for n, c in defs.items():
            out.setdefault(c, set()).add(self.meaning.gid(n))
        listed = set(self.meaning.gid(n) for n in defs)
        out[0] = out.get(0, set()) | (set(range(len(self.meaning.font.getGlyphOrder()))) - listed)
        return {c: frozenset(v) for c, v in out.items()}

    def expand(self, st):
        k = self.kind
        f = st.Format
        recs = lambda r: tuple((x.SequenceIndex, self.meaning.to_original(x.LookupListIndex))
                               for x in getattr(r, k + 'LookupRecord'))
        out = []
        if f == 3 and hasattr(st, 'InputCoverage'):
            out.append((tuple(self.ids(c.glyphs) for c in reversed(st.BacktrackCoverage)),
                        tuple(self.ids(c.glyphs) for c in st.InputCoverage),
                        tuple(self.ids(c.glyphs) for c in st.LookAheadCoverage), recs(st)))
        elif f == 3:
            out.append(((), tuple(self.ids(c.glyphs) for c in st.Coverage), (), recs(st)))
        elif f == 2 and hasattr(st, 'InputClassDef'):
            cov = self.ids(st.Coverage.glyphs)
            back, inp, ahead = self.classes(st.BacktrackClassDef), self.classes(st.InputClassDef), self.classes(st.LookAheadClassDef)
            name = 'Sub' if k == 'Subst' else 'Pos'
            sets = getattr(st, 'Chain' + name + 'ClassSet') or []
            for first, cs in enumerate(sets):
                for r in (getattr(cs, 'Chain' + name + 'ClassRule') if cs else []):
                    get = lambda d, c: d.get(c, frozenset())
                    out.append((tuple(get(back, c) for c in reversed(r.Backtrack)),
                                (get(inp, first) & cov,) + tuple(get(inp, c) for c in r.Input),
                                tuple(get(ahead, c) for c in r.LookAhead), recs(r)))
        elif f == 2:
            cov = self.ids(st.Coverage.glyphs)
            cls = self.classes(st.ClassDef)
            name = 'Sub' if k == 'Subst' else 'Pos'
            for first, cs in enumerate(getattr(st, name + 'ClassSet') or []):
                for r in (getattr(cs, name + 'ClassRule') if cs else []):
                    out.append(((), (cls.get(first, frozenset()) & cov,) + tuple(cls.get(c, frozenset()) for c in r.Class),
                                (), recs(r)))
        elif f == 1:
            first_glyphs = st.Coverage.glyphs
            name = ('ChainSub' if k == 'Subst' else 'ChainPos') if hasattr(st, 'ChainSubRuleSet') or hasattr(st, 'ChainPosRuleSet') else ('Sub' if k == 'Subst' else 'Pos')
            for g, rs in zip(first_glyphs, getattr(st, name + 'RuleSet') or []):
                for r in (getattr(rs, name + 'Rule') if rs else []):
                    if name.startswith('Chain'):
                        out.append((tuple(self.ids([x]) for x in reversed(r.Backtrack)),
                                    (self.ids([g]),) + tuple(self.ids([x]) for x in r.Input),
                                    tuple(self.ids([x]) for x in r.LookAhead), recs(r)))
                    else:
                        out.append(((), (self.ids([g]),) + tuple(self.ids([x]) for x in r.Input), (), recs(r)))
        # a rule that cannot match adds nothing
        return [r for r in out if all(r[0]) and all(r[1]) and all(r[2])]

    def per_first(self):
        table = {}
        for i, r in enumerate(self.rules):
            rest = (r[0], r[1][1:], r[2], tuple(sorted(r[3])))
            for g in r[1][0]:
                table.setdefault(g, []).append(rest)
        return table

    def differences(self, other, limit=5):
        a, b = self.per_first(), other.per_first()
        out = []
        for g in sorted(set(a) | set(b)):
            if a.get(g) != b.get(g):
                out.append('rules at %d: %s | %s' % (g, str(a.get(g))[:200], str(b.get(g))[:200]))
                if len(out) >= limit:
                    break
        return out

    def __eq__(self, other):
        return isinstance(other, ContextFunction) and not self.differences(other, 1)

    def __repr__(self):
        return 'ContextFunction(%d rules)' % len(self.rules)


def value(v):
    if v is None:
        return ZERO
    return tuple(getattr(v, f, 0) or 0 for f in ('XPlacement', 'YPlacement', 'XAdvance', 'YAdvance'))


class PairFunction:
    """The adjustment a pair lookup gives each glyph pair: the first subtable
    that matches decides (a class subtable matches every second glyph of a
    covered first glyph); no match is no adjustment."""

    def __init__(self, meaning, subs):
        self.steps = {}  # first gid -> (specific {second: values}, final class row or None)
        rows = []
        for k, st in enumerate(subs):
            if st.Format == 1:
                for g, ps in zip(st.Coverage.glyphs, st.PairSet):
                    g1 = meaning.gid(g)
                    explicit, final = self.steps.setdefault(g1, ({}, None))
                    if final is not None:
                        continue
                    for r in ps.PairValueRecord:
                        explicit.setdefault(meaning.gid(r.SecondGlyph), (value(r.Value1), value(r.Value2)))
            else:
                c1 = st.ClassDef1.classDefs if st.ClassDef1 else {}
                c2 = {meaning.gid(n): c for n, c in (st.ClassDef2.classDefs if st.ClassDef2 else {}).items()}
                table = [[(value(r.Value1), value(r.Value2)) for r in row.Class2Record] for row in st.Class1Record]
                for g in st.Coverage.glyphs:
                    g1 = meaning.gid(g)
                    explicit, final = self.steps.setdefault(g1, ({}, None))
                    if final is None:
                        self.steps[g1] = (explicit, (k, c1.get(g, 0), c2, table))
        self.empty = not any(self.nonzero(g1) for g1 in self.steps)

    def nonzero(self, g1):
        explicit, final = self.steps[g1]
        if any(v != (ZERO, ZERO) for v in explicit.values()):
            return True
        return final is not None and any(v != (ZERO, ZERO) for v in final[3][final[1]])

    @staticmethod
    def row_value(final, g2):
        if final is None:
            return (ZERO, ZERO)
        _, row, c2, table = final
        cls = c2.get(g2, 0)
        return table[row][cls] if cls < len(table[row]) else (ZERO, ZERO)

    def at(self, g1, g2):
        explicit, final = self.steps.get(g1, ({}, None))
        if g2 in explicit:
            return explicit[g2]
        return self.row_value(final, g2)

    def differences(self, other, limit=5):
        out = []
        seen = {}
        for g1 in sorted(set(self.steps) | set(other.steps)):
            a, b = self.steps.get(g1, ({}, None)), other.steps.get(g1, ({}, None))
            for g2 in set(a[0]) | set(b[0]):
                if self.at(g1, g2) != other.at(g1, g2):
                    out.append('pair %d %d: %s | %s' % (g1, g2, self.at(g1, g2), other.at(g1, g2)))
            key = (a[1] and (a[1][0], a[1][1]), b[1] and (b[1][0], b[1][1]))
            if key not in seen:
                listed = set(a[1][2]) if a[1] else set()
                listed |= set(b[1][2]) if b[1] else set()
                bad = None
                for g2 in sorted(listed | {-1}):
                    if g2 in a[0] or g2 in b[0]:
                        continue
                    if self.row_value(a[1], g2) != self.row_value(b[1], g2):
                        bad = 'class row of %d at %d: %s | %s' % (g1, g2, self.row_value(a[1], g2), self.row_value(b[1], g2))
                        break
                seen[key] = bad
            if seen[key]:
                out.append(seen[key])
            if len(out) >= limit:
                break
        return out

    def __eq__(self, other):
        return isinstance(other, PairFunction) and not self.differences(other, 1)

    def __repr__(self):
        return 'PairFunction(%d first glyphs)' % len(self.steps)


def empty(meaning):
    if meaning is None:
        return False
    body = meaning[1][1]
    return body.empty if hasattr(body, 'empty') else len(body) == 0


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
                if fr.FeatureTag == 'aalt' or fr.FeatureTag.startswith(' '):
                    continue  # no scripts in 'aalt', no form for a tag that starts with a blank: the export reports both
                key = (sr.ScriptTag, lang, fr.FeatureTag)
                out.setdefault(key, set()).update(to_original(i) for i in fr.Feature.LookupListIndex)
    return out


def gdef_view(font):
    if 'GDEF' not in font:
        return {}, {}, {}
    g = font['GDEF'].table
    ids = font.getReverseGlyphMap()
    classes = {ids[n]: c for n, c in (g.GlyphClassDef.classDefs.items() if g.GlyphClassDef else []) if 1 <= c <= 4}
    attach = {}
    if g.AttachList:
        for n, ap in zip(g.AttachList.Coverage.glyphs, g.AttachList.AttachPoint):
            if ap.PointIndex:
                attach[ids[n]] = sorted(ap.PointIndex)
    carets = {}
    if g.LigCaretList:
        for n, lg in zip(g.LigCaretList.Coverage.glyphs, g.LigCaretList.LigGlyph):
            if not lg.CaretValue:
                continue
            if lg.CaretValue[0].Format == 2:
                carets[ids[n]] = ('index', sorted(c.CaretValuePoint for c in lg.CaretValue))
            else:
                carets[ids[n]] = ('pos', sorted(c.Coordinate for c in lg.CaretValue))
    return classes, attach, carets


def compare_gdef(original, compiled):
    out = []
    for what, a, b in zip(('glyph classes', 'attach points', 'carets'), gdef_view(original), gdef_view(compiled)):
        if a != b:
            keys = sorted(k for k in set(a) | set(b) if a.get(k) != b.get(k))
            out.append('GDEF %s differ at %d glyphs, first %s: %s | %s' % (what, len(keys), keys[0], a.get(keys[0]), b.get(keys[0])))
    return out


def base_view(font):
    if 'BASE' not in font:
        return {}
    t = font['BASE'].table
    view = {}
    for name in ('HorizAxis', 'VertAxis'):
        axis = getattr(t, name)
        if axis is None:
            continue
        tags = list(axis.BaseTagList.BaselineTag) if axis.BaseTagList else []
        scripts = {}
        for rec in (axis.BaseScriptList.BaseScriptRecord if axis.BaseScriptList else []):
            bv = rec.BaseScript.BaseValues
            if bv is None:
                continue
            scripts[rec.BaseScriptTag] = (tags[bv.DefaultIndex], [c.Coordinate for c in bv.BaseCoord])
        view[name] = (tags, scripts)
    return view


def compare_base(original, compiled):
    a, b = base_view(original), base_view(compiled)
    return [] if a == b else ['BASE differs: %s | %s' % (str(a)[:400], str(b)[:400])]


def shape_differences(path, index, compiled, tags, texts):
    """hb-shape of each text with the font and with a copy that holds the
    compiled tables (by their bytes, so the glyph order stays the font's)."""
    import subprocess
    import tempfile
    from fontTools.ttLib.tables.DefaultTable import DefaultTable
    copy = TTFont(path, fontNumber=index)
    for tag in tags:
        if tag in compiled:
            # The copy is saved with the compiled bytes as they are.
            t = DefaultTable(tag)
            t.data = compiled[tag].compile(compiled)
            copy[tag] = t
        elif tag in copy:
            del copy[tag]
    # Shaping reads no CFF outlines; leaving them out keeps the large fonts quick.
    for tag in ('CFF ', 'CFF2'):
        if tag in copy:
            del copy[tag]
    out = []
    with tempfile.TemporaryDirectory() as folder:
        made = folder + '/compiled.ttf'
        copy.save(made)
        for text in texts:
            a = subprocess.run(['hb-shape', '--no-glyph-names', '--face-index=%d' % index, path, text],
                               capture_output=True, text=True).stdout.strip()
            b = subprocess.run(['hb-shape', '--no-glyph-names', made, text], capture_output=True, text=True).stdout.strip()
            if a != b or not a:
                out.append('shape of %r: %s | %s' % (text, a[:300], b[:300]))
    return out


def main():
    path, index, fea, names_path = sys.argv[1:5]
    tags = [a for a in sys.argv[5:] if not a.startswith('--')]
    texts = [a[len('--shape='):] for a in sys.argv[5:] if a.startswith('--shape=')]
    # --shape-tables=T,T: the compiled tables the shaping copy takes (default: all)
    shape_tables = [a[len('--shape-tables='):].split(',') for a in sys.argv[5:] if a.startswith('--shape-tables=')]
    shape_tables = shape_tables[0] if shape_tables else tags
    # --skip=TAG:i: lookups the export reports as not written whole
    skip = {tuple(a[len('--skip='):].split(':')) for a in sys.argv[5:] if a.startswith('--skip=')}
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
    if 'GDEF' in tags:
        diffs += compare_gdef(original, compiled)
    if 'BASE' in tags:
        diffs += compare_base(original, compiled)
    for tag in tags:
        if tag not in original or tag not in EXT:
            continue
        prefix = tag + '_LOOKUP_'
        # feaLib numbers the lookups of a table in the order it made them
        # (lookup_index holds only the last table's numbers).
        order = {}
        for lb in builder.lookups_:
            if lb.table == tag:
                order[id(lb)] = len(order)
        by_original = {}
        for name, lb in builder.named_lookups_.items():
            # (the lookups a lookup's parts went into carry a suffix)
            if name.startswith(prefix) and name[len(prefix):].isdigit() and lb is not None and id(lb) in order:
                by_original[int(name[len(prefix):])] = order[id(lb)]
        back = {v: k for k, v in by_original.items()}
        ot = original[tag].table
        ct = compiled[tag].table if tag in compiled else None
        mo, mc = Meaning(original, tag), Meaning(compiled, tag, lambda j: back.get(j, -1))
        clookups = ct.LookupList.Lookup if ct is not None and ct.LookupList else []
        skipped = 0
        for i, lk in enumerate(ot.LookupList.Lookup if ot.LookupList else []):
            a = mo.lookup(lk) if (tag, str(i)) not in skip else None
            if a is None:
                skipped += 1
                continue
            j = by_original.get(i)
            b = mc.lookup(clookups[j]) if j is not None else None
            if j is None and empty(a):
                continue
            if a != b:
                detail = ''
                if b is not None and hasattr(a[1][1], 'differences') and type(a[1][1]) is type(b[1][1]):
                    detail = ' ' + '; '.join(a[1][1].differences(b[1][1]))
                diffs.append('%s lookup %d: %s | %s%s' % (tag, i, str(a)[:300], str(b)[:300], detail))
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
    if texts:
        diffs += shape_differences(path, int(index), compiled, shape_tables, texts)
    print('\n'.join(diffs[:40]) if diffs else 'equal')


main()
