#!/bin/bash
# A reply written in the running program goes to the OUTBOX; at the next
# start the reply export opens by itself and Export packs <BBSID>.REP, whose
# only member <BBSID>.MSG equals the outbox file byte for byte.
set -euo pipefail
build=$1
home=$(mktemp -d)
log="$home/messages.log"
trap 'rm -rf "$home"' EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$log" ] && cat "$log" >&2; exit 1; }
mkdir -p "$home/QWK" "$home/WORK"
"$build/ks-mkpacket" --demo "$home/QWK"
"$build/ks-unpack" "$home/QWK/DEMO.QWK" "$home/WORK"
rm "$home/QWK/DEMO.QWK"

run() { # milliseconds to live, then a script of keys
    xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
        QT_QPA_PLATFORM=xcb "$1/kestrelon" --home "$2" --quit-after "$3" &
        ks=$!
        win() { for i in $(seq 1 ${4:-100}); do
                    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1)
                    [ -n "$w" ] && { sleep 0.5; echo "$w"; return 0; }
                    sleep 0.1
                done; return 1; }
        eval "$4"
        wait $ks
    ' _ "$build" "$home" "$1" "$2"
}

# 1. Reply to the message shown (the packet left in WORK stays: No), type, send.
KS_ANSWERS=N KS_MESSAGE_LOG="$log" run 25000 '
    sleep 3
    for i in 1 2 3; do s=$(win "Stealing" 20) && xdotool windowfocus --sync "$s" key Escape; sleep 1; done
    w=$(win "Kestrelon 2.10")
    xdotool windowfocus --sync "$w" key ctrl+r
    sleep 1
    xdotool windowfocus --sync "$w" type --delay 20 "Thanks for the demo packet."
    xdotool windowfocus --sync "$w" key ctrl+s
    d=$(win "Send Message") && xdotool windowfocus --sync "$d" key Return
    sleep 2
'
outbox="$home/OUTBOX/DEMO.MSG"
[ -f "$outbox" ] || fail "nothing was sent to the OUTBOX"
grep -q "Thanks for the demo packet." "$outbox" || fail "the reply is not in the outbox"

# 2. The next start offers the export: Export (the button at 10, 240).
: > "$log"
KS_MESSAGE_LOG="$log" run 15000 '
    e=$(win "Outbox/Rep Manager") && xdotool mousemove --window "$e" 43 259 click 1
    sleep 2
'
rep="$home/REP/DEMO.REP"
[ -f "$rep" ] || fail "no $rep"
mkdir "$home/check"
"$build/ks-unpack" "$rep" "$home/check"
[ "$(ls "$home/check")" = "DEMO.MSG" ] || fail "the REP holds $(ls "$home/check")"
cmp -s "$home/check/DEMO.MSG" "$outbox" || fail "DEMO.MSG in the REP differs from the outbox file"
echo "export journey: ok"
