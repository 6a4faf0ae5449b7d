#!/usr/bin/env bash
# The whole test run: set-up, the normal build with the font sweeps and the
# user interface tests, one clang tree with AddressSanitizer,
# UndefinedBehaviorSanitizer and fuzzing coverage that runs the library tests
# and then every fuzz target for a short bounded time on seeds from installed
# fonts. Ends with the time of each stage.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${QUILL_JOBS:-$(nproc)}
# ccache (where present) hits across clones of the repository too.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
# The compilers, tests and oracles allocate hundreds of megabytes each: on
# huge pages (where the kernel gives them on request) a compile takes a
# third of the page faults or fewer.
export GLIBC_TUNABLES=${GLIBC_TUNABLES:-glibc.malloc.hugetlb=1}
# No debug information in any tree: no test reads it, and a sanitizer report
# still names the functions of its stack.
common=(-G Ninja -DQUILL_DEBUG_INFO=none)

names=()
seconds=()
cpu=()
current=""
# cpu_now: sets cpu_value to the CPU seconds (user + system) of the finished
# child processes so far, a figure that a busy machine disturbs far less than
# the wall time. "times" must run in this shell, not in a subshell.
cpu_file=$(mktemp)
cpu_now() {
  times >"$cpu_file"
  cpu_value=$(tail -n 1 "$cpu_file" | awk '{
    total = 0
    for (i = 1; i <= 2; ++i) { split($i, p, /[ms]/); total += p[1] * 60 + p[2] }
    printf "%d", total }')
}
run_start=$(date +%s)
stage_start=$run_start
summary() {
  local status=$?
  echo
  echo "== time per stage ($jobs jobs; wall, then CPU of the stage's processes and its share of the run's)"
  local i
  local total=$(($(date +%s) - run_start))
  cpu_now
  rm -f "$cpu_file"
  local all=$((cpu_value > 0 ? cpu_value : 1))
  for i in "${!names[@]}"; do
    printf '  %-18s %4d:%02d  cpu %4d:%02d  %3d%%\n' "${names[$i]}" $((seconds[i] / 60)) $((seconds[i] % 60)) \
      $((cpu[i] / 60)) $((cpu[i] % 60)) $((cpu[i] * 100 / all))
  done
  if [ -n "$current" ]; then
    local spent=$(($(date +%s) - stage_start))
    printf '  %-18s %4d:%02d  FAILED\n' "$current" $((spent / 60)) $((spent % 60))
  fi
  printf '  %-18s %4d:%02d  cpu %4d:%02d\n' "total" $((total / 60)) $((total % 60)) \
    $((cpu_value / 60)) $((cpu_value % 60))
  exit $status
}
trap summary EXIT

# stage <name> <command...>: runs one stage and keeps its time.
stage() {
  current=$1
  shift
  echo "== $current"
  stage_start=$(date +%s)
  cpu_now
  local cpu_start=$cpu_value
  "$@"
  names+=("$current")
  seconds+=($(($(date +%s) - stage_start)))
  cpu_now
  cpu+=($((cpu_value - cpu_start)))
  printf '== %s done: %d:%02d, cpu %d:%02d\n' "$current" $((seconds[-1] / 60)) $((seconds[-1] % 60)) \
    $((cpu[-1] / 60)) $((cpu[-1] % 60))
  current=""
}

# The library tests run once, in the sanitizer tree; the normal tree builds
# the program, the font sweeps and the user interface tests, optimised less
# and without debug information, which its tests do not use (gtest names
# file and line). Both trees compile with clang, which takes a third less
# time than GCC over this code (most of all over the test sources) and is
# what scripts/run.sh builds the program with; GCC compiles the geometry
# tests in Release below. The benches are no tests (CTest runs none of them) and
# cost a third of this tree's compiling: a tree configured without
# -DQUILL_BENCH=OFF builds them (cmake --build <tree> --target bench_...).
build_normal() {
  cmake -S . -B build -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DQUILL_DEBUG_INFO=none -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" \
    -DQUILL_SKIP_SANITIZED_TESTS=ON -DQUILL_BENCH=OFF >/dev/null
  cmake --build build -j "$jobs"
}

# The sanitizer tree is optimised (-O1): unoptimised, it compiles in less
# than half the time but its library tests take half as long again, and
# fuzz seeds of whole real fonts (DejaVu Sans through the glyph writer)
# run past the fuzzers' 10 s limit an input.
build_sanitizer() {
  CC=clang CXX=clang++ cmake -S . -B build-san "${common[@]}" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS_DEBUG="-O1" -DCMAKE_CXX_FLAGS_DEBUG="-O1" \
    -DQUILL_SANITIZE=ON -DQUILL_FUZZ=ON -DQUILL_BENCH=OFF >/dev/null
  cmake --build build-san -j "$jobs" --target sanitizer_tests fuzz_targets
}

sanitizer_tests() {
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-san --output-on-failure -j "$jobs" -L '^sanitized$'
}

# The geometry tests once more in a Release build of the system's default
# compiler, GCC (-O3, where vectorization has changed results before). Its
# libraries keep unity batches of 8: GCC's optimiser at -O3 takes longer
# over one batch of 16 than over two of 8 (on two cores 1:25 against 1:03
# CPU), where clang's trees gain from the larger batches.
release_geometry() {
  cmake -S . -B build-o3 -G Ninja -DQUILL_DEBUG_INFO=none -DCMAKE_BUILD_TYPE=Release -DQUILL_LIBS_ONLY=ON \
    -DQUILL_BENCH=OFF -DQUILL_UNITY_BATCH=8 >/dev/null
  cmake --build build-o3 -j "$jobs" --target geometry_tests
  ctest --test-dir build-o3 --output-on-failure -j "$jobs" -L '^geometry$'
}

stage setup scripts/setup.sh
stage build build_normal
stage tests ctest --test-dir build --output-on-failure -j "$jobs"
stage "release geometry" release_geometry
stage "sanitizer build" build_sanitizer
stage "sanitizer tests" sanitizer_tests
stage fuzz env QUILL_FUZZ_BUILD=build-san QUILL_JOBS="$jobs" scripts/fuzz.sh ${QUILL_FUZZ_SECONDS:+"$QUILL_FUZZ_SECONDS"}
