# fontTools' and hb-shape's view of the GSUB lookups of types 1 to 4, for
# the substitution views. Usage:
#   gsubdisplay_oracle.py entries <font> <font number>
#     L|<lookup>|<type>|<entries of subtable 0>,<of subtable 1>,...
#       one line per lookup of types 1 to 4 (an extension lookup by the type
#       it wraps), then its entries in the views' order (subtables in order,
#       each in coverage order; a ligature set in its stored order):
#     E|<entry>|<subtable>|<row>|<input GIDs>|<output GIDs>
#       input and output as the text view draws them: single GID | SUB,
#       multiple GID | sequence, alternate GID | alternates, ligature
#       components (first one included) | ligature glyph
#   gsubdisplay_oracle.py liga <font>
#     H|<lookup>|<entry>|<ligature GID>|<hb-shape GIDs>  for every ligature
#       of the lookups of the font's 'liga' features whose components all have
#       a character: hb-shape of the components' text with only 'liga' on,
#       in the script whose 'liga' lists the lookup
#   gsubdisplay_oracle.py fixture <font.ttf>
#     a font of boxes whose GSUB holds: lookup 0, single substitutions in two
#     subtables of 3 and 2 entries; lookup 1, one single substitution;
#     lookup 2, alternates (a: four, b: none); lookup 3, a multiple
#     substitution of a into b c d; lookup 4, ligatures; lookup 5, contextual
import json
import subprocess
import sys
from fontTools.ttLib import TTFont


def real(lookup):
    subtables = list(lookup.SubTable)
    kind = lookup.LookupType
    if kind == 7:
        kind = subtables[0].ExtensionLookupType if subtables else 7
        subtables = [s.ExtSubTable for s in subtables]
    return kind, subtables


def rows(kind, st, gid):
    if kind == 1:
        return [([gid[g]], [gid[s]]) for g, s in st.mapping.items()]
    if kind == 2:
        return [([gid[g]], [gid[x] for x in seq]) for g, seq in st.mapping.items()]
    if kind == 3:
        return [([gid[g]], [gid[x] for x in alts]) for g, alts in st.alternates.items()]
    out = []
    for first, ligs in st.ligatures.items():
        for lig in ligs:
            out.append(([gid[first]] + [gid[c] for c in lig.Component], [gid[lig.LigGlyph]]))
    return out


def joined(values):
    return ','.join(str(v) for v in values)


if sys.argv[1] == 'fixture':
    from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    names = ['.notdef', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k']
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({ord(n): n for n in names[1:]})
    glyphs = {}
    for i, n in enumerate(names):
        pen = TTGlyphPen(None)
        # Boxes of different heights, so that each glyph can be told apart.
        pen.moveTo((50, 0)); pen.lineTo((50, 300 + 40 * i)); pen.lineTo((450, 300 + 40 * i)); pen.lineTo((450, 0))
        pen.closePath()
        glyphs[n] = pen.glyph()
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({n: (500, 0) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({'familyName': 'Substitution Fixture', 'styleName': 'Regular'})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    addOpenTypeFeaturesFromString(fb.font, '''
languagesystem DFLT dflt;
lookup TWO { sub a by f; sub b by g; sub c by h; subtable; sub d by i; sub e by j; } TWO;
lookup ONE { sub k by a; } ONE;
lookup ALT { sub a from [b c d e]; sub b from [c d]; } ALT;
lookup MULTI { sub a by b c d; sub e by f g; } MULTI;
lookup LIGA { sub f i by k; sub f f i by j; } LIGA;
lookup CONTEXT { sub a' lookup ONE b; } CONTEXT;
feature test { lookup TWO; lookup ONE; lookup ALT; lookup MULTI; lookup LIGA; lookup CONTEXT; } test;
''')
    # feaLib cannot write an empty alternate set: b's is emptied here.
    alt = fb.font['GSUB'].table.LookupList.Lookup[2].SubTable[0]
    alt.alternates['b'] = []
    fb.font.save(sys.argv[2])
    sys.exit(0)

if sys.argv[1] == 'liga':
    font = TTFont(sys.argv[2])
    gid = font.getReverseGlyphMap()
    chars = {}
    for code, name in sorted(font.getBestCmap().items(), reverse=True):
        chars[name] = code
    table = font['GSUB'].table
    liga = sorted({i for fr in table.FeatureList.FeatureRecord if fr.FeatureTag == 'liga'
                   for i in fr.Feature.LookupListIndex})
    # The script whose default language system lists the lookup under 'liga'
    # (text of spaces and marks alone would shape under no script of its own).
    script = {}
    for sr in table.ScriptList.ScriptRecord:
        langsys = sr.Script.DefaultLangSys
        for fi in (langsys.FeatureIndex if langsys else []):
            fr = table.FeatureList.FeatureRecord[fi]
            if fr.FeatureTag == 'liga':
                for i in fr.Feature.LookupListIndex:
                    script.setdefault(i, sr.ScriptTag)
    # Every feature hb-shape turns on by itself, off; 'liga' on.
    off = ['ccmp', 'locl', 'rlig', 'calt', 'clig', 'kern', 'mark', 'mkmk', 'rvrn', 'init', 'medi', 'fina',
           'isol', 'med2', 'fin2', 'fin3', 'mset', 'curs', 'dist', 'abvm', 'blwm', 'ltra', 'ltrm', 'rtla',
           'rtlm', 'stch', 'frac', 'numr', 'dnom']
    features = ','.join(['-' + f for f in off] + ['liga'])
    for index in liga:
        kind, subtables = real(table.LookupList.Lookup[index])
        if kind != 4:
            continue
        entry = 0
        for st in subtables:
            for inp, out in rows(kind, st, gid):
                names = [font.getGlyphName(g) for g in inp]
                if all(n in chars for n in names):
                    text = ''.join(chr(chars[n]) for n in names)
                    args = ['hb-shape', '--output-format=json', '--no-glyph-names', '--features=' + features]
                    if script.get(index, 'DFLT') != 'DFLT':
                        args.append('--script=' + script[index])
                    res = subprocess.run(args + [sys.argv[2], '--', text],
                                         capture_output=True, text=True, check=True).stdout
                    print('H|%d|%d|%d|%s' % (index, entry, out[0], joined(g['g'] for g in json.loads(res))))
                entry += 1
    sys.exit(0)

font = TTFont(sys.argv[2], fontNumber=int(sys.argv[3]))
gid = font.getReverseGlyphMap()
for index, lookup in enumerate(font['GSUB'].table.LookupList.Lookup):
    kind, subtables = real(lookup)
    if kind not in (1, 2, 3, 4):
        continue
    per = [rows(kind, st, gid) for st in subtables]
    print('L|%d|%d|%s' % (index, kind, joined(len(p) for p in per)))
    entry = 0
    for s, p in enumerate(per):
        for r, (inp, out) in enumerate(p):
            print('E|%d|%d|%d|%s|%s' % (entry, s, r, joined(inp), joined(out)))
            entry += 1
