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
# Outline blobs of a few real glyphs, laid end to end.
mkdir -p "$seeds/blob"
if [ ! -f "$seeds/blob/dejavu.blob" ]; then
  /usr/bin/python3 - "$seeds/blob/dejavu.blob" <<'PY' || true
import struct, sys
from fontTools.ttLib import TTFont
f = TTFont('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf')
glyf, hmtx = f['glyf'], f['hmtx']
out = b''
for number, name in enumerate(['a', 'O', 'B', 'space']):
    g = glyf[name]
    coords, ends, flags = g.getCoordinates(glyf)
    labels, xs, ys = [], [], []
    start = 0
    for end in ends:
        for i in range(start, end + 1):
            labels.append(12 if i == start else (13 if flags[i] & 1 else 14))
            xs.append(coords[i][0]); ys.append(coords[i][1])
        labels.append(13 if flags[start] & 1 else 14)
        xs.append(coords[start][0]); ys.append(coords[start][1])
        start = end + 1
    n = len(labels)
    out += struct.pack('<iIii4d', n, 4, number + 65, 2048, hmtx[name][0], hmtx[name][1], 2048.0, 0.0)
    out += struct.pack('<%dh' % n, *labels) + struct.pack('<%df' % n, *xs) + struct.pack('<%df' % n, *ys)
open(sys.argv[1], 'wb').write(out)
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
    fuzz_outline_blob*) corpus="$seeds/blob" ;;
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
