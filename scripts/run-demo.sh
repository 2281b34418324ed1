#!/bin/bash
# Prepares the demo home with a sample packet and starts Kestrelon in it.
# Without a display the program runs under Xvfb, leaves a screenshot of its
# window and ends.
set -euo pipefail

build=${1:-build}
home="$build/demo-home"
mkdir -p "$home/QWK"
"$build/ks-mkpacket" --demo "$home/QWK"

if [ -n "${DISPLAY:-}" ]; then
    exec "$build/kestrelon" --home "$home"
fi

shot="$(cd "$home" && pwd)/screenshot.png"
rm -f "$shot"
xvfb-run -a -s "-screen 0 1024x768x24" \
    "$build/kestrelon" --home "$home" --screenshot "$shot"
if [ -f "$shot" ]; then
    echo "No display: Kestrelon ran under Xvfb. Its window is in $shot"
else
    echo "No screenshot was written." >&2
    exit 1
fi
