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

# The layout table fuzzers get small files holding only the layout tables
# (GSUB, GPOS, GDEF, BASE) of fonts that use them much, within the input limit.
mkdir -p "$seeds/layout"
if [ -z "$(ls -A "$seeds/layout")" ]; then
  /usr/bin/python3 - "$seeds/layout" <<'PY' || true
import struct, sys, os
from fontTools.ttLib import TTFont
fonts = ["/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
         "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
         "/usr/share/fonts/truetype/noto/NotoSerifDevanagari-Regular.ttf",
         "/usr/share/fonts/opentype/freefont/FreeSerif.otf",
         "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"]
for path in fonts:
    if not os.path.exists(path):
        continue
    font = TTFont(path, fontNumber=0, lazy=True)
    tables = [(tag, font.reader[tag]) for tag in ("BASE", "GDEF", "GPOS", "GSUB") if tag in font.reader]
    # Leave out the largest tables until the file fits the fuzzer's input limit.
    while tables and 12 + 16 * len(tables) + sum((len(d) + 3) & ~3 for _, d in tables) > 262144:
        tables.remove(max(tables, key=lambda t: len(t[1])))
    out = bytearray(struct.pack(">IHHHH", 0x00010000, len(tables), 0, 0, 0))
    offset = 12 + 16 * len(tables)
    body = bytearray()
    for tag, data in tables:
        out += struct.pack(">4sIII", tag.encode(), 0, offset + len(body), len(data))
        body += data + b"\0" * ((4 - len(data) % 4) % 4)
    name = os.path.splitext(os.path.basename(path))[0] + ".layout"
    open(os.path.join(sys.argv[1], name), "wb").write(out + body)
PY
fi

# Targets save files on every run; a memory-backed temp folder keeps the
# fsync of each save from setting the pace.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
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
    fuzz_layout*|fuzz_gdef*|fuzz_base*) corpus="$seeds/layout" ;;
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
