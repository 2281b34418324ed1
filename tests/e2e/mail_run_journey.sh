#!/bin/bash
# The mail run in the running program: File | Mail Run (Ctrl+Shift+M) asks
# the password (no keyring here), fetches a door-made packet from an FTP
# server on 127.0.0.1 and opens it; a second call finds nothing new and says
# so in its dialog. Setup | Mail Run shows the account. With
# KS_JOURNEY_SHOTS=DIR the screens are saved there.
set -euo pipefail
build=$1
source "$(dirname "$0")/lib/journey.sh"
packet="$(dirname "$0")/../../../shared/fixtures/doors/vision3-lantern9-qwk/LANTERN9.QWK"
if [ ! -f "$packet" ]; then
    [ "${KS_REQUIRE_FIXTURES:-}" = 1 ] && fail "no door fixtures beside the tree ($packet)"
    echo "mail run journey: skipped, no door fixtures beside the tree"
    exit 0
fi
if ! /usr/bin/python3 -c 'import pyftpdlib' 2>/dev/null; then
    echo "mail run journey: skipped, pyftpdlib is not installed (scripts/install-deps.sh)"
    exit 0
fi
journey_temp home -d
journey_temp bbs -d
journey_temp port
export KS_MESSAGE_LOG="$home/messages.log"
# No keyring: the password is asked for the session.
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
cp "$packet" "$bbs/LANTERN9.QWK"
/usr/bin/python3 "$(dirname "$0")/../transfer/servers/ftp_server.py" --root "$bbs" \
    --user sysop --password journey-pw >"$port" 2>/dev/null &
server=$!
trap 'kill $server 2>/dev/null; journey_cleanup' EXIT
poll "the FTP server" "$JOURNEY_WAIT" grep -q PORT "$port"
printf '[LANTERN9]\r\nprotocol=ftp\r\nhost=127.0.0.1\r\nport=%s\r\nuser=sysop\r\npassive=1\r\nwarned=1\r\n' \
    "$(awk '{print $2}' "$port")" >"$home/KS.ACC"
chmod 600 "$home/KS.ACC"
shot() { [ -z "${KS_JOURNEY_SHOTS:-}" ] || import -window root "$KS_JOURNEY_SHOTS/$1.png"; }
journey_display

journey_start "$home"
main_window
send_keys main ctrl+shift+m
wait_window "Mail Run Password"
type_text "Mail Run Password" journey-pw
shot mail-run-password
answer "Mail Run Password" Return
wait_file_in "$home/WORK" '^messages\.dat$'
[ -f "$home/QWK/LANTERN9.QWK" ] || [ -f "$home/BACKUPS/LANTERN9.QWK" ] || fail "no LANTERN9.QWK kept"
shot mail-run-opened

rm "$bbs/LANTERN9.QWK"
send_keys main ctrl+shift+m
wait_window "^Mail Run$"
poll "nothing new said" "$JOURNEY_WAIT" bash -c "xdotool search --name '^Mail Run$' >/dev/null"
sleep 1
shot mail-run-nothing-new
answer "^Mail Run$" Escape

send_keys main alt+s m
wait_window "Setup Mail Run"
shot mail-run-setup
answer "Setup Mail Run" Escape
# Not in any file, the message log of the boxes shown included.
if grep -rl journey-pw "$home" >/dev/null; then fail "the password is in a file"; fi
exit_program
