# Reads the kern, hdmx and LTSH listings of one font back from the listing
# file and compares them with fontTools' reading of the same font. Prints one
# "MISMATCH ..." line per difference (at most 40) and "checked <count>".
# Arguments: listing path, font path.
import re, sys
from fontTools.ttLib import TTFont

listing, path = sys.argv[1], sys.argv[2]
font = TTFont(path)
gid = {n: i for i, n in enumerate(font.getGlyphOrder())}
text = open(listing, encoding="latin-1").read()
problems, checked = [], [0]

def same(what, ours, theirs):
    checked[0] += 1
    if ours != theirs and len(problems) < 40:
        problems.append("MISMATCH %s: listed %r, fontTools %r" % (what, ours, theirs))

def field(block, label):
    m = re.search(r"^   %s +(-?[0-9a-f]+)$" % re.escape(label), block, re.M)
    return m and m.group(1)

if "kern" in font:
    k = font["kern"]
    block = text[text.find("'kern' - kerning table"):]
    same("kern.version", field(block, "Version:"), str(k.version))
    subs = re.split(r"\n +\d+\. Kerning Subtable:\n", block)[1:]
    same("kern.nTables", len(subs), len(k.kernTables))
    for i, (part, t) in enumerate(zip(subs, k.kernTables)):
        same("kern.%d.format" % i, field(part, "Format:"), str(t.format))
        same("kern.%d.coverage" % i, field(part, "Coverage (hex):"), "%x" % t.coverage)
        if t.format != 0: continue
        pairs = [tuple(int(v) for v in m.groups()[1:]) for m in
                 re.finditer(r"^ +(\d+) +(\d+) +(\d+) +(-?\d+)$", part, re.M)]
        same("kern.%d.nPairs" % i, field(part, "NPairs:"), str(len(t.kernTable)))
        same("kern.%d.pairs" % i, sorted(pairs), sorted((gid[l], gid[r], v) for (l, r), v in t.kernTable.items()))

if "hdmx" in font:
    h = font["hdmx"]
    block = text[text.find("'hdmx' - horizontal device metrics"):]
    ppems = sorted(h.hdmx)
    sizes = [tuple(int(v) for v in m.groups()) for m in re.finditer(r"^   +(\d+) {12,}(\d+)$", block, re.M)]
    same("hdmx.sizes", sizes, [(p, max(h.hdmx[p].values())) for p in ppems])
    rows = block[block.find("Advance Widths:"):].split("\n")[2:]
    widths = {}
    current = None
    for row in rows:
        m = re.match(r"^   +(\d+) {8}((?: *\d+)*)$", row)
        if m:
            current = int(m.group(1)); widths[current] = [int(v) for v in re.findall(r".{4}", m.group(2))]
        elif row.startswith(" " * 14) and current is not None and row.strip():
            widths[current] += [int(v) for v in re.findall(r".{4}", row[14:])]
    order = font.getGlyphOrder()
    for g, name in enumerate(order):
        same("hdmx.glyph%d" % g, widths.get(g), [h.hdmx[p][name] for p in ppems])

if "LTSH" in font:
    l = font["LTSH"]
    block = text[text.find("'LTSH' - Linear Threshold"):]
    values = {}
    for m in re.finditer(r"^   +(\d+): {10}((?:[ \d]{5})*)$", block, re.M):
        for k, v in enumerate(re.findall(r".{5}", m.group(2))): values[int(m.group(1)) + k] = int(v)
    same("LTSH.numGlyphs", field(block, "numTables:"), str(len(l.yPels)))
    same("LTSH.yPels", [values.get(g) for g in range(len(l.yPels))], [l.yPels[n] for n in font.getGlyphOrder()])

# afdko spot, where installed: the hdmx widths and LTSH yPels. (Its kern
# listing crashes part way through the kern tables of DejaVu and FreeFont.)
import os, subprocess
SPOT = "/usr/libexec/afdko/spot"
if os.path.exists(SPOT):
    tags = [t for t in ("hdmx", "LTSH") if t in font]
    spot = subprocess.run([SPOT, "-t", ",".join(tags), path], capture_output=True, text=True).stdout if tags else ""
    if "LTSH" in font:
        part = spot[spot.find("[LTSH]"):]
        part = part[:part.find("###", 5)] if "###" in part[5:] else part
        same("spot.LTSH", [values.get(g) for g in range(len(font["LTSH"].yPels))],
             [int(v) for v in re.findall(r"\[\d+\]=(\d+)", part)])
    if "hdmx" in font:
        part = spot[spot.find("[hdmx"):]
        records = part.split("--- device record")[1:]
        spotWidths = [[int(v) for v in re.findall(r"\[\d+\]=(\d+)", r)] for r in records]
        same("spot.hdmx", [[widths[g][k] for g in range(len(order))] for k in range(len(spotWidths))], spotWidths)

for p in problems: print(p)
print("checked %d" % checked[0])
