#!/usr/bin/env python3
"""System calls a node makes for each key at the town square, counted with strace.

A real `dozey 1` under `strace -f` stands at the town square, with the caller on one of two
lines: the COM port of its own (INTERNAL, a pseudo-terminal standing for the serial line) and
the board's connection (a socket on standard input and output). The caller then types KEYS
rounds of two keys, O (the screen that ends in <MORE>) and a blank (back to the square), each
once the screen before has come in full. A key's cost is every system call from the read that
takes it to the read that takes the next key: the key's own read, its screen's writes, and the
wait for the next key. Prints the calls per key, their kinds, and the worst key.

    bench/syscalls_per_key.py [--keys 50] [--binary build/dozey]
"""

import argparse
import collections
import os
import pty
import re
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import tty

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STEPS = [(b"O", b"<MORE>"), (b" ", b"Your command, ")]
CALL = re.compile(r"^(?:\[pid\s+\d+\]\s+|\d+\s+)?([a-z_0-9]+)\(")


def drop_file(com_port, driver):
    lines = ["1", "3", "0", "0", "60", "`2Grey `0Knight", "ann", "lee", str(com_port),
             "38400", "38400", driver, "0", "0"]
    return "".join(line + "\r\n" for line in lines)


def prepare(host, binary, com1, com_port, driver):
    shutil.copy(binary, os.path.join(host, "dozey"))
    settings = "BoardName=Bench Board\r\n" + (f"COM1={com1}\r\n" if com1 else "")
    with open(os.path.join(host, "DOZEY.CFG"), "w", newline="") as f:
        f.write(settings)
    with open(os.path.join(host, "INFO.1"), "w", newline="") as f:
        f.write(drop_file(com_port, driver))
    with open(os.path.join(host, "DOZEY.DTE"), "wb") as f:
        f.write(b"\x8c\x87\x00\x00" * 500)


class Caller:
    """The caller's end of the line: what came, and the keys sent."""

    def __init__(self, fd):
        self.fd = fd
        self.got = b""

    def until(self, text, start, seconds=15):
        end = time.monotonic() + seconds
        while self.got.find(text, start) < 0:
            left = end - time.monotonic()
            if left <= 0:
                raise SystemExit(f"no {text!r} on the line; last bytes {self.got[-200:]!r}")
            if select.select([self.fd], [], [], left)[0]:
                chunk = os.read(self.fd, 65536)
                if not chunk:
                    raise SystemExit("the line closed")
                self.got += chunk

    def quiet(self, seconds):
        while select.select([self.fd], [], [], seconds)[0]:
            chunk = os.read(self.fd, 65536)
            if not chunk:
                return
            self.got += chunk

    def send(self, key):
        os.write(self.fd, key)


def visit(host, caller, keys, child_setup, stdio):
    log = os.path.join(host, "strace.log")
    door = subprocess.Popen(
        ["strace", "-f", "-qq", "-o", log, "./dozey", "1"], cwd=host,
        env={"TERM": "ansi", "LANG": "C", "LC_ALL": "C", "PATH": os.environ.get("PATH", "")},
        stdin=stdio, stdout=stdio, stderr=subprocess.DEVNULL, preexec_fn=child_setup)
    try:
        caller.until(b"Whatever do you do, ", 0)
        caller.send(b"E")
        caller.until(b"Your command, ", 0)
        caller.quiet(0.3)
        for _ in range(keys // len(STEPS)):
            for key, last in STEPS:
                start = len(caller.got)
                caller.send(key)
                caller.until(last, start)
                caller.quiet(0.02)
    finally:
        door.send_signal(signal.SIGTERM)
        try:
            door.wait(10)
        except subprocess.TimeoutExpired:
            door.kill()
            door.wait()
    with open(log, errors="replace") as f:
        return f.read().splitlines()


def opened(lines, call):
    """A pattern for the descriptors that `call` returned."""
    fds = {m.group(1) for line in lines for m in [re.search(call + r"\s+= (\d+)", line)] if m}
    if not fds:
        raise SystemExit("the caller's line was not found in the trace")
    return "(?:%s)" % "|".join(sorted(fds))


def per_key(lines, fd_pattern):
    """The calls between each read that takes one of the caller's keys and the next."""
    key_read = re.compile(r"(?:read|recvfrom)\(" + fd_pattern + r", \"(O| )\", \d+[^)]*\)\s+= 1$")
    marks = [i for i, line in enumerate(lines) if key_read.search(line)]
    costs = []
    kinds = collections.Counter()
    for a, b in zip(marks, marks[1:]):
        calls = [CALL.match(line) for line in lines[a:b]]
        names = [m.group(1) for m in calls if m]
        costs.append(len(names))
        kinds.update(names)
    return costs, kinds


def report(name, costs, kinds):
    if not costs:
        raise SystemExit(f"{name}: no key was counted")
    keys = len(costs)
    share = ", ".join(f"{n} {kinds[n] / keys:.2f}" for n in sorted(kinds, key=kinds.get,
                                                                       reverse=True))
    print(f"{name}: {sum(costs) / keys:.2f} system calls per key over {keys} keys "
          f"(worst {max(costs)}; {share})")


def serial_line(binary, keys):
    host = tempfile.mkdtemp(prefix="dozey-syscalls-")
    try:
        master, slave = pty.openpty()
        tty.setraw(slave)
        prepare(host, binary, os.ttyname(slave), 1, "INTERNAL")
        with open(os.devnull, "r+b") as null:
            lines = visit(host, Caller(master), keys, None, null)
        os.close(slave)
        os.close(master)
        # The COM port is the descriptor the door opened the line on.
        fds = opened(lines, r"openat\(AT_FDCWD, \"/dev/pts/\d+\"[^)]*\)")
        report("caller on its own COM port (INTERNAL, a pty)", *per_key(lines, fds))
    finally:
        shutil.rmtree(host, ignore_errors=True)


def board_socket(binary, keys):
    host = tempfile.mkdtemp(prefix="dozey-syscalls-")
    try:
        door_end, caller_end = socket.socketpair()
        prepare(host, binary, "", 1, "SOCKET")
        lines = visit(host, Caller(caller_end.fileno()), keys, os.setsid, door_end)
        door_end.close()
        caller_end.close()
        # The door reads the caller on its own copy of standard input.
        fds = opened(lines, r"fcntl\(0, F_DUPFD_CLOEXEC, 0\)")
        report("caller on the board's connection (a socket on stdio)", *per_key(lines, fds))
    finally:
        shutil.rmtree(host, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--keys", type=int, default=50)
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "dozey"))
    args = parser.parse_args()
    if not shutil.which("strace"):
        raise SystemExit("strace is missing: apt-get install strace")
    binary = os.path.abspath(args.binary)
    serial_line(binary, args.keys)
    board_socket(binary, args.keys)


if __name__ == "__main__":
    sys.exit(main())
