#!/usr/bin/python3
"""HTTPS server on 127.0.0.1 for the mail run tests: GET serves files of
--root, PUT stores them, both behind basic authentication. Prints
"PORT <n>" once it listens. --drop-after N cuts a download after N bytes."""
import argparse, base64, http.server, os, ssl, sys

p = argparse.ArgumentParser()
p.add_argument('--root', required=True)
p.add_argument('--user', required=True)
p.add_argument('--password', required=True)
p.add_argument('--cert', required=True)
p.add_argument('--key', required=True)
p.add_argument('--drop-after', type=int, default=0)
args = p.parse_args()
expected = 'Basic ' + base64.b64encode(f'{args.user}:{args.password}'.encode()).decode()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def log_message(self, *a):
        pass

    def authorised(self):
        if self.headers.get('Authorization') == expected:
            return True
        self.send_response(401)
        self.send_header('WWW-Authenticate', 'Basic realm="bbs"')
        self.send_header('Content-Length', '0')
        self.end_headers()
        return False

    def local(self):
        name = self.path.lstrip('/')
        if not name:
            return None
        if '/' in name or name.startswith('.'):
            return False
        return os.path.join(args.root, name)

    def do_HEAD(self):
        self.do_GET(body=False)

    def do_GET(self, body=True):
        if not self.authorised():
            return
        path = self.local()
        if path is None:
            self.send_response(200)
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        if not path or not os.path.isfile(path):
            self.send_response(404)
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        data = open(path, 'rb').read()
        self.send_response(200)
        self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        if not body:
            return
        if args.drop_after and len(data) > args.drop_after:
            self.wfile.write(data[:args.drop_after])
            self.wfile.flush()
            self.connection.close()
            os._exit(0)
        self.wfile.write(data)

    def do_PUT(self):
        if not self.authorised():
            return
        path = self.local()
        if not path:
            self.send_response(403)
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        length = int(self.headers.get('Content-Length', '0'))
        data = self.rfile.read(length)
        with open(path, 'wb') as f:
            f.write(data)
        self.send_response(201)
        self.send_header('Content-Length', '0')
        self.end_headers()


server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(args.cert, args.key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print('PORT', server.server_address[1], flush=True)
sys.stdout.close()
server.serve_forever()
