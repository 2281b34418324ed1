#!/bin/bash
# A reply written in the running program goes to the OUTBOX; at the next
# start the reply export opens by itself and Export packs <BBSID>.REP, whose
# only member <BBSID>.MSG equals the outbox file byte for byte.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/journey.sh"
journey_temp home -d
log="$home/messages.log"
export KS_MESSAGE_LOG="$log"
mkdir -p "$home/QWK" "$home/WORK"
"$build/ks-mkpacket" --demo "$home/QWK"
"$build/ks-unpack" "$home/QWK/DEMO.QWK" "$home/WORK"
rm "$home/QWK/DEMO.QWK"
journey_display

# The reply export the program opens when outbox messages wait: its close
# box (Export is the default button while messages wait).
close_reply_export() { answer "^Outbox/Rep Manager" Escape; }

# 1. Reply to the message shown (the packet left in WORK stays: No), type, send.
#    The packet opens with its message shown, its tagline offered once for
#    stealing: declined. The reply asks whether to quote all.
outbox="$home/OUTBOX/DEMO.MSG"
steal_automatically "$home"
KS_ANSWERS=N journey_start "$home"
answer "^Stealing Tagline" Escape
send_keys main ctrl+r
wait_message 'Quote entire message'
type_text main "Thanks for the demo packet."
send_keys main ctrl+s
answer "^Send Message" Return
wait_filled "$outbox"
send_keys main alt+f x
close_reply_export
wait_end
[ -f "$outbox" ] || fail "nothing was sent to the OUTBOX"
grep -q "Thanks for the demo packet." "$outbox" || fail "the reply is not in the outbox"

# 2. The next start offers the export: Enter exports, and says so. The
#    archiver runs to its end and leaves the REP whole under its name. At
#    Exit every message is in the REP: Done is the default again.
: > "$log"
rep="$home/REP/DEMO.REP"
journey_start "$home"
answer "^Outbox/Rep Manager" Return
wait_message 'DEMO\.REP written to REP \(1 message\)'
wait_file "$rep"
send_keys main alt+f x
answer "^Outbox/Rep Manager" Return
wait_end
[ -f "$rep" ] || fail "no $rep"
[ "$(grep -c 'written to REP' "$log")" -eq 1 ] || fail "exported more than once: $(cat "$log")"
grep -q 'already exported' "$log" && fail "asked about a packed message: $(cat "$log")"
mkdir "$home/check"
"$build/ks-unpack" "$rep" "$home/check"
[ "$(ls "$home/check")" = "DEMO.MSG" ] || fail "the REP holds $(ls "$home/check")"
cmp -s "$home/check/DEMO.MSG" "$outbox" || fail "DEMO.MSG in the REP differs from the outbox file"
echo "export journey: ok"
