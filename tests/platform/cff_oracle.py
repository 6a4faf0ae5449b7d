# Prints the glyphs of a font's CFF table in cffdump's line form as the
# independent tools see them: names, CIDs, FDs, codes, widths and paths from
# fontTools (RecordingPen), stems and hint-set starts from afdko's tx -dump -6.
# usage: cff_oracle.py FONT FACE STEP [--no-tx]; FONT may be a bare .cff table
import math
import subprocess
import sys

from fontTools.encodings.StandardEncoding import StandardEncoding
from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont

TX = "/usr/libexec/afdko/tx"


def format_num(v):
    s = "%.2f" % (math.floor(v * 100 + 0.5) / 100)
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


# Glyphs repeat the same few thousand coordinates: each is formatted once
# (equal numbers, int or float, format alike).
_formatted = {}


def num(v):
    s = _formatted.get(v)
    if s is None:
        s = _formatted[v] = format_num(v)
    return s


def tx_stems(path, face, gids, collection):
    args = [TX, "-dump", "-6"]
    if collection:
        args += ["-i", str(face)]
    if gids is not None:
        args += ["-g", ",".join(str(g) for g in gids)]
    out = subprocess.run(args + [path], capture_output=True, text=True).stdout
    stems, codes, gid, items = {}, {}, None, []
    for line in out.splitlines():
        line = line.strip()
        if line.startswith("glyph["):
            gid, items = int(line[6:line.index("]")]), []
            head = line[line.index("{") + 1:].split(",")
            # A bare CFF shows its own codes ("0x41+0xfa"); fonts show Unicode.
            if len(head) > 1 and head[1].startswith("0x"):
                codes[gid] = ",".join(str(v) for v in sorted(int(x, 16) for x in head[1].split("+")))
            elif len(head) > 1 and head[1] == "-":
                codes[gid] = "-"
            continue
        if gid is None:
            continue
        parts = line.rstrip("}").split()
        if parts and parts[-1] in ("hstem", "vstem", "hstem3", "vstem3"):
            items.append(parts[-1][0] + " " + num(float(parts[0])) + " " + num(float(parts[1])))
        elif parts and parts[-1] == "newhints":
            items.append("|")
        elif parts and parts[-1] == "cntrmask":
            items.append("cntrmask")
        if line.endswith("}"):
            stems[gid] = " ".join(items)
            gid = None
    return stems, codes


def main():
    path, face, step = sys.argv[1], int(sys.argv[2]), max(1, int(sys.argv[3]))
    use_tx = "--no-tx" not in sys.argv
    collection = path.lower().endswith((".ttc", ".otc"))
    if path.lower().endswith(".cff"):
        from fontTools.cffLib import CFFFontSet
        cffset = CFFFontSet()
        import io
        cffset.decompile(io.BytesIO(open(path, "rb").read()), None)
        td = cffset.topDictIndex[0]
    else:
        font = TTFont(path, fontNumber=face if collection else -1, lazy=True)
        td = font["CFF "].cff.topDictIndex[0]
    cid = hasattr(td, "ROS")
    charset = td.charset
    chars = td.CharStrings
    try:
        enc = None if cid else getattr(td, "Encoding", "StandardEncoding")
    except NotImplementedError:  # supplements: the caller checks codes itself
        enc = None
    # fontTools makes repeated names unique ("acute.cap#1"); the table holds
    # the name as it was.
    seen, names = set(), []
    for name in charset:
        base = name.rsplit("#", 1)[0] if "#" in name and not cid else name
        names.append(base if base != name and base in seen and name.rsplit("#", 1)[1].isdigit() else name)
        seen.add(name)
    gids = list(range(0, len(charset), step))
    stems, txcodes = tx_stems(path, face, gids if step > 1 else None, collection) if use_tx else ({}, {})
    for gid in gids:
        name = charset[gid]
        cs = chars[name]
        pen = RecordingPen()
        cs.draw(pen)
        if cid:
            ident = "#0" if name == ".notdef" else "#" + str(int(name[3:]))
            fd = td.FDSelect[gid]
            codes = "-"
        else:
            ident, fd = names[gid], 0
            if enc == "StandardEncoding":
                found = [c for c in range(256) if StandardEncoding[c] == name and name != ".notdef"]
            elif isinstance(enc, list):
                found = [c for c in range(256) if enc[c] == name and name != ".notdef"]
            else:
                found = None
            codes = "?" if found is None else (",".join(map(str, found)) or "-")
            if found is None and path.lower().endswith(".cff"):
                codes = txcodes.get(gid, "?")
        ops, comps = [], []
        for op, args in pen.value:
            if op == "moveTo":
                ops.append("M %s %s" % (num(args[0][0]), num(args[0][1])))
            elif op == "lineTo":
                ops.append("L %s %s" % (num(args[0][0]), num(args[0][1])))
            elif op == "curveTo":
                ops.append("C " + " ".join(num(v) for p in args for v in p))
            elif op in ("closePath", "endPath"):
                ops.append("Z")
            elif op == "addComponent":
                comps.append(args)
        if len(comps) == 2:
            (base, _), (accent, t) = comps
            ops.append("S %s %s %d %d" % (num(t[4]), num(t[5]), StandardEncoding.index(base),
                                          StandardEncoding.index(accent)))
        print("\t".join([str(gid), ident, str(fd), codes, num(cs.width), stems.get(gid, "?"), " ".join(ops)]))


main()
