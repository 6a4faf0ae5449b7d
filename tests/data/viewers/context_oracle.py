# fontTools' view of the contexts of a (chaining) contextual lookup, for the
# contextual lookup view; and the feaLib fixture of the view's tests.
#   context_oracle.py contexts <font> <GSUB|GPOS> <lookup>
# prints per subtable "S|<subtable>|<format>", per context (one per class
# rule of a format 2 subtable, in class set order, one per format 3
# subtable) "X|<context>|<subtable>|<format>|<class rule or -1>", and per
# position of a context "G|<context>|<b, i or l>|<position>|<GIDs>": the
# glyphs the rule allows there, sorted, in reading order (the backtrack
# reversed), the first input position only the covered glyphs.
#   context_oracle.py fixture <font.ttf>
# writes a font whose GSUB lookup 2 is a chaining rule of format 2
# "sub [x y] z [a e]' lookup 0 [b c] d" (lookup 0: a -> b c d, e -> f g) and
# lookup 3 "sub x a' lookup 1 y" (lookup 1: alternate a from [b c]).
import sys
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.DefaultTable import DefaultTable


def real(st):
    while type(st).__name__ in ('ExtensionSubst', 'ExtensionPos'):
        st = st.ExtSubTable
    return st


def first(obj, *names):
    for n in names:
        v = getattr(obj, n, None)
        if v is not None:
            return v
    return None


def contexts(path, tag, index):
    font = TTFont(path)
    order = font.getGlyphOrder()
    gid = font.getReverseGlyphMap()
    lookup = font[tag].table.LookupList.Lookup[index]
    n = 0

    def class_glyphs(class_def, value, restrict=None):
        m = class_def.classDefs if class_def else {}
        return [g for g, name in enumerate(order) if m.get(name, 0) == value and (restrict is None or g in restrict)]

    def emit(ctx, kind, lists):
        for p, glyphs in enumerate(lists):
            print('G|%d|%s|%d|%s' % (ctx, kind, p, ' '.join(str(g) for g in sorted(glyphs))))

    for s, st in enumerate(lookup.SubTable):
        st = real(st)
        print('S|%d|%d' % (s, st.Format))
        if st.Format == 2:
            covered = set(gid[g] for g in st.Coverage.glyphs)
            chained = hasattr(st, 'BacktrackClassDef')
            input_def = st.InputClassDef if chained else st.ClassDef
            sets = first(st, 'ChainSubClassSet', 'SubClassSet', 'ChainPosClassSet', 'PosClassSet') or []
            r = 0
            for k, cs in enumerate(sets):
                if not cs:
                    continue
                rules = first(cs, 'ChainSubClassRule', 'SubClassRule', 'ChainPosClassRule', 'PosClassRule') or []
                for rule in rules:
                    print('X|%d|%d|%d|%d' % (n, s, st.Format, r))
                    inputs = [k] + list(rule.Input if chained else rule.Class)
                    emit(n, 'i', [class_glyphs(input_def, c, covered if p == 0 else None)
                                  for p, c in enumerate(inputs)])
                    if chained:
                        emit(n, 'b', [class_glyphs(st.BacktrackClassDef, c) for c in reversed(rule.Backtrack)])
                        emit(n, 'l', [class_glyphs(st.LookAheadClassDef, c) for c in rule.LookAhead])
                    r += 1
                    n += 1
        elif st.Format == 3:
            print('X|%d|%d|%d|-1' % (n, s, st.Format))
            cover = lambda cs: [[gid[g] for g in c.glyphs] for c in cs]
            if hasattr(st, 'InputCoverage'):
                emit(n, 'i', cover(st.InputCoverage))
                emit(n, 'b', cover(reversed(st.BacktrackCoverage)))
                emit(n, 'l', cover(st.LookAheadCoverage))
            else:
                emit(n, 'i', cover(st.Coverage))
            n += 1


def fixture(path):
    from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
    from fontTools.fontBuilder import FontBuilder
    from fontTools.otlLib import builder as otl
    from fontTools.pens.ttGlyphPen import TTGlyphPen

    # Class-based rules wherever they can be built, so that the rules keep
    # their classes whatever size the formats come to.
    size = otl.ChainContextualBuilder.getCompiledSize_
    otl.ChainContextualBuilder.getCompiledSize_ = lambda self, sts: 0 if sts and sts[0].Format == 2 else size(self, sts)

    names = ['.notdef', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'x', 'y', 'z']
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({ord(n): n for n in names[1:]})
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0)); pen.lineTo((50, 700)); pen.lineTo((450, 700)); pen.closePath()
    box = pen.glyph()
    fb.setupGlyf({n: box for n in names})
    fb.setupHorizontalMetrics({n: (500, 50) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({'familyName': 'Context Fixture', 'styleName': 'Regular'})
    fb.setupOS2()
    fb.setupPost()
    addOpenTypeFeaturesFromString(fb.font, '''
languagesystem DFLT dflt;
lookup MULT { sub a by b c d; sub e by f g; } MULT;
lookup ALT { sub a from [b c]; } ALT;
lookup CTX { sub [x y] z [a e]' lookup MULT [b c] d; } CTX;
lookup CTXALT { sub x a' lookup ALT y; } CTXALT;
lookup CTXODD { sub y a' lookup ALT x; } CTXODD;
feature test { lookup CTX; lookup CTXALT; lookup CTXODD; } test;
''')
    lookups = fb.font['GSUB'].table.LookupList.Lookup
    assert [l.LookupType for l in lookups] == [2, 3, 6, 6, 6]
    assert [l.SubTable[0].Format for l in lookups[2:]] == [2, 2, 2]
    fb.font.save(path)
    # Lookup 4's subtable gets a format that does not exist (4).
    font = TTFont(path)
    data = bytearray(font.getTableData('GSUB'))
    word = lambda at: (data[at] << 8) | data[at + 1]
    lookup_list = word(8)
    lookup = lookup_list + word(lookup_list + 2 + 2 * 4)
    subtable = lookup + word(lookup + 6)
    assert word(subtable) == 2
    data[subtable + 1] = 4
    raw = DefaultTable('GSUB')
    raw.data = bytes(data)
    font['GSUB'] = raw
    font.save(path)


if sys.argv[1] == 'contexts':
    contexts(sys.argv[2], sys.argv[3], int(sys.argv[4]))
else:
    fixture(sys.argv[2])
