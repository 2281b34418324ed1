#!/bin/bash
# A second copy started in the same directory says so and touches nothing;
# the first copy goes on and saves its configuration when it ends.
set -euo pipefail
build=$1
home=$(mktemp -d)
log=$(mktemp)
trap 'rm -rf "$home" "$log" "$log.first"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    build=$1 home=$2 log=$3
    KS_MESSAGE_LOG="$log.first" "$build/kestrelon" --home "$home" --quit-after 6000 &
    first=$!
    for i in $(seq 1 50); do [ -e "$home/KS.LCK" ] && break; sleep 0.1; done
    KS_MESSAGE_LOG="$log" timeout 20 "$build/kestrelon" --home "$home"
    # The second copy wrote nothing: the first has not ended yet.
    [ ! -e "$home/KS.CFG" ] || { echo "KS.CFG written by the second copy" >&2; exit 1; }
    wait $first
' _ "$build" "$home" "$log"

grep -qx '|1|\\r\\nKS already running!' "$log" || fail "second copy did not say it: $(cat "$log")"
[ "$(stat -c %s "$home/KS.CFG")" -eq 5632 ] || fail "the first copy did not save KS.CFG"
echo "second copy: ok"
