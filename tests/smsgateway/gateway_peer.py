#!/usr/bin/env python3
"""Stand-in for the SMS gateway service, listening on 127.0.0.1 for the tests.

Prints its port on the first line of its output. Every request is stored raw (request line,
headers and body as received) in DIR/request-N.raw, numbered from 1, before it is answered.
The answer is read from DIR/answer.json at each request when that file exists:
{"status": 200, "body": "...", "delay_ms": 0, "repeat": 1} (the body sent repeat times over), or a list of such answers, which the requests take
in turn (the last one answers every further request); otherwise it is 200 with the body "OK".
With --cert and --key it speaks https. It stops when its standard input closes.
"""
import argparse
import json
import os
import socketserver
import ssl
import sys
import threading
import time

REASONS = {200: b"OK", 500: b"Internal Server Error"}


class Handler(socketserver.StreamRequestHandler):
    def handle(self):
        head = b""
        while not head.endswith(b"\r\n\r\n"):
            line = self.rfile.readline(65536)
            if not line:
                return
            head += line
        length = 0
        for line in head.split(b"\r\n")[1:]:
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"content-length":
                length = int(value.strip())
        self.server.record(head + self.rfile.read(length))

        answer = self.server.answer()
        time.sleep(answer.get("delay_ms", 0) / 1000)
        status = answer.get("status", 200)
        body = answer.get("body", "OK").encode("utf-8") * answer.get("repeat", 1)
        self.wfile.write(b"HTTP/1.1 %d %s\r\nContent-Length: %d\r\nConnection: close\r\n\r\n"
                         % (status, REASONS.get(status, b"Status"), len(body)) + body)


class Peer(socketserver.TCPServer):
    def __init__(self, directory, tls):
        super().__init__(("127.0.0.1", 0), Handler)
        self.directory = directory
        self.tls = tls
        self.count = 0

    def get_request(self):
        sock, address = super().get_request()
        if self.tls:
            # A failed handshake raises an OSError, which the server skips.
            sock = self.tls.wrap_socket(sock, server_side=True)
        return sock, address

    def record(self, raw):
        self.count += 1
        path = os.path.join(self.directory, "request-%d.raw" % self.count)
        with open(path + ".tmp", "wb") as f:
            f.write(raw)
        os.replace(path + ".tmp", path)

    def answer(self):
        try:
            with open(os.path.join(self.directory, "answer.json"), encoding="utf-8") as f:
                answer = json.load(f)
        except FileNotFoundError:
            return {}
        if not isinstance(answer, list):
            return answer
        # A new list starts again from its first answer.
        if answer != getattr(self, "current_list", None):
            self.current_list = answer
            self.taken = 0
        self.taken += 1
        return answer[min(self.taken, len(answer)) - 1] if answer else {}


def stop_when_stdin_closes():
    sys.stdin.buffer.read()
    os._exit(0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()
    tls = None
    if args.cert:
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls.load_cert_chain(args.cert, args.key)
    peer = Peer(args.dir, tls)
    threading.Thread(target=stop_when_stdin_closes, daemon=True).start()
    print(peer.server_address[1], flush=True)
    peer.serve_forever()


if __name__ == "__main__":
    main()
