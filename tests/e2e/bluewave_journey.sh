#!/bin/bash
# A Blue Wave packet through the real program and archivers: chosen in the
# packet manager's BlueWave view, unpacked, converted in the progress dialog
# and opened, with every message's text complete.
set -euo pipefail
build=$1
home=$(mktemp -d)
log="$home/messages.log"
trap 'rm -rf "$home"' EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$log" ] && cat "$log" >&2; exit 1; }
mkdir -p "$home/QWK"
"$build/ks-mkpacket" --demo-bluewave "$home/QWK"

journey() { # milliseconds to live, then the key script
    local life=$1 keys=$2
    xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
        build=$1 home=$2 life=$3 keys=$4
        QT_QPA_PLATFORM=xcb "$build/kestrelon" --home "$home" --quit-after "$life" &
        ks=$!
        find() { # window name: its id once it shows
            local w=""
            for i in $(seq 1 ${tries:-100}); do
                w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1) && [ -n "$w" ] && break
                sleep 0.1
            done
            [ -n "$w" ] || { echo "no window $1" >&2; return 1; }
            sleep 0.5
            echo "$w"
        }
        key() { local w; w=$(find "$1") || return 1; shift; xdotool windowfocus --sync "$w" key --delay 100 "$@"; }
        click() { # window name, x, y in its client pixels
            local w; w=$(find "$1") || return 1
            xdotool mousemove --window "$w" "$2" "$3" click 1
        }
        # Steal questions of the automatic tagline grab: declined while they come.
        decline() { for i in 1 2; do tries=30 key "Stealing Tagline" Escape 2>/dev/null || true; done; }
        eval "$keys"
        wait $ks
    ' _ "$build" "$home" "$life" "$keys"
}

# 0. A first start writes KS.CFG; packets are left in WORK at exit from now on.
KS_MESSAGE_LOG="$log" journey 1500 ''
printf '\001' | dd of="$home/KS.CFG" bs=1 seek=396 conv=notrunc status=none

# 1. Open Packet (F2; a Blue Wave packet is no new QWK packet, so nothing
#    opens by itself), the BlueWave view, Newest, OK; the conversion and the
#    opening follow.
KS_MESSAGE_LOG="$log" journey 30000 '
    key "Kestrelon 2.10" F2
    click "Inbox/Qwk Manager" 40 65
    sleep 1
    key "Inbox/Qwk Manager" Return
    for i in $(seq 1 300); do
        ls "$home/WORK" 2>/dev/null | grep -qi "^messages.dat$" && break
        sleep 0.1
    done
    sleep 9
    decline
'
msgs=$(ls "$home/WORK" | grep -i '^messages.dat$') || fail "the Blue Wave packet was not converted"
for text in "Blue Wave mail now works here." "The 6502 has three registers: A, X and Y." \
            "The last line has no line end." "This one is private."; do
    grep -q "$text" "$home/WORK/$msgs" || fail "text missing after conversion: $text"
done
folder=$(dd if="$home/KS.CFG" bs=1 skip=308 count=16 status=none | tr -d '\0')
[ "$folder" = "MESSAGES.DAT" ] || fail "the converted packet did not open (folder $folder)"
echo "blue wave journey: ok"
