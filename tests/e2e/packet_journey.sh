#!/bin/bash
# A packet's road through the real program and the real archivers: the
# packet manager at start-up, OK, the packet arrives and opens with personal
# mail first; Close Packet packs WORK back with the read marks; a packet left
# in WORK is offered for erasing at the next start and, answered No, reopens.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/journey.sh"
journey_temp home -d
log="$home/messages.log"
export KS_MESSAGE_LOG="$log"
mkdir -p "$home/QWK"
"$build/ks-mkpacket" --demo "$home/QWK"
journey_display

# The tagline of a message shown is offered for stealing by the automatic
# grab: declined.
decline_tagline() { answer "^Stealing Tagline" Escape; }
steal_automatically "$home"

# 1. The packet manager opens by itself (a new packet waits); Enter chooses it.
#    Once the packet has arrived and shows, Close Packet from the File menu.
journey_start "$home"
send_keys "^Inbox/Qwk Manager" Return
decline_tagline
send_keys main alt+f c
wait_message 'Wait for archiver'
exit_program
grep -q '|\\r\\nWait for archiver\.$' "$log" || grep -q 'Wait for archiver' "$log" || fail "no Wait for archiver."
[ -f "$home/QWK/DEMO.QWK" ] || [ -f "$home/BACKUPS/DEMO.QWK" ] || fail "the packet file is gone"
packet=$( (ls "$home"/QWK/DEMO.QWK "$home"/BACKUPS/DEMO.QWK 2>/dev/null || true) | head -1)
[ -z "$(ls -A "$home/WORK")" ] || fail "WORK was not emptied after packing"

# The re-packed MESSAGES.DAT carries the read mark of the personal message
# shown first (status '*' for the private mail to JOHN DOE).
mkdir "$home/check"
"$build/ks-unpack" "$packet" "$home/check"
msgs=$(ls "$home/check" | grep -i '^messages.dat$')
statuses=$(python3 - "$home/check/$msgs" <<'PY'
import sys
d = open(sys.argv[1], 'rb').read()
p, out = 128, []
while p + 128 <= len(d):
    h = d[p:p + 128]
    n = int(h[116:122].split()[0])
    out.append(chr(h[0]))
    p += n * 128
print(''.join(out))
PY
)
case "$statuses" in
    *'*'*|*'-'*) ;;
    *) fail "no read mark in the re-packed packet: '$statuses'" ;;
esac

# 2. Open it again and leave it in WORK at exit ("At exit": Leave).
printf '\001' | dd of="$home/KS.CFG" bs=1 seek=396 conv=notrunc status=none
: > "$log"
journey_start "$home"
send_keys "^Inbox/Qwk Manager" Return
decline_tagline
exit_program
[ -n "$(ls "$home/WORK" | grep -i '^control.dat$')" ] || fail "the packet did not stay in WORK"

# 3. The next start asks about WORK, naming the packet; No reopens it.
: > "$log"
KS_ANSWERS=N journey_start "$home"
wait_message 'DEMO\.QWK is still open in WORK\. Erase it\?'
# Offered once, though the start-up shows the message again after the packet opens.
decline_tagline
exit_program
grep -q 'DEMO.QWK is still open in WORK. Erase it?' "$log" || fail "no question about WORK"
folder=$(dd if="$home/KS.CFG" bs=1 skip=308 count=16 status=none | tr -d '\0')
[ "$folder" = "MESSAGES.DAT" ] || fail "the packet was not reopened (folder $folder)"
echo "packet journey: ok"
