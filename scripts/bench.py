#!/usr/bin/env python3
"""make bench: every benchmark of a Release build, and one table of figures,
ratios and goals.

    python3 scripts/bench.py BUILD_DIR

The packets the benchmarks need are made once and kept in BUILD_DIR/bench-packets
(a generated packet of 100,000 messages, and the same packet as zip -q -j packs
it). Then, medians of KS_BENCH_RUNS runs (default 5), taken in turn:
  - re-packing WORK: ks-pack against zip -q -j, with MESSAGES.DAT changed (as
    reading writes its marks) and unchanged; unpacking: ks-unpack against unzip,
    also for a packet of 30,000 one-byte members;
  - the program itself started and ended with the packet in WORK, in its real
    window on the offscreen platform, against the same start with WORK empty
    (start-up, the open, the erase of WORK at the end and the teardown);
  - the program's peak memory opening a generated packet of 100,000 and of
    762,000 messages from WORK, against MultiMail 0.52 (Debian's mm) opening the
    same packet (bench/open_memory.sh; 3 runs at 762,000);
  - every ks_bench_* program of BUILD_DIR (Google Benchmark, KS_BENCH_REPETITIONS
    repetitions, default 3, their medians), whoever wrote it.
A benchmark of bench/ may state its own goal with a counter "goal_ms"; the
goals of the table below are the issue's. The open from WORK is measured
alone, from its start to the first message shown, by ks_bench_open's fromWork
case in the real window; that row's goal is on its wall time, the user's wait.
"""

import glob
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile

MESSAGES = 100000
RUNS = int(os.environ.get("KS_BENCH_RUNS", "5"))
REPETITIONS = int(os.environ.get("KS_BENCH_REPETITIONS", "3"))
OFFSCREEN = dict(os.environ, QT_QPA_PLATFORM="offscreen")


# --- running programs ---

def run(argv, env=None, cwd=None):
    """Runs argv to its end; its wall, CPU and user CPU seconds (children's
    rusage)."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            env=env, cwd=cwd)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    if proc.returncode != 0:
        sys.exit(f"bench: {' '.join(argv)} failed ({proc.returncode}): {err.strip()}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_utime


def median_of(samples):
    return statistics.median(s[0] for s in samples), statistics.median(s[1] for s in samples)


def visible_files(directory):
    return sorted(os.path.join(directory, n) for n in os.listdir(directory)
                  if not n.startswith(".") and os.path.isfile(os.path.join(directory, n)))


def empty_dir(directory):
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)


# --- the packets, made once per build tree ---

def packets(build):
    cache = os.path.join(build, "bench-packets")
    ready = os.path.join(cache, "READY")
    if os.path.exists(ready):
        return cache
    print(f"bench: making the {MESSAGES}-message packets in {cache} (once)", flush=True)
    empty_dir(cache)
    generated = os.path.join(cache, "GEN100K.QWK")
    run([os.path.join(build, "ks-mkpacket"), "--generate", str(MESSAGES), "7", generated])
    work = os.path.join(cache, "work")
    empty_dir(work)
    run([os.path.join(build, "ks-unpack"), generated, work])
    run(["zip", "-q", "-j", os.path.join(cache, "ZIP100K.QWK")] + visible_files(work))
    shutil.rmtree(work)
    open(ready, "w").close()
    return cache


# --- rows of the table ---

rows = []  # (step, figure text, ratio text, goal text, met: True/False/None)


def ms(seconds):
    return f"{seconds * 1000:.1f} ms"


def add_row(step, figure, ratio=None, goal=None, met=None):
    rows.append((step, figure, "" if ratio is None else f"{ratio:.3f}x",
                 "" if goal is None else goal, met))


def ratio_row(step, mine, theirs, goal, versus):
    """A row of wall and CPU time against another program's, goal on the CPU ratio."""
    ratio = mine[1] / theirs[1]
    add_row(step, f"{ms(mine[0])} wall, {ms(mine[1])} CPU (vs {versus} {ms(theirs[1])} CPU)",
            ratio, f"<= {goal}x", ratio <= goal)


