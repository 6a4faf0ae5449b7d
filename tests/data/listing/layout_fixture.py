# Builds the two layout fixture fonts. Arguments: the output folder. Writes
#   layout-fea.ttf: GSUB, GPOS and GDEF compiled by feaLib from
#     layout_fixture.fea, its useExtension lookups wrapped in extension
#     subtables here;
#   layout-xml.ttf: GSUB, GPOS, GDEF, BASE and VORG read from
#     layout_fixture.ttx (its 'ss20' feature renamed 'ss21').
# Both fonts share one glyph order.
import os
import sys

from fontTools.feaLib.builder import Builder
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables import otTables
from fontTools.ttLib.tables.DefaultTable import DefaultTable

here = os.path.dirname(os.path.abspath(__file__))
out = sys.argv[1]
names = ([".notdef"] + [chr(c) for c in range(ord("A"), ord("Z") + 1)] +
         ["a", "b", "c", "d", "e", "f", "i", "acute", "grave", "dotbelow", "f_i", "f_f_i"])


def base():
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({ord(n): n for n in names if len(n) == 1})
    glyphs = {}
    for i, name in enumerate(names):
        pen = TTGlyphPen(None)
        pen.moveTo((0, 0)); pen.lineTo((10 + i, 700)); pen.lineTo((400, 0)); pen.closePath()
        glyphs[name] = pen.glyph()
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({n: (500, 0) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Layout Fixture", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    return fb


def as_extension(font, tag, lookup_index):
    """Wraps each subtable of a lookup in an extension subtable (the feaLib
    of this fontTools takes useExtension and leaves it out)."""
    lookup = font[tag].table.LookupList.Lookup[lookup_index]
    extension_type = 9 if tag == "GPOS" else 7
    if lookup.LookupType == extension_type:
        return
    wrapped = []
    for subtable in lookup.SubTable:
        ext = otTables.ExtensionPos() if tag == "GPOS" else otTables.ExtensionSubst()
        ext.Format = 1
        ext.ExtensionLookupType = lookup.LookupType
        ext.ExtSubTable = subtable
        wrapped.append(ext)
    lookup.SubTable = wrapped
    lookup.LookupType = extension_type


fb = base()
fb.font.importXML(os.path.join(here, "layout_fixture.ttx"))
# fontTools writes no parameters for 'ss21' (a tag without a parameter
# layout): the feature is written as 'ss20' and renamed in the bytes.
gpos = fb.font.getTableData("GPOS")
assert gpos.count(b"ss20") == 1
renamed = DefaultTable("GPOS")
renamed.data = gpos.replace(b"ss20", b"ss21")
fb.font["GPOS"] = renamed
fb.save(os.path.join(out, "layout-xml.ttf"))

fb = base()
builder = Builder(fb.font, os.path.join(here, "layout_fixture.fea"))
builder.build()
for tag, names in (("GSUB", {"LIGATURE"}), ("GPOS", {"MARK_MARK", "PAIR_EXTENDED"})):
    for index, info in builder.lookup_locations[tag].items():
        if info.name in names:
            as_extension(fb.font, tag, int(index))
fb.save(os.path.join(out, "layout-fea.ttf"))
