#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# (first argument, seconds) on seeds taken from the installed fonts.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
jobs=$(nproc)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILL_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$jobs"

seeds=build-fuzz/seeds
mkdir -p "$seeds/sfnt" "$seeds/ttc"
cp -n /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$seeds/sfnt/" 2>/dev/null || true
cp -n /usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf "$seeds/sfnt/" 2>/dev/null || true
find /usr/share/fonts -name 'LiberationSans-Regular.ttf' -exec cp -n {} "$seeds/sfnt/" \; 2>/dev/null || true
# The bitmap-only fonts are too large for the fuzzer's input limit: seed a
# copy cut down to its first strike.
if [ ! -f "$seeds/sfnt/terminus-strike.otb" ]; then
  /usr/bin/python3 - "$seeds/sfnt/terminus-strike.otb" <<'PY' || true
import sys
from fontTools.ttLib import TTFont
f = TTFont("/usr/share/fonts/opentype/terminus/terminus-normal.otb")
f["EBLC"].strikes = f["EBLC"].strikes[:1]
f["EBDT"].strikeData = f["EBDT"].strikeData[:1]
for tag in ("BDF ", "FFTM", "glyf", "loca"):
    if tag in f:
        del f[tag]
f.save(sys.argv[1])
PY
fi
# A small collection seed made by fontTools keeps the fuzzer's inputs short.
if [ ! -f "$seeds/ttc/small.ttc" ]; then
  /usr/bin/python3 - "$seeds/ttc/small.ttc" <<'PY' || true
import sys
from fontTools.ttLib import TTFont, TTCollection
from fontTools.fontBuilder import FontBuilder
fonts = []
for name in ("A", "B"):
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder([".notdef", "A"])
    fb.setupCharacterMap({65: "A"})
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    pen = TTGlyphPen(None); pen.moveTo((0,0)); pen.lineTo((0,500)); pen.lineTo((500,0)); pen.closePath()
    g = pen.glyph()
    fb.setupGlyf({".notdef": g, "A": g})
    fb.setupHorizontalMetrics({".notdef": (500, 0), "A": (500, 0)})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Seed" + name, "styleName": "Regular"})
    fb.setupOS2(); fb.setupPost()
    fonts.append(fb.font)
c = TTCollection(); c.fonts = fonts; c.save(sys.argv[1])
PY
fi

# Targets save files on every run; a memory-backed temp folder keeps the
# fsync of each save from setting the pace.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

# Contour geometry takes no font: its seeds are short byte strings that
# build a few small contours.
mkdir -p "$seeds/geometry"
if [ -z "$(ls -A "$seeds/geometry")" ]; then
  /usr/bin/python3 - "$seeds/geometry" <<'PY' || true
import os, random, sys
rng = random.Random(72)
for i in range(16):
    with open(os.path.join(sys.argv[1], 'seed%02d' % i), 'wb') as f:
        f.write(bytes(rng.randrange(256) for _ in range(64 + 32 * i)))
PY
fi

# PostScript input files: small plain, DOS EPS, PFB and resource-fork
# files, some with an eexec section, and a cut PFB.
mkdir -p "$seeds/psfile"
if [ -z "$(ls -A "$seeds/psfile")" ]; then
  /usr/bin/python3 - "$seeds/psfile" <<'PY' || true
import os, struct, sys
d = sys.argv[1]
def enc(plain, r=55665):
    out = bytearray()
    for p in plain:
        c = p ^ (r >> 8); r = ((c + r) * 52845 + 22719) & 0xffff; out.append(c)
    return bytes(out)
body = b'%!PS\n/a 1 def\ncurrentfile eexec\n'
secret = enc(b'LEAD/b 2 def\n')
seeds = {
    'plain': b'%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n0 0 moveto 10 10 lineto stroke\n',
    'eexec_bin': secret,
    'eexec_hex': secret.hex().encode() + b'\n',
    'doseps': b'\xc5\xd0\xd3\xc6' + struct.pack('<II', 30, len(body)) + bytes(18) + body,
    'pfb': b'\x80\x01' + struct.pack('<I', len(body)) + body + b'\x80\x02' + struct.pack('<I', len(secret)) + secret + b'\x80\x03',
    'fork': struct.pack('>IH', 16, 0) + bytes(10) + struct.pack('>I', len(body) + 2) + b'\x01\x00' + body + struct.pack('>I', 2) + b'\x05\x00',
}
seeds['pfb_cut'] = seeds['pfb'][:len(seeds['pfb']) // 2]
for name, data in seeds.items():
    open(os.path.join(d, name), 'wb').write(data)
PY
fi

status=0
found=0
# quill_add_fuzzer builds the targets in build-fuzz/fuzz/.
for target in build-fuzz/fuzz_* build-fuzz/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  found=$((found + 1))
  name=$(basename "$target")
  case "$name" in
    fuzz_ttc*) corpus="$seeds/ttc" ;;
    fuzz_geometry) corpus="$seeds/geometry" ;;
    fuzz_psfile) corpus="$seeds/psfile" ;;
    *) corpus="$seeds/sfnt" ;;
  esac
  work=build-fuzz/corpus/$name
  mkdir -p "$work"
  echo "-- $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -max_len=262144 -rss_limit_mb=2048 -print_final_stats=0 \
        "$work" "$corpus" >"build-fuzz/$name.log" 2>&1; then
    echo "$name failed:"; tail -n 40 "build-fuzz/$name.log"; status=1
  fi
done
if [ "$found" -eq 0 ]; then
  echo "no fuzz targets found under build-fuzz"; status=1
fi
exit $status
