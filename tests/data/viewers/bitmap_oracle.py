# fontTools' view of embedded bitmap strikes for the bitmap viewer's tests,
# and the fixtures built from terminus: a sparse strike, renamed tables and
# both pairs with one bit flipped. Usage: bitmap_oracle.py <command> <font>
# [arguments].
import sys
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import E_B_L_C_ as L, E_B_D_T_ as D
from fontTools.ttLib.tables.BitmapGlyphMetrics import BigGlyphMetrics
from fontTools.ttLib.tables.DefaultTable import DefaultTable

FIELDS = ('width', 'height', 'horiBearingX', 'horiBearingY', 'horiAdvance', 'vertBearingX', 'vertBearingY',
          'vertAdvance')

def metricsOf(strike, name, glyph):
    m = getattr(glyph, 'metrics', None)
    if m is None:
        m = [t for t in strike.indexSubTables if name in t.names][0].metrics
    return m

def field(m, k):
    # Small metrics name their horizontal values without 'hori' and have no
    # vertical ones.
    if hasattr(m, k):
        return str(getattr(m, k))
    return str(getattr(m, k[4:])) if k.startswith('hori') else '-'

cmd, path = sys.argv[1], sys.argv[2]
f = TTFont(path)
if cmd == 'strikes':
    print(';'.join('%d x %d' % (s.bitmapSizeTable.ppemX, s.bitmapSizeTable.ppemY) for s in f['EBLC'].strikes))
elif cmd == 'bits':
    # GID range of a strike, then the glyph's GID, size and rows ('#' ink).
    index, name = int(sys.argv[3]), sys.argv[4]
    s = f['EBLC'].strikes[index]
    g = sorted(f.getGlyphID(n) for t in s.indexSubTables for n in t.names)
    print(g[0], g[-1])
    print(f.getGlyphID(name))
    glyph = f['EBDT'].strikeData[index][name]
    m = metricsOf(s, name, glyph)
    print(m.width, m.height)
    data = glyph.imageData
    aligned = type(glyph).__name__ in ('ebdt_bitmap_format_1', 'ebdt_bitmap_format_6')
    stride = (m.width + 7) // 8
    for r in range(m.height):
        row = ''
        for c in range(m.width):
            bit = r * stride * 8 + c if aligned else r * m.width + c
            row += '#' if data[bit >> 3] & (0x80 >> (bit & 7)) else '.'
        print(row)
elif cmd == 'metrics':
    # The eight metrics of every glyph of a strike, by GID.
    index = int(sys.argv[3])
    order = f.getGlyphOrder()
    data = f['EBDT'].strikeData[index]
    s = f['EBLC'].strikes[index]
    for name in sorted(data, key=f.getGlyphID):
        m = metricsOf(s, name, data[name])
        print(f.getGlyphID(name), ' '.join(str(getattr(m, k)) for k in FIELDS))
elif cmd == 'dump':
    # Every glyph of every strike (or of the one given): strike, GID, the
    # eight metrics, the image.
    for index, data in enumerate(f['EBDT'].strikeData):
        if len(sys.argv) > 3 and index != int(sys.argv[3]):
            continue
        s = f['EBLC'].strikes[index]
        for name in sorted(data, key=f.getGlyphID):
            m = metricsOf(s, name, data[name])
            print(index, f.getGlyphID(name), ' '.join(field(m, k) for k in FIELDS), data[name].imageData.hex())
