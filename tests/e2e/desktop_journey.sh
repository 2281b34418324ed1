#!/bin/bash
# The program as the desktop starts it: --version and --help without a
# display, a wrong option's usage and exit 2, window titles exactly the
# captions, the desktop entry's start directory made on the first start, a
# packet handed over on the command line copied and opened, and the current
# directory as the start directory of a terminal start.
set -euo pipefail
# An Xvfb of its own for each run of the program (lib/on_display.sh).
on_display=$(cd "$(dirname "$0")/lib" && pwd)/on_display.sh
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
ks="$build/kestrelon"

# 1. No display at all: the window system is never opened.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$ks" --version) || fail "--version failed"
[ "$out" = "Kestrelon 2.10" ] || fail "--version printed '$out'"
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$ks" --help > "$tmp/help" || fail "--help failed"
head -1 "$tmp/help" | grep -qx "Usage: kestrelon \[OPTION\]... \[PACKET\]" || fail "--help printed $(head -1 "$tmp/help")"
set +e
env -u DISPLAY QT_QPA_PLATFORM=xcb "$ks" --no-such-option > "$tmp/out" 2> "$tmp/err"
rc=$?
set -e
[ $rc -eq 2 ] || fail "an unknown option ended with $rc"
[ ! -s "$tmp/out" ] || fail "the usage went to standard output"
head -1 "$tmp/err" | grep -qx "kestrelon: unknown option --no-such-option" || fail "stderr: $(cat "$tmp/err")"
grep -qx "Usage: kestrelon \[OPTION\]... \[PACKET\]" "$tmp/err" || fail "no usage on stderr"

# 2. Titles: the message box and the main window read "Kestrelon 2.10", the
#    packet manager its caption, with nothing appended.
mkdir -p "$tmp/titles/QWK"
"$build/ks-mkpacket" --demo "$tmp/titles/QWK" > /dev/null
# A packet left in WORK: "Erase WORK directory?" over the main window.
"$build/ks-mkpacket" --demo-unpacked "$tmp/titles/WORK" > /dev/null
bash "$on_display" bash -c '
    QT_QPA_PLATFORM=xcb "$1" --home "$2" --quit-after 20000 &
    ks=$!
    names() { for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do xdotool getwindowname "$w"; done | sort; }
    waitfor() { for i in $(seq 1 150); do names | grep -qx "$1" && return 0; sleep 0.1; done; return 1; }
    # The question about WORK over the main window; Return would keep it
    # (No is its default), y erases it.
    waitfor "Kestrelon 2.10" || { echo "no main window" >&2; exit 1; }
    sleep 1
    names > "$3/first"
    xdotool key --delay 100 y
    waitfor "Inbox/Qwk Manager" || { echo "no packet manager" >&2; exit 1; }
    sleep 0.5
    names > "$3/second"
    xdotool key Escape
    wait $ks
' _ "$ks" "$tmp/titles" "$tmp"
[ "$(cat "$tmp/first")" = "$(printf 'Kestrelon 2.10\nKestrelon 2.10')" ] || fail "titles: $(cat "$tmp/first")"
[ "$(cat "$tmp/second")" = "$(printf 'Inbox/Qwk Manager\nKestrelon 2.10')" ] || fail "titles: $(cat "$tmp/second")"

# 3. The desktop entry's start with a packet from a file manager: the start
#    directory is made under XDG_DATA_HOME, the packet copied into its QWK
#    directory and opened without the packet manager.
mkdir -p "$tmp/downloads" "$tmp/data"
"$build/ks-mkpacket" --demo "$tmp/downloads" > /dev/null
cp "$tmp/downloads/DEMO.QWK" "$tmp/original.qwk"
log="$tmp/messages.log"
( cd / && XDG_DATA_HOME="$tmp/data" KS_MESSAGE_LOG="$log" bash "$on_display" \
    "$ks" --desktop --quit-after 12000 "$tmp/downloads/DEMO.QWK" )
home="$tmp/data/kestrelon"
[ -f "$home/KS.CFG" ] || fail "no KS.CFG in $home"
cmp -s "$tmp/downloads/DEMO.QWK" "$tmp/original.qwk" || fail "the handed packet was changed"
copy=$( (ls "$home"/QWK/DEMO.QWK "$home"/BACKUPS/DEMO.QWK 2>/dev/null || true) | head -1)
[ -n "$copy" ] || fail "the packet was not copied: $(ls -R "$home")"
# Exit packed the copy again with its read marks; it holds the same files.
mkdir "$tmp/unpacked-copy" "$tmp/unpacked-original"
"$build/ks-unpack" "$copy" "$tmp/unpacked-copy"
"$build/ks-unpack" "$tmp/original.qwk" "$tmp/unpacked-original"
[ "$(ls "$tmp/unpacked-copy" | tr a-z A-Z | sort)" = "$(ls "$tmp/unpacked-original" | tr a-z A-Z | sort)" ] ||
    fail "the copy holds other files than the packet"
folder=$(dd if="$home/KS.CFG" bs=1 skip=308 count=16 status=none | tr -d '\0')
[ "$folder" = "MESSAGES.DAT" ] || fail "the packet was not opened (folder '$folder'); messages: $(cat "$log")"

# 4. From a terminal without --home: the current directory.
mkdir "$tmp/here"
( cd "$tmp/here" && KS_MESSAGE_LOG="$tmp/here.log" bash "$on_display" "$ks" --quit-after 1500 )
[ -f "$tmp/here/KS.CFG" ] && [ -d "$tmp/here/QWK" ] || fail "the current directory was not the start directory"
echo "desktop journey: ok"
