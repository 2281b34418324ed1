#!/bin/bash
# Paste into a reply from the clipboard: text whose owner (xclip) is still
# there arrives; with its owner gone, Ctrl+V pastes nothing and the program
# goes on (Qt hands the text box a null clipboard then). The reply sent
# holds what was typed and pasted, in order.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/journey.sh"
command -v xclip >/dev/null || fail "xclip is not installed (scripts/install-deps.sh installs it)"
journey_temp home -d
log="$home/messages.log"
export KS_MESSAGE_LOG="$log"
mkdir -p "$home/QWK" "$home/WORK"
"$build/ks-mkpacket" --door-unpacked "$home/WORK"
journey_display

owner=""
stop_owner() {
    if [ -n "$owner" ]; then
        kill "$owner" 2>/dev/null || true
        wait "$owner" 2>/dev/null || true
    fi
    owner=""
}
trap 'stop_owner; journey_cleanup' EXIT
# own_clipboard TEXT: an xclip of its own (in the foreground, so $! is it)
# holds TEXT on the clipboard.
own_clipboard() {
    stop_owner
    printf '%s' "$1" | xclip -selection clipboard -i -quiet >/dev/null 2>&1 &
    owner=$!
    poll "clipboard holding $1" "$JOURNEY_WAIT" clipboard_is "$1"
}
clipboard_is() { [ "$(xclip -selection clipboard -o 2>/dev/null)" = "$1" ]; }

KS_ANSWERS=N journey_start "$home"
wait_message 'is still open in WORK\. Erase it\?'
main_window
send_keys main ctrl+r
wait_message 'Quote entire message'

type_text main "A:"
own_clipboard "LIVE"
send_keys main ctrl+v
type_text main " B:"
own_clipboard "GONE"
stop_owner
! xclip -selection clipboard -o >/dev/null 2>&1 || fail "the clipboard still has an owner"
send_keys main ctrl+v
type_text main " C"
running || fail "the program ended on Ctrl+V with the clipboard's owner gone"

outbox="$home/OUTBOX/DOOR.MSG"
send_keys main ctrl+s
answer "^Send Message" Return
wait_filled "$outbox"
running || fail "the program ended after Send"
grep -aq "A:LIVE B: C" "$outbox" || fail "the reply holds: $(tr '\343' '\n' < "$outbox" | grep -a 'A:' || true)"
echo "paste journey: ok"
