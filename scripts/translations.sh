#!/usr/bin/env bash
# Brings the translation files up to date with the texts in the sources
# (lupdate over every folder that holds tr() texts, .ui forms or path keys)
# and prints, per file, how many messages still lack a translation.
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=$(command -v lupdate || true)
[ -n "$lupdate" ] || lupdate=/usr/lib/qt6/bin/lupdate
folders=(nodes outlinemodel document dictionary glyphmodel viewers glypheditor app featurefile listing)
for ts in resources/quill_en.ts resources/quill_de.ts; do
  "$lupdate" -silent -no-obsolete -locations none "${folders[@]}" -ts "$ts"
  printf '%s: %s unfinished\n' "$ts" "$(grep -c 'type="unfinished"' "$ts" || true)"
done
