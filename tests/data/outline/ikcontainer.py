# Builds an IK container from the format's tables with struct, independent
# of the program's reader. Arguments: path, then options:
#   be            big-endian (byte-order word 0x0101 is still written as 257
#                 little-endian only in little-endian files; here 0x0000)
#   chars=N:SIZE  N characters of SIZE bytes each (keys 1..N, bytes k, k+1, ...)
#   keywidth=K    FDBL key width
#   upm=U         FOHD units per em
#   shuffle       directory entries in reverse order plus an extra XTRA entry
#   ikdt_first    IKDT placed before IKDR (IKDR last)
#   finf_overlap  FINF placed inside FOHD
#   finf=T:HEX    a FINF item of type T with the payload HEX (item length as
#                 stored: 4 + payload length)
#   gap=N         N unowned bytes at the start of IKDT
#   dirlen=N      directory length written in the head
import struct, sys
path, opts = sys.argv[1], sys.argv[2:]
o = '<'
nchars, csize, keywidth, upm, gap = 0, 0, 4, 15000, 0
shuffle = ikdt_first = finf_overlap = False
finf_items, dirlen = [], None
for a in opts:
    if a == 'be': o = '>'
    elif a.startswith('chars='): nchars, csize = (int(v) for v in a[6:].split(':'))
    elif a.startswith('keywidth='): keywidth = int(a[9:])
    elif a.startswith('upm='): upm = int(a[4:])
    elif a == 'shuffle': shuffle = True
    elif a == 'ikdt_first': ikdt_first = True
    elif a == 'finf_overlap': finf_overlap = True
    elif a.startswith('finf='):
        t, h = a[5:].split(':'); finf_items.append((int(t), bytes.fromhex(h)))
    elif a.startswith('gap='): gap = int(a[4:])
    elif a.startswith('dirlen='): dirlen = int(a[7:])
date = struct.pack(o + '3H', 17, 12, 126)
fdbl = struct.pack(o + '4H', 259, keywidth, 2, 28)
fohd = b' ' * 80 + date + date + struct.pack(o + '4i2h4iI', upm, 10000, 7000, 3750, 0, 0, 0, 0, 0, 0, nchars)
scal = struct.pack(o + '8H', 0, 0, 15000, 15000, 0, 0, 0, 0)
finf = b''.join(struct.pack(o + '2H', t, 4 + len(p)) + p for t, p in finf_items)
fort = b''
fogl = struct.pack(o + '8h', 10000, 0, 7000, 0, 0, 0, -3750, 0)
ikdt = bytes(gap)
ikdr = b''
for k in range(1, nchars + 1):
    data = bytes((k + i) & 0xFF for i in range(csize))
    key = struct.pack(o + ('I' if keywidth == 4 else 'H'), k) if keywidth in (2, 4) else bytes(keywidth)
    ikdr += key + struct.pack(o + '2I', len(ikdt), csize)
    ikdt += data
if nchars == 0:
    ikdr = bytes(12)
tags = ['FDBL', 'FOHD', 'SCAL', 'FINF', 'FORT', 'FOGL', 'IKDR', 'IKDT']
data = dict(FDBL=fdbl, FOHD=fohd, SCAL=scal, FINF=finf, FORT=fort, FOGL=fogl, IKDR=ikdr, IKDT=ikdt)
place = list(tags)
if ikdt_first:
    place = tags[:6] + ['IKDT', 'IKDR']
entries = tags[::-1] + ['XTRA'] if shuffle else tags
dl = dirlen if dirlen is not None else 12 * len(entries)
pos = 16 + 12 * len(entries)
offsets = {}
for t in place:
    offsets[t] = pos
    # An overlapping FINF takes no room of its own.
    if not (finf_overlap and t == 'FINF'):
        pos += len(data[t])
if finf_overlap:
    offsets['FINF'] = offsets['FOHD'] + 100
    data['FINF'] = finf
body = bytearray(pos)
for t in place:
    if t == 'FINF' and finf_overlap: continue
    body[offsets[t]:offsets[t] + len(data[t])] = data[t]
if finf_overlap:
    body[offsets['FINF']:offsets['FINF'] + len(finf)] = finf
end = offsets['IKDT'] + len(data['IKDT'])
if ikdt_first: end = pos
head = b'II' + (struct.pack('<H', 257) if o == '<' else b'\x00\x00') + struct.pack(o + '3I', 0, end, dl)
for t in entries:
    if t == 'XTRA':
        head += b'XTRA' + struct.pack(o + '2I', 0, 0)
    else:
        head += t.encode() + struct.pack(o + '2I', offsets[t], len(data[t]))
body[0:len(head)] = head
open(path, 'wb').write(bytes(body))
