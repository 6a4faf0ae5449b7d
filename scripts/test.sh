#!/usr/bin/env bash
# The whole test run: set-up, the normal build with all tests, the font
# library tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# and every fuzz target for a short bounded time on seeds from installed fonts.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)
# ccache (where present) hits across clones of the repository too.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1

scripts/setup.sh

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== sanitizers"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILL_SANITIZE=ON -DQUILL_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs" --target sanitizer_tests
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -L '^(fontlib|listing|outline|platform|postscript|geometry|hinting|nodes|document)$'

echo "== fuzz"
scripts/fuzz.sh "${QUILL_FUZZ_SECONDS:-20}"
