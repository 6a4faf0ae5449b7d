# Reads the short character listing or the glyph listings of one font back
# from the listing file and compares them with fontTools' glyf, hmtx and
# cmap. Prints "MISMATCH ..." lines (at most 40) and "checked <count>".
# Arguments: "short" or "glyphs", listing path, font path.
import re, sys
from fontTools.ttLib import TTFont

mode, listing, path = sys.argv[1], sys.argv[2], sys.argv[3]
font = TTFont(path)
order = font.getGlyphOrder()
glyf, hmtx = font["glyf"], font["hmtx"]
text = open(listing, encoding="latin-1").read()
problems, checked = [], [0]

def same(what, ours, theirs):
    checked[0] += 1
    if ours != theirs and len(problems) < 40:
        problems.append("MISMATCH %s: listed %r, fontTools %r" % (what, ours, theirs)[:800])

if mode == "short":
    tables = font["cmap"].tables if "cmap" in font else []
    sub = [t for t in tables if t.format == 12] or [t for t in tables if t.format == 4]
    format4 = any(t.format == 4 for t in tables)
    mapping = sub[0].cmap if sub else {}
    rows = re.findall(r"^  +(\d+) +(\d+) +(-?\d+) +(-?\d+) +(-?\d+) +(-?\d+) +(-?\d+) +(-?\d+) +(-?\d+) +(-?\d+) +(-?\d+)$",
                      text[text.find("Short character listing"):], re.M)
    same("rows", len(rows), len(order))
    for row in rows:
        g, code, contours, digits, advance, lsb, rsb, xmin, xmax, ymin, ymax = (int(v) for v in row)
        name = order[g]
        glyph = glyf[name]
        n = glyph.numberOfContours
        box = (glyph.xMin, glyph.xMax, glyph.yMin, glyph.yMax) if n else (0, 0, 0, 0)
        points = (glyph.endPtsOfContours[-1] + 1) if n > 0 else -n
        width, side = hmtx[name]
        same("glyph%d" % g, (contours, digits, advance, lsb, rsb, xmin, xmax, ymin, ymax),
             (n, points, width, side, width - (box[1] - box[0]) - side) + box)
        if g == 0 or not format4:
            same("glyph%d.code" % g, code, 0)
        elif code:
            same("glyph%d.code" % g, mapping.get(code), name)
        else:
            same("glyph%d.unmapped" % g, name in mapping.values(), False)
else:
    blocks = re.split(r"\n   \*+\n   \*+ glyph \[ *(\d+)\] (?:is empty )?\*+\n   \*+\n", text)
    for gid, body in zip(blocks[1::2], blocks[2::2]):
        g = int(gid)
        glyph = glyf[order[g]]
        n = glyph.numberOfContours
        if n == 0:
            same("glyph%d.empty" % g, body.strip(), "")
            continue
        code = body[body.find("Instructions:"):body.find("\n   -------------------------------\n")] if "Instructions:" in body else ""
        tokens = code.split("\n", 3)[3].replace("UNKOWN: ", "UNKOWN:").split() if code else []
        ours = []
        for t in tokens:
            if re.fullmatch(r"-?\d+", t): ours[-1][2].insert(0, int(t))
            else:
                name, _, bits = t.partition("["); ours.append([name, bits.rstrip("]"), []])
        theirs = []
        if hasattr(glyph, "program"):
            for line in glyph.program.getAssembly():
                line = line.split("\t")[0].strip()
                if re.fullmatch(r"-?\d+", line): theirs[-1][2].append(int(line))
                else:
                    name, _, bits = line.partition("["); theirs.append([name, bits.rstrip("]").strip(), []])
        same("glyph%d.instructions" % g, [(o[0], o[1] if t[1] else "", o[2]) for o, t in zip(ours, theirs)] + [len(ours)],
             [tuple(t) for t in theirs] + [len(theirs)])
        if n > 0:
            ends = [int(v) for v in re.findall(r"EndPtsOfContours\[ *\d+\]: +(-?\d+)", body)]
            same("glyph%d.ends" % g, ends, list(glyph.endPtsOfContours))
            plain = True
        else:
            comps = re.findall(r"Flags\[hex\]: +([0-9a-f]+)\n   Index: +(\d+)\n   Argument 1: +(-?\d+)\n   Argument 2: +(-?\d+)", body)
            want = []
            plain = True
            for c in glyph.components:
                if hasattr(c, "firstPt"): a1, a2 = c.firstPt, c.secondPt
                else: a1, a2 = c.x, c.y
                want.append((c.flags, font.getGlyphID(c.glyphName), a1, a2))
                if hasattr(c, "transform") or glyf[c.glyphName].numberOfContours < 0: plain = False
            # fontTools keeps the flags without the bits it works out again on
            # writing (words, values, scales, more components, instructions):
            # those are checked through what they mean.
            listed = [(int(f, 16), int(i), int(a), int(b)) for f, i, a, b in comps]
            same("glyph%d.components" % g, [(f & ~0x1EB, i, a, b) for f, i, a, b in listed],
                 [(f & ~0x1EB, i, a, b) for f, i, a, b in want])
            same("glyph%d.values" % g, [bool(f & 2) for f, _, _, _ in listed],
                 [not hasattr(c, "firstPt") for c in glyph.components])
            same("glyph%d.scaled" % g, [bool(f & 0xC8) for f, _, _, _ in listed],
                 [hasattr(c, "transform") for c in glyph.components])
            same("glyph%d.more" % g, [bool(f & 0x20) for f, _, _, _ in listed], [k + 1 < len(want) for k in range(len(want))])
        if plain:
            coords = [(float(x), float(y)) for x, y in re.findall(r"^ +\d+ {10}\w+ +(-?\d+\.\d\d) +(-?\d+\.\d\d)$", body, re.M)]
            theirs = [(float(x), float(y)) for x, y in glyph.getCoordinates(glyf)[0]]
            same("glyph%d.coordinates" % g, coords, theirs)

for p in problems: print(p)
print("checked %d" % checked[0])
