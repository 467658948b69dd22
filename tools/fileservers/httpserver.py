#!/usr/bin/env python3
"""A loopback HTTP file server for the demo and the transfer tests.

Serves the files of --root on 127.0.0.1, on --port (0: a port the system picks), and prints
"PORT <n>" once it listens. Paths below a --protect prefix (the option may repeat) need basic
authentication with --user and --password (or the password in the environment variable that
--password-env names, so that it does not show in the list of processes).

Unless --files-only is given, the server also has what the transfer tests need: paths below
/private/ need the authentication and serve the file of the path without that prefix, and a
few paths misbehave on purpose:

  /status/<code>        answers with that status
  /silent               takes the request and never answers
  /stall/<total>/<sent> announces <total> bytes, sends <sent> and then nothing more
  /short/<total>/<sent> announces <total> bytes, sends <sent> and closes the connection
  /huge/<bytes>         sends that many bytes as fast as the client takes them
  /drip/<bytes>/<ms>    sends one byte every <ms> milliseconds
  /headers              answers with the request's headers as text

Every wait is bounded, and the server ends when its standard input closes (the program that
started it is gone) or after --lifetime seconds (0: no limit).
"""
import argparse
import base64
import os
import posixpath
import socket
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

WAIT_LIMIT = 60


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--password-env")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--protect", action="append", default=[])
    parser.add_argument("--files-only", action="store_true")
    parser.add_argument("--lifetime", type=float, default=600)
    args = parser.parse_args()
    root = os.path.realpath(args.root)
    password = args.password
    if args.password_env:
        password = os.environ.get(args.password_env)
        if password is None:
            parser.error("environment variable %s is not set" % args.password_env)
    expected = "Basic " + base64.b64encode(
        (args.user + ":" + password).encode("utf-8")).decode("ascii")
    protected = [p.rstrip("/") + "/" for p in args.protect]
    if not args.files_only:
        protected.append("/private/")

    class Handler(BaseHTTPRequestHandler):
        def log_message(self, format, *values):
            pass

        def answer(self, code, body=b"", length=None):
            self.send_response(code)
            if code == 401:
                self.send_header("WWW-Authenticate", 'Basic realm="files"')
            self.send_header("Content-Length", str(len(body) if length is None else length))
            self.send_header("Connection", "close")
            self.end_headers()
            if body:
                self.wfile.write(body)
                self.wfile.flush()

        def wait_for_client_to_leave(self):
            self.connection.settimeout(WAIT_LIMIT)
            try:
                while self.connection.recv(4096):
                    pass
            except (socket.timeout, OSError):
                pass
            self.close_connection = True

        def do_GET(self):
            path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
            # Resolved first, so that no "..", doubled "/" or "." steps around a protected
            # prefix.
            path = posixpath.normpath("/" + path.lstrip("/"))
            if any(path.startswith(prefix) or path + "/" == prefix for prefix in protected):
                if self.headers.get("Authorization") != expected:
                    self.answer(401, b"authentication required")
                    return
            if not args.files_only and path.startswith("/private/"):
                path = path[len("/private"):]
            parts = path.strip("/").split("/")
            try:
                if args.files_only:
                    self.send_file(path)
                elif parts[0] == "status":
                    self.answer(int(parts[1]), b"status %s" % parts[1].encode())
                elif parts[0] == "silent":
                    self.wait_for_client_to_leave()
                elif parts[0] == "stall":
                    self.answer(200, b"x" * int(parts[2]), length=int(parts[1]))
                    self.wait_for_client_to_leave()
                elif parts[0] == "short":
                    self.answer(200, b"x" * int(parts[2]), length=int(parts[1]))
                    self.close_connection = True
                elif parts[0] == "huge":
                    self.send_huge(int(parts[1]))
                elif parts[0] == "drip":
                    self.send_drip(int(parts[1]), int(parts[2]))
                elif parts[0] == "headers":
                    self.answer(200, str(self.headers).encode("utf-8"))
                else:
                    self.send_file(path)
            except (BrokenPipeError, ConnectionResetError):
                self.close_connection = True

        def send_huge(self, size):
            self.answer(200, length=size)
            chunk = b"0123456789abcdef" * 4096
            left = size
            while left > 0:
                piece = chunk[:min(left, len(chunk))]
                self.wfile.write(piece)
                left -= len(piece)

        def send_drip(self, size, pause_ms):
            self.answer(200, length=size)
            for _ in range(size):
                self.wfile.write(b"d")
                self.wfile.flush()
                time.sleep(pause_ms / 1000.0)

        def send_file(self, path):
            target = os.path.realpath(os.path.join(root, path.lstrip("/")))
            if not target.startswith(root + os.sep) or not os.path.isfile(target):
                self.answer(404, b"not found")
                return
            with open(target, "rb") as f:
                self.answer(200, f.read())

    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    print("PORT %d" % server.server_address[1], flush=True)

    def stop_when_parent_goes():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=stop_when_parent_goes, daemon=True).start()
    if args.lifetime > 0:
        threading.Timer(args.lifetime, lambda: os._exit(0)).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
