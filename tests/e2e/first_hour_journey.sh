#!/bin/bash
# A new user's first hour through the real program: the demo home of
# `make run` shows its first message with no box at all; a draft survives
# Ctrl+T answered No and is sent as written; two messages read, a normal
# Exit packs the packet again, and the next start finds both read marks.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/journey.sh"
journey_temp tmp -d
journey_display

# 1. `make run`'s demo home, made by its own script (the programs linked in,
#    no display of its own): nothing is logged, nothing else is shown.
mkdir "$tmp/b"
for p in kestrelon ks-mkpacket ks-unpack ks-pack; do ln -s "$(cd "$build" && pwd)/$p" "$tmp/b/$p"; done
( unset DISPLAY; bash "$(dirname "$0")/../../scripts/run-demo.sh" "$tmp/b" > "$tmp/demo.out" 2>&1 ) ||
    fail "run-demo: $(cat "$tmp/demo.out")"
demo="$tmp/b/demo-home"
[ -f "$demo/screenshot.png" ] || fail "no screenshot: $(cat "$tmp/demo.out")"
[ ! -s "$demo/messages.log" ] || fail "make run asked: $(cat "$demo/messages.log")"

# The same home started again, with a display: the main window alone. Its
# boxes to come are answered in turn: the discard question No (then the
# default button for the rest).
log="$tmp/draft.log"
export KS_MESSAGE_LOG="$log" KS_ANSWERS=N
journey_start "$demo"
main_window
sleep 2
others=$(for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do xdotool getwindowname "$w"; done |
    grep -vx "Kestrelon 2.10" || true)
[ -z "$others" ] || fail "shown over the first message: $others"
[ ! -s "$log" ] || fail "asked at start: $(cat "$log")"

# 2. A draft: New (over the message shown: no question), typed text, Ctrl+T
#    answered No, then sent as it stands.
send_keys main ctrl+n
type_text main "A draft that must not be lost."
send_keys main ctrl+t
wait_message 'Discard the message you are writing'
send_keys main ctrl+s
answer "^Send Message" Return
wait_filled "$demo/OUTBOX/DEMO.MSG"
grep -q "A draft that must not be lost." "$demo/OUTBOX/DEMO.MSG" || fail "the draft was not sent"
! grep -q 'Erase edit box' "$log" || fail "New asked over the message shown"
unset KS_ANSWERS
send_keys main alt+f x
answer "^Outbox/Rep Manager" Escape
wait_end

# 3. Read marks through Exit with the default settings (automatic stealing
#    on, its offers declined): a fresh home with the packet in QWK; the first
#    message (personal) and, with Space at its end, the next are read; Exit
#    packs the packet again before WORK goes.
home="$tmp/home"
mkdir -p "$home/QWK"
"$build/ks-mkpacket" --demo "$home/QWK"
steal_automatically "$home"
log="$home/messages.log"
export KS_MESSAGE_LOG="$log"
statuses() {
    python3 - "$1" <<'PY'
import sys
d = open(sys.argv[1], 'rb').read()
p, out = 128, []
while p + 128 <= len(d):
    n = int(d[p + 116:p + 122].split()[0])
    out.append(chr(d[p]))
    p += n * 128
print(''.join(out))
PY
}
mkdir "$tmp/original"
"$build/ks-unpack" "$home/QWK/DEMO.QWK" "$tmp/original"
before=$(statuses "$tmp/original/$(ls "$tmp/original" | grep -i '^messages.dat$')")
journey_start "$home"
send_keys "^Inbox/Qwk Manager" Return
answer "^Stealing Tagline" Escape
first=$(statuses "$home/WORK/$(ls "$home/WORK" | grep -i '^messages.dat$')")
send_keys main space
answer "^Stealing Tagline" Escape
exit_program
wait_message 'Wait for archiver'
[ -z "$(ls -A "$home/WORK")" ] || fail "WORK was not emptied"

: > "$log"
journey_start "$home"
send_keys "^Inbox/Qwk Manager" Return
answer "^Stealing Tagline" Escape
after=$(statuses "$home/WORK/$(ls "$home/WORK" | grep -i '^messages.dat$')")
exit_program
read_mark() { case "$1" in ' ') echo '-' ;; '+') echo '*' ;; '~') echo '`' ;; *) echo "$1" ;; esac; }
changed=0
for i in $(seq 0 $((${#before} - 1))); do
    b=${before:$i:1} a=${after:$i:1}
    if [ "$a" != "$b" ]; then
        [ "$a" = "$(read_mark "$b")" ] || fail "message $((i + 1)): '$b' became '$a'"
        changed=$((changed + 1))
    fi
done
[ "$changed" -ge 2 ] || fail "read marks: before '$before', after the first '$first', next start '$after'"
echo "first hour journey: ok"
