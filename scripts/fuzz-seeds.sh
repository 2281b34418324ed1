#!/bin/bash
# Seed corpora of the fuzz targets, from the sample builder and, when they are
# there, the fixture packets. Targets that read several files of a packet get
# them joined at the marker line of fuzz/fuzz_input.h.
# usage: scripts/fuzz-seeds.sh BUILD_DIR  (ks-mkpacket and ks-unpack built there)
set -euo pipefail
cd "$(dirname "$0")/.."

build=$1
fixtures=../shared/fixtures/real
seeds=$build/fuzz-seeds
scratch=$build/fuzz-seed-scratch
marker=$'\n@@KS-FILE@@\n'
rm -rf "$seeds" "$scratch"
mkdir -p "$scratch"

seed() { # TARGET NAME FILE...: the files joined into one seed
    local dir=$seeds/ks_fuzz_$1 name=$2
    shift 2
    mkdir -p "$dir"
    local first=1 f
    : >"$dir/$name"
    for f in "$@"; do
        [ $first = 1 ] || printf '%s' "$marker" >>"$dir/$name"
        first=0
        if [ -f "$f" ]; then cat "$f" >>"$dir/$name"; fi
    done
}

# The file of this name, any letter case, in a directory; nothing when absent.
named() { find "$1" -maxdepth 1 -type f -iname "$2" -print -quit; }

# QWK packets: the demo's files and each fixture packet unpacked.
"$build/ks-mkpacket" --demo-unpacked "$scratch/demo"
"$build/ks-mkpacket" --door-unpacked "$scratch/door"
packets=("$scratch/demo" "$scratch/door")
n=0
if [ -d "$fixtures" ]; then
    while IFS= read -r -d '' f; do
        n=$((n + 1))
        mkdir -p "$scratch/fixture-$n"
        mkdir -p "$seeds/ks_fuzz_archive_reader_fuzz"
        cp "$f" "$seeds/ks_fuzz_archive_reader_fuzz/fixture-$n"
        "$build/ks-unpack" "$f" "$scratch/fixture-$n" 2>/dev/null && packets+=("$scratch/fixture-$n")
    done < <(find "$fixtures" -type f \( -iname '*.qwk' -o -iname '*.rep' \) -print0)
fi
for p in "${packets[@]}"; do
    base=$(basename "$p")
    msgs=$(named "$p" MESSAGES.DAT)
    [ -n "$msgs" ] || continue
    seed control_file_fuzz "$base" "$(named "$p" CONTROL.DAT)"
    seed message_record_fuzz "$base" "$msgs"
    seed quick_index_fuzz "$base" "$msgs"
    seed outbox_fuzz "$base" "$msgs"
    # Routing without a fault, and with one at the third and the eighth write.
    printf '3' >"$scratch/fault-3"
    printf '08' >"$scratch/fault-8"
    seed routing_fuzz "$base" "$msgs"
    seed routing_fuzz "$base-3" "$msgs" "$scratch/fault-3"
    seed routing_fuzz "$base-8" "$msgs" "$scratch/fault-8"
    # Bodies: the first messages' blocks after their headers.
    head -c 4096 "$msgs" | tail -c +257 >"$scratch/body-$base"
    seed body_layout_fuzz "$base" "$scratch/body-$base"
    printf 'SYSOP' >"$scratch/from"
    seed quoting_fuzz "$base" "$scratch/from" "$scratch/body-$base"
done

# The demo home: its packet archive, its settings.
"$build/ks-mkpacket" --demo "$scratch/home"
mkdir -p "$seeds/ks_fuzz_archive_reader_fuzz"
find "$scratch/home" -type f \( -iname '*.qwk' -o -iname '*.zip' \) -exec cp {} "$seeds/ks_fuzz_archive_reader_fuzz/" \;
seed settings_fuzz demo "$(named "$scratch/home" KS.CFG)" "$(named "$scratch/home" KS.PTH)" \
    "$(named "$scratch/home" KS.FNT)"
seed settings_fuzz empty

# Blue Wave: the demo packet's four files.
"$build/ks-mkpacket" --demo-bluewave "$scratch/bw"
mkdir -p "$scratch/bw/work"
"$build/ks-unpack" "$scratch/bw/KNEST.MO1" "$scratch/bw/work"
cp "$scratch/bw/KNEST.MO1" "$seeds/ks_fuzz_archive_reader_fuzz/"
w=$scratch/bw/work
# Re-packing: the archives above, whole and with a fault at the second write.
mkdir -p "$seeds/ks_fuzz_repack_fuzz"
printf '2' >"$scratch/fault-2"
for a in "$seeds/ks_fuzz_archive_reader_fuzz"/*; do
    seed repack_fuzz "$(basename "$a")" "$a"
    seed repack_fuzz "$(basename "$a")-2" "$a" "$scratch/fault-2"
done
seed bluewave_convert_fuzz demo "$(named "$w" '*.INF')" "$(named "$w" '*.MIX')" \
    "$(named "$w" '*.FTI')" "$(named "$w" '*.DAT')"

# An index file of three messages in one run, and one of empty lines.
mkdir -p "$seeds/ks_fuzz_index_file_fuzz"
printf '3\r\n1\r\n0\r\n1\r\nMain Board - 0 : 3\r\n128\r\n3\r\n* A > B : one\r\n128\r\nC > D : two\r\n384\r\n+ E > F : three\r\n640\r\n' \
    >"$seeds/ks_fuzz_index_file_fuzz/three"
printf '\r\n\r\n\r\n\r\n\r\n' >"$seeds/ks_fuzz_index_file_fuzz/empty-lines"
rm -rf "$scratch"
