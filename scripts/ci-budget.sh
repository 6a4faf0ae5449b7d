#!/usr/bin/env bash
# Runs the whole test command as CI does on a fresh two-core machine: a fresh
# clone of the committed branch, two cores (taskset -c 0,1), the compiler
# cache off. Prints scripts/test.sh's time per stage; the log stays beside
# the clone (first argument: where to clone, default a new temp folder).
set -euo pipefail
cd "$(dirname "$0")/.."
source_repo=$(pwd)
work=${1:-$(mktemp -d "${TMPDIR:-/tmp}/quill-ci.XXXXXX")}
clone="$work/quill"
log="$work/test.log"

git clone -q --no-hardlinks "$source_repo" "$clone"
git -C "$clone" checkout -q "$(git rev-parse HEAD)"
echo "ci-budget: $(git -C "$clone" log --oneline -1) in $clone, 2 cores, no compiler cache; log in $log"

status=0
CCACHE_DISABLE=1 QUILL_JOBS=2 taskset -c 0,1 "$clone/scripts/test.sh" >"$log" 2>&1 || status=$?
# The summary is the end of the log.
sed -n '/^== time per stage/,$p' "$log"
[ "$status" -eq 0 ] || echo "ci-budget: the run failed (exit $status); see $log"
exit $status
