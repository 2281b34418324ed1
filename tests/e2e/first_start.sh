#!/bin/bash
# First start in an empty directory under Xvfb: the program makes its
# directories, shows its window, and writes KS.CFG and KS.PTH when it closes.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/journey.sh"
journey_temp home -d
journey_temp log
journey_display

# --screenshot ends the program the normal way once the picture is taken.
KS_MESSAGE_LOG="$log" journey_start "$home" --screenshot "$home/shot.png"
wait_end

for d in QWK REP WORK BACKUPS DATABASE OUTBOX; do
    [ -d "$home/$d" ] || fail "directory $d was not made"
done
[ "$(stat -c %s "$home/KS.CFG")" -eq 5632 ] || fail "KS.CFG is not 5632 bytes"
[ "$(stat -c %s "$home/KS.PTH")" -eq 1280 ] || fail "KS.PTH is not 1280 bytes"
# The WORK path at offset 548 of KS.CFG is the start directory + /WORK.
work=$(dd if="$home/KS.CFG" bs=1 skip=548 count=68 2>/dev/null | tr -d '\0')
[ "$work" = "$home/WORK" ] || fail "WORK path is '$work'"
[ "$(head -c 8 "$home/shot.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "no PNG screenshot"
[ ! -e "$home/KS.LCK" ] || fail "the instance lock was left behind"
# No database yet is no error: a first start shows no box at all.
[ ! -s "$log" ] || fail "messages: $(cat "$log")"
echo "first start: ok"
