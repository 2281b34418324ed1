#!/bin/bash
# One long run of a fuzz target: JOBS workers share one corpus and each runs
# RUNS/JOBS inputs, under ASan and UBSan as the smoke does. At the end it
# prints the executions of all workers together and any finding.
# usage: scripts/fuzz-campaign.sh TARGET RUNS JOBS [PART]   (TARGET e.g. quick_index)
# PART names a second set of workers started later on the same corpus (its
# logs go to their own folder; add the executions of both).
# Build and seed first (scripts/fuzz-smoke.sh 1 builds and seeds everything).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/fuzz-options.sh
source scripts/fuzz-options.sh

target=ks_fuzz_$1_fuzz
runs=$2
jobs=$3
build=$(pwd)/build-fuzz
corpus=$build/fuzz-corpus/$target
out=$build/fuzz-campaign/$target${4:+-$4}
mkdir -p "$corpus" "$out"
rm -f "$out"/fuzz-*.log
# Allocation stacks are left out of the long runs (a third of a run's time
# goes into recording them); a finding is replayed from its artifact with
# the full stacks.
# shellcheck disable=SC2046 # options_of gives one argument per option
(cd "$out" && ASAN_OPTIONS=malloc_context_size=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/$target" -jobs="$jobs" -workers="$jobs" -runs=$((runs / jobs)) -timeout=10 \
    -rss_limit_mb=2048 -max_len="$(max_len_of "$target")" $(options_of "$target") \
    -artifact_prefix="$out/" -print_final_stats=1 "$corpus" "$build/fuzz-seeds/$target" \
    >"$out/driver.log" 2>&1) || true
total=$(cat "$out"/fuzz-*.log | awk '/^stat::number_of_executed_units/ { n += $2 } END { print n + 0 }')
echo "$target: $total executions in $jobs workers"
findings=$(find "$out" -maxdepth 1 -name 'crash-*' -o -maxdepth 1 -name 'leak-*' -o -maxdepth 1 -name 'timeout-*' -o -maxdepth 1 -name 'oom-*' | wc -l)
echo "$target: $findings findings"
[ "$findings" = 0 ]
