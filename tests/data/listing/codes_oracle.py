# Reads the cmap, name, OS/2 and post listings of one font back from the
# listing file and compares them with fontTools' reading of the same font.
# Prints one "MISMATCH ..." line per difference (at most 40) and a last line
# "checked <count>" with the number of values compared. Arguments: listing
# path, font path, font number in a collection.
import re, sys
from fontTools.ttLib import TTFont

listing, path, number = sys.argv[1], sys.argv[2], int(sys.argv[3])
font = TTFont(path, fontNumber=number, lazy=True)
order = font.getGlyphOrder()
gid = {n: i for i, n in enumerate(order)}
text = open(listing, encoding="latin-1").read()
problems, checked = [], [0]

def same(what, ours, theirs):
    checked[0] += 1
    if ours != theirs and len(problems) < 40:
        problems.append("MISMATCH %s: listed %r, fontTools %r" % (what, ours, theirs))

def block(title):
    start = text.find(title)
    if start < 0:
        problems.append("MISMATCH %s: block missing" % title)
        return ""
    end = text.find("\n   ****", text.find("\n\n", start) + 1)
    return text[start:] if end < 0 else text[start:end]

ROW = re.compile(r"^ +(-?\d+):((?: +-?\d+)*)$")

def arrays(lines):
    """Heading -> (first label, values) of every array of rows."""
    out, heading = {}, None
    for line in lines:
        m = ROW.match(line)
        if m and heading:
            values = [int(v) for v in m.group(2).split()]
            if heading not in out:
                out[heading] = (int(m.group(1)), [])
            out[heading][1].extend(values)
        elif line.strip().endswith(":") and not m:
            heading = line.strip()
    return out

def fields(lines):
    out = {}
    for line in lines:
        m = re.match(r"^   ([A-Za-z][\w .\[\]()]*?): +(\S.*)$", line)
        if m: out[m.group(1).strip()] = m.group(2).strip()
    return out

