# Builds an IK flat character file from the format's tables with struct,
# independent of the program's reader. Arguments: path, name, kind, plen,
# swapped (0/1), then "key,block,word" entries, "end=block,word" and
# "rec=linear:value" words to set, "raw=linear:v1,v2,..." runs of words.
import struct, sys
path, name, kind, plen, swapped = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5] == '1'
entries, end, recs = [], (1, 1024), []
for a in sys.argv[6:]:
    if a.startswith('end='): end = tuple(int(v) for v in a[4:].split(','))
    elif a.startswith('rec='):
        k, v = a[4:].split(':'); recs.append((int(k), int(v)))
    elif a.startswith('raw='):
        k, vs = a[4:].split(':')
        recs.extend((int(k) + i, int(v)) for i, v in enumerate(vs.split(',')))
    else: entries.append(tuple(int(v) for v in a.split(',')))
size = max([end[0] * 2048] + [k for k, v in recs])
w = [0] * (-(-size // 2048) * 2048)
def text(first, s):
    b = s.encode('latin-1')
    for i in range(0, len(b), 2):
        w[first - 1 + i // 2] = struct.unpack('<H', b[i:i+2])[0]
w[1] = 55
text(4, (name + '.' + kind).replace(' ', '').ljust(14))
text(11, ' ' * 78)
text(50, kind)
w[50:56] = [17, 12, 2026, 17, 12, 2026]
w[56] = plen
w[57] = 1
w[58] = len(entries)
p = 56 + plen
w[p] = 1
w[p + 1] = 3 + 3 * len(entries)
w[p + 2], w[p + 3] = end
for i, (k, b, wd) in enumerate(entries):
    w[p + 4 + 3 * i: p + 7 + 3 * i] = [k - 65535 if k > 32767 else k, b, wd]
w[0] = p + 4 + 3 * len(entries)
for k, v in recs: w[k - 1] = v
out = bytearray()
for i, v in enumerate(w):
    v &= 0xFFFF
    out += struct.pack('>H' if swapped and not 3 <= i <= 49 else '<H', v)
open(path, 'wb').write(out)
