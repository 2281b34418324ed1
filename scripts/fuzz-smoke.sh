#!/bin/bash
# Builds the libFuzzer targets with clang and gives each a run of a bounded
# time from its seed corpus (scripts/fuzz-seeds.sh). A crash, leak, time-out
# or undefined behaviour fails the script. CI gives each target a short run;
# `make fuzz` a longer one.
# usage: scripts/fuzz-smoke.sh [SECONDS per target, default 20] [JOBS at once, default 1]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
jobs=${2:-1}
build=build-fuzz

CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKS_BUILD_FUZZ=ON -DKS_BUILD_QT=OFF -DKS_BUILD_BENCH=OFF >/dev/null
targets=$(cd fuzz && ls ./*_fuzz.cpp | sed 's|^\./|ks_fuzz_|; s|\.cpp$||')
# shellcheck disable=SC2086 # one argument per target
cmake --build "$build" --target ks-mkpacket ks-unpack $targets
bash scripts/fuzz-seeds.sh "$build"

# shellcheck source=scripts/fuzz-options.sh
source scripts/fuzz-options.sh

run_one() {
    local target=$1
    local seeds=$build/fuzz-seeds/$target corpus=$build/fuzz-corpus/$target
    local artifacts=$build/fuzz-artifacts/$target log=$build/fuzz-artifacts/$target.log
    mkdir -p "$seeds" "$corpus" "$artifacts"
    # New inputs go to the first folder; the seeds stay as they are.
    if ! UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 "$build/$target" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$(max_len_of "$target")" $(options_of "$target") \
        -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus" "$seeds" >"$log" 2>&1; then
        tail -n 80 "$log"
        echo "$target failed; the input that did it is in $artifacts/" >&2
        return 1
    fi
    echo "$target: $(ls "$seeds" | wc -l) seeds, $seconds s"
    grep -E '^(Done|stat::(number_of_executed_units|new_units_added))|cov:' "$log" | tail -n 4 |
        sed 's/^/  /'
}

failed=0
running=0
for target in $targets; do
    run_one "$target" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n || failed=1
        running=$((running - 1))
    fi
done
while [ "$running" -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
done
exit $failed