def mark_messages(work):
    """Reading writes marks into the message headers: one byte of the first."""
    with open(os.path.join(work, "MESSAGES.DAT"), "r+b") as f:
        f.seek(128)
        f.write(b"-")


def bench_archivers(build, cache, tmp):
    packet = os.path.join(cache, "ZIP100K.QWK")
    ks_pack, ks_unpack = os.path.join(build, "ks-pack"), os.path.join(build, "ks-unpack")
    same, marked = os.path.join(tmp, "same"), os.path.join(tmp, "marked")
    for work in (same, marked):
        empty_dir(work)
        run([ks_unpack, packet, work])
    mark_messages(marked)
    out = os.path.join(tmp, "OUT.QWK")
    samples = {"zip": [], "pack": [], "same": [], "unzip": [], "unpack": []}
    sizes = {}

    def packed(key, argv):
        if os.path.exists(out):
            os.remove(out)
        samples[key].append(run(argv))
        sizes[key] = os.path.getsize(out)

    unpacked = os.path.join(tmp, "unpacked")
    for _ in range(RUNS):
        packed("zip", ["zip", "-q", "-j", out] + visible_files(marked))
        packed("pack", [ks_pack, out] + visible_files(marked))
        packed("same", [ks_pack, out] + visible_files(same))
        empty_dir(unpacked)
        samples["unzip"].append(run(["unzip", "-q", "-o", packet, "-d", unpacked]))
        empty_dir(unpacked)
        samples["unpack"].append(run([ks_unpack, packet, unpacked]))
    zip_time = median_of(samples["zip"])
    ratio_row("Close packet, MESSAGES.DAT changed", median_of(samples["pack"]), zip_time, 0.35,
              "zip -q -j")
    ratio_row("Close packet, nothing changed", median_of(samples["same"]), zip_time, 0.35,
              "zip -q -j")
    size_ratio = sizes["pack"] / sizes["zip"]
    add_row("Close packet archive size", f"{sizes['pack']:,} bytes (zip {sizes['zip']:,})",
            size_ratio, "<= 1.35x", size_ratio <= 1.35)
    unzip_time = median_of(samples["unzip"])
    unpack_time = median_of(samples["unpack"])
    add_row("Unpacking (ks-unpack vs unzip)",
            f"{ms(unpack_time[0])} wall (unzip {ms(unzip_time[0])})",
            unpack_time[0] / unzip_time[0])
    bench_many_members(ks_unpack, cache, unpacked)
    return unpack_time


MEMBERS = 30000


def bench_many_members(ks_unpack, cache, unpacked):
    """A hostile packet of many one-byte members: what ks-unpack does per
    member must not grow with the members before it. The goal is on the
    program's own CPU time per member; the kernel's time for making and
    syncing so many files depends on the file system."""
    packet = os.path.join(cache, f"MANY{MEMBERS // 1000}K.QWK")
    if not os.path.exists(packet):
        with zipfile.ZipFile(packet + ".part", "w") as z:
            for i in range(MEMBERS):
                z.writestr(f"F{i:05d}.TXT", "x")
        os.replace(packet + ".part", packet)
    empty_dir(unpacked)
    wall, cpu, user = run([ks_unpack, packet, unpacked])
    per_member = user / MEMBERS * 1e6
    add_row(f"Unpacking {MEMBERS:,} one-byte members",
            f"{ms(wall)} wall, {ms(cpu)} CPU, {per_member:.0f} us user CPU a member",
            None, "<= 100 us", per_member <= 100)


