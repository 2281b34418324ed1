#!/bin/bash
# A signature made in the running program without an outside editor: F7's
# Signature Manager, New asks for a name, the signature is typed into the
# manager's own box, and OK writes NAME.SIG and chooses it; a second visit
# shows the text again. KS_SHOTS=DIR keeps pictures of each step.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/journey.sh"
journey_temp home -d
log="$home/messages.log"
export KS_MESSAGE_LOG="$log"
# No editor of any kind: the manager's own box is all there is.
export VISUAL="" EDITOR=""
journey_display

shot() {
    [ -n "${KS_SHOTS:-}" ] || return 0
    mkdir -p "$KS_SHOTS"
    import -window "$1" "$KS_SHOTS/$2.png"
}
# click NAME X Y: a left click at dialog pixels of the window NAME.
click() {
    wait_window "$1"
    timeout "$JOURNEY_WAIT" xdotool mousemove --window "$journey_window" "$2" "$3" click 1 ||
        fail "no click at $2,$3 of '$1'"
}

journey_start "$home"
main_window
send_keys main F7
wait_window "^Signature Manager$"
manager=$journey_window
click "^Signature Manager$" 260 177 # New
type_text "^New Signature$" "journey"
send_keys "^New Signature$" Return
wait_closed "$journey_window"
wait_file "$home/JOURNEY.SIG"
# The box has the focus: the signature is typed straight in.
timeout "$JOURNEY_WAIT" xdotool windowfocus --sync "$manager" type --delay 20 "Jo Doe" ||
    fail "the signature text did not reach the manager"
keys_to "$manager" Return
timeout "$JOURNEY_WAIT" xdotool windowfocus --sync "$manager" type --delay 20 "Offline since 1995" ||
    fail "the second line did not reach the manager"
shot "$manager" signature-new
click "^Signature Manager$" 260 215 # OK
wait_closed "$manager"
poll "the signature in JOURNEY.SIG" "$JOURNEY_WAIT" \
    grep -q "Offline since 1995" "$home/JOURNEY.SIG"
[ "$(cat "$home/JOURNEY.SIG")" = "$(printf 'Jo Doe\r\nOffline since 1995\r')" ] ||
    fail "JOURNEY.SIG holds $(od -c "$home/JOURNEY.SIG")"

# Again: the file is listed, chosen, and its text shown in the box.
send_keys main F7
wait_window "^Signature Manager$"
shot "$journey_window" signature-again
keys_to "$journey_window" Escape
wait_closed "$journey_window"
exit_program
grep -aq "JOURNEY.SIG" "$home/KS.CFG" || fail "KS.CFG does not name JOURNEY.SIG"
if grep -q "User editor failed" "$log"; then fail "an outside editor was needed"; fi
echo "signature journey: ok"
