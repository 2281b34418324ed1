#!/bin/bash
# Routing through the real program: with routing on, a new packet's new BBS
# and conference pairs are asked about together in one list, the
# messages land in the chosen databases byte for byte but the BBS tag, and
# KS.RTE keeps the routes; the next packet of the same BBS is routed
# without a question. Then a database opened from Setup Database becomes
# the current folder, and Pack with Delete Marked keeps all but the 'D'
# messages, with the old file as the backup.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/journey.sh"
journey_temp home -d
log="$home/messages.log"
export KS_MESSAGE_LOG="$log"
mkdir -p "$home/QWK"
journey_display

decline_tagline() { answer "^Stealing Tagline" Escape; }

# 1. A first start makes the configuration; routing is switched on in it
#    and two databases wait.
journey_start "$home"
main_window
exit_program
printf '\001' | dd of="$home/KS.CFG" bs=1 seek=406 conv=notrunc status=none
steal_automatically "$home"
python3 - "$home" <<'PY'
import sys
for name, file in (("Main Base", "MAIN_BAS.DB"), ("Chat", "CHAT____.DB")):
    open(f"{sys.argv[1]}/{file}", "wb").write(name.encode().ljust(128))
PY

# 2. The packet arrives; every new pair is asked about at once, in one
#    list: Main Board goes to Main Base, Local Chatter to Chat, the others
#    stay in the INBOX.
"$build/ks-mkpacket" --demo "$home/QWK"
# Exit packs the packet again with its read marks: the messages as they
# arrived are in this copy.
cp "$home/QWK/DEMO.QWK" "$home/arrived.qwk"
mkdir "$home/check"
"$build/ks-unpack" "$home/arrived.qwk" "$home/check"
arrived=$home/check/$(ls "$home/check" | grep -i '^messages.dat$')
# The list's lines: the packet's conferences in the order they first occur.
read -r pairs main_line chat_line < <(python3 - "$arrived" <<'PY'
import sys
d = open(sys.argv[1], "rb").read()
p, seen = 128, []
while p + 128 <= len(d):
    n = int(d[p + 116:p + 122].split()[0])
    c = d[p + 123] + 256 * d[p + 124]
    if c not in seen: seen.append(c)
    p += max(n, 1) * 128
print(len(seen), seen.index(0), seen.index(1))
PY
)
down() { local i; for ((i = 0; i < $1; i++)); do printf 'Down '; done; }
: > "$log"
journey_start "$home"
send_keys "^Inbox/Qwk Manager" Return
wait_window "^Route New Conferences"
w=$journey_window
[ -z "${JOURNEY_SHOTS:-}" ] || import -window root "$JOURNEY_SHOTS/new-routes.png"
# The list has the focus; Alt+T reaches the database, a letter picks it,
# Shift+Tab goes back to the list.
# A combo box reads letters typed in quick succession as one word: a pause
# between the two.
# shellcheck disable=SC2046
keys_to "$w" Home $(down "$main_line") alt+t M shift+Tab
sleep 0.6
# shellcheck disable=SC2046
keys_to "$w" Home $(down "$chat_line") alt+t C
[ -z "${JOURNEY_SHOTS:-}" ] || import -window root "$JOURNEY_SHOTS/new-routes-chosen.png"
keys_to "$w" alt+r
wait_closed "$w"
wait_window "^Stealing Tagline"
[ "$(find_window "^Route New Conferences|^Mail Router")" = "" ] || fail "asked a second time"
keys_to "$journey_window" Escape
exit_program
! grep -q '^|0|DEMO : ' "$log" || fail "a pair was shown in a box of its own"

# The routes, in the order they were learned.
python3 - "$home" "$pairs" <<'PY' || fail "KS.RTE: $(cat "$home/KS.RTE")"
import sys
lines = open(f"{sys.argv[1]}/KS.RTE", "rb").read().decode().split("\r\n")[:-1]
routes = dict(zip(lines[0::2], lines[1::2]))
assert len(routes) == int(sys.argv[2]) >= 3, routes
assert routes["DEMO : Main Board - 0"].startswith("Main Base"), routes
assert routes["DEMO : Local Chatter - 1"].startswith("Chat"), routes
assert all(v == "INBOX" for k, v in routes.items() if "Main Board" not in k and "Local Chatter" not in k), routes
PY