def bench_window(build, cache, tmp):
    """The program started and ended in its window, with the packet in WORK and
    without; the rows of both, and their difference."""
    home = os.path.join(tmp, "home")
    empty_dir(home)
    log = os.path.join(tmp, "messages.log")
    env = dict(OFFSCREEN, KS_MESSAGE_LOG=log, KS_ANSWERS="N")
    program = [os.path.join(build, "kestrelon"), "--home", home, "--quit-after", "1"]
    run(program, env=env)  # the first start makes the home
    work = os.path.join(home, "WORK")
    with_packet, without = [], []
    for _ in range(RUNS):
        empty_dir(work)
        without.append(run(program, env=env))
        empty_dir(work)
        run([os.path.join(build, "ks-unpack"), os.path.join(cache, "ZIP100K.QWK"), work])
        with_packet.append(run(program, env=env))
    opened, bare = median_of(with_packet), median_of(without)
    add_row(f"Window start with {MESSAGES:,} messages in WORK",
            f"{ms(opened[0])} wall, {ms(opened[1])} CPU")
    add_row("Window start, WORK empty", f"{ms(bare[0])} wall, {ms(bare[1])} CPU")
    add_row("The two window starts' difference (open, tagline dialog, erasing WORK)",
            f"{ms(opened[0] - bare[0])} wall, {ms(opened[1] - bare[1])} CPU")


