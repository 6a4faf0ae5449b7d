# Bare CID-keyed CFF tables whose glyphs call global subroutines, so that
# their flat charstrings are many times the table's size: GLYPHS glyphs
# over FDS font DICTs (FDSelect cycles through the first 256), each glyph a
# moveto and CALLS calls of subroutines of LINES lines each.
# usage: /usr/bin/python3 cff_playedout_fixture.py OUT GLYPHS FDS CALLS LINES
import random
import struct
import sys


def index(items):
    if not items:
        return b'\0\0'
    offsets = [1]
    for item in items:
        offsets.append(offsets[-1] + len(item))
    size = 1 if offsets[-1] < 1 << 8 else 2 if offsets[-1] < 1 << 16 else 3 if offsets[-1] < 1 << 24 else 4
    return (struct.pack('>HB', len(items), size) + b''.join(o.to_bytes(size, 'big') for o in offsets) +
            b''.join(items))


def num(v):
    if -107 <= v <= 107:
        return bytes([v + 139])
    if 108 <= v <= 1131:
        v -= 108
        return bytes([(v >> 8) + 247, v & 255])
    if -1131 <= v <= -108:
        v = -v - 108
        return bytes([(v >> 8) + 251, v & 255])
    return b'\x1c' + struct.pack('>h', v)


def fixed(v):  # a DICT integer of five bytes, so that offsets keep their size
    return b'\x1d' + struct.pack('>i', v)


out, glyphs, fds, calls, lines = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
rng = random.Random(205)
steps = [-60, -20, -5, 0, 5, 20, 60, 150]
subrs = [b''.join(num(rng.choice(steps)) + num(rng.choice(steps)) + b'\x05' for _ in range(lines)) + b'\x0b'
         for _ in range(200)]
charstrings = [b'\x0e'] + [num(10) + num(10) + b'\x15' +
                           b''.join(num(rng.randrange(200) - 107) + b'\x1d' for _ in range(calls)) + b'\x0e'
                           for _ in range(glyphs - 1)]
private = num(0) + b'\x14'  # defaultWidthX 0
ranges = [(k * 256, k % 256) for k in range((glyphs + 255) // 256)]


def table(at):
    top = (num(391) + num(392) + num(0) + b'\x0c\x1e' + fixed(glyphs) + b'\x0c\x22' + fixed(at['charset']) + b'\x0f' +
           fixed(at['fdselect']) + b'\x0c\x25' + fixed(at['fdarray']) + b'\x0c\x24' + fixed(at['charstrings']) + b'\x11')
    data = bytearray(b'\x01\x00\x04\x04' + index([b'PlayedOut']) + index([top]) + index([b'Adobe', b'Identity']) +
                     index(subrs))
    where = {'charset': len(data)}
    data += b'\x02' + struct.pack('>HH', 1, glyphs - 2)
    where['fdselect'] = len(data)
    data += (b'\x03' + struct.pack('>H', len(ranges)) + b''.join(struct.pack('>HB', a, f) for a, f in ranges) +
             struct.pack('>H', glyphs))
    where['private'] = len(data)
    data += private
    where['fdarray'] = len(data)
    data += index([num(len(private)) + fixed(where['private']) + b'\x12'] * fds)
    where['charstrings'] = len(data)
    data += index(charstrings)
    return bytes(data), where


data, where = table({'charset': 0, 'fdselect': 0, 'fdarray': 0, 'charstrings': 0})
data, again = table(where)
assert where == again
open(out, 'wb').write(data)
