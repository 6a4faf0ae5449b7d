# Fixtures and oracle of the feature-file export round trip.
#
#   python3 fea_roundtrip.py fixtures FONT OUTDIR   writes gsubonly.ttf (no
#       GPOS, GDEF or BASE) and basegdef.ttf (GDEF and a BASE table only)
#   python3 fea_roundtrip.py names256 FONT OUT   a copy with a name ID 256
#   python3 fea_roundtrip.py compare ORIGINAL SAVED TEXTFILE   hb-shape of
#       each line and name IDs 1-6 equal: "equal" or the differences
#   python3 fea_roundtrip.py hb FONT LINE   hb-shape's GIDs and positions
#   python3 fea_roundtrip.py shape FONT FEA STUB TEXTFILE NAMES
#       compiles FEA with feaLib into a copy of FONT without layout tables
#       whose glyphs carry the names of NAMES ("GID; name" lines, the names
#       the export wrote),
#       puts the stub's layout tables into another copy, and shapes each line
#       of TEXTFILE with hb-shape in the original and both copies; prints
#       "equal" or the first differences; STUB "-": feaLib's copy only
import os
import subprocess
import sys
import tempfile
from fontTools.ttLib import TTFont, newTable

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fealib_sizes  # noqa: E402,F401

TAGS = ('GSUB', 'GPOS', 'GDEF', 'BASE')


def fixtures(path, out):
    f = TTFont(path)
    for t in ('GPOS', 'GDEF', 'BASE'):
        if t in f:
            del f[t]
    f.save(os.path.join(out, 'gsubonly.ttf'))
    from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
    f = TTFont(path)
    for t in ('GSUB', 'GPOS', 'BASE'):
        if t in f:
            del f[t]
    addOpenTypeFeaturesFromString(f, 'table BASE { HorizAxis.BaseTagList ideo romn; '
                                     'HorizAxis.BaseScriptList latn romn -120 0; } BASE;', tables={'BASE'})
    f.save(os.path.join(out, 'basegdef.ttf'))


def names256(path, out):
    # a copy with a (3,1,1033) record of name ID 256 beside its ID 1
    f = TTFont(path)
    f['name'].setName('Own 256', 256, 3, 1, 0x409)
    f.save(out)


def compare(original, saved, textfile):
    # hb-shape of each line equal in both, and name IDs 1-6 unchanged
    out = []
    for line in open(textfile, encoding='utf-8'):
        line = line.rstrip('\n')
        if line and shape(original, line) != shape(saved, line):
            out.append('%r: %s | %s' % (line, shape(original, line)[:200], shape(saved, line)[:200]))
    a, b = TTFont(original), TTFont(saved)
    ids = lambda f: sorted((n.nameID, n.platformID, n.platEncID, n.langID, n.toUnicode()) for n in f['name'].names
                           if 1 <= n.nameID <= 6)
    if ids(a) != ids(b):
        out.append('name IDs 1-6 differ')
    print('\n'.join(out[:6]) if out else 'equal')


def shape(font, line):
    # "OPTIONS|text" passes hb-shape options (a collection's face is "path#index")
    options, _, text = line.rpartition('|')
    path, _, index = font.partition('#')
    args = ['hb-shape', '--no-clusters', '--no-glyph-names'] + options.split() + (['--face-index', index] if index else [])
    r = subprocess.run(args + [path, text], capture_output=True, text=True)
    return r.stdout.strip() + r.stderr.strip()


def main():
    if sys.argv[1] == 'fixtures':
        fixtures(sys.argv[2], sys.argv[3])
        return
    if sys.argv[1] == 'names256':
        names256(sys.argv[2], sys.argv[3])
        return
    if sys.argv[1] == 'compare':
        compare(sys.argv[2], sys.argv[3], sys.argv[4])
        return
    if sys.argv[1] == 'hb':
        print(shape(sys.argv[2], sys.argv[3]))
        return
    font, fea, stub, textfile, namesfile = sys.argv[2:7]
    names = [l.rstrip('\n').split('; ', 1)[1] for l in open(namesfile, encoding='utf-8')]
    from fontTools.feaLib.builder import addOpenTypeFeatures
    tmp = tempfile.mkdtemp()
    a = renamed(font, names)
    for t in TAGS:
        if t in a:
            del a[t]
    try:
        addOpenTypeFeatures(a, fea, tables=set(TAGS))
    except Exception as e:
        print('feaLib failed: %s' % e)
        return
    ext = '.otf' if 'CFF ' in a else '.ttf'
    pa = os.path.join(tmp, 'fealib' + ext)
    a.save(pa)
    if stub == '-':
        pb = None
    else:
        pb = stub_copy(font, stub, tmp, names)
    out = []
    for line in open(textfile, encoding='utf-8'):
        line = line.rstrip('\n')
        if not line:
            continue
        want = shape(font, line)
        for label, p in (('feaLib', pa), ('makeotfexe', pb)):
            if p is None:
                continue
            got = shape(p, line)
            if got != want:
                out.append('%s %r: %s | %s' % (label, line, want[:300], got[:300]))
    print('\n'.join(out[:6]) if out else 'equal')


def load(font):
    path, _, index = font.partition('#')
    return TTFont(path, fontNumber=int(index) if index else -1)


def renamed(font, names):
    f = load(font)
    f.setGlyphOrder(names)
    return f


def stub_copy(font, stub, tmp, names):
    b = renamed(font, names)
    s = TTFont(stub, lazy=True)
    for t in TAGS:
        if t in b:
            del b[t]
        if t in s.reader.tables:
            tb = newTable(t)
            tb.decompile(s.reader[t], b)
            b[t] = tb
    pb = os.path.join(tmp, 'stub' + ('.otf' if 'CFF ' in b else '.ttf'))
    b.save(pb)
    return pb


if __name__ == '__main__':
    main()
