#!/bin/bash
# Search and twits in the real program: Ctrl+Q with Message Body checked
# finds "Gus" and shows the results as the SRCH pick list (stored in KS.CFG
# at exit); Setup Twits moves a sender to the twit list, switches the filter
# on and writes TWITS.ASC; USERS.ASC holds the senders after exit.
# With SHOTS=DIR the screens along the way are left there as PNGs.
set -euo pipefail
# An Xvfb of its own for each run of the program (lib/on_display.sh).
on_display=$(cd "$(dirname "$0")/lib" && pwd)/on_display.sh
build=$1
home=$(mktemp -d)
log="$home/messages.log"
shots=${SHOTS:-$home/shots}
mkdir -p "$shots"
trap 'rm -rf "$home"' EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$log" ] && cat "$log" >&2; exit 1; }
mkdir -p "$home/QWK" "$home/WORK"
"$build/ks-mkpacket" --demo "$home/QWK"
"$build/ks-unpack" "$home/QWK/DEMO.QWK" "$home/WORK"

# The packet left in WORK stays (N); every other box is answered Yes or OK.
KS_ANSWERS=N KS_MESSAGE_LOG="$log" bash "$on_display" bash -c '
    QT_QPA_PLATFORM=xcb "$1/kestrelon" --home "$2" --quit-after 30000 &
    ks=$!
    shots=$3
    shot() { if command -v import >/dev/null; then import -window root "$shots/$1.png"; fi; }
    win() { for i in $(seq 1 ${2:-100}); do
                w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1)
                [ -n "$w" ] && { sleep 0.5; echo "$w"; return 0; }
                sleep 0.1
            done; return 1; }
    # A click at dialog pixels of a window.
    click() { eval $(xdotool getwindowgeometry --shell "$1"); xdotool mousemove $((X + $2)) $((Y + $3)) click 1; }
    sleep 3
    for i in 1 2 3; do s=$(win "Stealing" 20) && xdotool windowfocus --sync "$s" key Escape; sleep 1; done
    w=$(win "Kestrelon 2.10")
    xdotool windowfocus --sync "$w" key ctrl+q
    d=$(win "Search Query") || { shot failed; exit 1; }
    click "$d" 20 112                     # Message Body
    click "$d" 300 112                    # back into its text
    xdotool windowfocus --sync "$d" type --delay 20 "Gus"
    sleep 0.5
    shot search-query
    xdotool windowfocus --sync "$d" key Return
    sleep 2
    shot search-results
    grep -q "No messages found" "$KS_MESSAGE_LOG" && exit 1
    xdotool windowfocus --sync "$w" key alt+s w
    t=$(win "Setup Twits") || { shot failed; exit 1; }
    click "$t" 150 272                    # Add: the first user
    click "$t" 20 237                     # Enable Twit List
    sleep 0.5
    shot setup-twits
    click "$t" 55 272                     # Continue
    sleep 1
    wait $ks
' _ "$build" "$home" "$shots"

[ -s "$home/USERS.ASC" ] || fail "no USERS.ASC after exit"
grep -q $'^BOB SMITH\r$' "$home/USERS.ASC" || fail "USERS.ASC lacks a sender of the packet"
[ -s "$home/TWITS.ASC" ] || fail "Setup Twits wrote no TWITS.ASC"
twit=$(head -1 "$home/TWITS.ASC" | tr -d '\r')
! grep -q "^$twit"$'\r$' "$home/USERS.ASC" || fail "the twit $twit is still in USERS.ASC"
# The pick-list mode byte (382) of KS.CFG: 5 is the search results; the
# twit list switch (410) is on.
mode=$(od -An -tu1 -j382 -N1 "$home/KS.CFG" | tr -d ' ')
[ "$mode" = 5 ] || fail "the pick list at exit was mode $mode, not the search results"
twits=$(od -An -tu1 -j410 -N1 "$home/KS.CFG" | tr -d ' ')
[ "$twits" = 1 ] || fail "the twit list is not enabled in KS.CFG"
echo "search journey: ok"
