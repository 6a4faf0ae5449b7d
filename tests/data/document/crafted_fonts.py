#!/usr/bin/env python3
"""Writes the crafted seeds of the glyph fuzz targets into a folder.

TrueType fonts whose composites chain deeper than the 16 levels the glyph
roads keep, fan out four ways at every level (in one glyph and in every
glyph), or span the whole 16-bit coordinate range; and outline blobs (as
the clipboard and the undo history hold them), one of them with labels no
outline writes. The same shapes as the document tests' crafted fonts.
"""
import os
import struct
import sys


def box(x0, y0, x1, y1):
    return polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)])


def polygon(points):
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    out = struct.pack(">hhhhhHH", 1, min(xs), min(ys), max(xs), max(ys), len(points) - 1, 0)
    out += bytes([1]) * len(points)
    for axis in (xs, ys):
        at = 0
        for v in axis:
            out += struct.pack(">h", v - at)
            at = v
    return out


def fan(of, count):
    out = struct.pack(">hhhhh", -1, 0, 0, 100, 100)
    for i in range(count):
        out += struct.pack(">HHhh", 0x0003 | (0x0020 if i + 1 < count else 0), of, 0, 0)
    return out


def font(glyphs):
    glyf, loca = b"", [0]
    for g in glyphs:
        glyf += g + b"\0" * (len(g) % 2)
        loca.append(len(glyf))
    n = len(glyphs)
    head = struct.pack(">IIIIHHqqhhhhHHhhh", 0x10000, 0, 0, 0x5F0F3CF5, 0, 1000, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0)
    hhea = struct.pack(">IhhhHhhhhhhhhhhhH", 0x10000, 800, -200, 0, 500, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, n)
    maxp = struct.pack(">IHHHHHHHHHHHHHH", 0x10000, n, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 16, 16)
    tables = {
        b"glyf": glyf,
        b"head": head,
        b"hhea": hhea,
        b"hmtx": struct.pack(">%dH" % (2 * n), *([500, 0] * n)),
        b"loca": struct.pack(">%dI" % len(loca), *loca),
        b"maxp": maxp,
        b"post": struct.pack(">I28x", 0x30000),
    }
    out = struct.pack(">IHHHH", 0x10000, len(tables), 0, 0, 0)
    body, offset = b"", 12 + 16 * len(tables)
    for tag in sorted(tables):
        data = tables[tag]
        out += struct.pack(">4sIII", tag, 0, offset + len(body), len(data))
        body += data + b"\0" * ((4 - len(data) % 4) % 4)
    return out + body


def outline_blob(labels, xs, ys):
    kxb = struct.pack("<iIii4d", len(labels), 4, 65, 2048, 500.0, 0.0, 2048.0, 0.0)
    kxb += struct.pack("<%dh" % len(labels), *labels)
    kxb += struct.pack("<%df" % len(xs), *xs) + struct.pack("<%df" % len(ys), *ys)
    return struct.pack("<I", len(kxb)) + kxb + struct.pack("<II", 4, 0)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    lo, hi = -32768, 32767
    fonts = {
        "chain.ttf": [box(0, 0, 400, 700)] + [fan(i - 1, 1) for i in range(1, 1024)],
        # Sixteen ways at every level pass the component bound at glyph 4,
        # so that the largest glyph drawn in full (4,368 components) stays
        # quick under the sanitizers.
        "fan-one.ttf": [box(0, 0, 400, 700)] + [fan(i - 1, 16) for i in range(1, 6)],
        "fan-every.ttf": [box(0, 0, 400, 700)] + [fan(i - 1, 16) for i in range(1, 300)],
        "full-range.ttf": [box(0, 0, 400, 700),
                           polygon([(lo, lo), (-1, lo), (hi - 1, lo), (hi, lo), (hi, -1), (hi, hi - 1), (hi, hi),
                                    (0, hi), (lo + 1, hi), (lo, hi), (lo, 0), (lo, lo + 1)])],
    }
    for name, glyphs in fonts.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(font(glyphs))
    # A closed square, and the same points under labels no outline writes
    # (they once sent the conversion to index its arrays at 0).
    square = ([12, 13, 13, 13, 13], [0, 400, 400, 0, 0], [0, 0, 700, 700, 0])
    blobs = {"square.outline": square, "bad-labels.outline": ([14, 13, 5, -1, 13], square[1], square[2])}
    for name, (labels, xs, ys) in blobs.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(outline_blob(labels, xs, ys))


if __name__ == "__main__":
    main(sys.argv[1])