def memory_rows(build):
    """Peak memory of the program opening a generated packet from WORK against
    MultiMail 0.52 opening the same packet (bench/open_memory.sh), medians."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bench",
                          "open_memory.sh")
    for messages, runs in ((100000, RUNS), (762000, 3)):
        step = f"Peak memory opening {messages:,} messages, against MultiMail 0.52"
        out = subprocess.run(["bash", script, build, str(messages), str(runs)],
                             capture_output=True, text=True).stdout
        peaks = {"kestrelon": [], "multimail": []}
        for line in out.splitlines():
            m = re.match(r"(kestrelon|multimail) peak_rss_mb=(\d+)", line)
            if m:
                peaks[m.group(1)].append(int(m.group(2)))
        if not peaks["kestrelon"] or not peaks["multimail"]:
            add_row(step, "not measured (no kestrelon or mm figure)", None, "<= 1.5x", False)
            continue
        mine, theirs = (statistics.median(peaks[p]) for p in ("kestrelon", "multimail"))
        add_row(step, f"{mine:.0f} MB (MultiMail {theirs:.0f} MB)", mine / theirs, "<= 1.5x",
                mine / theirs <= 1.5)


# --- the Google benchmarks ---

def bench_programs(build, tmp):
    """Medians of every benchmark of every ks_bench_* program: {(program, name): row}."""
    results = {}
    for program in sorted(glob.glob(os.path.join(build, "ks_bench_*"))):
        name = os.path.basename(program)
        out = os.path.join(tmp, name + ".json")
        print(f"bench: {name}", flush=True)
        run([program, f"--benchmark_repetitions={REPETITIONS}",
             "--benchmark_report_aggregates_only=true", f"--benchmark_out={out}",
             "--benchmark_out_format=json"], env=OFFSCREEN, cwd=tmp)
        with open(out) as f:
            for b in json.load(f)["benchmarks"]:
                if b.get("aggregate_name", "median") != "median":
                    continue
                results[(name, b.get("run_name", b["name"]))] = b
    return results


UNITS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1000.0}


def millis(b, key):
    return b[key] * UNITS[b.get("time_unit", "ns")]


# The goals of the benchmarks: absolute, in ms of wall time.
PAINT_GOAL_MS = 1.667
ABSOLUTE_GOALS = [("ks_bench_display_paint", re.compile(r"paint/picture_(default|fullhd)$"),
                   PAINT_GOAL_MS)]
# Pick lists against the scan of the same folder, by the mode's label.
PICK_GOALS = {"ALL": 0.5, "OTHER": 0.5, "SUBJ": 2.0}


def goal_of(program, name, b):
    for goal_program, pattern, goal in ABSOLUTE_GOALS:
        if program == goal_program and pattern.search(name):
            return goal
    counters = b.get("goal_ms")
    return counters if isinstance(counters, (int, float)) else None


def benchmark_rows(results):
    scans = {}
    for (program, name), b in results.items():
        m = re.match(r"Scan/(\d+)", name)
        if program == "ks_bench_quick_index_bench" and m:
            scans[m.group(1)] = millis(b, "cpu_time")
    for (program, name), b in sorted(results.items()):
        real, cpu = millis(b, "real_time"), millis(b, "cpu_time")
        label = b.get("label", "")
        step = f"{program.removeprefix('ks_bench_')}: {name}" + (f" [{label}]" if label else "")
        figure = f"{real:.3f} ms wall, {cpu:.3f} ms CPU"
        goal = goal_of(program, name, b)
        m = re.match(r"BuildPickList/(\d+)/", name)
        if m and label in PICK_GOALS and m.group(1) in scans:
            # The benchmark's own ratio, its scan timed in the same loop; else the scan's row.
            ratio = b.get("x_scan", cpu / scans[m.group(1)])
            add_row(step, figure + " (of the scan)", ratio, f"<= {PICK_GOALS[label]}x",
                    ratio <= PICK_GOALS[label])
        elif goal is not None:
            add_row(step, figure, real / goal, f"<= {goal} ms", real <= goal)
        else:
            add_row(step, figure)
    return scans


def print_table():
    widths = [max(len(r[i]) for r in rows + [("step", "figure", "ratio", "goal")])
              for i in range(4)]
    line = "  ".join(f"{{:<{w}}}" for w in widths) + "  {}"
    print()
    print(line.format("step", "figure", "ratio", "goal", "met"))
    for step, figure, ratio, goal, met in rows:
        print(line.format(step, figure, ratio, goal, "" if met is None else
                          ("yes" if met else "NO")))
    missed = sum(1 for r in rows if r[4] is False)
    print(f"\n{sum(1 for r in rows if r[4] is not None)} goals, {missed} not met")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: bench.py BUILD_DIR")
    build = os.path.abspath(sys.argv[1])
    for tool in ("zip", "unzip"):
        if not shutil.which(tool):
            sys.exit(f"bench: {tool} is missing (scripts/install-deps.sh installs it)")
    cache = packets(build)
    with tempfile.TemporaryDirectory(prefix="ks-bench-") as tmp:
        print("bench: re-packing and unpacking", flush=True)
        unpack_time = bench_archivers(build, cache, tmp)
        print("bench: the window", flush=True)
        bench_window(build, cache, tmp)
        print("bench: peak memory beside MultiMail", flush=True)
        memory_rows(build)
        results = bench_programs(build, tmp)
    scans = benchmark_rows(results)
    open_rows(results, scans, unpack_time)
    print_table()


def open_rows(results, scans, unpack_time):
    """The open from WORK alone (ks_bench_open fromWork) against the core's
    scan + pick list of the same folder, and with ks-unpack before it."""
    opened = next((b for (program, name), b in results.items()
                   if program == "ks_bench_open" and name.startswith(f"fromWork/{MESSAGES}/")),
                  None)
    step = (f"Opening {MESSAGES:,} messages from WORK in the window, to the first message,"
            " against scan + pick list")
    if opened is None:
        add_row(step, "not measured (no fromWork case in ks_bench_open)", None, "<= 1.5x", False)
        return
    wall = millis(opened, "real_time")
    cpu = opened.get("open_cpu_ms")
    figure = f"{wall:.1f} ms wall" + (f", {cpu:.1f} ms CPU" if cpu is not None else "")
    add_row("ks-unpack + opening from WORK", f"{unpack_time[0] * 1000 + wall:.1f} ms wall")
    personal = results.get(("ks_bench_quick_index_bench", f"BuildPickList/{MESSAGES}/1"))
    if str(MESSAGES) in scans and personal:
        # Opening shows the Personal pick list of the folder it scanned.
        core = scans[str(MESSAGES)] + millis(personal, "cpu_time")
        ratio = wall / core
        add_row(step, f"{figure} (scan + PERS pick list {core:.1f} ms CPU)", ratio, "<= 1.5x",
                ratio <= 1.5)


if __name__ == "__main__":
    main()
