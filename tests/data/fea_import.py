# Fixtures and oracle of the feature-file round trip through the program's
# import (makeotfexe): fonts whose layout the export must carry, strings
# that exercise a font's layout, and the shaping of the original against a
# copy that holds the compiled tables.
#
#   python3 fea_import.py fixture KIND OUT   a FontBuilder font of one kind
#       (extension, classkern, names, emptyscript, params, contextpos,
#       context3, post3, omittedonly, emptyfeature, scriptsonly, dfltlang,
#       multiple1, ss18, featvar, namesgb) at
#       OUT, and its test strings at OUT.txt ("OPTIONS|text" lines)
#   python3 fea_import.py strings FONT[#INDEX] OUT [LIMIT]   strings made from
#       the font's cmap and layout: letter pairs, words, mark sequences,
#       every feature, every language system, vertical text where 'vert'
#       exists; LIMIT strings at most (default 400)
#   python3 fea_import.py shape FONT[#INDEX] STUB TEXTFILE   hb-shape of each
#       line in the font and in a copy with the stub's layout tables:
#       "compared N equal M" and the first differences
#   python3 fea_import.py mixfina FONT OUT   a copy whose 'fina' single
#       substitutions are multiple ones of one glyph, one of two glyphs
#       beside them
#   python3 fea_import.py params FONT[#INDEX] [STUB]   the feature parameters
#       of GSUB and GPOS with the strings their name IDs stand for (with
#       STUB: of the copy with the stub's tables, the stub's 'name' added)
import os
import random
import subprocess
import sys
import tempfile
import unicodedata
from fontTools.ttLib import TTFont, newTable

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fea_roundtrip  # noqa: E402


def load(font):
    path, _, index = font.partition('#')
    return TTFont(path, fontNumber=int(index) if index else -1, lazy=False)


# ---- fixtures -----------------------------------------------------------------------------

