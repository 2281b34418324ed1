#!/bin/bash
# A reply to a message of a door-made packet (conferences listed 0, 1000, 2,
# 1): written in the running program, exported, and the REP's header bytes
# checked: conference 1 in bytes 1-7 and 123-124, the number answered (4711)
# in 108-115, the active flag 0xE1 at 122, and a typed URL of 95 characters
# arrived whole on a line of its own.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/journey.sh"
journey_temp home -d
log="$home/messages.log"
export KS_MESSAGE_LOG="$log"
mkdir -p "$home/QWK" "$home/WORK"
"$build/ks-mkpacket" --door-unpacked "$home/WORK"
url="http://example.org/$(printf 'u%.0s' $(seq 1 76))"
[ ${#url} -eq 95 ] || fail "the URL is ${#url} characters"
journey_display

# 1. The packet left in WORK stays (No) and shows the personal message, to
#    JOHN DOE in conference 1; Reply (quoting all), type a line with the
#    URL, Send with what the dialog shows.
outbox="$home/OUTBOX/DOOR.MSG"
KS_ANSWERS=N journey_start "$home"
wait_message 'is still open in WORK\. Erase it\?'
main_window
send_keys main ctrl+r
wait_message 'Quote entire message'
type_text main "Thanks, see $url for more."
send_keys main ctrl+s
answer "^Send Message" Return
wait_filled "$outbox"
send_keys main alt+f x
answer "^Outbox/Rep Manager" Escape
wait_end

# 2. The next start offers the export: Enter presses Export, the default
#    while messages wait; at Exit, Enter is Done again.
: > "$log"
rep="$home/REP/DOOR.REP"
journey_start "$home"
answer "^Outbox/Rep Manager" Return
wait_file "$rep"
send_keys main alt+f x
answer "^Outbox/Rep Manager" Return
wait_end
mkdir "$home/check"
"$build/ks-unpack" "$rep" "$home/check"
msg="$home/check/DOOR.MSG"
[ -f "$msg" ] || fail "the REP holds $(ls "$home/check")"

python3 - "$msg" "$url" <<'PY' || fail "the reply's bytes"
import sys
data = open(sys.argv[1], "rb").read()
url = sys.argv[2].encode()
assert len(data) >= 256 and len(data) % 128 == 0, len(data)
h = data[128:256]
def check(what, got, want):
    if got != want:
        print(f"{what}: {got!r}, wanted {want!r}", file=sys.stderr)
        sys.exit(1)
check("number field (conference)", h[1:8], b"1      ")
check("conference bytes", h[123] + 256 * h[124], 1)
check("reply link", h[108:116], b"4711    ")
check("active flag", h[122], 0xE1)
check("to", h[21:46], b"SYSOP".ljust(25))
blocks = int(h[116:122])
body = data[256:128 + 128 * blocks]
# Word wrap never cuts a word longer than the line: the URL is a line of
# its own (after the margin).
lines = [l.lstrip(b" ") for l in body.split(b"\xe3")]
check("the URL on a line of its own", url in lines, True)
PY
echo "door reply journey: ok"