elif cmd == 'sparse':
    # Strike 0 holds GIDs 3, 5 and 9, strike 1 only GID 5; every image is
    # 8 x 2 pixels with big metrics: the GID in binary over a full row.
    out = sys.argv[3]
    order = f.getGlyphOrder()
    eblc, ebdt = f['EBLC'], f['EBDT']
    eblc.strikes = eblc.strikes[:2]
    ebdt.strikeData = [{}, {}]
    for i, gids in enumerate(([3, 5, 9], [5])):
        # One index subtable (format 1) per glyph keeps the GIDs apart.
        eblc.strikes[i].indexSubTables = []
        for g in gids:
            t = L.eblc_sub_table_classes[1](None, f)
            t.indexFormat, t.imageFormat = 1, 7
            t.names = [order[g]]
            eblc.strikes[i].indexSubTables.append(t)
        for g in gids:
            b = D.ebdt_bitmap_classes[7](None, f)
            m = BigGlyphMetrics()
            m.height, m.width, m.horiBearingX, m.horiBearingY, m.horiAdvance = 2, 8, 1, 2, 10 + g
            m.vertBearingX, m.vertBearingY, m.vertAdvance = -4, 0, 3
            b.metrics = m
            b.imageData = bytes([g, 0xFF])
            ebdt.strikeData[i][order[g]] = b
    f.save(out)
elif cmd == 'formats':
    # One strike whose index subtables have all five formats, stored out of
    # GID order: format 1 (image format 7) 10-12, 2 (5) 200-202, 3 (6)
    # 400-401, 4 (7) 700 705 707, 5 (5) 1000 1003 1008. Every image is
    # 8 x 2 pixels: the GID's low byte in binary over a full row.
    out = sys.argv[3]
    order = f.getGlyphOrder()
    eblc, ebdt = f['EBLC'], f['EBDT']
    eblc.strikes = eblc.strikes[:1]
    ebdt.strikeData = [{}]
    def metrics(g):
        m = BigGlyphMetrics()
        m.height, m.width, m.horiBearingX, m.horiBearingY, m.horiAdvance = 2, 8, 1, 2, 10
        m.vertBearingX, m.vertBearingY, m.vertAdvance = -4, 0, 3
        return m
    subtables = [(4, 7, [700, 705, 707]), (1, 7, [10, 11, 12]), (5, 5, [1000, 1003, 1008]), (2, 5, [200, 201, 202]),
                 (3, 6, [400, 401])]
    strike = eblc.strikes[0]
    strike.indexSubTables = []
    for index, image, gids in subtables:
        t = L.eblc_sub_table_classes[index](None, f)
        t.indexFormat, t.imageFormat = index, image
        t.names = [order[g] for g in gids]
        if index in (2, 5):
            t.imageSize, t.metrics = 2, metrics(0)
        strike.indexSubTables.append(t)
        for g in gids:
            b = D.ebdt_bitmap_classes[image](None, f)
            if image != 5:
                b.metrics = metrics(g)
            b.imageData = bytes([g & 0xFF, 0xFF])
            ebdt.strikeData[0][order[g]] = b
    f.save(out)
    # What fontTools reads back: index format of each GID.
    g = TTFont(out)
    print(' '.join('%d:%d' % (g.getGlyphID(n), t.indexFormat)
                   for t in g['EBLC'].strikes[0].indexSubTables for n in t.names))
elif cmd == 'renamed':
    # The bitmap tables under the tags 'bloc' and 'bdat' only.
    out = sys.argv[3]
    eblc, ebdt = f.reader['EBLC'], f.reader['EBDT']
    del f['EBLC']; del f['EBDT']
    for tag, data in (('bloc', eblc), ('bdat', ebdt)):
        t = DefaultTable(tag); t.data = data; f[tag] = t
    f.save(out)
elif cmd == 'both':
    # Both pairs; in 'bdat' the first pixel of the first image (GID 3 of the
    # sparse fixture, row 0) is set.
    out = sys.argv[3]
    eblc, ebdt = f.reader['EBLC'], bytearray(f.reader['EBDT'])
    assert ebdt[4 + 8] == 3
    ebdt[4 + 8] |= 0x80
    for tag, data in (('bloc', eblc), ('bdat', bytes(ebdt))):
        t = DefaultTable(tag); t.data = data; f[tag] = t
    f.save(out)