def builder(names, codes):
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap(codes)
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 600))
    pen.lineTo((450, 600))
    pen.lineTo((450, 0))
    pen.closePath()
    box = pen.glyph()
    fb.setupGlyf({n: box for n in names})
    fb.setupHorizontalMetrics({n: (500, 50) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({'familyName': 'Fixture', 'styleName': 'Regular'})
    fb.setupOS2()
    fb.setupPost()
    return fb


def letters(n):
    return ['g%d' % i for i in range(n)]


def fixture(kind, out):
    from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
    strings = []
    if kind == 'extension':
        names = ['.notdef', 'a', 'b', 'c', 'd']
        fb = builder(names, {ord(n): n for n in names[1:]})
        fea = ('languagesystem DFLT dflt;\n'
               'lookup S useExtension { sub a by d; } S;\n'
               'lookup K useExtension { pos b c -120; pos d c -60; } K;\n'
               'feature liga { lookup S; } liga;\nfeature kern { lookup K; } kern;\n')
        strings = ['|ac', '|bc', '|abc', '|cab']
    elif kind == 'classkern':
        # 100 first and 200 second classes, every pair kerned: 20,000 pairs
        # in one class subtable.
        first = ['l%d' % i for i in range(100)]
        second = ['r%d' % i for i in range(200)]
        names = ['.notdef'] + first + second
        codes = {0xE000 + i: n for i, n in enumerate(first + second)}
        fb = builder(names, codes)
        rules = ''.join('pos [%s] [%s] %d;\n' % (a, b, -((i * 7 + j * 13) % 97) - 1)
                        for i, a in enumerate(first) for j, b in enumerate(second))
        fea = 'languagesystem DFLT dflt;\nfeature kern {\n' + rules + '} kern;\n'
        rnd = random.Random(5)
        strings = ['|' + ''.join(chr(0xE000 + rnd.randrange(100)) + chr(0xE000 + 100 + rnd.randrange(200))
                                 for _ in range(6)) for _ in range(60)]
    elif kind == 'names':
        # Names with characters makeotfexe refuses, and post's standard names.
        # feaLib reads none of them either: the font is built with stand-ins
        # of the same length, which the 'post' table then names.
        names = ['.notdef', '.null', 'nonmarkingreturn', 'a', 'b', 'c', 'e', 'g', 'a_b.alt'] + list(ODD_NAMES)
        codes = {ord(n): n for n in ('a', 'b', 'c', 'e', 'g')}
        codes[0x0D] = 'nonmarkingreturn'
        fb = builder(names, codes)
        fea = ('languagesystem DFLT dflt;\n'
               'feature liga { sub a b by aQb.alt; sub c by cQd; sub e g by eQf; } liga;\n'
               'feature calt { sub [aQb.alt cQd]\' g by gQh; sub nonmarkingreturn by .null; } calt;\n'
               'feature kern { pos [gQh eQf] a -80; pos aQb.alt cQd 40; pos a xQy 20; } kern;\n'
               'feature salt { sub b from [iQj kQl a_b.alt]; } salt;\n')
        strings = ['|ab', '|c', '|eg', '|abg', '|cg', '|ga', '|ega', '--features=salt=2|b']
    elif kind == 'emptyscript':
        names = ['.notdef', 'a', 'b', 'uni4E00']
        fb = builder(names, {ord('a'): 'a', ord('b'): 'b', 0x4E00: 'uni4E00'})
        fea = 'languagesystem DFLT dflt;\nlanguagesystem latn dflt;\nfeature kern { pos a b -90; } kern;\n'
        strings = ['|ab', '|a\u4e00b']
    elif kind == 'params':
        names = ['.notdef', 'a', 'b', 'a.ss01', 'b.cv01', 'b.cv01.2']
        fb = builder(names, {ord('a'): 'a', ord('b'): 'b'})
        fea = ('languagesystem DFLT dflt;\n'
               'feature ss01 { featureNames { name "Alternate a"; name 3 1 0x0407 "Alternatives \\00e4"; '
               'name 1 0 0 "Mac a"; }; sub a by a.ss01; } ss01;\n'
               'feature cv01 { cvParameters { FeatUILabelNameID { name "Fancy b"; }; '
               'FeatUITooltipTextNameID { name "A \\0022fancy\\0022 b"; }; '
               'ParamUILabelNameID { name "Swash"; }; ParamUILabelNameID { name "Loop"; }; '
               'Character 0x62; }; sub b from [b.cv01 b.cv01.2]; } cv01;\n')
        strings = ['--features=ss01|ab', '--features=cv01|ab', '--features=cv01=2|b', '|ab']
    elif kind == 'namesgb':
        # a stylistic set named in British English and German only
        names = ['.notdef', 'a', 'a.ss01']
        fb = builder(names, {ord('a'): 'a'})
        fea = ('languagesystem DFLT dflt;\nfeature ss01 { featureNames { name 3 1 0x0809 "Colour a"; '
               'name 3 1 0x0407 "Farbe a"; }; sub a by a.ss01; } ss01;\n')
        strings = ['--features=ss01|a', '|a']
    elif kind == 'contextpos':
        # A context positioning lookup of format 1 beside a kerning lookup:
        # the one is an omission, the other compiles.
        names = ['.notdef', 'a', 'b', 'c']
        fb = builder(names, {ord(n): n for n in names[1:]})
        fea = 'languagesystem DFLT dflt;\nfeature kern { pos a b -70; } kern;\n'
        # (c before a reaches the lookup left out)
        strings = ['|ab', '|ba', '|bab']
    elif kind == 'context3':
        # Context substitution and positioning of format 3, which no
        # compiler writes from a file: built after the features below.
        names = ['.notdef', 'a', 'b', 'c', 'd', 'e', 'x', 'y', 'z']
        fb = builder(names, {ord(n): n for n in names[1:]})
        fea = 'languagesystem DFLT dflt;\nfeature calt { sub y by z; } calt;\nfeature kern { pos x y -20; } kern;\n'
        strings = ['|ab', '|cd', '|ad', '|cb', '|ba', '|da', '|de', '|dab', '|abde', '|xy', '|cdea']
    elif kind == 'post3':
        # no glyph names ('post' format 3), glyph 0 in a GDEF class
        names = ['.notdef', 'a', 'b', 'c']
        fb = builder(names, {ord(n): n for n in names[1:]})
        fea = ('languagesystem DFLT dflt;\nfeature liga { sub a by b; } liga;\n'
               'table GDEF { GlyphClassDef [.notdef a b c], , , ; } GDEF;\n')
        strings = ['|ab', '|ca']
    elif kind == 'omittedonly':
        # a feature whose one lookup is a context positioning of format 1
        names = ['.notdef', 'a', 'b', 'c']
        fb = builder(names, {ord(n): n for n in names[1:]})
        fea = 'languagesystem DFLT dflt;\nfeature kern { pos a b -70; } kern;\n'
        strings = ['|ab', '|ba']
    elif kind == 'emptyfeature':
        names = ['.notdef', 'a', 'b', 'c']
        fb = builder(names, {ord(n): n for n in names[1:]})
        fea = 'languagesystem DFLT dflt;\nfeature liga { sub a by b; } liga;\nfeature kern { pos a c -70; } kern;\n'
        strings = ['|ac', '|ab', '--features=rvrn|ab', '--features=test|ac']
    elif kind == 'scriptsonly':
        # a standalone lookup beside a feature that latn lists without lookups
        names = ['.notdef', 'a', 'b', 'c', 'd']
        fb = builder(names, {ord(n): n for n in names[1:]})
        # (the lookup of 'test' is taken out of it below, and DFLT's
        # reference to 'test')
        fea = ('languagesystem DFLT dflt;\nlanguagesystem latn dflt;\n'
               'lookup L1 { sub c by d; } L1;\nfeature test { lookup L1; } test;\n'
               'feature kern { pos a b -50; } kern;\n')
        strings = ['|ab', '--script=latn|abc', '--features=test --script=latn|ac']
    elif kind == 'dfltlang':
        # DFLT's language TRK with a lookup of its own
        names = ['.notdef', 'a', 'b', 'c', 'i', 'i.loclTRK']
        fb = builder(names, {ord(n): n for n in names[1:5]})
        fea = ('languagesystem DFLT dflt;\nlanguagesystem DFLT TRK;\n'
               'feature liga { sub a c by b; } liga;\n'
               'feature locl { script DFLT; language TRK; sub i by i.loclTRK; } locl;\n')
        strings = ['|iac', '--language=tr|iac', '--language=tr|ii']
    elif kind == 'multiple1':
        # a multiple substitution whose rules include one-glyph sequences,
        # between two single substitutions that their glyphs meet
        names = ['.notdef', 'a', 'b', 'c', 'd', 'e', 'f', 'g']
        fb = builder(names, {ord(n): n for n in names[1:]})
        fea = ('languagesystem DFLT dflt;\nlanguagesystem arab dflt;\n'
               'feature ccmp { lookup P { sub g by d; } P; lookup M { sub a by b c; } M; '
               'lookup S { sub e by f; } S; } ccmp;\n')
        strings = ['|a', '|d', '|ad', '|gae', '|dea', '|g']
    elif kind == 'ss18':
        # ss01-ss18 with names, under 17 language systems that share them,
        # and one language with a lookup of its own; each set also calls
        # 60 lookups that all share
        shared = ['c%d' % i for i in range(60)]
        names = ['.notdef', 'a', 'b'] + ['a.ss%02d' % i for i in range(1, 19)] + ['b.loclDEU'] + shared
        names += [n + '.alt' for n in shared]
        codes = {ord('a'): 'a', ord('b'): 'b'}
        codes.update({0xE000 + i: n for i, n in enumerate(shared)})
        fb = builder(names, codes)
        languages = ['DEU', 'FRA', 'ESP', 'ITA', 'NLD', 'PLK', 'TRK', 'ROM', 'CSY', 'SKY', 'HUN', 'SVE', 'NOR',
                     'DAN', 'FIN']
        fea = 'languagesystem DFLT dflt;\nlanguagesystem latn dflt;\n'
        fea += ''.join('languagesystem latn %s;\n' % l for l in languages)
        fea += 'feature locl { script latn; language DEU; sub b by b.loclDEU; } locl;\n'
        fea += ''.join('lookup L%d { sub %s by %s.alt; } L%d;\n' % (i, n, n, i) for i, n in enumerate(shared))
        calls = ' '.join('lookup L%d;' % i for i in range(len(shared)))
        for i in range(1, 19):
            fea += ('feature ss%02d { featureNames { name "Set %d"; name 3 1 0x0407 "Satz %d"; }; '
                    '%s sub a by a.ss%02d; } ss%02d;\n' % (i, i, i, calls, i, i))
        text = 'ab' + chr(0xE000) + chr(0xE000 + 59)
        strings = ['|' + text, '--language=de|' + text, '--language=fr|' + text]
        for i in (1, 7, 18):
            strings += ['--features=ss%02d|%s' % (i, text), '--features=ss%02d --language=de|%s' % (i, text),
                        '--features=ss%02d --script=latn --language=pl|%s' % (i, text)]
    elif kind == 'featvar':
        # GSUB 1.1: 'rvrn' swaps a for b from wght 0.5 on; a kerning pair
        # that varies (a variation device table)
        names = ['.notdef', 'a', 'b', 'c', 'd']
        fb = builder(names, {ord(n): n for n in names[1:]})
        fb.setupFvar([('wght', 100, 400, 900, 'Weight')], [])
        fea = ('languagesystem DFLT dflt;\nfeature liga { sub c by b; } liga;\n'
               'feature kern { pos b d (wght=400:-50 wght=900:-150); } kern;\n')
        strings = ['|ac', '--variations=wght=900|ac', '|bd', '--variations=wght=900|bd']
    else:
        raise SystemExit('unknown fixture ' + kind)
    addOpenTypeFeaturesFromString(fb.font, fea)
    if kind == 'extension':
        # feaLib leaves useExtension out: the lookups are wrapped here
        as_extensions(fb.font)
    if kind == 'emptyscript':
        add_empty_script(fb.font, 'hani')
    if kind == 'contextpos':
        add_context_pos_format1(fb.font)
    if kind == 'context3':
        add_context_format3(fb.font)
    if kind == 'post3':
        fb.font['post'].formatType = 3.0
    if kind == 'omittedonly':
        add_context_pos_format1(fb.font, 'test')
    if kind == 'emptyfeature':
        add_feature(fb.font['GSUB'].table, 'rvrn', [])
        add_feature(fb.font['GPOS'].table, 'test', [])
    if kind == 'scriptsonly':
        gsub = fb.font['GSUB'].table
        gsub.FeatureList.FeatureRecord[0].Feature.LookupListIndex = []
        gsub.FeatureList.FeatureRecord[0].Feature.LookupCount = 0
        for record in gsub.ScriptList.ScriptRecord:
            if record.ScriptTag == 'DFLT':
                record.Script.DefaultLangSys.FeatureIndex = []
                record.Script.DefaultLangSys.FeatureCount = 0
    if kind == 'multiple1':
        add_one_glyph_sequences(fb.font)
    if kind == 'featvar':
        from fontTools.varLib.featureVars import addFeatureVariations
        addFeatureVariations(fb.font, [([{'wght': (0.5, 1.0)}], {'a': 'b'})])
    fb.font.save(out)
    if kind == 'names':
        rename_in_post(out)
    with open(out + '.txt', 'w', encoding='utf-8') as f:
        f.write(''.join(s + '\n' for s in strings))


ODD_NAMES = {'aQb.alt': 'a-b.alt', 'xQy': 'x+y', 'cQd': 'c:d', 'eQf': 'e^f', 'gQh': 'g|h', 'iQj': 'i~j',
             'kQl': 'k*l'}


def rename_in_post(path):
    # the stand-in names replaced in the bytes of 'post' (format 2)
    from fontTools.ttLib.tables.DefaultTable import DefaultTable
    font = TTFont(path, lazy=True)
    data = font.reader['post']
    for stand_in, name in ODD_NAMES.items():
        data = data.replace(bytes([len(stand_in)]) + stand_in.encode(), bytes([len(name)]) + name.encode())
    post = DefaultTable('post')
    post.data = data
    font['post'] = post
    font.save(path + '.tmp')
    font.close()
    os.replace(path + '.tmp', path)


def as_extensions(font):
    from fontTools.ttLib.tables import otTables
    for tag, ext_type, make in (('GSUB', 7, otTables.ExtensionSubst), ('GPOS', 9, otTables.ExtensionPos)):
        for lookup in font[tag].table.LookupList.Lookup:
            wrapped = []
            for st in lookup.SubTable:
                e = make()
                e.Format = 1
                e.ExtensionLookupType = lookup.LookupType
                e.ExtSubTable = st
                wrapped.append(e)
            lookup.SubTable = wrapped
            lookup.LookupType = ext_type


def add_empty_script(font, tag):
    from fontTools.ttLib.tables import otTables
    for t in ('GSUB', 'GPOS'):
        if t not in font:
            continue
        table = font[t].table
        record = otTables.ScriptRecord()
        record.ScriptTag = tag
        record.Script = otTables.Script()
        record.Script.DefaultLangSys = otTables.DefaultLangSys()
        record.Script.DefaultLangSys.ReqFeatureIndex = 0xFFFF
        record.Script.DefaultLangSys.FeatureIndex = []
        record.Script.DefaultLangSys.FeatureCount = 0
        record.Script.LangSysRecord = []
        record.Script.LangSysCount = 0
        table.ScriptList.ScriptRecord.append(record)
        table.ScriptList.ScriptRecord.sort(key=lambda r: r.ScriptTag)
        table.ScriptList.ScriptCount = len(table.ScriptList.ScriptRecord)


def add_feature(table, tag, lookups, scripts=None):
    # a feature record of the lookups, listed by the default language
    # systems of the scripts (all when None)
    from fontTools.ttLib.tables import otTables
    record = otTables.FeatureRecord()
    record.FeatureTag = tag
    record.Feature = otTables.Feature()
    record.Feature.FeatureParams = None
    record.Feature.LookupListIndex = list(lookups)
    record.Feature.LookupCount = len(lookups)
    table.FeatureList.FeatureRecord.append(record)
    table.FeatureList.FeatureCount = len(table.FeatureList.FeatureRecord)
    index = table.FeatureList.FeatureCount - 1
    for s in table.ScriptList.ScriptRecord:
        if scripts is not None and s.ScriptTag not in scripts:
            continue
        for ls in [s.Script.DefaultLangSys] + [r.LangSys for r in s.Script.LangSysRecord]:
            if ls is not None:
                ls.FeatureIndex.append(index)
                ls.FeatureCount = len(ls.FeatureIndex)


def add_one_glyph_sequences(font):
    # the multiple substitution M also takes d to e: one-glyph sequences
    gsub = font['GSUB'].table
    for lookup in gsub.LookupList.Lookup:
        if lookup.LookupType == 2:
            lookup.SubTable[0].mapping['d'] = ['e']


def add_context_pos_format1(font, tag=None):
    # lookup 1: c then a moves a by 30 through lookup 2 (a single adjustment)
    from fontTools.ttLib.tables import otTables
    gpos = font['GPOS'].table
    single = otTables.Lookup()
    single.LookupType, single.LookupFlag = 1, 0
    sp = otTables.SinglePos()
    sp.Format, sp.Coverage, sp.ValueFormat = 1, otTables.Coverage(), 4
    sp.Coverage.glyphs = ['a']
    from fontTools.ttLib.tables.otBase import ValueRecord
    sp.Value = ValueRecord(4)
    sp.Value.XAdvance = 30
    single.SubTable, single.SubTableCount = [sp], 1
    ctx = otTables.Lookup()
    ctx.LookupType, ctx.LookupFlag = 7, 0
    cp = otTables.ContextPos()
    cp.Format = 1
    cp.Coverage = otTables.Coverage()
    cp.Coverage.glyphs = ['c']
    rule = otTables.PosRule()
    rule.Input = ['a']
    rule.GlyphCount = 2
    record = otTables.PosLookupRecord()
    record.SequenceIndex, record.LookupListIndex = 1, len(gpos.LookupList.Lookup) + 1
    rule.PosLookupRecord, rule.PosCount = [record], 1
    ruleset = otTables.PosRuleSet()
    ruleset.PosRule, ruleset.PosRuleCount = [rule], 1
    cp.PosRuleSet, cp.PosRuleSetCount = [ruleset], 1
    ctx.SubTable, ctx.SubTableCount = [cp], 1
    gpos.LookupList.Lookup += [ctx, single]
    gpos.LookupList.LookupCount = len(gpos.LookupList.Lookup)
    if tag:
        add_feature(gpos, tag, [gpos.LookupList.LookupCount - 2])
        return
    feature = gpos.FeatureList.FeatureRecord[0].Feature
    feature.LookupListIndex.append(gpos.LookupList.LookupCount - 2)
    feature.LookupCount = len(feature.LookupListIndex)


def add_context_format3(font):
    # GSUB: [a c] then [b d] take x / y for the first (a single substitution)
    # and z for a b; GPOS: d then [a e] moves the second by 40 and d by -15.
    from fontTools.ttLib.tables import otTables
    from fontTools.ttLib.tables.otBase import ValueRecord

    def coverage(glyphs):
        c = otTables.Coverage()
        c.glyphs = glyphs
        return c

    def lookup(kind, subtable):
        lk = otTables.Lookup()
        lk.LookupType, lk.LookupFlag, lk.SubTable, lk.SubTableCount = kind, 0, [subtable], 1
        return lk

    def record(cls, sequence, lookup_index):
        r = cls()
        r.SequenceIndex, r.LookupListIndex = sequence, lookup_index
        return r

    def single_pos(glyphs, advance):
        sp = otTables.SinglePos()
        sp.Format, sp.Coverage, sp.ValueFormat = 1, coverage(glyphs), 4
        sp.Value = ValueRecord(4)
        sp.Value.XAdvance = advance
        return sp

    def add(table, lookups, feature_tag):
        first = len(table.LookupList.Lookup)
        table.LookupList.Lookup += lookups
        table.LookupList.LookupCount = len(table.LookupList.Lookup)
        for fr in table.FeatureList.FeatureRecord:
            if fr.FeatureTag == feature_tag:
                fr.Feature.LookupListIndex.append(first)
                fr.Feature.LookupCount = len(fr.Feature.LookupListIndex)
        return first

    gsub = font['GSUB'].table
    n = len(gsub.LookupList.Lookup)
    cs = otTables.ContextSubst()
    cs.Format, cs.GlyphCount = 3, 2
    cs.Coverage = [coverage(['a', 'c']), coverage(['b', 'd'])]
    cs.SubstLookupRecord = [record(otTables.SubstLookupRecord, 0, n + 1),
                            record(otTables.SubstLookupRecord, 1, n + 2)]
    cs.SubstCount = 2
    first, second = otTables.SingleSubst(), otTables.SingleSubst()
    first.mapping = {'a': 'x', 'c': 'y'}
    second.mapping = {'b': 'z'}
    add(gsub, [lookup(5, cs), lookup(1, first), lookup(1, second)], 'calt')
    gpos = font['GPOS'].table
    n = len(gpos.LookupList.Lookup)
    cp = otTables.ContextPos()
    cp.Format, cp.GlyphCount = 3, 2
    cp.Coverage = [coverage(['d']), coverage(['a', 'e'])]
    cp.PosLookupRecord = [record(otTables.PosLookupRecord, 1, n + 1), record(otTables.PosLookupRecord, 0, n + 2)]
    cp.PosCount = 2
    add(gpos, [lookup(7, cp), lookup(1, single_pos(['a', 'e'], 40)), lookup(1, single_pos(['d'], -15))], 'kern')


def mix_fina(path, out):
    # the single substitutions of 'fina' as multiple substitutions (one-glyph
    # sequences), with one sequence of two glyphs beside them, as some
    # Arabic faces have them
    from fontTools.ttLib.tables import otTables
    font = TTFont(path)
    gsub = font['GSUB'].table
    lookups = set()
    for r in gsub.FeatureList.FeatureRecord:
        if r.FeatureTag == 'fina':
            lookups.update(r.Feature.LookupListIndex)
    changed = 0
    for i in sorted(lookups):
        lookup = gsub.LookupList.Lookup[i]
        if lookup.LookupType != 1:
            continue
        mapping = {}
        for st in lookup.SubTable:
            for k, v in st.mapping.items():
                mapping.setdefault(k, v)
        m = otTables.MultipleSubst()
        m.Format = 1
        m.mapping = {k: [v] for k, v in mapping.items()}
        first = sorted(mapping)[-1]
        m.mapping[first] = [mapping[first], mapping[first]]
        lookup.LookupType, lookup.SubTable, lookup.SubTableCount = 2, [m], 1
        changed += 1
    font.save(out)
    print(changed)


# ---- strings ------------------------------------------------------------------------------

def features_and_systems(font):
    feats, systems = set(), set()
    for t in ('GSUB', 'GPOS'):
        if t not in font:
            continue
        table = font[t].table
        if not table.FeatureList or not table.ScriptList:
            continue
        for r in table.FeatureList.FeatureRecord:
            feats.add(r.FeatureTag)
        for s in table.ScriptList.ScriptRecord:
            if s.Script.DefaultLangSys:
                systems.add((s.ScriptTag, None))
            for l in s.Script.LangSysRecord:
                systems.add((s.ScriptTag, l.LangSysTag.strip()))
    return sorted(feats), sorted(systems, key=lambda x: (x[0], x[1] or ''))


def strings(font_spec, out, limit):
    font = load(font_spec)
    rnd = random.Random(1)
    cmap = font.getBestCmap() or {}
    codes = sorted(c for c in cmap if c > 0x20 and unicodedata.category(chr(c))[0] in 'LMNPS')
    letters = [c for c in codes if unicodedata.category(chr(c))[0] == 'L']
    marks = [c for c in codes if unicodedata.category(chr(c))[0] == 'M']
    if not letters:
        letters = codes
    lines = []

    def word(n):
        return ''.join(chr(rnd.choice(letters)) for _ in range(n))

    for _ in range(limit // 4):
        lines.append('|' + chr(rnd.choice(letters)) + chr(rnd.choice(letters)))
    for _ in range(limit // 8):
        lines.append('|' + word(rnd.randint(3, 8)))
    for _ in range(limit // 8 if marks else 0):
        lines.append('|' + chr(rnd.choice(letters)) + ''.join(chr(rnd.choice(marks)) for _ in range(rnd.randint(1, 3))))
    feats, systems = features_and_systems(font)
    for tag in feats:
        if tag in ('size',):
            continue
        for _ in range(3):
            lines.append('--features=%s|%s' % (tag, word(rnd.randint(2, 6))))
    for script, lang in systems:
        if script == 'DFLT':
            continue
        opt = '--script=%s' % script + (' --language=%s' % lang if lang else '')
        for _ in range(2):
            lines.append('%s|%s' % (opt, word(rnd.randint(2, 6))))
    if 'vert' in feats:
        for _ in range(5):
            lines.append('--direction=ttb|' + word(4))
    rnd.shuffle(lines)
    with open(out, 'w', encoding='utf-8') as f:
        f.write(''.join(l + '\n' for l in lines[:limit] if '\n' not in l.split('|', 1)[1]))


# ---- shaping ------------------------------------------------------------------------------

def stub_copy(font_spec, stub, folder, with_names=False):
    # fea_roundtrip's copy, in the font's own glyph order
    path = fea_roundtrip.stub_copy(font_spec, stub, folder, load(font_spec).getGlyphOrder())
    if not with_names:
        return path
    # as the import merges 'name': the stub's records replace the font's
    font, s = TTFont(path), TTFont(stub, lazy=True)
    if 'name' in s.reader.tables:
        names = newTable('name')
        names.decompile(s.reader['name'], font)
        ids = {n.nameID for n in names.names}
        font['name'].names = [n for n in font['name'].names if n.nameID not in ids] + names.names
    font.save(path + '.named')
    return path + '.named'


def shape_all(font_spec, groups):
    # one hb-shape per option set, the texts of the set as lines of a file
    path, _, index = font_spec.partition('#')
    out = {}
    for options, texts in groups.items():
        with tempfile.NamedTemporaryFile('w', encoding='utf-8', suffix='.txt', delete=False) as f:
            f.write(''.join(t + '\n' for t in texts))
            name = f.name
        args = ['hb-shape', '--no-clusters', '--no-glyph-names', '--text-file=' + name] + options.split()
        args += (['--face-index', index] if index else []) + [path]
        r = subprocess.run(args, capture_output=True, text=True)
        os.unlink(name)
        results = r.stdout.splitlines()
        if len(results) != len(texts):
            results = (results + [r.stderr.strip()] * len(texts))[:len(texts)]
        for t, res in zip(texts, results):
            out[(options, t)] = res
    return out


def shape(font_spec, stub, textfile):
    lines = [l.rstrip('\n') for l in open(textfile, encoding='utf-8') if l.strip('\n')]
    groups = {}
    for l in lines:
        options, _, text = l.rpartition('|')
        groups.setdefault(options, []).append(text)
    folder = tempfile.mkdtemp()
    copy = stub_copy(font_spec, stub, folder)
    want = shape_all(font_spec, groups)
    got = shape_all(copy, groups)
    differ = [k for k in want if want[k] != got[k]]
    print('compared %d equal %d' % (len(want), len(want) - len(differ)))
    for options, text in differ[:4]:
        print('%s|%r: %s | %s' % (options, text, want[(options, text)][:200], got[(options, text)][:200]))


# ---- feature parameters -------------------------------------------------------------------

def params(font_spec, stub=None):
    font = load(font_spec) if not stub else load(stub_copy(font_spec, stub, tempfile.mkdtemp(), True))
    names = font['name'] if 'name' in font else None

    def strings_of(i):
        if not i or not names:
            return []
        return sorted((n.platformID, n.platEncID, n.langID, n.toUnicode()) for n in names.names if n.nameID == i)

    for t in ('GSUB', 'GPOS'):
        if t not in font or not font[t].table.FeatureList:
            continue
        for r in font[t].table.FeatureList.FeatureRecord:
            p = r.Feature.FeatureParams
            if p is None:
                continue
            if r.FeatureTag.startswith('ss'):
                print(t, r.FeatureTag, 'name', strings_of(p.UINameID))
            elif r.FeatureTag.startswith('cv'):
                print(t, r.FeatureTag, 'label', strings_of(p.FeatUILabelNameID))
                print(t, r.FeatureTag, 'tooltip', strings_of(p.FeatUITooltipTextNameID))
                print(t, r.FeatureTag, 'sample', strings_of(p.SampleTextNameID))
                for k in range(p.NumNamedParameters):
                    print(t, r.FeatureTag, 'param', k, strings_of(p.FirstParamUILabelNameID + k))
                print(t, r.FeatureTag, 'characters', list(p.Character))


def main():
    mode = sys.argv[1]
    if mode == 'fixture':
        fixture(sys.argv[2], sys.argv[3])
    elif mode == 'strings':
        strings(sys.argv[2], sys.argv[3], int(sys.argv[4]) if len(sys.argv) > 4 else 400)
    elif mode == 'shape':
        shape(sys.argv[2], sys.argv[3], sys.argv[4])
    elif mode == 'mixfina':
        mix_fina(sys.argv[2], sys.argv[3])
    elif mode == 'params':
        params(sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None)
    else:
        raise SystemExit('unknown mode ' + mode)


main()
