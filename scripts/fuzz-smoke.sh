#!/bin/bash
# Builds the libFuzzer targets with clang and gives each a short run from a
# small seed corpus: the demo packet's files, and the fixture packets' files
# when they are there. A crash, leak or undefined behaviour fails the script.
# usage: scripts/fuzz-smoke.sh [SECONDS per target, default 20]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
build=build-fuzz
fixtures=../shared/fixtures/real

CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKS_BUILD_FUZZ=ON -DKS_BUILD_QT=OFF -DKS_BUILD_BENCH=OFF >/dev/null
targets=$(cd fuzz && ls ./*_fuzz.cpp | sed 's|^\./|ks_fuzz_|; s|\.cpp$||')
# shellcheck disable=SC2086 # one argument per target
cmake --build "$build" --target ks-mkpacket $targets

# The file of a packet each target reads.
seed_name() {
    case $1 in
        ks_fuzz_control_file_fuzz) echo CONTROL.DAT ;;
        ks_fuzz_message_record_fuzz) echo MESSAGES.DAT ;;
        *) echo "no seed file named for $1" >&2; return 1 ;;
    esac
}

demo=$build/fuzz-demo
rm -rf "$demo" && mkdir -p "$demo"
"$build/ks-mkpacket" --demo-unpacked "$demo"

for target in $targets; do
    name=$(seed_name "$target")
    seeds=$build/fuzz-seeds/$target
    corpus=$build/fuzz-corpus/$target
    artifacts=$build/fuzz-artifacts/$target
    rm -rf "$seeds" && mkdir -p "$seeds" "$corpus" "$artifacts"
    cp "$demo/$name" "$seeds/demo"
    if [ -d "$fixtures" ]; then
        n=0
        while IFS= read -r -d '' f; do
            n=$((n + 1))
            cp "$f" "$seeds/fixture-$n"
        done < <(find "$fixtures" -type f -iname "$name" -print0)
    fi
    log=$build/fuzz-artifacts/$target.log
    echo "$target: $(ls "$seeds" | wc -l) seeds, $seconds s, log in $log"
    # New inputs go to the first folder; the seeds stay as they are.
    if ! UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 "$build/$target" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus" "$seeds" >"$log" 2>&1; then
        tail -n 80 "$log"
        echo "$target failed; the input that did it is in $artifacts/" >&2
        exit 1
    fi
    grep -E '^(Done|stat::(number_of_executed_units|new_units_added))' "$log" | sed 's/^/  /'
done
