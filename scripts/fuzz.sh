#!/usr/bin/env bash
# Runs every libFuzzer target for a bounded time (first argument, seconds)
# on seeds taken from the installed fonts, as many at once as there are
# jobs, so the stage's time grows with the targets over the cores. Builds
# them with clang in build-fuzz first, unless QUILL_FUZZ_BUILD names a tree
# that has them built already (scripts/test.sh's sanitizer tree).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
jobs=${QUILL_JOBS:-$(nproc)}
tree=${QUILL_FUZZ_BUILD:-}

if [ -z "$tree" ]; then
  tree=build-fuzz
  CC=clang CXX=clang++ cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILL_FUZZ=ON >/dev/null
  cmake --build "$tree" -j "$jobs" --target fuzz_targets
fi

seeds=$tree/seeds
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

# The targets quill_add_fuzzer made, one name a line.
list=$tree/fuzz/fuzz_targets.txt
if [ ! -s "$list" ]; then
  echo "no fuzz targets listed in $list"
  exit 1
fi

# run_one <name>: one target for the bounded time; its log in the tree.
run_one() {
  local name=$1 target=$tree/fuzz/$1 corpus
  case "$name" in
    fuzz_ttc*) corpus="$seeds/ttc" ;;
    *) corpus="$seeds/sfnt" ;;
  esac
  local work=$tree/corpus/$name
  mkdir -p "$work"
  if [ ! -x "$target" ]; then
    echo "$name: not built"
    return 1
  fi
  if "$target" -max_total_time="$seconds" -max_len=262144 -rss_limit_mb=2048 -print_final_stats=0 \
      "$work" "$corpus" >"$tree/$name.log" 2>&1; then
    echo "-- $name ran ${seconds}s"
  else
    echo "$name failed:"
    tail -n 40 "$tree/$name.log"
    return 1
  fi
}
export -f run_one
export tree seeds seconds

echo "-- $(wc -l <"$list") targets, ${seconds}s each, $jobs at a time"
# xargs runs them side by side and exits non-zero when any failed.
xargs -P "$jobs" -I{} bash -c 'run_one "$1"' _ {} <"$list"
