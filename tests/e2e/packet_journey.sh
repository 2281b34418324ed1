#!/bin/bash
# A packet's road through the real program and the real archivers: the
# packet manager at start-up, OK, the packet arrives and opens with personal
# mail first; Close Packet packs WORK back with the read marks; a packet left
# in WORK is offered for erasing at the next start and, answered No, reopens.
set -euo pipefail
build=$1
home=$(mktemp -d)
log="$home/messages.log"
trap 'rm -rf "$home"' EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$log" ] && cat "$log" >&2; exit 1; }
mkdir -p "$home/QWK"
"$build/ks-mkpacket" --demo "$home/QWK"

# Runs the program under its own Xvfb with a script of keys.
journey() { # seconds to live, then the key script as a bash function body
    local life=$1 keys=$2
    xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
        build=$1 home=$2 life=$3 keys=$4
        QT_QPA_PLATFORM=xcb "$build/kestrelon" --home "$home" --quit-after "$life" &
        ks=$!
        key() { # window name, keys...
            local name=$1; shift
            for i in $(seq 1 ${tries:-100}); do
                w=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | tail -1) && [ -n "$w" ] && break
                sleep 0.1
            done
            [ -n "$w" ] || { echo "no window $name" >&2; return 1; }
            sleep 0.5 # let the window settle before its keys
            xdotool windowfocus --sync "$w" key --delay 100 "$@"
        }
        # A dialog that may come up (the tagline steal of an automatic grab):
        # dismissed when it does.
        maybe() { tries=50 key "$@" 2>/dev/null || true; }
        # The un-archiver has delivered, and more than five ticks went by.
        arrived() {
            for i in $(seq 1 200); do
                ls "$home/WORK" 2>/dev/null | grep -qi "^control.dat$" && break
                sleep 0.1
            done
            sleep 8
        }
        eval "$keys"
        wait $ks
    ' _ "$build" "$home" "$life" "$keys"
}

# 1. The packet manager opens by itself (a new packet waits); Enter chooses it.
#    After the arrival (more than five ticks), Close Packet from the File menu.
KS_MESSAGE_LOG="$log" journey 30000 '
    key "Inbox/Qwk Manager" Return
    arrived
    maybe "Stealing Tagline" Escape
    key "Kestrelon" alt+f Down Return
'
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
KS_MESSAGE_LOG="$log" journey 20000 '
    key "Inbox/Qwk Manager" Return
    arrived
    maybe "Stealing Tagline" Escape
'
[ -n "$(ls "$home/WORK" | grep -i '^control.dat$')" ] || fail "the packet did not stay in WORK"

# 3. The next start asks about WORK; No reopens the packet.
: > "$log"
KS_ANSWERS=N KS_MESSAGE_LOG="$log" journey 6000 '
    maybe "Stealing Tagline" Escape
'
grep -q 'Erase WORK directory?' "$log" || fail "no question about WORK"
folder=$(dd if="$home/KS.CFG" bs=1 skip=308 count=16 status=none | tr -d '\0')
[ "$folder" = "MESSAGES.DAT" ] || fail "the packet was not reopened (folder $folder)"
echo "packet journey: ok"
