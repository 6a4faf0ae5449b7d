#!/usr/bin/env bash
# Starts the program on the font files given: set-up (what is missing gets
# installed), the build of the program with clang (in build/, or
# $QUILL_BUILD_DIR, the tree the test command builds too), then
# the program with the arguments, for example: scripts/run.sh path/to/font.ttf
# Paths are taken as given, relative to the folder the script is started in.
# QUILL_JOBS sets the number of build jobs (default: the cores), as for the
# test command.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/${QUILL_BUILD_DIR:-build}"
jobs=${QUILL_JOBS:-$(nproc)}
# ccache (where present) hits across clones of the repository too.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1

"$root/scripts/setup.sh" >&2

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs" --target quill >&2

exec "$build/app/quill" "$@"
