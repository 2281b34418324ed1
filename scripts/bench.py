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
BIG_MESSAGES = 762000  # about a gigabyte of MESSAGES.DAT
RUNS = int(os.environ.get("KS_BENCH_RUNS", "5"))
# The gigabyte rows: zip alone takes most of a minute a run.
BIG_RUNS = int(os.environ.get("KS_BENCH_BIG_RUNS", "1"))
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


def run_peak(argv, tmp, env=None):
    """Runs argv under /usr/bin/time: its samples as run() gives them and its
    own peak memory in MB (the rusage of a child of this process would count
    the memory of this Python it was forked from)."""
    out = os.path.join(tmp, "peak.txt")
    sample = run(["/usr/bin/time", "-f", "%M", "-o", out] + argv, env=env)
    with open(out) as f:
        return sample, int(f.read().split()[-1]) / 1024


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


def big_packets(build, cache):
    """The gigabyte packet as zip -q -j packs it, and its files unpacked; made once."""
    work = os.path.join(cache, "work762k")
    packet = os.path.join(cache, "ZIP762K.QWK")
    ready = os.path.join(cache, "READY762K")
    if os.path.exists(ready):
        return packet, work
    print(f"bench: making the {BIG_MESSAGES}-message packets in {cache} (once)", flush=True)
    generated = os.path.join(cache, "GEN762K.QWK")
    run([os.path.join(build, "ks-mkpacket"), "--generate", str(BIG_MESSAGES), "7", generated])
    empty_dir(work)
    run([os.path.join(build, "ks-unpack"), generated, work])
    os.remove(generated)
    if os.path.exists(packet):
        os.remove(packet)
    run(["zip", "-q", "-j", packet] + visible_files(work))
    open(ready, "w").close()
    return packet, work


# --- rows of the table ---

rows = []  # (step, figure text, ratio text, goal text, met: True/False/None)
PEAKS = {}  # the window's peak memory in MB with the packet in WORK, by message count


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
            size_ratio, "<= 1.10x", size_ratio <= 1.10)
    unzip_time = median_of(samples["unzip"])
    unpack_time = median_of(samples["unpack"])
    add_row("Unpacking (ks-unpack vs unzip)",
            f"{ms(unpack_time[0])} wall (unzip {ms(unzip_time[0])})",
            unpack_time[0] / unzip_time[0])
    bench_many_members(ks_unpack, cache, unpacked)
    return unpack_time


def cores_prefix(cores):
    """taskset to the first `cores` cores, or None when fewer may be used."""
    allowed = sorted(os.sched_getaffinity(0))
    if len(allowed) < cores or not shutil.which("taskset"):
        return None
    return ["taskset", "-c", ",".join(str(c) for c in allowed[:cores])]


def zip_reads(path):
    """Whether unzip -t and Python's zipfile both read every member."""
    tested = subprocess.run(["unzip", "-tqq", path], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL).returncode == 0
    try:
        with zipfile.ZipFile(path) as z:
            return tested and z.testzip() is None
    except zipfile.BadZipFile:
        return False


