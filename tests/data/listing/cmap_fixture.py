# Builds the small font the cmap, name, OS/2 and post listings are checked
# on: a cmap with subtables of formats 0 (Macintosh), 2 (Shift-JIS), 4, 6,
# 12, 13 and 14, a post table of format 2.0 with custom names, and an OS/2
# table of the version given. Arguments: the output path, the OS/2 version.
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

names = [".notdef", "space", "A", "B", "C", "uni3042", "uni3044", "kanji.one", "kanji.two", "zero.alt"]
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(names)
unicode_map = {0x20: "space", 0x41: "A", 0x42: "B", 0x43: "C", 0x3042: "uni3042", 0x3044: "uni3044",
               0x4E00: "kanji.one", 0x4E8C: "kanji.two"}
fb.setupCharacterMap(unicode_map, uvs=[(0x4E00, 0xFE00, "kanji.two"), (0x4E8C, 0xFE00, None)])
pen = TTGlyphPen(None)
fb.setupGlyf({n: pen.glyph() for n in names})
fb.setupHorizontalMetrics({n: (500, 0) for n in names})
fb.setupHorizontalHeader(ascent=800, descent=-200)
fb.setupNameTable({"familyName": "Codes", "styleName": "Regular"})
fb.setupOS2(version=int(sys.argv[2]), sFamilyClass=-0x7FFF, achVendID="AB\0\0")
fb.font["OS/2"].panose["bFamilyType"] = 200
fb.setupPost(keepGlyphNames=True)
font = fb.font

def subtable(fmt, platform, encoding, mapping):
    t = CmapSubtable.newSubtable(fmt)
    t.platformID, t.platEncID, t.language, t.cmap = platform, encoding, 0, mapping
    return t

cmap = font["cmap"]
cmap.tables.append(subtable(0, 1, 0, {0x20: "space", 0x41: "A", 0x42: "B", 0xC0: "C"}))
# Shift-JIS: single-byte codes and two-byte codes under the lead byte 0x82.
cmap.tables.append(subtable(2, 3, 2, {0x20: "space", 0x41: "A", 0x82A0: "uni3042", 0x82A2: "uni3044",
                                      0x88EA: "kanji.one"}))
cmap.tables.append(subtable(6, 1, 1, {0x30: "zero.alt", 0x31: "A", 0x33: "B"}))
t12 = subtable(12, 3, 10, dict(unicode_map))
t12.format, t12.reserved, t12.length, t12.nGroups = 12, 0, 0, 0
cmap.tables.append(t12)
t13 = subtable(13, 0, 6, {c: "zero.alt" for c in range(0x1F000, 0x1F010)})
t13.format, t13.reserved, t13.length, t13.nGroups = 13, 0, 0, 0
cmap.tables.append(t13)
cmap.tables.sort(key=lambda t: (t.platformID, t.platEncID, t.language))
font.save(sys.argv[1])
