#!/bin/bash
# A screen reader's view of the real program: under Xvfb with its own
# session bus and accessibility bus, the header fields and the message lines
# are in the accessibility tree, and Next (pressed through its accessible
# action) changes what they read and announces the new message on the bus.
set -euo pipefail
lib=$(cd "$(dirname "$0")/lib" && pwd)
build=$1
# Debian's Python, which holds python3-pyatspi, whatever python3 the PATH finds.
py=/usr/bin/python3
[ -x "$py" ] || py=python3
"$py" -c 'import pyatspi' 2>/dev/null && command -v dbus-run-session >/dev/null ||
    { echo "SKIP: no python3-pyatspi or dbus-run-session (scripts/install-deps.sh)"; exit 77; }
home=$(mktemp -d)
log="$home/messages.log"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/QWK" "$home/WORK"
"$build/ks-mkpacket" --demo "$home/QWK"
"$build/ks-unpack" "$home/QWK/DEMO.QWK" "$home/WORK"

KS_ANSWERS=N KS_MESSAGE_LOG="$log" bash "$lib/on_display.sh" dbus-run-session -- bash -c '
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
    "$1/kestrelon" --home "$2" --quit-after 30000 &
    ks=$!
    win() { for i in $(seq 1 ${2:-100}); do
                w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1)
                [ -n "$w" ] && { sleep 0.5; echo "$w"; return 0; }
                sleep 0.1
            done; return 1; }
    sleep 3
    for i in 1 2 3; do s=$(win "Stealing" 20) && xdotool windowfocus --sync "$s" key Escape; sleep 1; done
    win "Kestrelon 2.10" >/dev/null
    status=0
    timeout 60 "$4" "$3/read_tree.py" || status=$?
    kill $ks 2>/dev/null || true
    wait $ks || true
    exit $status
' _ "$build" "$home" "$lib" "$py"
