#!/bin/bash
# The user guide in the real program under Xvfb: F1 shows the help box, whose
# Help button opens the guide (found in BUILD/help beside the program) at its
# contents; the packet manager's Help reaches the guide at its own page; a
# program whose guide is missing says so and names the file.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/journey.sh"
journey_temp home -d
journey_temp log
export KS_MESSAGE_LOG="$log"
journey_display
mkdir -p "$home/QWK"
"$build/ks-mkpacket" --demo "$home/QWK"

# The help box's Help button, at its place in the box; the guide's window is
# titled after the page it shows.
open_guide() { # help box id
    eval "$(xdotool getwindowgeometry --shell "$1")"
    xdotool mousemove $((X + 52)) $((Y + 162)) click 1
}
guide_window() { # help box id: the other window titled Kestrelon Help
    xdotool search --onlyvisible --name "^Kestrelon Help" 2> /dev/null | grep -vx "$1" | tail -1
}
guide_titled() { # help box id, title regex
    local w
    w=$(guide_window "$1")
    [ -n "$w" ] && xdotool getwindowname "$w" | grep -Eq -- "$2"
}

journey_start "$home"
# The packet waiting in QWK brings the packet manager up; its Help first.
wait_window "^Inbox/Qwk Manager"
manager=$journey_window
eval "$(xdotool getwindowgeometry --shell "$manager")"
xdotool mousemove $((X + 294)) $((Y + 305)) click 1 # its Help button
wait_window "^Kestrelon Help$"
box=$journey_window
open_guide "$box"
poll "the guide at the packet manager's page" "$JOURNEY_WAIT" guide_titled "$box" \
    "^Kestrelon Help - Inbox/Qwk Manager$"
keys_to "$(guide_window "$box")" Escape
poll "the guide closed" "$JOURNEY_WAIT" bash -c "! xdotool search --onlyvisible --name '^Kestrelon Help - ' > /dev/null"
eval "$(xdotool getwindowgeometry --shell "$box")"
xdotool mousemove $((X + 460)) $((Y + 162)) click 1 # OK
wait_closed "$box"
keys_to "$manager" Escape
wait_closed "$manager"

# F1: the help box for new users, and the guide at its contents.
send_keys main F1
wait_window "^Kestrelon Help$"
box=$journey_window
open_guide "$box"
guide_contents() { [ -n "$(guide_window "$box")" ]; }
poll "the guide at its contents" "$JOURNEY_WAIT" guide_contents
keys_to "$(guide_window "$box")" Escape
eval "$(xdotool getwindowgeometry --shell "$box")"
xdotool mousemove $((X + 460)) $((Y + 162)) click 1
wait_closed "$box"
exit_program
if grep -q "cannot be opened" "$log"; then fail "the guide was not found"; fi

# A program with no guide beside it nor under share/: the message names it.
journey_temp bare -d
mkdir -p "$bare/bin"
cp "$build/kestrelon" "$build/ks-unpack" "$build/ks-pack" "$bare/bin/"
journey_temp home2 -d
build=$bare/bin journey_start "$home2"
send_keys main F1
wait_window "^Kestrelon Help$"
box=$journey_window
open_guide "$box"
wait_message "The help file $bare/share/kestrelon/help/index.html cannot be opened\\."
eval "$(xdotool getwindowgeometry --shell "$box")"
xdotool mousemove $((X + 460)) $((Y + 162)) click 1
wait_closed "$box"
exit_program
echo "help journey: ok"
