#!/bin/bash
# A message written in the running program is spell-checked: the misspelt
# word is shown in the spell dialog with suggestions and Use replaces it, Add
# puts a new word into KS.SPL, and the character picker inserts 19
# characters at the caret, which the run left after the last word; Send then
# carries the text to the OUTBOX.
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
"$build/ks-mkpacket" --demo-dictionary "$home"
grep -q $'^MESSAGE\r$' "$home/KS.SPL" || fail "the demo dictionary lacks MESSAGE"

# The packet left in WORK stays (N); every other box is answered Yes or OK.
KS_ANSWERS=N KS_MESSAGE_LOG="$log" bash "$on_display" bash -c '
    QT_QPA_PLATFORM=xcb "$1/kestrelon" --home "$2" --quit-after 40000 &
    ks=$!
    shots=$3
    # Screens are kept only where ImageMagick is installed.
    shot() { if command -v import >/dev/null; then import -window root "$shots/$1.png"; fi; }
    win() { for i in $(seq 1 ${2:-100}); do
                w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1)
                [ -n "$w" ] && { sleep 0.5; echo "$w"; return 0; }
                sleep 0.1
            done; return 1; }
    sleep 3
    for i in 1 2 3; do s=$(win "Stealing" 20) && xdotool windowfocus --sync "$s" key Escape; sleep 1; done
    w=$(win "Kestrelon 2.10")
    xdotool windowfocus --sync "$w" key ctrl+n
    sleep 1
    xdotool windowfocus --sync "$w" type --delay 20 "This is a mesage from Zorbly "
    xdotool windowfocus --sync "$w" key ctrl+j
    d=$(win "Setup SpellCheck") || { shot failed; exit 1; }
    shot spell-dialog
    xdotool mousemove --window "$d" 260 211 click 1   # Use
    sleep 1
    d=$(win "Setup SpellCheck") || { shot failed; exit 1; }
    shot spell-unknown
    xdotool mousemove --window "$d" 260 167 click 1   # Add
    sleep 1
    xdotool windowfocus --sync "$w" key alt+v h
    p=$(win "Character Picker") || { shot failed; exit 1; }
    for i in $(seq 1 19); do xdotool mousemove --window "$p" 436 56 click 1; sleep 0.05; done
    xdotool mousemove --window "$p" 296 236 click 1   # one more: the limit
    sleep 1
    shot character-picker
    xdotool mousemove --window "$p" 230 335 click 1   # OK
    sleep 1
    shot after
    xdotool windowfocus --sync "$w" key ctrl+s
    s=$(win "Send Message") && xdotool windowfocus --sync "$s" key Return
    sleep 2
    wait $ks
' _ "$build" "$home" "$shots"

grep -q $'^ZORBLY\r$' "$home/KS.SPL" || fail "Add did not put ZORBLY into KS.SPL"
grep -q "Limit is 19 characters." "$log" || fail "the twentieth character was not refused"
outbox="$home/OUTBOX/DEMO.MSG"
[ -f "$outbox" ] || fail "nothing was sent to the OUTBOX"
grep -q "This is a message from ZorblyAAAAAAAAAAAAAAAAAAA" "$outbox" || fail "the OUTBOX lacks the checked text"
echo "spelling journey: ok"
