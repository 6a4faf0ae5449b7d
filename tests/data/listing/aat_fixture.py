# Builds a seed font for the AAT listings: the metric fixture (five glyphs,
# cmap A-D) with tables made of bytes: 'mort' (one chain with a feature, a
# contextual subtable and noncontextual lookups of formats 2, 6 and 8),
# 'just' (a direction with a class lookup, a cluster and two actions) and
# 'fdsc'. Arguments: the output path.
import runpy, struct, sys, os
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.DefaultTable import DefaultTable

here = os.path.dirname(os.path.abspath(__file__))
out = sys.argv[1]
sys.argv = [os.path.join(here, "metrics_fixture.py"), out]
runpy.run_path(sys.argv[0], run_name="__main__")


def subtable(coverage, body):
    return struct.pack(">HHI", 8 + len(body), coverage, 1) + body


def contextual():
    b = struct.pack(">HHHHH", 4, 10, 24, 32, 44)
    b += struct.pack(">HH", 3, 10) + bytes(i % 4 for i in range(10))
    b += bytes([0, 1, 2, 0, 1, 1, 0, 2])
    b += struct.pack(">HHHHHH", 24, 0xC005, 24, 0, 28, 0x8000)
    b += struct.pack(">HHHH", 1, 0x20, 3, 4)
    return b


subs = subtable(0x0001, contextual())
subs += subtable(0x0004, struct.pack(">HHHHHH", 6, 4, 2, 4, 0, 0) + struct.pack(">HHHH", 1, 3, 2, 4))
subs += subtable(0x0004, struct.pack(">HHHHHH", 2, 6, 1, 6, 0, 0) + struct.pack(">HHH", 2, 1, 3))
subs += subtable(0x0004, struct.pack(">HHHHH", 8, 1, 2, 4, 3))
subs += subtable(0x8002, b"")
chain = struct.pack(">IIHH", 1, 12 + 12 + len(subs), 1, 5) + struct.pack(">HHII", 7, 14, 1, 0) + subs
mort = struct.pack(">II", 0x00010000, 1) + chain

lookup6 = struct.pack(">HHHHHH", 6, 4, 1, 4, 0, 0) + struct.pack(">HH", 3, 1)
cluster = struct.pack(">IiiiiHH", 1, 0x10000, 0x8000, -0x10000, 0, 0x8002, 3)
actions = struct.pack(">HHIHHHxx", 2, 2, 16, 4, 5, 6) + struct.pack(">HHIiiHHHH", 9, 0, 24, 0x8000, 0x18000, 1, 2, 40, 41)
wdc = 10 + 6 + len(lookup6)
pc = wdc + 4 + len(cluster)
just = struct.pack(">IHHH", 0x10000, 0, 10, 0) + struct.pack(">HHH", 0, wdc, pc) + lookup6
just += struct.pack(">I", 1) + cluster + lookup6 + struct.pack(">I", 2) + actions
fdsc = struct.pack(">II4si4si", 0x10000, 2, b"wdth", 0x10000, b"slnt", -12 * 65536)

font = TTFont(out)
for tag, data in (("mort", mort), ("just", just), ("fdsc", fdsc)):
    table = DefaultTable(tag)
    table.data = data
    font[tag] = table
font.save(out)
