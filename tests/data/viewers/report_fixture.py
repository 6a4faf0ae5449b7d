# A small TrueType font for the layout table report: glyph names and tags
# that hold "<", "&" and '"'; GSUB lookups 0 single (listed by features 0
# and 3), 1 and 2 chaining format 3 that apply each other, 3 chaining format
# 3 with two backtrack positions and no lookup records, 4 chaining format 2
# only, 5 alternate, 6 ligature; GPOS lookups 0 mark-to-base (anchors (0, 0)
# in format 1, contour point 0 in format 2, a base with three mark classes),
# 1 pair format 1 (XAdv1 -50 and XPlc2 10), 2 pair format 2 only, 3 single
# format 2 with an all-zero record, 4 mark-to-base with two subtables.
# Usage: report_fixture.py <output.ttf>
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables import otTables as ot
from fontTools.otlLib import builder as b

names = ['.notdef', 'a<b', 'c&d', 'e"f', 'base', 'mark', 'lig', 'x', 'y', 'z']
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(names)
fb.setupCharacterMap({0x61 + i: n for i, n in enumerate(names[1:])})
pen = TTGlyphPen(None)
pen.moveTo((0, 0)); pen.lineTo((0, 500)); pen.lineTo((400, 500)); pen.closePath()
box = pen.glyph()
fb.setupGlyf({n: box for n in names})
fb.setupHorizontalMetrics({n: (500, 0) for n in names})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({'familyName': 'Report Fixture', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost(keepGlyphNames=True)
font = fb.font
gmap = font.getReverseGlyphMap()


def lookup(type_, subtables):
    l = ot.Lookup()
    l.LookupType = type_
    l.LookupFlag = 0
    l.SubTable = subtables
    l.SubTableCount = len(subtables)
    return l


def coverage(glyphs):
    return b.buildCoverage(glyphs, gmap)


def chain3(backtrack, inputs, lookahead, records):
    st = ot.ChainContextSubst()
    st.Format = 3
    st.BacktrackCoverage = [coverage(g) for g in backtrack]
    st.InputCoverage = [coverage(g) for g in inputs]
    st.LookAheadCoverage = [coverage(g) for g in lookahead]
    st.BacktrackGlyphCount = len(backtrack)
    st.InputGlyphCount = len(inputs)
    st.LookAheadGlyphCount = len(lookahead)
    st.SubstLookupRecord = []
    for seq, index in records:
        r = ot.SubstLookupRecord()
        r.SequenceIndex = seq
        r.LookupListIndex = index
        st.SubstLookupRecord.append(r)
    st.SubstCount = len(records)
    return st


def classDef(mapping):
    c = ot.ClassDef()
    c.classDefs = dict(mapping)
    return c


def chain2():
    st = ot.ChainContextSubst()
    st.Format = 2
    st.Coverage = coverage(['x'])
    st.BacktrackClassDef = classDef({'y': 1})
    st.InputClassDef = classDef({'x': 1})
    st.LookAheadClassDef = classDef({'z': 1})
    rule = ot.ChainSubClassRule()
    rule.Backtrack = [1]
    rule.Input = []
    rule.LookAhead = [1]
    rule.BacktrackGlyphCount = 1
    rule.InputGlyphCount = 1
    rule.LookAheadGlyphCount = 1
    rule.SubstLookupRecord = []
    rule.SubstCount = 0
    s = ot.ChainSubClassSet()
    s.ChainSubClassRule = [rule]
    s.ChainSubClassRuleCount = 1
    st.ChainSubClassSet = [None, s]
    st.ChainSubClassSetCount = 2
    return st


def layout(tableTag, lookups, features, scriptTag):
    t = ot.GSUB() if tableTag == 'GSUB' else ot.GPOS()
    t.Version = 0x00010000
    t.LookupList = ot.LookupList()
    t.LookupList.Lookup = lookups
    t.LookupList.LookupCount = len(lookups)
    t.FeatureList = ot.FeatureList()
    t.FeatureList.FeatureRecord = []
    for ftag, indices in features:
        fr = ot.FeatureRecord()
        fr.FeatureTag = ftag
        fr.Feature = ot.Feature()
        fr.Feature.FeatureParams = None
        fr.Feature.LookupListIndex = indices
        fr.Feature.LookupCount = len(indices)
        t.FeatureList.FeatureRecord.append(fr)
    t.FeatureList.FeatureCount = len(features)
    langSys = ot.LangSys()
    langSys.LookupOrder = None
    langSys.ReqFeatureIndex = 0xFFFF
    langSys.FeatureIndex = list(range(len(features)))
    langSys.FeatureCount = len(features)
    script = ot.Script()
    script.DefaultLangSys = langSys
    script.LangSysRecord = []
    for ltag in ('L<&1', 'L"2 '):
        lr = ot.LangSysRecord()
        lr.LangSysTag = ltag
        lr.LangSys = langSys
        script.LangSysRecord.append(lr)
    script.LangSysCount = 2
    sr = ot.ScriptRecord()
    sr.ScriptTag = scriptTag
    sr.Script = script
    t.ScriptList = ot.ScriptList()
    t.ScriptList.ScriptRecord = [sr]
    t.ScriptList.ScriptCount = 1
    table = newTable(tableTag)
    table.table = t
    font[tableTag] = table


gsub = [
    lookup(1, [b.buildSingleSubstSubtable({'a<b': 'c&d', 'e"f': 'x'})]),
    lookup(6, [chain3([], [['x'], ['y']], [], [(1, 2)])]),
    lookup(6, [chain3([], [['y']], [], [(0, 1)])]),
    lookup(6, [chain3([['y'], ['z', 'x']], [['x']], [['z']], [])]),
    lookup(6, [chain2()]),
    lookup(3, [b.buildAlternateSubstSubtable({'x': ['y', 'a<b']})]),
    lookup(4, [b.buildLigatureSubstSubtable({('x', 'e"f'): 'lig'})]),
]
layout('GSUB', gsub, [('f<&"', [0]), ('liga', [6]), ('salt', [5]), ('x&"<', [0, 1])], 's<&"')


def anchor(x, y, point=None):
    return b.buildAnchor(x, y, point)


def markBase(marks, bases):
    return b.buildMarkBasePosSubtable(marks, bases, gmap)


gpos = [
    lookup(4, [markBase({'mark': (0, anchor(0, 0)), 'z': (1, anchor(5, 5)), 'c&d': (2, anchor(6, 6, 1))},
                        {'base': {0: anchor(0, 0, 0), 1: anchor(10, 20), 2: anchor(30, 40)},
                         'x': {0: anchor(1, 2), 1: anchor(3, 4), 2: anchor(5, 6)}})]),
    lookup(2, [b.buildPairPosGlyphsSubtable({('x', 'y'): (b.buildValue({'XAdvance': -50}), b.buildValue({'XPlacement': 10}))},
                                             gmap)]),
    lookup(2, [b.buildPairPosClassesSubtable({(('x',), ('y',)): (b.buildValue({'XAdvance': -20}), None)}, gmap)]),
    lookup(1, [b.buildSinglePosSubtable({'x': b.buildValue({'XAdvance': 0}), 'y': b.buildValue({'XAdvance': 7})}, gmap)]),
    lookup(4, [markBase({'mark': (0, anchor(1, 1))}, {'base': {0: anchor(2, 2)}}),
               markBase({'mark': (0, anchor(3, 3))}, {'x': {0: anchor(4, 4)}})]),
]
layout('GPOS', gpos, [('kern', [1, 2, 3]), ('mark', [0, 4])], 'DFLT')
fb.save(sys.argv[1])
