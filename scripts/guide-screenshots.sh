#!/bin/bash
# Pictures of the dialogs and of the help window for the user guide, taken
# under Xvfb on the demo packet, into docs/screenshots/ (named after the
# guide page that shows them). Needs xdotool and ImageMagick's import.
# Usage: scripts/guide-screenshots.sh [BUILD] [OUTDIR]
set -euo pipefail

build=${1:-build}
out=${2:-docs/screenshots}
command -v import > /dev/null || { echo "ImageMagick's import is needed" >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)
source "$(dirname "$0")/../tests/e2e/lib/journey.sh"
journey_temp home -d
export KS_MESSAGE_LOG="$home/messages.log"
# The packet left in WORK is kept (N); every other box is answered Yes or OK.
export KS_ANSWERS=N
journey_display

mkdir -p "$home/QWK" "$home/WORK"
"$build/ks-mkpacket" --demo "$home/QWK"
"$build/ks-unpack" "$home/QWK/DEMO.QWK" "$home/WORK"
# A database of the demo messages (a 128-byte name record, then the
# packet's message records), so the database dialogs have one to show.
{ printf '%-128s' "Demo"; tail -c +129 "$home/WORK/MESSAGES.DAT"; } > "$home/DEMO.DB"

# The window as it is painted, once it has settled.
grab() { # window id, name
    sleep 0.7
    import -window "$1" "$out/$2.png"
    echo "$out/$2.png"
}

# Escape closes a dialog (the first may only close a list it dropped); one
# without a Cancel button closes with its default button.
dismiss() { # window id
    local key i
    for key in Escape Escape Return; do
        keys_to "$1" "$key"
        for i in $(seq 1 40); do
            window_closed "$1" && return 0
            sleep 0.05
        done
    done
    fail "window $1 did not close"
}

# shot NAME TITLE KEY...: the keys to the main window open the dialog TITLE,
# which is pictured as NAME.png and closed with Escape.
shot() {
    local name=$1 title=$2
    shift 2
    send_keys main "$@"
    wait_window "$title"
    local w=$journey_window
    grab "$w" "$name"
    dismiss "$w"
}

journey_start "$home"
main_window
# The demo's taglines are offered for stealing as its messages are shown:
# each offer that comes within a few seconds is pictured and declined.
steal_offered() {
    local i
    for i in $(seq 1 60); do
        window_shown "^Stealing Tagline" && return 0
        sleep 0.05
    done
    return 1
}
while steal_offered; do
    grab "$journey_window" steal-tagline
    dismiss "$journey_window"
done

shot packet-manager "^Inbox/Qwk Manager" F2
shot database-manager "^Setup Database" F5
shot search "^Search Query" ctrl+q
shot taglines "^Setup Taglines" F6
shot packet-info "^Mail Packet Info" F12
shot router "^Mail Router" alt+c r
shot pack "^Pack Database" alt+d p
shot twits "^Setup Twits" alt+s w
shot signature "^Signature Manager" alt+s g
shot spell-check "^Setup SpellCheck" alt+s l
shot colors "^Setup Colors" alt+s o o Return
shot sounds "^Setup Sounds" alt+s o Return
shot character-picker "^Character Picker" alt+v h
shot phone-list "^Phone List" alt+v p
shot printing "^Print Message" F4
shot outbox-rep-manager "^Outbox/Rep Manager" F3
# A new message, then the Send dialog.
send_keys main ctrl+n
type_text main "Thanks for the demo."
shot send "^Send Message" ctrl+s

# Help | Index, its Help button, and the guide at its contents.
send_keys main F1
wait_window "^Kestrelon Help$"
help=$journey_window
grab "$help" help-dialog
eval "$(xdotool getwindowgeometry --shell "$help")"
xdotool mousemove $((X + 52)) $((Y + 162)) click 1 # the Help button
# The guide's window, titled like the dialog while it shows the contents.
guide_shown() { xdotool search --onlyvisible --name "^Kestrelon Help" | grep -vqx "$help"; }
poll "the guide's window" "$JOURNEY_WAIT" guide_shown
guide=$(xdotool search --onlyvisible --name "^Kestrelon Help" | grep -vx "$help" | tail -1)
grab "$guide" help-window
dismiss "$guide"
# The Help button keeps the focus (Return would open the guide again): OK.
xdotool mousemove $((X + 460)) $((Y + 162)) click 1
wait_closed "$help"
exit_program
