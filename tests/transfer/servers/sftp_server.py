#!/usr/bin/python3
"""OpenSSH's sshd on a free port of 127.0.0.1 with a config of its own,
serving SFTP only, from --root, to the key in --authorized. Prints
"PORT <n>" once it listens, then stays until it is ended. With
--drop-after N a relay stands before sshd and cuts the line once it has
carried N bytes to the client."""
import argparse, os, signal, socket, subprocess, sys, threading, time

p = argparse.ArgumentParser()
p.add_argument('--dir', required=True)       # throw-away: config, host key
p.add_argument('--root', required=True)      # the SFTP start directory
p.add_argument('--authorized', required=True)
p.add_argument('--drop-after', type=int, default=0)
args = p.parse_args()


def relay(listener, to_port, limit):
    """Each client is carried to sshd; the server's side of a call ends,
    both ways at once, after limit bytes."""
    def pump(src, dst, budget):
        carried = 0
        try:
            while budget is None or carried < budget:
                data = src.recv(16384)
                if not data:
                    break
                if budget is not None:
                    data = data[:budget - carried]
                dst.sendall(data)
                carried += len(data)
        except OSError:
            pass
        for sock in (src, dst):
            try:
                sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            sock.close()

    while True:
        client, _ = listener.accept()
        server = socket.create_connection(('127.0.0.1', to_port))
        threading.Thread(target=pump, args=(client, server, None), daemon=True).start()
        threading.Thread(target=pump, args=(server, client, limit), daemon=True).start()


host_key = os.path.join(args.dir, 'host_ed25519')
if not os.path.exists(host_key):
    subprocess.run(['ssh-keygen', '-q', '-t', 'ed25519', '-N', '', '-f', host_key], check=True)
s = socket.socket()
s.bind(('127.0.0.1', 0))
port = s.getsockname()[1]
s.close()
public_port = port
if args.drop_after:
    front = socket.socket()
    front.bind(('127.0.0.1', 0))
    front.listen(4)
    public_port = front.getsockname()[1]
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
if args.drop_after:
    threading.Thread(target=relay, args=(front, port, args.drop_after), daemon=True).start()
print('PORT', public_port, flush=True)
sys.stdout.close()
try:
    proc.wait()
except KeyboardInterrupt:
    pass
