#!/bin/bash
# Packets as real doors name and pack them, through the real program and
# archivers: an ARJ packet offered at start-up, unpacked by ks-unpack through
# arj and opened whole; a Blue Wave packet named NODE.SU0 offered at start-up
# in the BlueWave view, converted and opened.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/journey.sh"
command -v arj >/dev/null || fail "arj is not installed (scripts/install-deps.sh installs it)"
journey_display

# 1. An ARJ packet: the packet manager opens by itself, Enter chooses it, and
#    WORK receives its files byte for byte (MESSAGES.DAT with the read mark
#    of the message shown: its size).
journey_temp home -d
export KS_MESSAGE_LOG="$home/messages.log"
mkdir -p "$home/QWK" "$home/src"
"$build/ks-mkpacket" --demo-unpacked "$home/src"
"$build/ks-pack" --arj "$home/QWK/DEMO.QWK" "$home/src/*.*"
steal_automatically "$home"
[ "$(head -c 2 "$home/QWK/DEMO.QWK" | od -An -tx1 | tr -d ' ')" = 60ea ] || fail "DEMO.QWK is no ARJ archive"
journey_start "$home"
send_keys "^Inbox/Qwk Manager" Return
# The tagline of the message shown is offered for stealing: declined.
answer "^Stealing Tagline" Escape
for f in "$home"/src/*; do
    name=$(basename "$f")
    got=$(ls "$home/WORK" | grep -ix "$name") || fail "$name did not arrive in WORK"
    if [ "$name" = MESSAGES.DAT ]; then
        [ "$(stat -c %s "$f")" = "$(stat -c %s "$home/WORK/$got")" ] || fail "$name arrived cut"
    else
        cmp -s "$f" "$home/WORK/$got" || fail "$name arrived changed"
    fi
done
exit_program
folder=$(dd if="$home/KS.CFG" bs=1 skip=308 count=16 status=none | tr -d '\0')
[ "$folder" = "MESSAGES.DAT" ] || fail "the ARJ packet did not open (folder $folder)"

# 2. A Blue Wave packet its door named NODE.SU0: offered at start-up, Enter
#    takes it, the conversion and the opening follow.
journey_temp home2 -d
export KS_MESSAGE_LOG="$home2/messages.log"
mkdir -p "$home2/QWK"
"$build/ks-mkpacket" --demo-bluewave "$home2/QWK"
mv "$home2/QWK/KNEST.MO1" "$home2/QWK/NODE.SU0"
journey_start "$home2"
answer "^Inbox/Qwk Manager" Return
wait_file_in "$home2/WORK" '^messages\.dat$'
wait_file "$home2/KNEST.DAT"
msgs=$(ls "$home2/WORK" | grep -i '^messages.dat$')
for text in "Blue Wave mail now works here." "The last line has no line end." "This one is private."; do
    grep -q "$text" "$home2/WORK/$msgs" || fail "text missing after conversion: $text"
done
exit_program
folder=$(dd if="$home2/KS.CFG" bs=1 skip=308 count=16 status=none | tr -d '\0')
[ "$folder" = "MESSAGES.DAT" ] || fail "NODE.SU0 did not open (folder $folder)"
echo "real packets journey: ok"
