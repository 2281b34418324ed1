#!/usr/bin/python3
"""OpenSSH's sshd on a free port of 127.0.0.1 with a config of its own,
serving SFTP only, from --root, to the key in --authorized. Prints
"PORT <n>" once it listens, then stays until it is ended."""
import argparse, os, signal, socket, subprocess, sys, time

p = argparse.ArgumentParser()
p.add_argument('--dir', required=True)       # throw-away: config, host key
p.add_argument('--root', required=True)      # the SFTP start directory
p.add_argument('--authorized', required=True)
args = p.parse_args()

host_key = os.path.join(args.dir, 'host_ed25519')
if not os.path.exists(host_key):
    subprocess.run(['ssh-keygen', '-q', '-t', 'ed25519', '-N', '', '-f', host_key], check=True)
s = socket.socket()
s.bind(('127.0.0.1', 0))
port = s.getsockname()[1]
s.close()
config = os.path.join(args.dir, 'sshd_config')
with open(config, 'w') as f:
    f.write(f"""Port {port}
ListenAddress 127.0.0.1
HostKey {host_key}
PidFile none
UsePAM no
StrictModes no
PasswordAuthentication no
KbdInteractiveAuthentication no
PubkeyAuthentication yes
PermitRootLogin prohibit-password
AuthorizedKeysFile {args.authorized}
Subsystem sftp internal-sftp
ForceCommand internal-sftp -d {args.root}
AllowTcpForwarding no
X11Forwarding no
LogLevel ERROR
""")
os.makedirs('/run/sshd', exist_ok=True)
proc = subprocess.Popen(['/usr/sbin/sshd', '-D', '-e', '-f', config])
signal.signal(signal.SIGTERM, lambda *_: (proc.terminate(), sys.exit(0)))
for _ in range(100):
    if proc.poll() is not None:
        sys.exit('sshd ended at once')
    try:
        socket.create_connection(('127.0.0.1', port), timeout=0.2).close()
        break
    except OSError:
        time.sleep(0.05)
print('PORT', port, flush=True)
sys.stdout.close()
try:
    proc.wait()
except KeyboardInterrupt:
    pass
