#!/bin/bash
# The install as a packager runs it: `cmake --install` of a built tree into a
# temporary DESTDIR under the prefix /usr, every file checked where the
# desktop looks for it, the desktop entry, packet types and metadata
# validated, the installed program run (and checked to ignore the journeys'
# KS_MESSAGE_LOG), and the uninstall checked to leave
# no file behind. Usage: scripts/check-install.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja > /dev/null
cmake --build "$build" > /dev/null
# The prefix as a package would have it; the build keeps its own.
DESTDIR="$stage" cmake --install "$build" --prefix /usr > /dev/null

root="$stage/usr"
for f in bin/kestrelon bin/ks-unpack bin/ks-pack bin/kestrelon-cli \
         share/applications/kestrelon.desktop \
         share/mime/packages/kestrelon.xml \
         share/metainfo/io.github.kestrelon.Kestrelon.metainfo.xml \
         share/man/man1/kestrelon.1 share/man/man1/kestrelon-cli.1 \
         share/icons/hicolor/scalable/apps/kestrelon.svg \
         share/kestrelon/help/index.html share/kestrelon/help/style.css \
         share/kestrelon/help/screenshots/atx-colours.png; do
    [ -f "$root/$f" ] || fail "$f was not installed"
done
for size in 16 24 32 48 64 128 256; do
    png="$root/share/icons/hicolor/${size}x${size}/apps/kestrelon.png"
    [ -f "$png" ] || fail "no ${size}x${size} icon"
    # The PNG header's width and height (bytes 16-23) are the size it stands for.
    dims=$(od -An -tu4 --endian=big -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')
    [ "$dims" = "$size $size" ] || fail "the ${size}x${size} icon is $dims"
done

desktop-file-validate "$root/share/applications/kestrelon.desktop"
appstreamcli validate --no-net "$root/share/metainfo/io.github.kestrelon.Kestrelon.metainfo.xml"
# The packet types compile into a MIME database that maps both globs.
update-mime-database "$root/share/mime" 2> /dev/null
grep -q "application/x-qwk-packet:\*.qwk" "$root/share/mime/globs" || fail "*.qwk is not a packet type"
grep -q "application/x-qwk-reply:\*.rep" "$root/share/mime/globs" || fail "*.rep is not a reply type"
man -l "$root/share/man/man1/kestrelon.1" > /dev/null 2>&1 || fail "the man page does not format"
man -l "$root/share/man/man1/kestrelon-cli.1" > /dev/null 2>&1 || fail "the command line's man page does not format"
"$root/bin/kestrelon-cli" --help | grep -q "^usage: kestrelon-cli" || fail "kestrelon-cli --help printed no usage"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/bin/kestrelon" --version)
[ "$version" = "Kestrelon 2.10" ] || fail "--version printed '$version'"

# The journeys' message log is the test program's (build/kestrelon): the
# installed program holds no trace of it and, with KS_MESSAGE_LOG set,
# shows its message boxes rather than answering them. A broken KS.CFG makes
# the first box ("New KS.CFG created."); --quit-after closes it.
! grep -aq KS_MESSAGE_LOG "$root/bin/kestrelon" || fail "the installed program reads KS_MESSAGE_LOG"
if command -v Xvfb > /dev/null && command -v xdotool > /dev/null; then
    programs=("$root/bin/kestrelon")
    # The test program, where the build has one, shows the check can fail.
    test_program=$(grep -q '^KS_TEST_PROGRAM:BOOL=ON' "$build/CMakeCache.txt" && echo "$build/kestrelon" || true)
    [ -z "$test_program" ] || programs+=("$test_program")
    for program in "${programs[@]}"; do
        home="$stage/home-$(basename "$(dirname "$program")")"
        mkdir -p "$home"
        echo broken > "$home/KS.CFG"
        KS_MESSAGE_LOG="$home/messages.log" timeout 60 bash tests/e2e/lib/on_display.sh \
            "$program" --home "$home" --quit-after 4000 > /dev/null 2>&1 ||
            fail "$program did not end by itself"
    done
    [ ! -e "$stage/home-bin/messages.log" ] || fail "the installed program answered its boxes itself"
    if [ -n "$test_program" ]; then
        grep -q "New KS.CFG created" "$stage/home-$(basename "$build")/messages.log" 2> /dev/null ||
            fail "the test program logged no box"
    fi
    rm -rf "$stage"/home-*
fi

# What update-mime-database wrote is no install's file; the uninstall
# removes exactly what the install wrote.
rm -rf "$root/share/mime"/{globs,globs2,magic,aliases,subclasses,types,icons,generic-icons,treemagic,XMLnamespaces,mime.cache,version,application}
DESTDIR="$stage" cmake --build "$build" --target uninstall > /dev/null
left=$(find "$stage" -type f -o -type l)
[ -z "$left" ] || fail "the uninstall left: $left"
echo "install check: ok"
