#!/usr/bin/env python3
"""A loopback FTP server for the transfer tests.

Serves one user with a password and a home folder on 127.0.0.1, on a port the system
picks, and prints "PORT <n>" once it listens. Passive or active mode can be switched off to
show a client's fall-back. It ends when its standard input closes (the test that started it
is gone) or after --lifetime seconds, whichever comes first.
"""
import argparse
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--no-passive", action="store_true")
    parser.add_argument("--no-active", action="store_true")
    parser.add_argument("--lifetime", type=float, default=600)
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")

    class Handler(FTPHandler):
        pass

    def refuse(self, line=None):
        self.respond("502 Mode switched off for this test.")

    if args.no_passive:
        Handler.ftp_PASV = refuse
        Handler.ftp_EPSV = refuse
    if args.no_active:
        Handler.ftp_PORT = refuse
        Handler.ftp_EPRT = refuse
    Handler.authorizer = authorizer
    Handler.banner = "test server ready."
    # A refused login answers at once; the tests need no protection against guessing.
    Handler.auth_failed_timeout = 0

    logging.basicConfig(level=logging.WARNING, stream=sys.stderr)
    server = FTPServer(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)

    def stop_when_parent_goes():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=stop_when_parent_goes, daemon=True).start()
    threading.Timer(args.lifetime, lambda: os._exit(0)).start()
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
