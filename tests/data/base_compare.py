# Compares BASE tables in meaning with fontTools: per axis and script the
# default baseline and the coordinate per baseline tag, and the extents per
# language and feature. A baseline value the second table adds for a tag the
# first one's script lacks (format 1, coordinate 0: what aligning every
# script to the axis's tag union adds) and an axis without scripts count as
# nothing.
#
#   python3 base_compare.py JOBS   (JOBS: lines "font<TAB>index<TAB>fileA<TAB>fileB<TAB>out",
#   "-" for the font's own table)
import sys
from fontTools.ttLib import TTFont, newTable


def coord(c):
    if c is None:
        return '-'
    s = 'f%d(%d' % (c.Format, c.Coordinate)
    if c.Format == 2:
        s += ',%d,%d' % (font.getGlyphID(c.ReferenceGlyph) if isinstance(c.ReferenceGlyph, str) else c.ReferenceGlyph,
                         c.BaseCoordPoint)
    if c.Format == 3 and getattr(c, 'DeviceTable', None) is not None:
        d = c.DeviceTable
        s += ',[%s]' % ','.join('%d:%d' % (d.StartSize + i, v) for i, v in enumerate(d.DeltaValue) if v)
    return s + ')'


def axis(a):
    out = {}
    if a is None or a.BaseScriptList is None:
        return out
    tags = a.BaseTagList.BaselineTag if a.BaseTagList is not None else []
    for rec in a.BaseScriptList.BaseScriptRecord:
        s = rec.BaseScript
        values, default = {}, None
        if s.BaseValues is not None:
            default = tags[s.BaseValues.DefaultIndex] if s.BaseValues.DefaultIndex < len(tags) else None
            for i, c in enumerate(s.BaseValues.BaseCoord):
                values[tags[i] if i < len(tags) else '?%d' % i] = coord(c)
        ext = []
        def minmax(lang, m):
            if m is None:
                return
            if m.MinCoord is not None or m.MaxCoord is not None:
                ext.append((lang, '', coord(m.MinCoord), coord(m.MaxCoord)))
            for f in m.FeatMinMaxRecord or []:
                ext.append((lang, f.FeatureTableTag, coord(f.MinCoord), coord(f.MaxCoord)))
        minmax('', s.DefaultMinMax)
        for l in s.BaseLangSysRecord or []:
            minmax(l.BaseLangSysTag, l.MinMax)
        out[rec.BaseScriptTag] = (default, values, sorted(ext))
    return out


def table(path):
    if path == '-':
        return font['BASE'].table
    t = newTable('BASE')
    t.decompile(open(path, 'rb').read(), font)
    return t.table


def compare(a, b):
    diffs = []
    for name in ('HorizAxis', 'VertAxis'):
        x, y = axis(getattr(a, name, None)), axis(getattr(b, name, None))
        if list(x) != list(y):
            diffs.append('%s scripts %s | %s' % (name, list(x), list(y)))
            continue
        for tag in x:
            (d1, v1, e1), (d2, v2, e2) = x[tag], y[tag]
            v2 = {k: v for k, v in v2.items() if k in v1 or v != 'f1(0)'}
            if d1 != d2:
                diffs.append('%s %s default %s | %s' % (name, tag, d1, d2))
            for k in sorted(set(v1) | set(v2)):
                if v1.get(k) != v2.get(k):
                    diffs.append('%s %s value %s: %s | %s' % (name, tag, k, v1.get(k), v2.get(k)))
            if e1 != e2:
                diffs.append('%s %s extents %s | %s' % (name, tag, e1, e2))
    return diffs


for line in open(sys.argv[1]):
    path, index, fa, fb, out = line.rstrip('\n').split('\t')
    font = TTFont(path, fontNumber=int(index), lazy=True)
    try:
        d = compare(table(fa), table(fb))
        text = '\n'.join(d) + '\n' if d else 'equal\n'
    except Exception as e:
        import traceback
        text = 'fontTools failed: %r %s\n' % (e, traceback.format_exc().replace('\n', ' '))
    open(out, 'w').write(text)
