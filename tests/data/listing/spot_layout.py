"""afdko spot's view of a font's BASE or VORG table as the tokens of
layout_oracle.py, for font 0 of a collection or a single font.

    spot_layout.py (font.ttf|font.ttc TAG tokens.txt)...
"""
import re
import struct
import subprocess
import sys

SPOT = "/usr/libexec/afdko/spot"


def spot_text(path, tag):
    with open(path, "rb") as f:
        head = f.read(16)
    args = [SPOT, "-t", tag]
    if head[:4] == b"ttcf":
        # Font 0 only: spot lists every font of a collection unless told
        # the offset of one table directory.
        args.insert(1, "-o0x%x" % struct.unpack_from(">I", head, 12)[0])
    run = subprocess.run(args + [path], capture_output=True, text=True, errors="replace")
    if run.returncode != 0:
        sys.exit("spot failed: %d" % run.returncode)
    return run.stdout


def base_tokens(text, emit):
    axes = {}
    pending_minmax = []

    def flush():
        while pending_minmax:
            emit(pending_minmax.pop())

    tags_follow = False
    for line in text.splitlines():
        line = line.strip()
        if tags_follow:
            for tag in re.findall(r"\[\d+\]=(.{4})(?: |$)", line):
                emit("btag " + tag.rstrip())
            tags_follow = False
            continue
        tags_follow = line == "--- BaselineTag[index]=tag"
        m = re.match(r"Version\s*=\S+ \(([0-9a-f]{8})\)$", line)
        if m:
            emit("version %.2f" % (int(m.group(1), 16) / 65536.0))
            continue
        m = re.match(r"(Horiz|Vert)Axis\s*=([0-9a-f]{4})$", line)
        if m:
            axes[m.group(1)] = int(m.group(2), 16)
            if m.group(1) == "Vert" and axes["Horiz"] == 0:
                emit("noaxis h")
            continue
        m = re.match(r"--- Axis \(\w+\) \[(horiz|vert)\]$", line)
        if m:
            flush()
            emit("axis " + m.group(1)[0])
            continue
        m = re.match(r"--- BaseScript \(\w+\) \[(.{4})\]$", line)
        if m:
            flush()
            emit("bscript " + m.group(1).rstrip())
            continue
        m = re.match(r"DefaultMinMax\s*=([0-9a-f]{4})$", line)
        if m:
            pending_minmax.append("mm %d" % (1 if int(m.group(1), 16) else 0))
            continue
        for pattern, token in ((r"DefaultIndex\s*=(\d+)$", "bdflt"), (r"BaseCoordCount\s*=(\d+)$", "bcoords"),
                               (r"BaseCoordFormat\s*=(\d+)$", "bfmt"), (r"Coordinate\s*=(-?\d+)$", "bval"),
                               (r"ReferenceGlyph\s*=(\d+)$", "bref"), (r"BaseCoordPoint\s*=(\d+)$", "bpt")):
            m = re.match(pattern, line)
            if m:
                emit("%s %s" % (token, m.group(1)))
    flush()
    if axes.get("Vert") == 0:
        emit("noaxis v")


def vorg_tokens(text, emit):
    for line in text.splitlines():
        line = line.strip()
        m = re.match(r"defaultVertOriginY\s*=\s*(-?\d+)$", line)
        if m:
            emit("vdef " + m.group(1))
        m = re.match(r"numVertOriginYMetrics\s*=\s*(\d+)$", line)
        if m:
            emit("vnum " + m.group(1))
        m = re.match(r"\S+ @(\d+) = (-?\d+)$", line)
        if m:
            emit("vorg %s %s" % (m.group(1), m.group(2)))


def main():
    args = sys.argv[1:]
    for k in range(0, len(args), 3):
        path, tag, out_path = args[k:k + 3]
        out = []
        (base_tokens if tag == "BASE" else vorg_tokens)(spot_text(path, tag), out.append)
        with open(out_path, "w") as f:
            f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
