#!/bin/bash
# Pictures of the main window on messages of the demo packet, taken under
# Xvfb, for docs/screenshots/. Usage: scripts/screenshots.sh [BUILD] [OUTDIR]
set -euo pipefail

build=${1:-build}
out=${2:-docs/screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

mkdir -p "$home/QWK" "$home/WORK"
"$build/ks-mkpacket" --demo "$home/QWK"
"$build/ks-unpack" "$home/QWK/DEMO.QWK" "$home/WORK"

run() {
    KS_MESSAGE_LOG="$home/messages.log" xvfb-run -a -s "-screen 0 1024x768x24" \
        "$build/kestrelon" --home "$home" "$@"
}

# A byte of KS.CFG at an offset.
poke() { printf "\\$(printf '%03o' "$2")" | dd of="$home/KS.CFG" bs=1 seek="$1" conv=notrunc status=none; }

run --quit-after 500 # the first start writes KS.CFG

shot() { # name, pick-list position, view (1 Color Text, 0 Edit Box)
    poke 369 "$2"
    poke 370 0
    poke 382 0
    poke 399 "$3"
    run --screenshot "$out/$1.png"
    echo "$out/$1.png"
}

shot plain-quotes-tagline 2 1
shot atx-colours 5 1
shot ansi-art 13 1
shot picture 14 1
shot edit-box-view 2 0
