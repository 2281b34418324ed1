#!/usr/bin/python3
"""FTP or FTPS (explicit TLS) server on 127.0.0.1 for the mail run tests.

Prints "PORT <n>" once it listens. With --drop-after N the whole server
ends abruptly once N bytes of a download have gone out, as a line that
drops mid-call."""
import argparse, os, sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

p = argparse.ArgumentParser()
p.add_argument('--root', required=True)
p.add_argument('--user', required=True)
p.add_argument('--password', required=True)
p.add_argument('--cert')
p.add_argument('--key')
p.add_argument('--drop-after', type=int, default=0)
p.add_argument('--rate', type=int, default=0)  # bytes a second of a download
# Downloads end after half the file with the server saying all went well.
p.add_argument('--short', action='store_true')
args = p.parse_args()

authorizer = DummyAuthorizer()
authorizer.add_user(args.user, args.password, args.root, perm='elradfmw')

base_handler, base_dtp = (TLS_FTPHandler, TLS_DTPHandler) if args.cert else (FTPHandler, DTPHandler)
if args.rate and not args.cert:
    from pyftpdlib.handlers import ThrottledDTPHandler
    base_dtp = ThrottledDTPHandler
    base_dtp.write_limit = args.rate


class Dtp(base_dtp):
    sent = 0

    # pyftpdlib closes a data channel that is readable before its command
    # came; libcurl opens the channel (and its TLS handshake) first.
    def readable(self):
        if getattr(self, '_ssl_accepting', False):
            return True
        return super().readable()

    def send(self, data):
        if args.drop_after and self.receive is False:
            Dtp.sent += len(data)
            if Dtp.sent > args.drop_after:
                os._exit(0)
        return super().send(data)


class Handler(base_handler):
    pass


if args.short:
    import io
    from pyftpdlib.filesystems import AbstractedFS

    class HalfFS(AbstractedFS):
        def open(self, filename, mode):
            f = super().open(filename, mode)
            if 'r' not in mode:
                return f
            data = f.read()
            f.close()
            half = io.BytesIO(data[:len(data) // 2])
            half.name = filename
            return half

    Handler.abstracted_fs = HalfFS


Handler.authorizer = authorizer
Handler.dtp_handler = Dtp
Handler.use_sendfile = False
Handler.passive_ports = None
Handler.banner = 'test BBS ready'
# A refused login answers at once, not after pyftpdlib's three seconds.
Handler.auth_failed_timeout = 0.05
if args.cert:
    Handler.certfile = args.cert
    Handler.keyfile = args.key
    Handler.tls_control_required = True
    Handler.tls_data_required = True

server = FTPServer(('127.0.0.1', 0), Handler)
print('PORT', server.socket.getsockname()[1], flush=True)
sys.stdout.close()
server.serve_forever()
