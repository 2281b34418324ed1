#!/bin/bash
# A Blue Wave packet through the real program and archivers: chosen in the
# packet manager's BlueWave view, unpacked, converted in the progress dialog
# and opened, with every message's text complete.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/journey.sh"
journey_temp home -d
log="$home/messages.log"
export KS_MESSAGE_LOG="$log"
mkdir -p "$home/QWK"
"$build/ks-mkpacket" --demo-bluewave "$home/QWK"
journey_display

# 0. A first start writes KS.CFG; the Blue Wave packet waiting opens the
#    packet manager by itself: cancelled. Packets are left in WORK at exit
#    from now on.
journey_start "$home"
answer "^Inbox/Qwk Manager" Escape
exit_program
printf '\001' | dd of="$home/KS.CFG" bs=1 seek=396 conv=notrunc status=none

# 1. Open Packet (F2), the BlueWave view (Down from the QWK view, which has
#    the focus), Newest, OK; the conversion and the opening follow. The
#    conversion leaves MESSAGES.DAT in WORK, the opening the BBS's
#    information file KNEST.DAT in the home. (The manager that opens by
#    itself at start-up is cancelled first.)
journey_start "$home"
answer "^Inbox/Qwk Manager" Escape
send_keys main F2
answer "^Inbox/Qwk Manager" Down Return
wait_file_in "$home/WORK" '^messages\.dat$'
wait_file "$home/KNEST.DAT"
exit_program
msgs=$(ls "$home/WORK" | grep -i '^messages.dat$') || fail "the Blue Wave packet was not converted"
for text in "Blue Wave mail now works here." "The 6502 has three registers: A, X and Y." \
            "The last line has no line end." "This one is private."; do
    grep -q "$text" "$home/WORK/$msgs" || fail "text missing after conversion: $text"
done
folder=$(dd if="$home/KS.CFG" bs=1 skip=308 count=16 status=none | tr -d '\0')
[ "$folder" = "MESSAGES.DAT" ] || fail "the converted packet did not open (folder $folder)"
echo "blue wave journey: ok"
