# Reads the EBLC listing of one font back from the listing file and compares
# it with fontTools: every strike's fields and line metrics, its index
# subtable array and headers, and for index format 1 every glyph's metrics
# and the rows of its picture (from the image bytes fontTools reads). Prints
# "MISMATCH ..." lines (at most 40) and "checked <count>". Arguments:
# listing path, font path.
import re, sys
from fontTools.ttLib import TTFont

listing, path = sys.argv[1], sys.argv[2]
font = TTFont(path)
order = font.getGlyphOrder()
text = open(listing, encoding="latin-1").read()
problems, checked = [], [0]

def same(what, ours, theirs):
    checked[0] += 1
    if ours != theirs and len(problems) < 40:
        problems.append("MISMATCH %s: listed %r, fontTools %r" % (what, ours, theirs)[:600])

text = text[text.find("**'EBLC' - embedded Bitmap Location Table **"):]
strikes = re.split(r"\n   strike number +\d+\n", text)[1:]
eblc, ebdt = font["EBLC"], font["EBDT"]
same("strikes", len(strikes), len(eblc.strikes))
LINE = ["ascender", "descender", "widthMax", "caretSlopeNumerator", "caretSlopeDenominator", "caretOffset",
        "minOriginSB", "minAdvanceSB", "maxBeforeBL", "minAfterBL", "pad1", "pad2"]
for s, (part, strike) in enumerate(zip(strikes, eblc.strikes)):
    b = strike.bitmapSizeTable
    head = part[:part.find("List Of Index Sub Table Arrays")]
    fields = dict(re.findall(r"^       ([\w ]+): +(-?\d+)$", head, re.M))
    for label, attr in (("NumberOfIndexSubTables", "numberOfIndexSubTables"), ("colorRef", "colorRef"),
                        ("startGlyphIndex", "startGlyphIndex"), ("endGlyphIndex", "endGlyphIndex"),
                        ("horizontal pixels per em", "ppemX"), ("vertical pixels per em", "ppemY"),
                        ("bitDepth", "bitDepth"), ("flags", "flags")):
        same("strike%d.%s" % (s, label), int(fields[label]), getattr(b, attr))
    metrics = [int(v) for v in re.findall(r"^           \w+: +(-?\d+)$", head, re.M)]
    same("strike%d.hori" % s, metrics[:12], [getattr(b.hori, n) for n in LINE])
    same("strike%d.vert" % s, metrics[12:], [getattr(b.vert, n) for n in LINE])
    rows = [tuple(int(v) for v in m) for m in re.findall(r"^ {10} *\d+ +(\d+) +(\d+) +\d+$", part, re.M)]
    subs = strike.indexSubTables
    same("strike%d.array" % s, rows, [(t.firstGlyphIndex, t.lastGlyphIndex) for t in subs])
    heads = re.findall(r"Index Format: +(\d+)\n +Image Format: +(\d+)\n +Image Data Offset: +(\d+)", part)
    same("strike%d.subtables" % s, [(int(a), int(c)) for a, c, _ in heads], [(t.indexFormat, t.imageFormat) for t in subs])
    glyphs = re.findall(r"GlyphID \(test\) +(\d+)\n((?: +\w+ +-?\d+\n){8})\n {16}((?:[*.]*\n {16})*)", part)
    same("strike%d.unimplemented" % s, part.count("       Unimplemented Index Format !!!\n"),
         sum(1 for t in subs if t.indexFormat not in (1, 5)))
    data = ebdt.strikeData[s]
    expected = sum(t.lastGlyphIndex - t.firstGlyphIndex + 1 for t in subs if t.indexFormat == 1)
    same("strike%d.glyphs" % s, len(glyphs), expected)
    for gid, lines, picture in glyphs:
        g = data[order[int(gid)]]
        m = g.metrics
        values = [int(v) for v in re.findall(r"-?\d+", lines)]
        small = not hasattr(m, "vertAdvance")
        want = [m.height, m.width, getattr(m, "BearingX", getattr(m, "horiBearingX", None)),
                getattr(m, "BearingY", getattr(m, "horiBearingY", None)), getattr(m, "Advance", getattr(m, "horiAdvance", None))]
        want += [0, 0, 0] if small else [m.vertBearingX, m.vertBearingY, m.vertAdvance]
        same("strike%d.glyph%s.metrics" % (s, gid), values, want)
        ours = [r for r in (" " * 16 + picture).split("\n") if r.strip()]
        # ttx -z bitwise fails on bit-aligned images in this fontTools, so
        # the rows come from the image bytes fontTools reads: rows follow
        # each other bit by bit (image formats 2, 5, 7) or start on bytes.
        bits = "".join("{:08b}".format(x) for x in g.imageData)
        stride = m.width if g.getFormat() not in (1, 6) else (m.width + 7) // 8 * 8
        theirs = [" " * 16 + bits[r * stride:r * stride + m.width].replace("1", "*").replace("0", ".")
                  for r in range(m.height)]
        same("strike%d.glyph%s.rows" % (s, gid), ours, theirs)

for p in problems: print(p)
print("checked %d" % checked[0])