# The databases hold the packet's messages of their conference, in packet
# order, byte for byte but the BBS tag at 100.
check_base() {
    python3 - "$home/check/$(ls "$home/check" | grep -i '^messages.dat$')" "$home/$1" "$2" "$3" <<'PY'
import sys
def records(path, end_rule):
    d = open(path, "rb").read()
    p, out = 128, []
    while p + 128 <= len(d):
        n = int(d[p + 116:p + 122].split()[0])
        out.append(d[p:p + n * 128])
        p += n * 128
        if end_rule and p + 256 >= len(d):
            break
    return out
packet = [r for r in records(sys.argv[1], True) if r[123] + 256 * r[124] == int(sys.argv[3])]
base = records(sys.argv[2], False)
want = [r[:100] + b"DEMO" + r[104:] for r in packet] * int(sys.argv[4])
assert base == want, (len(base), len(want))
assert len(base) > 0
PY
}
check_base MAIN_BAS.DB 0 1 || fail "Main Base does not hold the Main Board mail"
check_base CHAT____.DB 1 1 || fail "Chat does not hold the Local Chatter mail"

# 3. The next packet of the same BBS is routed with no question. (The same
#    packet again is known by its MESSAGES.DAT and routes nothing: the next
#    one differs in its first block.)
rm -f "$home"/QWK/*.QWK
mkdir "$home/next"
"$build/ks-mkpacket" --demo-unpacked "$home/next"
printf '!' | dd of="$home/next/$(ls "$home/next" | grep -i '^messages.dat$')" bs=1 seek=127 conv=notrunc status=none
"$build/ks-pack" "$home/QWK/DEMO.QWK" "$home/next/*.*"
: > "$log"
journey_start "$home"
send_keys "^Inbox/Qwk Manager" Return
wait_window "^Route New Conferences|^Mail Router|^Stealing Tagline"
[[ "$(xdotool getwindowname "$journey_window")" == Stealing* ]] || fail "asked again"
keys_to "$journey_window" Escape
exit_program
! grep -q '^|0|DEMO : ' "$log" || fail "a key was shown again"
check_base MAIN_BAS.DB 0 2 || fail "the second packet was not routed into Main Base"

# 4. Setup Database (F5): Open on the first database, Chat, makes it the
#    current folder, showing its messages. From here on no tagline is
#    offered for stealing (automatic grab off).
printf '\001' | dd of="$home/KS.CFG" bs=1 seek=403 conv=notrunc status=none
: > "$log"
journey_start "$home"
send_keys main F5
answer "^Setup Database" alt+o
exit_program
folder=$(dd if="$home/KS.CFG" bs=1 skip=308 count=16 status=none | tr -d '\0')
[ "$folder" = "CHAT____.DB" ] || fail "Open did not make Chat the current folder ($folder)"
! grep -q 'No messages' "$log" || fail "the opened database showed no messages"

# 5. Pack Database with Delete Marked (checked when the dialog opens) on
#    Main Base: the 'D' messages go, the 'K' one stays though it is marked
#    read, and the old file is the backup.
python3 - "$home/MAIN_BAS.DB" <<'PY'
import sys
path = sys.argv[1]
d = bytearray(open(path, "rb").read())
p, i = 128, 0
while p + 128 <= len(d):
    n = int(d[p + 116:p + 122].split()[0])
    if i % 3 == 0: d[p + 96] = ord("D")
    if i % 3 == 1: d[p] = ord("-"); d[p + 96] = ord("K")
    p += n * 128
    i += 1
open(path, "wb").write(d)
PY
cp "$home/MAIN_BAS.DB" "$home/before.DB"
: > "$log"
journey_start "$home"
send_keys main alt+d p
wait_window "^Pack Database"
w=$journey_window
# M chooses Main Base in the list; seven Tabs reach the Pack button.
keys_to "$w" M Tab Tab Tab Tab Tab Tab Tab space
packed() { ! cmp -s "$home/before.DB" "$home/MAIN_BAS.DB"; }
poll "the packed Main Base" "$JOURNEY_WAIT" packed
wait_window "^Pack Database"
# Return on a button presses it: back on the check box it is the dialog's OK.
keys_to "$w" shift+Tab Return
wait_closed "$w"
exit_program
grep -q 'Main Base packed: [0-9,]* messages\? kept, [0-9,]* removed\.' "$log" || fail "Pack said nothing when done"
cmp -s "$home/before.DB" "$home/MAIN_BAS.BAK" || fail "the backup is not the database before the pack"
python3 - "$home/before.DB" "$home/MAIN_BAS.DB" <<'PY' || fail "the pack kept the wrong messages"
import sys
def records(path):
    d = open(path, "rb").read()
    p, out = 128, []
    while p + 128 <= len(d):
        n = int(d[p + 116:p + 122].split()[0])
        out.append(d[p:p + n * 128])
        p += n * 128
    return d[:128], out
name0, before = records(sys.argv[1])
name1, after = records(sys.argv[2])
assert name0 == name1
assert after == [r for r in before if r[96] != ord("D")], (len(after), len(before))
assert any(r[96] == ord("K") for r in after)
PY
echo "routing journey: ok"
