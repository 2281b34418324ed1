#!/bin/bash
# Printing in the real program: F4 on the first message of a packet, then
# "Print to PDF file..." into a PDF whose text, read back with pdftotext, is
# PRINT.TXT line for line; then F4 and OK with no printer set up: PRINT.TXT
# is written and nothing is reported.
set -euo pipefail
# An Xvfb of its own for each run of the program (lib/on_display.sh).
on_display=$(cd "$(dirname "$0")/lib" && pwd)/on_display.sh
build=$1
command -v pdftotext >/dev/null || { echo "pdftotext missing (scripts/install-deps.sh)"; exit 1; }
home=$(mktemp -d)
log="$home/messages.log"
trap 'rm -rf "$home"' EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$log" ] && cat "$log" >&2; exit 1; }
mkdir -p "$home/QWK"
"$build/ks-mkpacket" --demo "$home/QWK"

KS_MESSAGE_LOG="$log" bash "$on_display" bash -c '
    build=$1 home=$2
    QT_QPA_PLATFORM=xcb "$build/kestrelon" --home "$home" --quit-after 30000 &
    ks=$!
    win() {
        for i in $(seq 1 100); do
            w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1) && [ -n "$w" ] && { echo "$w"; return 0; }
            sleep 0.1
        done
        echo "no window $1" >&2; return 1
    }
    key() { local w; w=$(win "$1") || return 1; shift; sleep 0.5; xdotool windowfocus --sync "$w" key --delay 100 "$@"; }
    # A click at dialog pixels of a window.
    click() { local w; w=$(win "$1") || return 1; sleep 0.5; eval $(xdotool getwindowgeometry --shell "$w")
              xdotool mousemove $((X + $2)) $((Y + $3)) click 1; }
    key "Inbox/Qwk Manager" Return
    for i in $(seq 1 200); do ls "$home/WORK" 2>/dev/null | grep -qi "^control.dat$" && break; sleep 0.1; done
    sleep 8
    w=$(xdotool search --onlyvisible --name "Stealing Tagline" 2>/dev/null | tail -1) && [ -n "$w" ] && xdotool windowfocus --sync "$w" key Escape
    key "Kestrelon" F4
    click "Print Message" 315 107          # "Print to PDF file..." in the Reserved frame
    w=$(win "Print to PDF file") && { sleep 0.5; xdotool windowfocus --sync "$w" key ctrl+a type --delay 20 "$home/message.pdf"; xdotool key Return; }
    for i in $(seq 1 50); do [ -f "$home/message.pdf" ] && break; sleep 0.1; done
    sleep 1
    cp "$home/PRINT.TXT" "$home/PRINT-PDF.TXT"
    rm "$home/PRINT.TXT"
    key "Kestrelon" F4
    key "Print Message" Return
    sleep 1
    wait $ks
' _ "$build" "$home"

[ -f "$home/message.pdf" ] || fail "no PDF written"
[ -f "$home/PRINT.TXT" ] || fail "OK wrote no PRINT.TXT"
cmp -s "$home/PRINT.TXT" "$home/PRINT-PDF.TXT" || fail "the two print files differ"
head -c 6 "$home/PRINT.TXT" | grep -q '^  TO: ' || fail "PRINT.TXT has no header"
# No printer, so nothing may be reported about printing.
! grep -qi 'print' "$log" || fail "printing reported something"

# The PDF's text is PRINT.TXT line for line (its glyphs in UTF-8, without
# the form-feed line and the empty lines pdftotext leaves at the page's end).
expected=$(iconv -f IBM437 -t UTF-8 "$home/PRINT.TXT" | tr -d '\r\f' | sed 's/ *$//')
actual=$(pdftotext -layout "$home/message.pdf" - | tr -d '\f' | sed 's/ *$//')
[ "$expected" = "$actual" ] ||
    fail "the PDF text differs from PRINT.TXT:
$(diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual"))"
echo "print journey: ok"
