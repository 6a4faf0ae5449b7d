#!/usr/bin/env bash
# The whole test run: set-up, the normal build with all tests, one clang tree
# with AddressSanitizer, UndefinedBehaviorSanitizer and fuzzing coverage that
# runs the library tests and then every fuzz target for a short bounded time
# on seeds from installed fonts. Ends with the time of each stage.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${QUILL_JOBS:-$(nproc)}
# ccache (where present) hits across clones of the repository too.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
# Line tables only (-g1): enough for stack traces, far cheaper to build.
common=(-G Ninja -DQUILL_DEBUG_INFO=line)
sanitizer_labels='^(fontlib|listing|outline|platform|postscript|geometry|hinting|nodes|document)$'

names=()
seconds=()
current=""
run_start=$(date +%s)
stage_start=$run_start
summary() {
  local status=$?
  echo
  echo "== time per stage ($jobs jobs)"
  local i
  for i in "${!names[@]}"; do
    printf '  %-18s %4d:%02d\n' "${names[$i]}" $((seconds[i] / 60)) $((seconds[i] % 60))
  done
  if [ -n "$current" ]; then
    local spent=$(($(date +%s) - stage_start))
    printf '  %-18s %4d:%02d  FAILED\n' "$current" $((spent / 60)) $((spent % 60))
  fi
  local total=$(($(date +%s) - run_start))
  printf '  %-18s %4d:%02d\n' "total" $((total / 60)) $((total % 60))
  exit $status
}
trap summary EXIT

# stage <name> <command...>: runs one stage and keeps its time.
stage() {
  current=$1
  shift
  echo "== $current"
  stage_start=$(date +%s)
  "$@"
  names+=("$current")
  seconds+=($(($(date +%s) - stage_start)))
  current=""
}

build_normal() {
  cmake -S . -B build "${common[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j "$jobs"
}

build_sanitizer() {
  CC=clang CXX=clang++ cmake -S . -B build-san "${common[@]}" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DQUILL_SANITIZE=ON -DQUILL_FUZZ=ON -DQUILL_BENCH=OFF >/dev/null
  cmake --build build-san -j "$jobs" --target sanitizer_tests fuzz_targets
}

sanitizer_tests() {
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-san --output-on-failure -j "$jobs" -L "$sanitizer_labels"
}

stage setup scripts/setup.sh
stage build build_normal
stage tests ctest --test-dir build --output-on-failure -j "$jobs"
stage "sanitizer build" build_sanitizer
stage "sanitizer tests" sanitizer_tests
stage fuzz env QUILL_FUZZ_BUILD=build-san QUILL_JOBS="$jobs" scripts/fuzz.sh "${QUILL_FUZZ_SECONDS:-20}"
