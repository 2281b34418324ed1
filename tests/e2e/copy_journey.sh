#!/bin/bash
# Copy from a door-made message (CORMPT.QWK, CP437 text with "café" and "½"):
# Ctrl+Insert puts the whole message on the clipboard as Unicode; the right
# button's menu marks all lines (its key A) and Ctrl+Shift+C copies the
# marked lines, each with its line end: one line marked by a click, then all.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/journey.sh"
packet="$(dirname "$0")/../../../shared/fixtures/doors/enigma-cormpt-qwk/CORMPT.QWK"
if [ ! -f "$packet" ]; then
    [ "${KS_REQUIRE_FIXTURES:-}" = 1 ] && fail "no door fixtures beside the tree ($packet)"
    echo "copy journey: skipped, no door fixtures beside the tree"
    exit 0
fi
command -v xclip >/dev/null || fail "xclip is not installed (scripts/install-deps.sh installs it)"
journey_temp home -d
export KS_MESSAGE_LOG="$home/messages.log"
journey_temp copy
cp "$packet" "$copy"
journey_display

clipboard() { xclip -selection clipboard -o 2>/dev/null; }
clipboard_holds() { clipboard | grep -q -- "$1"; }

journey_start "$home" "$copy"
wait_file_in "$home/WORK" '^messages\.dat$'
main_window
# The Total list from its first message: 1201, CP437 with 0xE3 line ends.
send_keys main ctrl+t
send_keys main ctrl+Insert
poll "the message on the clipboard" "$JOURNEY_WAIT" clipboard_holds "café corner"
whole=$(clipboard; echo .)
whole=${whole%.}
case "$whole" in
*"½-finished"*) ;;
*) fail "the clipboard holds: $whole" ;;
esac

# A left click on the first row marks it: Ctrl+Shift+C copies that line
# alone, with its line end. (The client area starts below the menu bar, some
# 20 pixels; its first row is at 60..71.)
printf 'stale' | xclip -selection clipboard -i
timeout "$JOURNEY_WAIT" xdotool mousemove --window "$journey_main" 300 85 click 1
send_keys main ctrl+shift+c
poll "the marked line on the clipboard" "$JOURNEY_WAIT" bash -c '! xclip -selection clipboard -o | grep -q stale'
first=$(clipboard; echo .)
first=${first%.}
[ "$first" = "${whole%%$'\n'*}"$'\n' ] || fail "the marked line: [$first]"

# Mark All from the right button's menu (its key A), then Ctrl+Shift+C: every
# line, so the whole message again.
timeout "$JOURNEY_WAIT" xdotool mousemove --window "$journey_main" 300 300 click 3
poll "the message menu" "$JOURNEY_WAIT" bash -c 'xdotool search --onlyvisible --class kestrelon 2>/dev/null | wc -l | grep -qv "^1$"'
xdotool key a
send_keys main ctrl+shift+c
poll "all lines on the clipboard" "$JOURNEY_WAIT" clipboard_holds "Wilhelmina"
marked=$(clipboard; echo .)
marked=${marked%.}
[ "$marked" = "$whole" ] || fail "marked lines: $(printf %s "$marked" | tail -c 40 | od -c | head -3) whole: $(printf %s "$whole" | tail -c 40 | od -c | head -3)"
running || fail "the program ended"
echo "copy journey: ok"
