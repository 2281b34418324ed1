#!/bin/bash
# Find in the real program: Ctrl+Shift+F opens the find bar under the
# message, a typed word is painted found (yellow cells appear in the message),
# Enter steps on, and Escape closes the bar and takes the highlight away.
# With SHOTS=DIR the screens along the way are left there as PNGs.
set -euo pipefail
on_display=$(cd "$(dirname "$0")/lib" && pwd)/on_display.sh
build=$1
home=$(mktemp -d)
log="$home/messages.log"
shots=${SHOTS:-$home/shots}
mkdir -p "$shots"
trap 'rm -rf "$home"' EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$log" ] && cat "$log" >&2; exit 1; }
command -v import >/dev/null || { echo "SKIP: no imagemagick"; exit 0; }
mkdir -p "$home/QWK" "$home/WORK"
"$build/ks-mkpacket" --demo "$home/QWK"
"$build/ks-unpack" "$home/QWK/DEMO.QWK" "$home/WORK"

KS_ANSWERS=N KS_MESSAGE_LOG="$log" bash "$on_display" bash -c '
    QT_QPA_PLATFORM=xcb "$1/kestrelon" --home "$2" --quit-after 30000 &
    ks=$!
    shots=$3
    shot() { import -window root "$shots/$1.png"; }
    # The pixels of the palette yellow a match is painted on.
    yellow() { convert "$shots/$1.png" -fill black +opaque "rgb(255,255,0)" -fill white \
                   -opaque "rgb(255,255,0)" -format "%[fx:mean*w*h]" info: | cut -d. -f1; }
    win() { for i in $(seq 1 ${2:-100}); do
                w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1)
                [ -n "$w" ] && { sleep 0.5; echo "$w"; return 0; }
                sleep 0.1
            done; return 1; }
    sleep 3
    for i in 1 2 3; do s=$(win "Stealing" 20) && xdotool windowfocus --sync "$s" key Escape; sleep 1; done
    w=$(win "Kestrelon 2.10")
    shot before
    xdotool windowfocus --sync "$w" key ctrl+shift+f
    sleep 0.5
    xdotool type --delay 20 "the"
    sleep 1
    shot found
    xdotool key Return
    sleep 0.5
    shot stepped
    xdotool key Escape
    sleep 1
    shot closed
    before=$(yellow before) found=$(yellow found) closed=$(yellow closed)
    echo "yellow pixels: before $before, found $found, closed $closed"
    [ "$found" -gt "$before" ] || { echo "FAIL: no match painted"; exit 1; }
    [ "$closed" -eq "$before" ] || { echo "FAIL: the highlight stayed"; exit 1; }
    kill $ks 2>/dev/null || true
    wait $ks || true
' _ "$build" "$home" "$shots"
