#!/bin/bash
# Prepares the demo home with a sample packet and starts Kestrelon in it.
# Without a display the program runs under Xvfb, leaves a screenshot of its
# window and ends.
set -euo pipefail

build=${1:-build}
home="$build/demo-home"
mkdir -p "$home/QWK"
"$build/ks-mkpacket" --demo "$home/QWK"
# A small dictionary, so Spellcheck works from the first start; one the user
# has grown is kept.
[ -e "$home/KS.SPL" ] || "$build/ks-mkpacket" --demo-dictionary "$home"
# The demo packet also waits unpacked in WORK, as a packet left open by an
# earlier run, so the first start shows its mail. The demo home's settings
# (written once; the user's changes are kept) reopen it and leave it there
# without asking and steal taglines only by hand, so no box comes before or
# over the first message.
"$build/ks-mkpacket" --demo-settings "$home"
if [ ! -e "$home/WORK/CONTROL.DAT" ]; then
    mkdir -p "$home/WORK"
    "$build/ks-unpack" "$home/QWK/DEMO.QWK" "$home/WORK"
fi

if [ -n "${DISPLAY:-}" ]; then
    exec "$build/kestrelon" --home "$home"
fi

shot="$(cd "$home" && pwd)/screenshot.png"
rm -f "$shot"
# Nobody can click under Xvfb: any message box is answered and written to a log.
source "$(dirname "$0")/../tests/e2e/lib/journey.sh"
journey_display
KS_MESSAGE_LOG="$(cd "$home" && pwd)/messages.log" journey_start "$home" --screenshot "$shot"
wait_end
if [ -f "$shot" ]; then
    echo "No display: Kestrelon ran under Xvfb. Its window is in $shot"
else
    echo "No screenshot was written." >&2
    exit 1
fi
