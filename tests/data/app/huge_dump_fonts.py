# Small fonts whose dumps are huge: "cmap" writes a CFF font whose format-12
# 'cmap' maps every code of Unicode (surrogates and noncharacters aside) in
# runs over 256 glyphs, so the file stays small; "glyphs" writes a TrueType
# font of 65,535 glyphs, each a polygon of 12 points of its own size.
# Usage: huge_dump_fonts.py cmap|glyphs OUTPUT
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.misc.psCharStrings import T2CharString
from fontTools.pens.ttGlyphPen import TTGlyphPen


def noncharacter(code):
    return 0xFDD0 <= code <= 0xFDEF or (code & 0xFFFE) == 0xFFFE


def cmap_font(path):
    names = [".notdef"] + ["g%03d" % i for i in range(256)]
    fb = FontBuilder(1000, isTTF=False)
    fb.setupGlyphOrder(names)
    mapping = {}
    for code in range(0x110000):
        if 0xD800 <= code <= 0xDFFF or noncharacter(code):
            continue
        mapping[code] = names[1 + code % 256]
    fb.setupCharacterMap(mapping)
    strings = {}
    for i, name in enumerate(names):
        w = 100 + i
        strings[name] = T2CharString(program=[w, 0, 0, "rmoveto", 50, 700, "rlineto", 50, -700, "rlineto", "endchar"])
    fb.setupCFF("HugeCmap-Regular", {"FullName": "Huge Cmap"}, strings, {})
    fb.setupHorizontalMetrics({name: (600, 0) for name in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Huge Cmap", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.save(path)


def glyph_font(path):
    count = 65535
    names = [".notdef"] + ["g%05d" % i for i in range(1, count)]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({0x4E00 + i: names[i] for i in range(1, 20000)})
    # A glyph's polygon depends on its number modulo 50 and 90 alone: each
    # of the 450 shapes is drawn once and compiled once, and the glyphs of
    # one shape share it.
    shapes = {}
    glyphs = {}
    for i, name in enumerate(names):
        key = (i % 50, i % 90)
        if key not in shapes:
            pen = TTGlyphPen(None)
            pen.moveTo((0, 0))
            for k in range(1, 12):
                pen.lineTo((k * 80 + key[0], (k % 2) * 700 + key[1]))
            pen.closePath()
            shapes[key] = pen.glyph()
        glyphs[name] = shapes[key]
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({name: (1000, 0) for name in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Many Glyphs", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost(keepGlyphNames=False)
    fb.save(path)


if __name__ == "__main__":
    {"cmap": cmap_font, "glyphs": glyph_font}[sys.argv[1]](sys.argv[2])
