# fontTools' view of what the viewers' selection helpers read: the fonts of
# a collection, cmap subtables, bitmap strikes, class and coverage lists of
# layout rules, name record IDs; and font copies with bitmap tables added or
# removed. Usage: selection_oracle.py <command> <font> [arguments].
import sys
from fontTools.ttLib import TTFont, TTCollection
from fontTools.ttLib.tables.DefaultTable import DefaultTable

def real(st):
    while type(st).__name__ in ('ExtensionSubst', 'ExtensionPos'):
        st = st.ExtSubTable
    return st

def gids(font, names):
    return [font.getGlyphID(n) for n in names]

def classes(font, cd, restrict=None):
    # class -> GIDs ascending; class 0 takes every other glyph of the font
    order = font.getGlyphOrder()
    m = cd.classDefs if cd else {}
    n = max(m.values(), default=0) + 1
    out = [[] for _ in range(n)]
    for gid, name in enumerate(order):
        c = m.get(name, 0)
        if restrict is not None and gid not in restrict: continue
        out[c].append(gid)
    return out

cmd = sys.argv[1]
if cmd == 'count':
    print(len(TTCollection(sys.argv[2]).fonts))
elif cmd == 'cmap':
    f = TTCollection(sys.argv[2]).fonts[int(sys.argv[3])] if sys.argv[2].endswith('.ttc') else TTFont(sys.argv[2])
    for t in f['cmap'].tables: print(t.platformID, t.platEncID, t.format)
elif cmd == 'strikes':
    f = TTFont(sys.argv[2])
    for s in f['EBLC'].strikes: print('%d x %d' % (s.bitmapSizeTable.ppemX, s.bitmapSizeTable.ppemY))
elif cmd == 'bitmapcopies':
    src, both, nodata = sys.argv[2:5]
    f = TTFont(src)
    eblc, ebdt = f.reader['EBLC'], f.reader['EBDT']
    for tag, data in (('bloc', eblc), ('bdat', ebdt)):
        t = DefaultTable(tag); t.data = data; f[tag] = t
    f.save(both)
    f = TTFont(src)
    del f['EBDT']; del f['EBLC']
    t = DefaultTable('EBLC'); t.data = eblc; f['EBLC'] = t
    f.save(nodata)
elif cmd == 'pairclasses':
    f = TTFont(sys.argv[2])
    for li, l in enumerate(f['GPOS'].table.LookupList.Lookup):
        for si, st in enumerate(l.SubTable):
            st = real(st)
            if type(st).__name__ == 'PairPos' and st.Format == 2:
                cov = set(gids(f, st.Coverage.glyphs))
                print(li, si)
                for c in classes(f, st.ClassDef1, cov): print('A', ' '.join(map(str, c)))
                for c in classes(f, st.ClassDef2): print('C', ' '.join(map(str, c)))
                sys.exit(0)
elif cmd == 'chainclass':
    f = TTFont(sys.argv[2])
    for li, l in enumerate(f['GSUB'].table.LookupList.Lookup):
        for si, st in enumerate(l.SubTable):
            st = real(st)
            if type(st).__name__ == 'ChainContextSubst' and st.Format == 2:
                cov = set(gids(f, st.Coverage.glyphs))
                for setIndex, cs in enumerate(st.ChainSubClassSet):
                    if cs is None or not cs.ChainSubClassRule: continue
                    r = cs.ChainSubClassRule[0]
                    print(li, si)
                    bc = classes(f, st.BacktrackClassDef); ic = classes(f, st.InputClassDef); lc = classes(f, st.LookAheadClassDef)
                    inp = [setIndex] + list(r.Input)
                    for k, c in enumerate(inp): print('I', ' '.join(str(g) for g in ic[c] if k > 0 or g in cov))
                    for c in r.Backtrack: print('B', ' '.join(map(str, bc[c])))
                    for c in r.LookAhead: print('L', ' '.join(map(str, lc[c])))
                    sys.exit(0)
elif cmd == 'chaincov':
    f = TTFont(sys.argv[2])
    for li, l in enumerate(f['GSUB'].table.LookupList.Lookup):
        for si, st in enumerate(l.SubTable):
            st = real(st)
            if type(st).__name__ == 'ChainContextSubst' and st.Format == 3:
                print(li, si)
                for c in st.InputCoverage: print('I', ' '.join(map(str, gids(f, c.glyphs))))
                for c in st.BacktrackCoverage: print('B', ' '.join(map(str, gids(f, c.glyphs))))
                for c in st.LookAheadCoverage: print('L', ' '.join(map(str, gids(f, c.glyphs))))
                sys.exit(0)
elif cmd == 'names':
    f = TTFont(sys.argv[2])
    for r in f['name'].names: print(r.platformID, r.platEncID, r.langID, r.nameID)
