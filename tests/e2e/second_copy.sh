#!/bin/bash
# A second copy started in the same directory says so and touches nothing;
# the first copy goes on and saves its configuration when it ends.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/journey.sh"
journey_temp home -d
journey_temp log
journey_temps+=("$log.first")
journey_display

KS_MESSAGE_LOG="$log.first" journey_start "$home"
wait_file "$home/KS.LCK"
KS_MESSAGE_LOG="$log" timeout "$JOURNEY_WAIT" "$build/kestrelon" --home "$home" ||
    fail "the second copy did not end by itself"
# The second copy wrote nothing: the first has not ended yet.
[ ! -e "$home/KS.CFG" ] || fail "KS.CFG written by the second copy"
KS_MESSAGE_LOG="$log.first" exit_program

grep -qx '|1|\\r\\nKS already running!' "$log" || fail "second copy did not say it: $(cat "$log")"
[ "$(stat -c %s "$home/KS.CFG")" -eq 5632 ] || fail "the first copy did not save KS.CFG"
echo "second copy: ok"
