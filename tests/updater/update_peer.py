#!/usr/bin/env python3
"""Stand-in for the update server on 127.0.0.1, for the tests: FTP and HTTP side by side.

ROOT is served over FTP as the home folder of one user, and ROOT/public_html over HTTP. The first
line of output is "FTP_PORT HTTP_PORT". Every FTP command received is appended to LOG/ftp.log (a
connection as "CONNECT", the password as "PASS ***"), every HTTP request line to LOG/http.log.
--dot-entries makes the name list start with "." and "..", as some servers send it; --cert and
--key offer TLS on the FTP side; --drop NAME=N sends only the first N bytes of NAME over HTTP
(with the whole length announced) and closes the connection; --stall NAME sends the first bytes of
NAME and then nothing more; --endless NAME announces the file's length to HEAD and answers GET
with a body that never ends; --unsized NAME does the same without announcing a length;
--long-listing N adds N names of 100 characters to every name list.
Stops when its standard input closes.
"""
import argparse
import http.server
import logging
import os
import socket
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

LOCK = threading.Lock()


def log(folder, name, line):
    with LOCK, open(os.path.join(folder, name), "a", encoding="utf-8") as f:
        f.write(line + "\n")


def ftp_handler(args):
    base = TLS_FTPHandler if args.cert else FTPHandler

    class DotFS(AbstractedFS):
        def listdir(self, path):
            names = super().listdir(path)
            names += ["%099d" % i for i in range(args.long_listing)]
            return [".", ".."] + names if args.dot_entries else names

    class Handler(base):
        abstracted_fs = DotFS

        def on_connect(self):
            log(args.log, "ftp.log", "CONNECT")

        def pre_process_command(self, line, cmd, arg):
            log(args.log, "ftp.log", "PASS ***" if cmd == "PASS" else line)
            super().pre_process_command(line, cmd, arg)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elr")
    Handler.authorizer = authorizer
    if args.cert:
        Handler.certfile = args.cert
        Handler.keyfile = args.key
    return Handler


def web_handler(args):
    drops = dict((name, int(count)) for name, count in (d.split("=") for d in args.drop))
    stalls = set(args.stall)
    endless = set(args.endless)
    unsized = set(args.unsized)
    web_root = os.path.realpath(os.path.join(args.root, "public_html"))

    class Web(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def do_GET(self):
            self.answer(True)

        def do_HEAD(self):
            self.answer(False)

        def answer(self, with_body):
            log(args.log, "http.log", "%s %s" % (self.command, self.path))
            path = os.path.realpath(os.path.join(web_root, self.path.lstrip("/")))
            if not path.startswith(web_root + os.sep) or not os.path.isfile(path):
                page = b"<html><body><h1>404 Not Found</h1></body></html>"
                self.send_response(404)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(page)))
                self.end_headers()
                if with_body:
                    self.wfile.write(page)
                return
            with open(path, "rb") as f:
                data = f.read()
            if not with_body and os.path.basename(path) in unsized:
                self.send_response(200)
                self.send_header("Connection", "close")
                self.end_headers()
                self.close_connection = True
                return
            if with_body and os.path.basename(path) in endless | unsized:
                self.send_response(200)
                self.send_header("Connection", "close")
                self.end_headers()
                self.close_connection = True
                chunk = (data or b"x") * (65536 // max(1, len(data)) + 1)
                try:
                    while True:
                        self.wfile.write(chunk)
                except OSError:
                    return
            self.send_response(200)
            self.send_header("Content-Type", "application/zip")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            if not with_body:
                return
            if os.path.basename(path) in stalls:
                self.wfile.write(data[:10])
                self.wfile.flush()
                time.sleep(3600)
                return
            drop = drops.get(os.path.basename(path))
            if drop is None:
                self.wfile.write(data)
                return
            self.wfile.write(data[:drop])
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)

        def log_message(self, *_):
            pass

    return Web


def stop_when_stdin_closes():
    sys.stdin.buffer.read()
    os._exit(0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--user", default="talnix")
    parser.add_argument("--password", default="12345678")
    parser.add_argument("--dot-entries", action="store_true")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--drop", action="append", default=[])
    parser.add_argument("--stall", action="append", default=[])
    parser.add_argument("--endless", action="append", default=[])
    parser.add_argument("--unsized", action="append", default=[])
    parser.add_argument("--long-listing", type=int, default=0)
    args = parser.parse_args()
    logging.basicConfig(level=logging.ERROR)

    web = http.server.ThreadingHTTPServer(("127.0.0.1", 0), web_handler(args))
    web.daemon_threads = True
    threading.Thread(target=web.serve_forever, daemon=True).start()
    ftp = FTPServer(("127.0.0.1", 0), ftp_handler(args))
    threading.Thread(target=stop_when_stdin_closes, daemon=True).start()
    print(ftp.address[1], web.server_address[1], flush=True)
    ftp.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
