# Compares GSUB or GPOS tables in meaning with fontTools: each side is
# decompiled against its font's glyph order and written in the text form of
# layout_dump.py (extension lookups replaced by what they wrap), and the two
# forms are compared line by line. Differences are listed by path: lookup,
# subtable and the first differing field.
#
#   python3 layout_compare.py DIR JOBS
#   JOBS: lines "font<TAB>index<TAB>tag<TAB>fileA<TAB>fileB<TAB>out"; fileA or
#   fileB "-" stands for the font's own table. out receives "equal" or the
#   differences, one a line.
import sys
sys.path.insert(0, sys.argv[1])
from fontTools.ttLib import TTFont, newTable
from layout_dump import Dumper


def decompiled(font, tag, path):
    if path == '-':
        return font[tag].table
    t = newTable(tag)
    t.decompile(open(path, 'rb').read(), font)
    t.table.ensureDecompiled(recurse=True) if hasattr(t.table, 'ensureDecompiled') else None
    return t.table


def where(lines, i):
    lookup = sub = None
    for line in lines[:i + 1]:
        if line.startswith('lookup '):
            lookup, sub = line.split()[1], None
        elif line.startswith(' sub '):
            sub = line.split()[1]
    return 'lookup %s subtable %s' % (lookup, sub) if lookup is not None else 'header'


def differences(a, b):
    la, lb = a.splitlines(), b.splitlines()
    out = []
    for i in range(max(len(la), len(lb))):
        x = la[i] if i < len(la) else '<none>'
        y = lb[i] if i < len(lb) else '<none>'
        if x == y:
            continue
        fx, fy = x.split(' '), y.split(' ')
        k = next((k for k in range(max(len(fx), len(fy))) if (fx[k] if k < len(fx) else None) != (fy[k] if k < len(fy) else None)), 0)
        out.append('%s field %d: %s | %s' % (where(la if i < len(la) else lb, i), k,
                                            ' '.join(fx[k:k + 3])[:200], ' '.join(fy[k:k + 3])[:200]))
        if len(out) >= 20:
            break
    return out


def main():
    font = None
    key = None
    for line in open(sys.argv[2]):
        path, index, tag, fa, fb, out = line.rstrip('\n').split('\t')
        if key != (path, index):
            key = (path, index)
            font = TTFont(path, fontNumber=int(index), lazy=False)
        try:
            d = Dumper(font)
            diff = differences(d.table(tag, decompiled(font, tag, fa)), d.table(tag, decompiled(font, tag, fb)))
            text = '\n'.join(diff) + '\n' if diff else 'equal\n'
        except Exception as e:
            import traceback
            text = 'fontTools failed: %r %s\n' % (e, traceback.format_exc().replace('\n', ' '))
        with open(out, 'w') as f:
            f.write(text)


main()
