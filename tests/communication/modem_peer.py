#!/usr/bin/env python3
"""A caller-ID modem on a pseudo-terminal, for the tests.

socat makes a pair of linked pseudo-terminals: DIR/NAME, which the program opens as its serial
port, and DIR/NAME-modem, which this script answers on. The script keeps DIR/NAME open as well, so
that the pair survives the program closing and opening its port again.

Commands ending in a carriage return are echoed and answered as a modem does: "OK", or "ERROR" to
AT+VCID=1 with --mode nocid; with --mode silent nothing is answered. Each command is printed as
"AT <command>". Every line read from standard input is written to the program as it is, with
the escapes \\r and \\n turned into CR and LF ("RING\\r\\n"). Prints "ready" once the port can be
opened; stops, and stops socat, when standard input closes.
"""
import argparse
import os
import select
import subprocess
import sys
import threading
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--name", required=True)
    parser.add_argument("--mode", choices=["ok", "nocid", "silent"], default="ok")
    parser.add_argument("--socat", default="socat")
    args = parser.parse_args()

    port = os.path.join(args.dir, args.name)
    modem = port + "-modem"
    socat = subprocess.Popen([args.socat, "pty,raw,echo=0,link=" + port, "pty,raw,echo=0,link=" + modem],
                             stdin=subprocess.DEVNULL)
    deadline = time.monotonic() + 10
    while not (os.path.exists(port) and os.path.exists(modem)):
        if time.monotonic() > deadline or socat.poll() is not None:
            socat.kill()
            sys.exit("socat did not make the pair")
        time.sleep(0.02)
    fd = os.open(modem, os.O_RDWR | os.O_NOCTTY)
    hold = os.open(port, os.O_RDWR | os.O_NOCTTY)
    lock = threading.Lock()

    def send(data):
        with lock:
            os.write(fd, data)

    def stop():
        socat.terminate()
        try:
            socat.wait(3)
        except subprocess.TimeoutExpired:
            socat.kill()
        os.close(hold)
        os._exit(0)

    def feed():
        for line in sys.stdin:
            text = line.rstrip("\n").replace("\\r", "\r").replace("\\n", "\n")
            send(text.encode("latin-1"))
        stop()

    threading.Thread(target=feed, daemon=True).start()
    print("ready", flush=True)

    pending = b""
    while True:
        ready, _, _ = select.select([fd], [], [], 1.0)
        if not ready:
            continue
        pending += os.read(fd, 1024)
        while b"\r" in pending:
            command, _, pending = pending.partition(b"\r")
            command = command.strip().decode("latin-1")
            if not command:
                continue
            print("AT " + command, flush=True)
            if args.mode == "silent":
                continue
            answer = "ERROR" if args.mode == "nocid" and command.upper() == "AT+VCID=1" else "OK"
            send((command + "\r\r\n" + answer + "\r\n").encode("latin-1"))


if __name__ == "__main__":
    main()
