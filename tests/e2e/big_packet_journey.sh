#!/bin/bash
# A packet of 762,000 messages (about a gigabyte) through the real program:
# the unpack shows its progress window at once and keys pressed meanwhile do
# no harm; Close Packet shows its own, and a close request sent to the main
# window during the pack asks "Cancel packing ... and exit?"; Yes stops the
# archiver, the packet stays byte for byte as it was, and the program ends.
# Several gigabytes of disk and a minute or more: it runs only with
# KS_BIG_JOURNEY=1 (make bench runs it), and skips otherwise.
set -euo pipefail
build=$1
if [ "${KS_BIG_JOURNEY:-}" != 1 ]; then
    echo "skipped: set KS_BIG_JOURNEY=1 to open and close a 1 GB packet"
    exit 77
fi
source "$(dirname "$0")/lib/journey.sh"
journey_temp home -d
log="$home/messages.log"
export KS_MESSAGE_LOG="$log"
mkdir -p "$home/QWK" "$home/gen/files"
"$build/ks-mkpacket" --generate 762000 7 "$home/gen/GEN.QWK" > /dev/null
"$build/ks-unpack" "$home/gen/GEN.QWK" "$home/gen/files"
"$build/ks-pack" "$home/QWK/BIG.QWK" "$home/gen/files/"*
rm -rf "$home/gen"
before=$(sha256sum < "$home/QWK/BIG.QWK")
journey_display
steal_automatically "$home"
# At exit: leave WORK, so the end packs nothing anew.
printf '\001' | dd of="$home/KS.CFG" bs=1 seek=396 conv=notrunc status=none
export KS_ANSWERS=YO

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# 1. The packet manager opens by itself; Enter chooses the packet. The
#    unpack's window shows at once; a key pressed to the main window meanwhile
#    is no command.
journey_start "$home"
wait_window "^Inbox/Qwk Manager"
manager=$journey_window
started=$(now_ms)
keys_to "$manager" Return
wait_window "^Unpacking BIG\.QWK"
echo "unpack progress window after $(($(now_ms) - started)) ms (from the key, polled)"
unpacking=$journey_window
[ $(($(now_ms) - started)) -le 1000 ] || fail "the unpack window came late"
main_window
keys_to "$journey_main" Down
wait_closed "$unpacking"

# 2. Close Packet: the pack's window; a close request meanwhile asks, and
#    Yes stops the pack ("Archiver failed.", OK) and ends the program.
answer "^Stealing Tagline" Escape 2> /dev/null || true
keys_to "$journey_main" alt+f c
wait_window "^Packing BIG\.QWK"
python3 "$(dirname "$0")/lib/close_request.py" "$journey_main"
wait_message 'Cancel packing BIG\.QWK and exit\?'
wait_end
[ "$(sha256sum < "$home/QWK/BIG.QWK")" = "$before" ] || fail "the packet changed"
ls -A "$home/QWK" | grep -qv '^BIG\.QWK$' && fail "a file was left beside the packet: $(ls -A "$home/QWK")"
echo "the close request was asked about and honoured; the packet is as it was"
