#!/usr/bin/env python3
"""A loopback FTP server for the demo and the transfer tests.

Serves one user with a password and a home folder on 127.0.0.1, on --port (0: a port the
system picks), and prints "PORT <n>" once it listens. Passive or active mode can be switched
off to show a client's fall-back. It ends when its standard input closes (the program that
started it is gone) or after --lifetime seconds (0: no limit), whichever comes first.

The password is given with --password, or for an account that should not show in the list
of processes, read from the environment variable that --password-env names.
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
    secret = parser.add_mutually_exclusive_group(required=True)
    secret.add_argument("--password")
    secret.add_argument("--password-env")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--no-passive", action="store_true")
    parser.add_argument("--no-active", action="store_true")
    parser.add_argument("--lifetime", type=float, default=600)
    args = parser.parse_args()
    password = args.password
    if password is None:
        password = os.environ.get(args.password_env)
        if password is None:
            parser.error("environment variable %s is not set" % args.password_env)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, password, args.root, perm="elradfmwMT")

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
    Handler.banner = "file server ready."
    # A refused login answers at once: the server listens on loopback only.
    Handler.auth_failed_timeout = 0

    logging.basicConfig(level=logging.WARNING, stream=sys.stderr)
    server = FTPServer(("127.0.0.1", args.port), Handler)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)

    def stop_when_parent_goes():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=stop_when_parent_goes, daemon=True).start()
    if args.lifetime > 0:
        threading.Timer(args.lifetime, lambda: os._exit(0)).start()
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
