# fontTools' (mode "fonttools") or afdko spot's (mode "spot") view of a
# font's fvar, gvar, cvar and trak, one value group a line, in the form the
# variation listing test writes from the listing's records. Fixed values are
# 8 hex digits, F2Dot14 values integers of 1/16384. Arguments: mode, font path.
import re, subprocess, sys
from fontTools.misc import sstruct
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import _g_v_a_r
from fontTools.ttLib.tables import TupleVariation as tv

mode, path = sys.argv[1], sys.argv[2]


def fixed(v):
    return "%08x" % (round(v * 65536) & 0xFFFFFFFF)


def f2(v):
    return str(round(v * 16384))


def name_text(font, nameID):
    if "name" not in font:
        return ""
    for n in font["name"].names:
        if n.nameID == nameID:
            text = n.toUnicode()
            return "".join(c if 32 <= ord(c) < 127 else " " for c in text)[:511]
    return ""


def fonttools():
    font = TTFont(path)
    if "fvar" in font:
        fvar = font["fvar"]
        for a in fvar.axes:
            print("axis", a.axisTag, fixed(a.minValue), fixed(a.defaultValue), fixed(a.maxValue), a.flags,
                  a.axisNameID, name_text(font, a.axisNameID))
        for i in fvar.instances:
            print("instance", i.subfamilyNameID, i.flags,
                  " ".join(fixed(i.coordinates[a.axisTag]) for a in fvar.axes), "ps", i.postscriptNameID,
                  name_text(font, i.subfamilyNameID))
    if "gvar" in font:
        data = font.reader["gvar"]
        head = sstruct.unpack(_g_v_a_r.GVAR_HEADER_FORMAT, data[:_g_v_a_r.GVAR_HEADER_SIZE])
        print("gvar", head["axisCount"], head["sharedTupleCount"], head["offsetToSharedTuples"], head["glyphCount"],
              head["flags"], head["offsetToGlyphVariationData"])
        axes = ["a%d" % k for k in range(head["axisCount"])]
        for t in tv.decompileSharedTuples(axes, head["sharedTupleCount"], data, head["offsetToSharedTuples"]):
            print("shared", " ".join(f2(t.get(a, 0)) for a in axes))
        offsets = _g_v_a_r.table__g_v_a_r.decompileOffsets_(data[_g_v_a_r.GVAR_HEADER_SIZE:], head["flags"] & 1,
                                                  head["glyphCount"])
        print("offsets", " ".join(str(o) for o in offsets))
    if "cvar" in font:
        cvar = font["cvar"]
        tags = [a.axisTag for a in font["fvar"].axes]
        print("cvar", cvar.majorVersion, cvar.minorVersion, len(cvar.variations))
        for k, v in enumerate(cvar.variations):
            for tag in tags:
                if tag in v.axes:
                    print("region", k, tag, " ".join(f2(x) for x in v.axes[tag]))
    if "trak" in font:
        trak = font["trak"]
        print("trak", fixed(trak.version), trak.format)
        for label, data in (("h", trak.horizData), ("v", trak.vertData)):
            for track in sorted(data):
                entry = data[track]
                print("track", label, fixed(track), entry.nameIndex,
                      " ".join("%s:%d" % (fixed(s), entry[s]) for s in sorted(entry)))


def spot():
    text = subprocess.run(["/usr/libexec/afdko/spot", "-t", "fvar,trak", path], capture_output=True, text=True,
                          errors="replace").stdout
    fields = {}
    block = None
    for line in text.splitlines():
        m = re.match(r"### \[(\w+)\]", line)
        if m:
            block = m.group(1)
            continue
        m = re.match(r"--- (axis|instance)\[\d+\]", line)
        if m:
            flush(fields)
            fields = {"kind": m.group(1), "coords": []}
            continue
        m = re.match(r"\s*(\w+)\s*=\s*(.*)$", line)
        if m and block == "fvar" and not fields:
            print("fvar", m.group(1), int(m.group(2).split()[-1].strip("()"), 16) if m.group(1) == "version"
                  else int(m.group(2), 16 if m.group(1) == "offsetToData" else 10))
        elif m and fields:
            fields[m.group(1)] = m.group(2)
        m = re.match(r"coord\[\d+\]=(\w+)", line)
        if m and fields:
            fields["coords"].append(m.group(1).lower())
    flush(fields)
    trak_spot(text)


def trak_spot(text):
    body = text.split("### [trak]", 1)
    if len(body) < 2:
        return
    lines = body[1].split("###", 1)[0].splitlines()
    get = lambda key: next(int(l.split("=")[1], 16) for l in lines if l.replace(" ", "").startswith(key + "="))
    print("trakoffsets", get("horizOffset"), get("vertOffset"))
    label, section = None, None
    for line in lines:
        if line.startswith("--- horiz") or line.startswith("--- vert"):
            label = "h" if "horiz" in line else "v"
        elif line.startswith("nTracks") and label:
            nTracks = int(line.split("=")[1])
        elif line.startswith("nSizes") and label:
            nSizes = int(line.split("=")[1])
        elif line.startswith("sizeOffset") and label:
            print("data", label, nTracks, nSizes, int(line.split("=")[1], 16))
        elif line.startswith("--- "):
            section = line.split()[1].split("[")[0]
        elif section == "track":
            for level, nameId, offset in re.findall(r"\{[^(]*\((\w+)\),(\d+),(\w+)\}", line):
                print("track", label, level, nameId, int(offset, 16))
        elif section == "size":
            print("sizes", label, " ".join(re.findall(r"\((\w+)\)", line)))
        elif section == "value":
            print("values", label, " ".join(re.findall(r"\]=(-?\d+)", line)))


def flush(f):
    if not f:
        return
    if f["kind"] == "axis":
        hexes = [re.search(r"\((\w+)\)", f[k]).group(1).lower() for k in ("minValue", "defaultValue", "maxValue")]
        print("axis", f["axisTag"], " ".join(hexes), int(f["flags"], 16), f["nameId"])
    else:
        print("instance", f["nameId"], int(f["flags"].strip(), 16), " ".join(f["coords"]))
    f.clear()


fonttools() if mode == "fonttools" else spot()