def bench_big_archivers(build, cache, tmp):
    """Close Packet and unpacking of the gigabyte packet: ks-pack on 4 cores
    and on 1 against zip -q -j (wall time, the user's wait), its size, peak
    memory and readability; ks-unpack against unzip."""
    packet, files = big_packets(build, cache)
    marked = os.path.join(tmp, "marked762k")
    empty_dir(marked)
    ks_pack, ks_unpack = os.path.join(build, "ks-pack"), os.path.join(build, "ks-unpack")
    run([ks_unpack, packet, marked])
    mark_messages(marked)
    out = os.path.join(tmp, "OUT762K.QWK")
    label = f"Close packet at {BIG_MESSAGES:,} messages"
    samples = {"zip": [], 4: [], 1: []}
    peak = {}
    sizes = {}
    readable = None
    for _ in range(BIG_RUNS):
        for key in ("zip", 4, 1):
            if os.path.exists(out):
                os.remove(out)
            if key == "zip":
                samples[key].append(run(["zip", "-q", "-j", out] + visible_files(marked)))
            else:
                prefix = cores_prefix(key)
                if prefix is None:
                    continue
                sample, mb = run_peak(prefix + [ks_pack, out] + visible_files(marked), tmp)
                samples[key].append(sample)
                peak[key] = max(peak.get(key, 0), mb)
                if key == 4 and readable is None:
                    readable = zip_reads(out)
            sizes[key] = os.path.getsize(out)
    zip_wall = statistics.median(s[0] for s in samples["zip"])
    for cores, goal in ((4, 0.05), (1, 0.2)):
        step = f"{label}, {cores} core{'s' if cores > 1 else ''} (wall vs zip -q -j)"
        if not samples[cores]:
            add_row(step, f"not measured (fewer than {cores} cores)", None, f"<= {goal}x", False)
            continue
        wall = statistics.median(s[0] for s in samples[cores])
        add_row(step, f"{ms(wall)} wall, peak {peak[cores]:.0f} MB (zip {ms(zip_wall)})",
                wall / zip_wall, f"<= {goal}x", wall / zip_wall <= goal)
    if 4 in sizes:
        ratio = sizes[4] / sizes["zip"]
        add_row(f"{label}: archive size", f"{sizes[4]:,} bytes (zip {sizes['zip']:,})", ratio,
                "<= 1.10x", ratio <= 1.10)
        top = max(peak.values())
        add_row(f"{label}: ks-pack peak memory", f"{top:.1f} MB", None, "<= 64 MB", top <= 64)
        add_row(f"{label}: unzip -t and Python's zipfile read it",
                "yes" if readable else "no", None, "yes", bool(readable))
    unpacked = os.path.join(tmp, "unpacked762k")
    mine, theirs, peaks = [], [], []
    for _ in range(BIG_RUNS):
        empty_dir(unpacked)
        theirs.append(run(["unzip", "-q", "-o", packet, "-d", unpacked]))
        empty_dir(unpacked)
        sample, mb = run_peak([ks_unpack, packet, unpacked], tmp)
        mine.append(sample)
        peaks.append(mb)
    shutil.rmtree(unpacked, ignore_errors=True)
    shutil.rmtree(marked, ignore_errors=True)
    wall, unzip_wall = (statistics.median(s[0] for s in x) for x in (mine, theirs))
    add_row(f"Unpacking {BIG_MESSAGES:,} messages (ks-unpack vs unzip, wall)",
            f"{ms(wall)} wall, peak {max(peaks):.0f} MB (unzip {ms(unzip_wall)})",
            wall / unzip_wall, "<= 0.5x", wall / unzip_wall <= 0.5)
    # The packet opens only once unpacked whole: the unpack alone is past the goal.
    add_row(f"First message on screen at {BIG_MESSAGES:,} messages, from Enter in the manager",
            f"not measured (no benchmark of the open from a packet yet; ks-unpack alone "
            f"takes {ms(wall)})", None, "<= 1000 ms", False)


# --- the peer: MultiMail 0.52, in a terminal of its own ---

