#!/bin/bash
# The settings dialogs in the real program: F8's Setup System chooses the
# button bar "Right", and KS.CFG keeps it for the next start; Setup Paths
# refuses a QWK path too long for its slot, then points the QWK directory at
# a new place, which is made at once, and Open Packet finds the next packet
# there. KS_SHOTS=DIR keeps pictures of each step (with ImageMagick's import).
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/journey.sh"
journey_temp home -d
log="$home/messages.log"
export KS_MESSAGE_LOG="$log"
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
stored_byte() { od -An -tu1 -j "$1" -N1 "$home/KS.CFG" | tr -d ' '; }

# 1. Setup System with F8: "Right" (its radio button at 20,254), then OK.
steal_automatically "$home"
journey_start "$home"
main_window
send_keys main F8
click "^Setup System" 30 265
shot "$journey_window" system-dialog
send_keys "^Setup System" Return
wait_closed "$journey_window"
main_window
shot "$journey_main" bar-right

# 2. Setup Paths from the Setup menu: a new QWK directory (its box at 280,12).
#    A path too long for its slot is refused first, and the dialog stays.
send_keys main alt+s p
click "^Setup Paths" 420 24
send_keys "^Setup Paths" ctrl+a
type_text "^Setup Paths" "$home/$(printf 'q%.0s' $(seq 1 70))"
send_keys "^Setup Paths" Return
wait_message 'Path to QWK packets.*must fit in 67 characters'
send_keys "^Setup Paths" ctrl+a
type_text "^Setup Paths" "$home/inbound"
shot "$journey_window" paths-dialog
send_keys "^Setup Paths" Return
wait_closed "$journey_window"
[ -d "$home/inbound" ] || fail "the new QWK directory was not made"

# 3. The next packet is looked for there: Open Packet lists it, Enter opens it.
"$build/ks-mkpacket" --demo "$home/inbound" > /dev/null
send_keys main F2
wait_window "^Inbox/Qwk Manager"
shot "$journey_window" packet-manager
send_keys "^Inbox/Qwk Manager" Return
answer "^Stealing Tagline" Escape
exit_program

[ "$(stored_byte 394)" = 1 ] || fail "button bar stored as $(stored_byte 394)"
qwk=$(dd if="$home/KS.CFG" bs=1 skip=412 count=68 status=none | tr -d '\0')
[ "$qwk" = "$home/inbound" ] || fail "QWK path stored as '$qwk'"
folder=$(dd if="$home/KS.CFG" bs=1 skip=308 count=16 status=none | tr -d '\0')
[ "$folder" = "MESSAGES.DAT" ] || fail "the packet from the new directory was not opened: $(cat "$log")"

# 4. The next start keeps the bar on the right.
journey_start "$home" --screenshot "$home/restart.png"
wait_end
[ "$(stored_byte 394)" = 1 ] || fail "button bar after the restart: $(stored_byte 394)"
[ -z "${KS_SHOTS:-}" ] || cp "$home/restart.png" "$KS_SHOTS/restart.png"
echo "settings journey: ok"
