# hb-shape's view of the chaining contextual rules of a font, for the lookup
# preview engine. For every rule of the lookups of one type and subtable
# format it builds the string of the rule's first glyphs (the first glyph of
# each position that has a character: backtrack, input, lookahead), takes a
# feature that lists the lookup in the default language system of a script,
# and shapes the string with only that feature on, in a copy of the font
# whose feature holds that lookup alone. Output per rule, in logical order:
#   R|<lookup>|<subtable>|<rule row or -1>|<backtrack length>|<input length>|
#     <string GIDs>|<hb GIDs>|<hb position changes per glyph: dx,dy,ax,ay;...>|
#     <applied lookups: type:flag,...>
# Rules without such a string or feature are left out; where hb changes the
# string with no feature on (it composes or decomposes characters), the line
# ends in "|normalised".
# Usage: preview_oracle.py <font> <GSUB|GPOS> <lookup type> <format> <temp dir>
import json
import subprocess
import sys
from fontTools.ttLib import TTFont

path, tag, wanted_type, wanted_format = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
temp = sys.argv[5]
RTL = ('hebr', 'arab')
SCRIPTS = ('DFLT', 'latn', 'cyrl', 'grek', 'hebr')
font = TTFont(path)
table = font[tag].table
lookups = table.LookupList.Lookup
order = font.getGlyphOrder()
gid_of = font.getReverseGlyphMap()
char_of = {}
for code, name in sorted(font.getBestCmap().items(), reverse=True):
    char_of[gid_of[name]] = code
OFF = ['abvm', 'blwm', 'ccmp', 'locl', 'mark', 'mkmk', 'rlig', 'calt', 'clig', 'curs', 'dist', 'kern', 'liga',
       'rclt', 'rvrn', 'frac', 'numr', 'dnom', 'ltra', 'ltrm', 'rtla', 'rtlm']


def real(st):
    while type(st).__name__ in ('ExtensionSubst', 'ExtensionPos'):
        st = st.ExtSubTable
    return st


def lookup_type(l):
    if (tag == 'GSUB' and l.LookupType == 7) or (tag == 'GPOS' and l.LookupType == 9):
        return real(l.SubTable[0]).LookupType
    return l.LookupType


def class_glyphs(class_def, value, restrict=None):
    m = class_def.classDefs if class_def else {}
    return [g for g, name in enumerate(order) if m.get(name, 0) == value and (restrict is None or g in restrict)]


def first_with_char(glyphs):
    for g in glyphs:
        if g in char_of:
            return g
    return None


def default_scripts(feature_index):
    out = []
    for sr in table.ScriptList.ScriptRecord:
        ls = sr.Script.DefaultLangSys
        if ls and feature_index in ls.FeatureIndex and sr.ScriptTag in SCRIPTS:
            out.append(sr.ScriptTag)
    return out


copies = {}
# One second reading of the font, saved once per lookup with that lookup's
# feature changed and then put back (decompiling the table once, not per copy).
copy = None


def isolated(li, fi):
    # A copy of the font whose feature fi lists lookup li alone.
    global copy
    if li not in copies:
        if copy is None:
            copy = TTFont(path)
        feature = copy[tag].table.FeatureList.FeatureRecord[fi].Feature
        kept = feature.LookupListIndex, feature.LookupCount
        feature.LookupListIndex = [li]
        feature.LookupCount = 1
        copies[li] = '%s/lookup%d.ttf' % (temp, li)
        copy.save(copies[li])
        feature.LookupListIndex, feature.LookupCount = kept
    return copies[li]


def shape(file, string, script, feature):
    features = ','.join(['-' + f for f in OFF if f != feature] + (['+' + feature] if feature else []))
    unicodes = ','.join('U+%04X' % char_of[g] for g in string)
    out = subprocess.run(['hb-shape', '--script=' + (script if script != 'DFLT' else 'Zyyy'),
                          '--direction=' + ('rtl' if script in RTL else 'ltr'), '--features=' + features,
                          '--unicodes=' + unicodes, '--output-format=json', '--no-glyph-names', file],
                         capture_output=True, text=True, check=True).stdout
    glyphs = json.loads(out)
    return list(reversed(glyphs)) if script in RTL else glyphs


def report(li, si, row, backtrack, inputs, lookahead, records):
    positions = list(reversed(backtrack)) + inputs + lookahead
    string = [first_with_char(p) for p in positions]
    if not string or None in string:
        return
    for fi, fr in enumerate(table.FeatureList.FeatureRecord):
        if li not in fr.Feature.LookupListIndex:
            continue
        scripts = default_scripts(fi)
        if not scripts:
            continue
        base = shape(path, string, scripts[0], None)
        normalised = [g['g'] for g in base] != string
        result = shape(isolated(li, fi), string, scripts[0], fr.FeatureTag)
        if len(result) == len(base) == len(string):
            changes = ';'.join('%d,%d,%d,%d' % (r['dx'] - b['dx'], r['dy'] - b['dy'], r['ax'] - b['ax'], r['ay'] - b['ay'])
                               for r, b in zip(result, base))
        else:
            changes = ''
        applied = ','.join('%d:%d' % (lookup_type(lookups[r.LookupListIndex]), lookups[r.LookupListIndex].LookupFlag)
                           for r in records)
        print('R|%d|%d|%d|%d|%d|%s|%s|%s|%s%s' % (li, si, row, len(backtrack), len(inputs), ' '.join(map(str, string)),
                                              ' '.join(str(r['g']) for r in result), changes, applied,
                                              '|normalised' if normalised else ''))
        return


for li, l in enumerate(lookups):
    if lookup_type(l) != wanted_type:
        continue
    for si, st in enumerate(l.SubTable):
        st = real(st)
        if st.Format != wanted_format:
            continue
        records_of = lambda r: getattr(r, 'SubstLookupRecord', None) or getattr(r, 'PosLookupRecord', None) or []
        if st.Format == 3:
            report(li, si, -1, [[gid_of[g] for g in c.glyphs] for c in st.BacktrackCoverage],
                   [[gid_of[g] for g in c.glyphs] for c in st.InputCoverage],
                   [[gid_of[g] for g in c.glyphs] for c in st.LookAheadCoverage], records_of(st))
        else:
            covered = set(gid_of[g] for g in st.Coverage.glyphs)
            sets = getattr(st, 'ChainSubClassSet', None) or getattr(st, 'ChainPosClassSet', None) or []
            row = 0
            for first, s in enumerate(sets):
                rules = (getattr(s, 'ChainSubClassRule', None) or getattr(s, 'ChainPosClassRule', None) or []) if s else []
                for r in rules:
                    inputs = [class_glyphs(st.InputClassDef, first, covered)] + \
                             [class_glyphs(st.InputClassDef, c) for c in r.Input]
                    report(li, si, row, [class_glyphs(st.BacktrackClassDef, c) for c in r.Backtrack], inputs,
                           [class_glyphs(st.LookAheadClassDef, c) for c in r.LookAhead], records_of(r))
                    row += 1
