#!/bin/bash
# Peak memory and CPU time of the real program (offscreen) reopening a packet
# left in WORK: start-up, the scan, the pick list, the combo boxes, the first
# message, then the normal end; and, when Debian's multimail is installed,
# MultiMail 0.52 opening the same packet to its first letter.
#   bench/open_memory.sh BUILD_DIR MESSAGES [RUNS]
# BUILD_DIR holds kestrelon and ks-mkpacket (a Release build); MESSAGES is the
# size of the generated packet (up to 1000000; 762000 make the gigabyte
# packet). Prints one line per program and run, "kestrelon peak_rss_mb=..."
# and "multimail peak_rss_mb=...".
set -euo pipefail
build=$(cd "$1" && pwd)
messages=$2
runs=${3:-3}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$build/ks-mkpacket" --generate "$messages" 1 "$scratch/GEN.QWK" >/dev/null
mkdir "$scratch/files"
(cd "$scratch/files" && unzip -q "$scratch/GEN.QWK")

run() { # a command, answered and offscreen
    KS_ANSWERS=N KS_MESSAGE_LOG="$scratch/messages.log" QT_QPA_PLATFORM=offscreen "$@" \
        >/dev/null 2>&1
}
for i in $(seq 1 "$runs"); do
    home="$scratch/home$i"
    mkdir "$home"
    # The first start makes the directories; the packet then waits in WORK
    # (the start-up question is answered No, so it is opened, not erased).
    run "$build/kestrelon" --home "$home" --quit-after 300 || true
    cp "$scratch/files/"* "$home/WORK/"
    run /usr/bin/time -o "$scratch/time" -f "peak_rss_mb=%M user_s=%U sys_s=%S wall_s=%e" \
        "$build/kestrelon" --home "$home" --quit-after 200 || true
    awk '{ split($1, a, "="); $1 = "kestrelon peak_rss_mb=" int(a[2] / 1024); print }' \
        "$scratch/time"
    rm -rf "$home"
    if command -v mm >/dev/null; then
        mkdir "$home"
        echo "multimail $(python3 "$(dirname "$0")/multimail_open.py" "$scratch/GEN.QWK" "$home")"
        rm -rf "$home"
    fi
done
