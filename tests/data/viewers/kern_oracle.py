# fontTools' view of a font's 'kern' table for the 'kern' viewer tests.
#   pairs FONT              one line per subtable: its pair count
#   pair FONT LEFT RIGHT    GIDs of the two glyph names and their kerning value
#                           in subtable 0 (0 when the pair is not listed)
#   three FONT OUT          a copy whose 'kern' table holds three subtables:
#                           the font's own, its first 10 pairs, its first pair
import copy
import sys

from fontTools.ttLib import TTFont


def sorted_pairs(font, table):
    order = {name: gid for gid, name in enumerate(font.getGlyphOrder())}
    return sorted(table.kernTable.items(), key=lambda kv: (order[kv[0][0]], order[kv[0][1]]))


def three(font, kern, out):
    first = kern.kernTables[0]
    for count in (10, 1):
        table = copy.deepcopy(first)
        table.kernTable = dict(sorted_pairs(font, first)[:count])
        kern.kernTables.append(table)
    font.save(out)


def main(argv):
    cmd, path = argv[1], argv[2]
    font = TTFont(path)
    kern = font["kern"]
    if cmd == "pairs":
        for table in kern.kernTables:
            print(len(table.kernTable))
    elif cmd == "pair":
        left, right = argv[3], argv[4]
        print(font.getGlyphID(left), font.getGlyphID(right), kern.kernTables[0].kernTable.get((left, right), 0))
    elif cmd == "three":
        three(font, kern, argv[3])
    else:
        raise SystemExit("unknown command " + cmd)


main(sys.argv)