# ---- cmap ----
cmap_text = block("* 'cmap' - character to glyph mapping")
parts = re.split(r"\n   --------------------\n   \d+\. Table\n   --------------------\n", cmap_text)
tables = font["cmap"].tables
same("cmap.numTables", len(parts) - 1, len(tables))
for index, (part, table) in enumerate(zip(parts[1:], tables)):
    lines = part.splitlines()
    f = fields(lines)
    same("cmap.%d.platform" % index, int(f["Platform ID"]), table.platformID)
    same("cmap.%d.encoding" % index, int(f["Encoding ID"]), table.platEncID)
    same("cmap.%d.format" % index, int(f["Format"]), table.format)
    a = arrays(lines)
    ours = {}
    if table.format == 0:
        ours = dict(enumerate(a["GlyphIndexArray:"][1]))
    elif table.format == 2:
        keys = a["subHeaderKeys:"][1]
        subs = [tuple(int(v) for v in re.findall(r"-?\d+", l)[1:]) for l in lines if re.match(r"^ +\d+\. first:", l)]
        glyphs = a["GlyphIndexArray:"][1]
        for high in range(256):
            k = keys[high] // 8
            first, count, delta, rangeOffset = subs[k]
            for j in range(count):
                at = 4 * k + 3 + rangeOffset // 2 - 4 * len(subs) + j
                v = glyphs[at]
                code = (first + j) if k == 0 else high * 256 + first + j
                if k == 0 and high != 0: continue
                if v: ours[code] = (v + delta) % 65536
    elif table.format == 4:
        ends, starts = a["EndCount [dec]:"][1], a["StartCount [dec]:"][1]
        deltas, ranges, glyphs = a["IdDelta:"][1], a["RangeOffset:"][1], a["GlyphIndexArray:"][1]
        seg = len(ends)
        for i in range(seg):
            for code in range(starts[i], ends[i] + 1):
                if ranges[i] == 0:
                    g = (code + deltas[i]) % 65536
                else:
                    v = glyphs[ranges[i] // 2 + i - seg + code - starts[i]]
                    g = (v + deltas[i]) % 65536 if v else 0
                ours[code] = g
    elif table.format == 6:
        first, values = a["GlyphIdArray:"]
        ours = {first + i: v for i, v in enumerate(values)}
    elif table.format == 12:
        for m in re.finditer(r"StrtCode: +([0-9a-f]+) EndCode: +([0-9a-f]+) StrtGID: +(\d+) \(#Glfs (\d+)\)", part):
            s, e, g, n = int(m.group(1), 16), int(m.group(2), 16), int(m.group(3)), int(m.group(4))
            same("cmap.%d.groupCount" % index, n, e - s + 1)
            for c in range(s, e + 1): ours[c] = g + c - s
    elif table.format == 14:
        uvs = {}
        for m in re.finditer(r"VarSelector: +([0-9a-f]+)\n(.*?)(?=VarSelector:|\Z)", part, re.S):
            sel = int(m.group(1), 16)
            for r in re.finditer(r"startUnicodeValue ([0-9a-f]+) count (\d+)", m.group(2)):
                for c in range(int(r.group(1), 16), int(r.group(1), 16) + int(r.group(2)) + 1):
                    uvs.setdefault(sel, []).append((c, None))
            for r in re.finditer(r"unicodeValue ([0-9a-f]+) glyphID (\d+)", m.group(2)):
                uvs.setdefault(sel, []).append((int(r.group(1), 16), order[int(r.group(2))]))
        same("cmap.%d.uvs" % index, {k: sorted(v, key=lambda x: (x[0], x[1] or "")) for k, v in uvs.items()},
             {k: sorted(v, key=lambda x: (x[0], x[1] or "")) for k, v in table.uvsDict.items()})
        continue
    else:
        same("cmap.%d.notImplemented" % index, "   Format %d not implemented yet !" % table.format in part, True)
        continue
    theirs = {c: gid[n] for c, n in table.cmap.items() if gid[n]}
    same("cmap.%d.map" % index, {c: g for c, g in ours.items() if g}, theirs)

# ---- name: IDs, length and bytes as stored ----
name_text = block("********* 'name' - naming table")
records = re.findall(r"\n   *(\d+) +(\d+) +(\d+), .{13} +(\d+), .{11} +(\d+) +(\d+), [^\n]*\n\n    ASCII:\n.*?    HEX:((?:\n   (?: [0-9a-f]{2,8})*)*)", name_text, re.S)
theirs = font["name"].names
same("name.count", len(records), len(theirs))
for (i, length, platform, encoding, language, nameID, hexrows), rec in zip(records, theirs):
    same("name.%s.ids" % i, (int(platform), int(encoding), int(language), int(nameID)),
         (rec.platformID, rec.platEncID, rec.langID, rec.nameID))
    data = rec.toBytes() if hasattr(rec, "toBytes") else rec.string
    same("name.%s.length" % i, int(length), len(data))
    same("name.%s.bytes" % i, bytes.fromhex("".join(hexrows.split())), data)

# ---- OS/2 ----
if "OS/2" in font:
    o = font["OS/2"]
    f = fields(block("* 'OS/2' - OS/2 and Windows specific metrix").splitlines())
    def s8(v): return v - 256 if v > 127 else v
    pairs = [("Version", o.version), ("AvgCharWidth", o.xAvgCharWidth), ("WeightClass", o.usWeightClass),
             ("WidthClass", o.usWidthClass), ("FsType", o.fsType), ("SubscriptXSize", o.ySubscriptXSize),
             ("SubscriptYSize", o.ySubscriptYSize), ("SubscriptXOffset", o.ySubscriptXOffset),
             ("SubscriptYOffset", o.ySubscriptYOffset), ("SuperscriptXSize", o.ySuperscriptXSize),
             ("SuperscriptYSize", o.ySuperscriptYSize), ("SuperscriptXOffset", o.ySuperscriptXOffset),
             ("SuperscriptYOffset", o.ySuperscriptYOffset), ("StrikeOutSize", o.yStrikeoutSize),
             ("StrikeOutPosition", o.yStrikeoutPosition), ("fsSelection", o.fsSelection),
             ("FirstCharIndex", o.usFirstCharIndex), ("LastCharIndex", o.usLastCharIndex),
             ("TypoAscender", o.sTypoAscender), ("TypoDescender", o.sTypoDescender),
             ("TypoLineGap", o.sTypoLineGap), ("WinAscent", o.usWinAscent), ("WinDescent", o.usWinDescent)]
    for key, value in pairs: same("OS/2." + key, f.get(key), str(value))
    same("OS/2.FamilyClass", f.get("FamilyClass [hex]"), "%x" % (o.sFamilyClass & 0xFFFFFFFF if o.sFamilyClass >= 0 else (o.sFamilyClass + (1 << 32))))
    p = o.panose
    for key in ("bFamilyType", "bSerifStyle", "bWeight", "bProportion", "bContrast", "bStrokeVariation", "bArmStyle",
                "bLetterform", "bMidline", "bXHeight"):
        m = re.search(r"PANOSE\.%s: *(-?\d+)" % key, text)
        attr = {"bLetterform": "bLetterForm"}.get(key, key)
        same("OS/2.PANOSE." + key, m and int(m.group(1)), s8(getattr(p, attr)))
    for k in range(4):
        same("OS/2.UnicodeRange%d" % k, f.get("UnicodeRange[%d]" % k), "%08X" % getattr(o, "ulUnicodeRange%d" % (k + 1)))
    vendor = o.achVendID.encode("latin-1") if isinstance(o.achVendID, str) else o.achVendID
    m = re.search(r"   VendorID: {15}([^\n]*)\n", text)
    same("OS/2.VendorID", m and m.group(1), vendor.split(b"\0")[0].decode("latin-1"))
    if 1 <= o.version <= 4:
        same("OS/2.CodePageRange0", f.get("CodePageRange[0]"), "%08X" % o.ulCodePageRange1)
        same("OS/2.CodePageRange1", f.get("CodePageRange[1]"), "%08X" % o.ulCodePageRange2)
    if 2 <= o.version <= 4:
        for key, value in (("xHeight", o.sxHeight), ("CapHeight", o.sCapHeight), ("DefaultChar", o.usDefaultChar),
                           ("BreakChar", o.usBreakChar), ("MaxContext", o.usMaxContext)):
            same("OS/2." + key, f.get(key), str(value))
    same("OS/2.lastLines", "CodePageRange[0]" in f, 1 <= o.version <= 4)

# ---- post: format 2.0 rows ----
post = font["post"]
post_text = block("**** 'post' - PostScript information")
if post.formatType == 2.0:
    from fontTools.ttLib.standardGlyphOrder import standardGlyphOrder
    raw = font.reader["post"]
    n = int.from_bytes(raw[32:34], "big")
    indices = [int.from_bytes(raw[34 + 2 * g:36 + 2 * g], "big") for g in range(n)]
    mac0 = [t for t in tables if t.format == 0]
    fmt4 = [t for t in tables if t.format == 4]
    rows = re.findall(r"^ +(\d+) +(-?\d+) +([0-9a-f]+) +(\d+)(?: {5}([^\n]*))? *$", post_text, re.M)
    same("post.rows", len(rows), n)
    for g, q, u, ind, psname in rows:
        g, q, u, ind = int(g), int(q), int(u, 16), int(ind)
        same("post.%d.index" % g, ind, indices[g])
        name = standardGlyphOrder[ind] if ind < 258 else psname
        same("post.%d.name" % g, name, order[g].split("#")[0])
        if mac0:
            # Unmapped codes hold glyph 0.
            codes = [c for c in range(256) if gid.get(mac0[-1].cmap.get(c), 0) == g]
            same("post.%d.quickdraw" % g, q, codes[0] if codes else -1)
        elif q != -1:
            same("post.%d.quickdraw" % g, q, -1)
        if g == 0:
            same("post.0.grx", u, 0xFFFF)
        elif fmt4 and u:
            same("post.%d.grx" % g, gid.get(fmt4[0].cmap.get(u), 0), g)
elif "GlyphInd" in post_text:
    problems.append("MISMATCH post: glyph rows for format %s" % post.formatType)

# afdko spot, where installed: the cmap header and each subtable's format
# and length.
import os, subprocess
SPOT = "/usr/libexec/afdko/spot"
if os.path.exists(SPOT) and number == 0 and not path.endswith(".ttc"):
    spot = subprocess.run([SPOT, "-t", "cmap", path], capture_output=True, text=True).stdout
    # spot refuses cmap formats it does not know (13, for one): then it has
    # nothing to say.
    m = re.search(r"nEncodings=([0-9a-f]+)", spot)
if os.path.exists(SPOT) and number == 0 and not path.endswith(".ttc") and m:
    same("spot.cmap.numTables", len(parts) - 1, int(m.group(1), 16) if m else None)
    ids = [(int(a), int(b)) for a, b in re.findall(r"platformId=(\d+).*?\nscriptId *=(\d+)", spot)]
    listed = [(int(re.search(r"Platform ID: +(\d+)", p).group(1)), int(re.search(r"Encoding ID: +(\d+)", p).group(1)))
              for p in parts[1:]]
    same("spot.cmap.encodings", listed, ids)
    spotFormats = {int(f): int(l, 16) for f, l in re.findall(r"--- mapping\[[0-9a-f]+\]\nformat *=(\d+)\nlength *=([0-9a-f]+)", spot)}
    for p in parts[1:]:
        fmt = int(re.search(r"Format: +(\d+)", p).group(1))
        length = re.search(r"^   Length: +(\d+)$", p, re.M)
        if fmt in spotFormats and length:
            same("spot.cmap.format%d.length" % fmt, int(length.group(1)), spotFormats[fmt])

for p in problems: print(p)
print("checked %d" % checked[0])
