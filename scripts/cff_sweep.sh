#!/usr/bin/env bash
# Compares every glyph of the CFF fonts the kit is checked on (all 10 faces
# of NotoSansCJK-Regular.ttc whole, not sampled as in CI) between the CFF
# reader's dump and fontTools plus tx, and then the writer's whole-font copy
# of each as fontTools and tx read it (stems compared as sorted sets per
# hint set). Needs a build with cffdump (first argument: build folder,
# default build).
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
dump="$build/platform/cff/cffdump"
[ -x "$dump" ] || { echo "no $dump: build the cffdump target first"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
lm=/usr/share/texmf/fonts/opentype/public/lm
status=0
run() {
  local font=$1 face=$2
  /usr/bin/python3 tests/platform/cff_oracle.py "$font" "$face" 1 >"$work/theirs" || { echo "oracle failed on $font"; status=1; return; }
  "$dump" --face "$face" "$font" >"$work/ours" || { echo "cffdump failed on $font"; status=1; return; }
  printf '%s face %s: ' "$(basename "$font")" "$face"
  /usr/bin/python3 tests/platform/cff_compare.py "$work/ours" "$work/theirs" | tail -n 1
  /usr/bin/python3 tests/platform/cff_compare.py "$work/ours" "$work/theirs" >/dev/null || status=1
  "$dump" --face "$face" --copy "$work/copy.cff" "$font" || { echo "copy failed on $font"; status=1; return; }
  /usr/bin/python3 tests/platform/cff_oracle.py "$work/copy.cff" 0 1 >"$work/copied" || { echo "oracle failed on the copy"; status=1; return; }
  printf '%s face %s copy (%s bytes): ' "$(basename "$font")" "$face" "$(stat -c %s "$work/copy.cff")"
  /usr/bin/python3 tests/platform/cff_compare.py --sorted-stems "$work/ours" "$work/copied" | tail -n 1
  /usr/bin/python3 tests/platform/cff_compare.py --sorted-stems "$work/ours" "$work/copied" >/dev/null || status=1
}
for f in $lm/lmroman10-regular.otf $lm/lmmono10-regular.otf $lm/lmroman10-italic.otf \
         /usr/share/fonts/opentype/stix/STIXGeneral-Regular.otf /usr/share/fonts/opentype/stix-word/STIX-Regular.otf \
         /usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf \
         /usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf /usr/share/fonts/opentype/freefont/FreeSerif.otf; do
  run "$f" 0
done
for face in 0 1 2 3 4 5 6 7 8 9; do
  run /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc "$face"
done
exit $status
