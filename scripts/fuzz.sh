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

# The CFF reader's seeds: bare CFF tables of the smaller CFF fonts.
mkdir -p "$seeds/cff"
if [ ! -f "$seeds/cff/lmmono10-regular.cff" ]; then
  /usr/bin/python3 - "$seeds/cff" <<'PY' || true
import os, sys
from fontTools.ttLib import TTFont
for path in ("/usr/share/texmf/fonts/opentype/public/lm/lmmono10-regular.otf",
             "/usr/share/texmf/fonts/opentype/public/lm/lmroman10-italic.otf",
             "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf"):
    if os.path.exists(path):
        data = TTFont(path).reader["CFF "]
        if len(data) <= 262144:
            open(os.path.join(sys.argv[1], os.path.basename(path)[:-4] + ".cff"), "wb").write(data)
# A small table with what those lack: flex, hflex and a seac accent.
import io
from fontTools.fontBuilder import FontBuilder
from fontTools.misc.psCharStrings import T2CharString
names = [".notdef", "A", "acute", "Aacute", "f"]
fb = FontBuilder(1000, isTTF=False)
fb.setupGlyphOrder(names)
box = [500, 0, 0, "rmoveto", 100, 100, "rlineto", "endchar"]
cs = {n: T2CharString(program=list(box)) for n in names}
cs["Aacute"] = T2CharString(program=[500, 100, 200, 65, 194, "endchar"])
cs["f"] = T2CharString(program=[0, 0, "rmoveto", 10, 20, 30, 40, 50, 60, 70, 80, 90, -100, 110, -120, 50, "flex",
                                10, 20, 30, 40, 50, 60, 70, "hflex", "endchar"])
fb.setupCFF("Seed", {}, cs, {})
out = io.BytesIO()
fb.font["CFF "].cff.compile(out, fb.font)
open(os.path.join(sys.argv[1], "flex-seac.cff"), "wb").write(out.getvalue())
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
    fuzz_cff) corpus="$seeds/cff" ;;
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
