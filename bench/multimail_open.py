#!/usr/bin/env python3
# MultiMail 0.52 (Debian's mm) opening a packet, for the peak-memory row
# beside Kestrelon's: mm runs in a pseudo-terminal under /usr/bin/time; once
# its screen is still, Enter opens the first area and Enter its first letter;
# then Ctrl-X and Y end it.
#   bench/multimail_open.py PACKET HOME
# HOME is an empty scratch directory (mm keeps its .mmailrc and work files
# there). Prints "peak_rss_mb=... user_s=... sys_s=... wall_s=..."; the wall
# time includes the waits for a still screen, so only the memory is a figure.
import os, pty, select, sys, time
packet, home = sys.argv[1], sys.argv[2]
timefile = os.path.join(home, "mm.time")
env = dict(os.environ, HOME=home, TERM="xterm")
pid, fd = pty.fork()
if pid == 0:
    os.execve("/usr/bin/time", ["/usr/bin/time", "-o", timefile, "-f",
                                "%M %U %S %e", "mm", packet], env)
keys = [b"\r", b"\r", b"\x18", b"y", b"y"]
last = time.time()
deadline = last + 900
while time.time() < deadline:
    r, _, _ = select.select([fd], [], [], 0.1)
    if r:
        try:
            if not os.read(fd, 65536):
                break
        except OSError:
            break
        last = time.time()
    elif keys and time.time() - last > 1.5:
        os.write(fd, keys.pop(0))
        last = time.time()
os.waitpid(pid, 0)
kb, user, sys_, wall = open(timefile).read().split()[-4:]
print(f"peak_rss_mb={int(kb) // 1024} user_s={user} sys_s={sys_} wall_s={wall}")
