# Writes a small font whose GSUB holds contextual lookups of the shapes the
# feature-file export must keep: chaining context format 2 with backtrack,
# input and lookahead; with input and lookahead; with input only; two
# lookups called at one position; and a context substitution of format 2
# whose rules use class 0 (built by hand: feaLib makes chaining lookups only).
#
#   python3 fea_context_fixture.py OUT.ttf [ruleless-callee]
#
# With "ruleless-callee" two lookups follow: a context substitution of
# format 1 (which the export cannot write, so its lookup holds no rule) and
# a chaining lookup whose rules call it, alone and beside lookup 0.
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.ttLib.tables import otTables as ot

names = ['.notdef', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'x', 'y']
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(names)
fb.setupCharacterMap({ord(n): n for n in names[1:]})
empty = TTGlyphPen(None).glyph()
fb.setupGlyf({n: empty for n in names})
fb.setupHorizontalMetrics({n: (500, 0) for n in names})
fb.setupHorizontalHeader()
fb.setupPost()
font = fb.font
addOpenTypeFeaturesFromString(font, """
lookup S { sub a by x; sub b by x; sub c by y; sub d by y; sub e by x; sub f by y; } S;
lookup T { sub x by h; sub y by g; sub e by g; } T;
feature calt { lookup S; } calt;
""")
gsub = font['GSUB'].table
gsub.FeatureList.FeatureRecord[0].Feature.LookupListIndex = []


def records(pairs, cls):
    out = []
    for seq, index in pairs:
        rec = cls()
        rec.SequenceIndex, rec.LookupListIndex = seq, index
        out.append(rec)
    return out


def classdef(mapping):
    cd = ot.ClassDef()
    cd.classDefs = dict(mapping)
    return cd


def coverage(glyphs):
    c = ot.Coverage()
    c.glyphs = list(glyphs)
    return c


def chain2(cover, back, inp, ahead, sets):
    """Chaining context format 2; sets[k]: rules (backtrack classes nearest
    first, input classes after the first, lookahead classes, records)."""
    st = ot.ChainContextSubst()
    st.Format = 2
    st.Coverage = coverage(cover)
    st.BacktrackClassDef = classdef(back) if back is not None else None
    st.InputClassDef = classdef(inp)
    st.LookAheadClassDef = classdef(ahead) if ahead is not None else None
    st.ChainSubClassSet = []
    for rules in sets:
        if rules is None:
            st.ChainSubClassSet.append(None)
            continue
        cs = ot.ChainSubClassSet()
        cs.ChainSubClassRule = []
        for b, i, a, recs in rules:
            r = ot.ChainSubClassRule()
            r.Backtrack, r.BacktrackGlyphCount = b, len(b)
            r.Input, r.InputGlyphCount = i, len(i) + 1
            r.LookAhead, r.LookAheadGlyphCount = a, len(a)
            r.SubstLookupRecord = records(recs, ot.SubstLookupRecord)
            r.SubstCount = len(r.SubstLookupRecord)
            cs.ChainSubClassRule.append(r)
        cs.ChainSubClassRuleCount = len(cs.ChainSubClassRule)
        st.ChainSubClassSet.append(cs)
    st.ChainSubClassSetCount = len(st.ChainSubClassSet)
    return st


def context2(cover, classes, sets):
    st = ot.ContextSubst()
    st.Format = 2
    st.Coverage = coverage(cover)
    st.ClassDef = classdef(classes)
    st.SubClassSet = []
    for rules in sets:
        if rules is None:
            st.SubClassSet.append(None)
            continue
        cs = ot.SubClassSet()
        cs.SubClassRule = []
        for i, recs in rules:
            r = ot.SubClassRule()
            r.Class, r.GlyphCount = i, len(i) + 1
            r.SubstLookupRecord = records(recs, ot.SubstLookupRecord)
            r.SubstCount = len(r.SubstLookupRecord)
            cs.SubClassRule.append(r)
        cs.SubClassRuleCount = len(cs.SubClassRule)
        st.SubClassSet.append(cs)
    st.SubClassSetCount = len(st.SubClassSet)
    return st


def add(lookupType, subtables):
    lookup = ot.Lookup()
    lookup.LookupType = lookupType
    lookup.LookupFlag = 0
    lookup.SubTable = subtables
    lookup.SubTableCount = len(subtables)
    gsub.LookupList.Lookup.append(lookup)
    gsub.LookupList.LookupCount = len(gsub.LookupList.Lookup)
    gsub.FeatureList.FeatureRecord[0].Feature.LookupListIndex.append(gsub.LookupList.LookupCount - 1)


A, B, C = {'a': 1, 'b': 1}, {'c': 1, 'd': 1}, {'e': 1, 'f': 1}
AB = {'a': 1, 'b': 1, 'c': 2, 'd': 2}
# Backtrack, input and lookahead; two backtrack glyphs (stored nearest first).
add(6, [chain2(['a', 'b', 'c'], {'c': 1, 'd': 1, 'e': 2}, AB, C,
               [None, [([1, 2], [], [1], [(0, 0)]), ([2], [2], [1], [(1, 0)])], [([1], [], [1], [(0, 1)])]])])
# Input and lookahead.
add(6, [chain2(['a', 'b'], None, AB, B, [None, [([], [], [1], [(0, 0)]), ([], [2], [], [(0, 1)])]])])
# Input only, with a rule that calls nothing.
add(6, [chain2(['a', 'b', 'e'], None, {'a': 1, 'b': 1, 'e': 2}, None,
               [None, [([], [1], [], [(0, 0)]), ([], [2], [], [])], [([], [], [], [(0, 1)])]])])
# Two lookups called at one position.
add(6, [chain2(['a', 'b'], None, AB, None, [None, [([], [2], [], [(0, 0), (0, 1), (1, 0)])]])])
# Context format 2 whose rules use class 0: class set 0 and a class 0 in a rule.
add(5, [context2(['a', 'b', 'e', 'g'], AB, [[([1], [(0, 0)]), ([2, 0], [(2, 0)])], [([0, 2], [(0, 0), (1, 1)])], None])])
if len(sys.argv) > 2 and sys.argv[2] == 'ruleless-callee':
    st = ot.ContextSubst()
    st.Format = 1
    st.Coverage = coverage(['a'])
    rule = ot.SubRule()
    rule.Input, rule.GlyphCount = ['b'], 2
    rule.SubstLookupRecord = records([(0, 0)], ot.SubstLookupRecord)
    rule.SubstCount = 1
    rules = ot.SubRuleSet()
    rules.SubRule, rules.SubRuleCount = [rule], 1
    st.SubRuleSet, st.SubRuleSetCount = [rules], 1
    add(5, [st])
    callee = gsub.LookupList.LookupCount - 1
    add(6, [chain2(['a', 'b'], None, AB, None, [None, [([], [2], [], [(0, callee)]), ([], [1], [], [(0, callee), (1, 0)])]])])
feature = gsub.FeatureList.FeatureRecord[0].Feature
feature.LookupCount = len(feature.LookupListIndex)
font.save(sys.argv[1])
