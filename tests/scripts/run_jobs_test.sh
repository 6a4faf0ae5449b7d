#!/usr/bin/env bash
# The run command builds with the number of jobs QUILL_JOBS gives, and with
# every core without it: run.sh is run from a copy of the scripts folder
# whose set-up does nothing, with a cmake on the PATH that writes down its
# arguments and a program that only says it was started.
set -euo pipefail
source_root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root/scripts" "$work/bin" "$work/root/build/app"
cp "$source_root/scripts/run.sh" "$work/root/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$work/root/scripts/setup.sh"
printf '#!/bin/sh\necho "$*" >>"%s/cmake.log"\n' "$work" >"$work/bin/cmake"
printf '#!/bin/sh\necho "started $*"\n' >"$work/root/build/app/quill"
chmod +x "$work/root/scripts/setup.sh" "$work/bin/cmake" "$work/root/build/app/quill"

fail=0
check() {  # check <expected jobs> [QUILL_JOBS value]
  rm -f "$work/cmake.log"
  local out
  if [ $# -gt 1 ]; then
    out=$(env PATH="$work/bin:$PATH" QUILL_JOBS="$2" "$work/root/scripts/run.sh" font.ttf)
  else
    out=$(env -u QUILL_JOBS PATH="$work/bin:$PATH" "$work/root/scripts/run.sh" font.ttf)
  fi
  local build
  build=$(grep -- '--build' "$work/cmake.log" || true)
  case " $build " in
    *" -j $1 "*) ;;
    *) echo "FAIL: expected -j $1 (QUILL_JOBS=${2-unset}), cmake got: $build"; fail=1 ;;
  esac
  [ "$out" = "started font.ttf" ] || { echo "FAIL: the program was not started with the argument: $out"; fail=1; }
}
check 3 3
check 1 1
check "$(nproc)"
exit $fail
