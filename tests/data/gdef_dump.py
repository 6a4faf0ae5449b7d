# fontTools' view of GDEF tables in the text form the GDEF tests also make
# from the library's editing record: glyph and mark attachment classes of 1
# and more by GID, attachment points and ligature carets by GID in coverage
# order, mark glyph sets in order.
#
#   python3 gdef_dump.py JOBS   (JOBS: lines "font<TAB>index<TAB>out")
import sys
from fontTools.ttLib import TTFont


def dump(font):
    ids = font.getReverseGlyphMap()
    gid = lambda n: ids[n] if n in ids else font.getGlyphID(n)
    t = font['GDEF'].table
    out = ['version %08X' % t.Version]

    def classes(name, cd):
        items = sorted((gid(g), c) for g, c in (cd.classDefs.items() if cd is not None else []) if c)
        out.append('%s %s' % (name, ' '.join('%d:%d' % i for i in items)))

    classes('glyphclass', t.GlyphClassDef)
    if t.AttachList is not None:
        for g, ap in zip(t.AttachList.Coverage.glyphs, t.AttachList.AttachPoint):
            out.append('attach %d [%s]' % (gid(g), ','.join(str(p) for p in ap.PointIndex)))
    if t.LigCaretList is not None and t.LigCaretList.LigGlyphCount:
        for g, lg in zip(t.LigCaretList.Coverage.glyphs, t.LigCaretList.LigGlyph):
            carets = []
            for cv in lg.CaretValue:
                if cv.Format == 1:
                    carets.append('c(%d)' % cv.Coordinate)
                elif cv.Format == 2:
                    carets.append('p(%d)' % cv.CaretValuePoint)
                else:
                    d = cv.DeviceTable
                    carets.append('d(%d,[%s])' % (cv.Coordinate, ','.join('%d:%d' % (d.StartSize + i, v) for i, v in enumerate(d.DeltaValue))))
            out.append('carets %d %s' % (gid(g), ' '.join(carets)))
    classes('markattach', t.MarkAttachClassDef)
    if t.Version >= 0x00010002 and getattr(t, 'MarkGlyphSetsDef', None) is not None:
        for cov in t.MarkGlyphSetsDef.Coverage:
            out.append('markset [%s]' % ','.join(str(gid(g)) for g in cov.glyphs))
    return '\n'.join(out) + '\n'


for line in open(sys.argv[1]):
    path, index, outPath = line.rstrip('\n').split('\t')
    try:
        text = dump(TTFont(path, fontNumber=int(index), lazy=False))
    except Exception as e:
        import traceback
        text = 'fontTools failed: %r %s\n' % (e, traceback.format_exc().replace('\n', ' '))
    open(outPath, 'w').write(text)
