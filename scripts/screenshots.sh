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
source "$(dirname "$0")/../tests/e2e/lib/journey.sh"
journey_temp home -d
export KS_MESSAGE_LOG="$home/messages.log"
journey_display

mkdir -p "$home/QWK" "$home/unpacked"
"$build/ks-mkpacket" --demo "$home/QWK"
"$build/ks-unpack" "$home/QWK/DEMO.QWK" "$home/unpacked"
rm "$home/QWK/DEMO.QWK"
# A database file: a 128-byte name record, then the packet's message records.
{ printf '%-128s' "Demo"; tail -c +129 "$home/unpacked/MESSAGES.DAT"; } > "$home/DEMO.DB"
cp "$home/unpacked/CONTROL.DAT" "$home/DEMO.DAT"

# Bytes of KS.CFG at an offset.
poke() { printf "$2" | dd of="$home/KS.CFG" bs=1 seek="$1" conv=notrunc status=none; }
byte() { printf '\\%03o' "$1"; } # the printf escape of a byte

# The first start writes KS.CFG as it ends.
journey_start "$home"
exit_program

# The message at a pick-list position of the Total list of DEMO.DB, in a view
# (1 Color Text, 0 Edit Box).
show() {
    poke 308 'DEMO.DB\0'
    poke 340 'DEMO\0'
    poke 369 "$(byte "$1")"
    poke 370 '\0'
    poke 381 '\0' # a database
    poke 382 '\0' # the Total pick list
    poke 399 "$(byte "$2")"
}

shot() { # name, pick-list position, view
    show "$2" "$3"
    journey_start "$home" --screenshot "$out/$1.png"
    wait_end
    echo "$out/$1.png"
}

shot plain-quotes-tagline 2 1
shot atx-colours 5 1
shot ansi-art 13 1
shot picture 14 1
shot edit-box-view 2 0
# Everything at twice the size (HiDPI): cells, header panel, buttons and
# menus, on a screen twice as large, so the window keeps its logical size.
show 2 1
QT_SCALE_FACTOR=2 xvfb-run -a -s "-screen 0 2048x1536x24" \
    "$build/kestrelon" --home "$home" --screenshot "$out/scale-2-message-view.png"
echo "$out/scale-2-message-view.png"
