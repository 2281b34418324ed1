#!/bin/bash
# Pictures of the main window on messages of the demo packet, taken under
# Xvfb, for docs/screenshots/. Usage: scripts/screenshots.sh [BUILD] [OUTDIR]
# The demo messages are put in a database, so every picture can show the
# message at a chosen position of the Total pick list.
set -euo pipefail

build=${1:-build}
out=${2:-docs/screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

mkdir -p "$home/QWK" "$home/unpacked"
"$build/ks-mkpacket" --demo "$home/QWK"
"$build/ks-unpack" "$home/QWK/DEMO.QWK" "$home/unpacked"
rm "$home/QWK/DEMO.QWK"
# A database file: a 128-byte name record, then the packet's message records.
{ printf '%-128s' "Demo"; tail -c +129 "$home/unpacked/MESSAGES.DAT"; } > "$home/DEMO.DB"
cp "$home/unpacked/CONTROL.DAT" "$home/DEMO.DAT"

# The screen and the scale of the next run: the picture at scale 2 is taken
# on a screen twice as large, so the window has the same logical size.
screen=1024x768 scale=1
run() {
    QT_SCALE_FACTOR=$scale KS_MESSAGE_LOG="$home/messages.log" xvfb-run -a -s "-screen 0 ${screen}x24" \
        "$build/kestrelon" --home "$home" "$@"
}

# Bytes of KS.CFG at an offset.
poke() { printf "$2" | dd of="$home/KS.CFG" bs=1 seek="$1" conv=notrunc status=none; }
byte() { printf '\\%03o' "$1"; } # the printf escape of a byte

run --quit-after 500 # the first start writes KS.CFG

shot() { # name, pick-list position, view (1 Color Text, 0 Edit Box)
    poke 308 'DEMO.DB\0'
    poke 340 'DEMO\0'
    poke 369 "$(byte "$2")"
    poke 370 '\0'
    poke 381 '\0' # a database
    poke 382 '\0' # the Total pick list
    poke 399 "$(byte "$3")"
    run --screenshot "$out/$1.png"
    echo "$out/$1.png"
}

shot plain-quotes-tagline 2 1
shot atx-colours 5 1
shot ansi-art 13 1
shot picture 14 1
shot edit-box-view 2 0
# Everything at twice the size (HiDPI): cells, header panel, buttons and menus.
screen=2048x1536 scale=2
shot scale-2-message-view 2 1
