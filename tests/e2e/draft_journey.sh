#!/bin/bash
# The message being written outlives kill -9: typed into the text box, kept
# in DRAFT.TXT within seconds, offered back at the next start and sent
# whole. New after Send asks nothing. Exit with a draft asks about it:
# Cancel stays, No throws it away and the program ends.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/journey.sh"
journey_temp home -d
journey_temp log
export KS_MESSAGE_LOG="$log"
journey_display

# The demo home: its packet open in WORK, left there at start-up without a
# question, taglines stolen only by hand.
mkdir -p "$home/QWK" "$home/WORK"
"$build/ks-mkpacket" --demo "$home/QWK" > /dev/null
"$build/ks-mkpacket" --demo-settings "$home" > /dev/null
"$build/ks-unpack" "$home/QWK/DEMO.QWK" "$home/WORK"
draft="$home/DRAFT.TXT"
outbox="$home/OUTBOX/DEMO.MSG"
lines=("First line of the draft." "Second line, with a comma." "Last line, not ended")

# 1. New over the message shown asks nothing; three lines typed, then the
#    program is killed.
journey_start "$home"
main_window
send_keys main ctrl+n
type_text main "${lines[0]}"
send_keys main Return
type_text main "${lines[1]}"
send_keys main Return
type_text main "${lines[2]}"
poll "the last line in $draft" "$JOURNEY_WAIT" grep -qs "${lines[2]}" "$draft"
[ ! -s "$log" ] || fail "asked while writing: $(cat "$log")"
kill -KILL "$ks_pid"
wait "$ks_pid" 2>/dev/null || true
ks_pid=""
head -1 "$draft" | grep -q "^Kestrelon draft" || fail "DRAFT.TXT: $(cat -A "$draft")"

# 2. The next start offers it back (Yes); sent, it is whole in the outbox
#    and DRAFT.TXT is gone.
journey_start "$home"
wait_message 'Restore the message you were writing\?'
main_window
send_keys main ctrl+s
answer "^Send Message" Return
wait_filled "$outbox"
for line in "${lines[@]}"; do
    grep -q "$line" "$outbox" || fail "'$line' did not come back: $(tr '\343' '\n' < "$outbox")"
done
wait_gone "$draft"

# 3. New after Send starts at once; the keys typed go into the text.
: > "$log"
send_keys main ctrl+n
type_text main "y"
type_text main "Not to be sent."
poll "the new draft in $draft" "$JOURNEY_WAIT" grep -qs "yNot to be sent." "$draft"
! grep -q 'Erase edit box' "$log" || fail "New after Send asked: $(cat "$log")"
stop "$ks_pid" || true
ks_pid=""

# 4. Exit with the draft (offered back, Yes, once the start-up's export
#    dialog for the message waiting is closed): Cancel stays, the draft
#    kept; No discards it and the program ends.
: > "$log"
KS_ANSWERS=YC journey_start "$home"
answer "^Outbox/Rep Manager" Escape
wait_message 'Restore the message you were writing\?'
send_keys main alt+f x
wait_message 'Send the message you are writing to the OUTBOX\?'
running || fail "Cancel ended the program"
grep -q 'Exit Kestrelon' "$log" && fail "asked about Exit as well"
[ -f "$draft" ] || fail "Cancel lost the draft"
stop "$ks_pid" || true
ks_pid=""
: > "$log"
sent=$(stat -c %s "$outbox")
KS_ANSWERS=YN journey_start "$home"
answer "^Outbox/Rep Manager" Escape
wait_message 'Restore the message you were writing\?'
send_keys main alt+f x
wait_message 'Send the message you are writing to the OUTBOX\?'
# The outbox waits: the export dialog of the shutdown.
answer "^Outbox/Rep Manager" Escape
wait_end
[ ! -e "$draft" ] || fail "No kept the draft"
[ "$(stat -c %s "$outbox")" -eq "$sent" ] || fail "No sent the draft"
echo "draft journey: ok"