def peak_of(pid):
    """A running process's own peak memory in MB (VmHWM: its address space
    since its exec, not the Python it was forked from)."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return None


def multimail_open(packet, tmp):
    """MultiMail started on the packet in a pseudo-terminal: seconds until its
    first screen (the area list) is drawn and its peak memory in MB (its own;
    the unzip it runs is gone by then); None when it cannot run."""
    import pty
    import select
    mm = shutil.which("mm")
    if not mm:
        return None
    home = os.path.join(tmp, "mmhome")
    empty_dir(home)
    env = dict(os.environ, HOME=home, TERM="xterm", LINES="25", COLUMNS="80")

    def session(answer_setup):
        start = time.perf_counter()
        pid, fd = pty.fork()
        if pid == 0:
            os.execve(mm, [mm, packet], env)
        seen, shown = b"", None
        while time.perf_counter() - start < 300:
            ready, _, _ = select.select([fd], [], [], 0.2)
            if not ready:
                continue
            try:
                seen = (seen + os.read(fd, 65536))[-4096:]
            except OSError:
                break
            if answer_setup and b"(y/n)" in seen:
                # Its first run writes ~/.mmailrc and asks; it drops what was
                # typed before it reads the answer.
                time.sleep(0.5)
                os.write(fd, b"n\r")
                answer_setup = False
            if b"Active Areas" in seen:
                shown = time.perf_counter() - start
                break
        peak = peak_of(pid)
        os.kill(pid, 9)
        os.waitpid(pid, 0)
        os.close(fd)
        return shown, peak

    session(True)  # the set-up run: its questions are not timed
    samples = []
    for _ in range(RUNS if packet.endswith("100K.QWK") else BIG_RUNS):
        shutil.rmtree(os.path.join(home, "mmail", "down"), ignore_errors=True)
        shown, peak = session(False)
        if shown is None or peak is None:
            return None
        samples.append((shown, peak))
    return statistics.median(s[0] for s in samples), max(s[1] for s in samples)


def multimail_rows(cache, tmp, ours):
    """MultiMail 0.52 on the same packets: its open to the first screen and
    peak memory, beside ours (the unpack and the open to the first message
    in our window, and the window's peak)."""
    for label, packet in ((f"{MESSAGES:,}", os.path.join(cache, "ZIP100K.QWK")),
                          (f"{BIG_MESSAGES:,}", os.path.join(cache, "ZIP762K.QWK"))):
        step = f"MultiMail 0.52 at {label} messages: open to the first screen, peak memory"
        measured = multimail_open(packet, tmp) if os.path.exists(packet) else None
        if measured is None:
            add_row(step, "not measured (mm is missing or drew no area list)", None, "runs", False)
            continue
        add_row(step, f"{ms(measured[0])} wall, peak {measured[1]:.1f} MB")
        mine = ours.get(label)
        if mine and mine.get("open") is not None:
            add_row(f"Our open at {label} messages against MultiMail's", ms(mine["open"]),
                    mine["open"] / measured[0])
        if mine and mine.get("peak") is not None:
            ratio = mine["peak"] / measured[1]
            add_row(f"Our peak memory at {label} messages against MultiMail's",
                    f"{mine['peak']:.1f} MB", ratio, "<= 1.5x", ratio <= 1.5)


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
        sample, mb = run_peak(program, tmp, env)
        with_packet.append(sample)
        PEAKS[f"{MESSAGES:,}"] = max(PEAKS.get(f"{MESSAGES:,}", 0), mb)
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
# Routing and database Pack against a bare copy of the same bytes, timed in
# the same loop (the benchmark's x_bare counter).
BARE_GOALS = [("ks_bench_databases_bench", re.compile(r"^BM_(RoutePacket|PackDatabase)/"), 1.0)]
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
        bare_goal = next((g for p, pattern, g in BARE_GOALS
                          if p == program and pattern.search(name) and "x_bare" in b), None)
        if bare_goal is not None:
            add_row(step, figure + " (of a bare copy)", b["x_bare"], f"<= {bare_goal}x",
                    b["x_bare"] <= bare_goal)
        elif m and label in PICK_GOALS and m.group(1) in scans:
            # The benchmark's own ratio, its scan timed in the same loop; else the scan's row.
            ratio = b.get("x_scan", cpu / scans[m.group(1)])
            add_row(step, figure + " (of the scan)", ratio, f"<= {PICK_GOALS[label]}x",
                    ratio <= PICK_GOALS[label])
        elif goal is not None:
            add_row(step, figure, real / goal, f"<= {goal} ms", real <= goal)
        elif "x_bare" in b and "goal_x_bare" in b:
            # Against a bare copy of the same bytes, timed in the same loop.
            ratio, bound = b["x_bare"], b["goal_x_bare"]
            add_row(step, figure + " (of a bare copy)", ratio, f"<= {bound:g}x", ratio <= bound)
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
        print("bench: re-packing and unpacking the gigabyte packet", flush=True)
        bench_big_archivers(build, cache, tmp)
        print("bench: the window", flush=True)
        bench_window(build, cache, tmp)
        print("bench: peak memory beside MultiMail", flush=True)
        memory_rows(build)
        results = bench_programs(build, tmp)
        scans = benchmark_rows(results)
        opened = open_rows(results, scans, unpack_time)
        print("bench: MultiMail 0.52 beside us", flush=True)
        multimail_rows(cache, tmp, {f"{MESSAGES:,}": {"open": opened,
                                                      "peak": PEAKS.get(f"{MESSAGES:,}")}})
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
        return None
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
    return unpack_time[0] + wall / 1000


if __name__ == "__main__":
    main()
