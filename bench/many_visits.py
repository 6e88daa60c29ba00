#!/usr/bin/env python3
"""Many whole visits at once on one host directory, over the board's stdio link.

Each node is a real `dozey <n>` on a pseudo-terminal of its own, as a board runs native doors.
Every node enters the realm, deposits all its gold, transfers all of it to its own alias
(typed in lower case), makes an announcement and quits. Afterwards every mail file must hold
exactly its player's two lines, every day stamp must be today's, every news entry must be
whole, once and never interleaved, and no lock file may be left.

Prints the wall time and the slowest node's longest wait for a lock (seen on its own screen,
from "Waiting for file access... " to the blanks that cover it). With --kill-holder one node is
killed (SIGKILL) while it holds the news file's lock: the others must still finish, after
taking the stale lock over.

    bench/many_visits.py [--nodes 32] [--kill-holder] [--binary build/dozey]
"""

import argparse
import datetime
import os
import pty
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import tty

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WAITING = b"Waiting for file access... "
COVERED = b"\x1b[20;50H" + b" " * 26
SEPARATOR = b"`.                                `2-`0=`2-`0=`2-`0=`2-"
INSTALL_STAMP = 34700
VICTIM = 3  # the node killed while it holds the news lock, with --kill-holder


def letters(i):
    return chr(ord("a") + i // 26) + chr(ord("a") + i % 26)


def today_number():
    return (datetime.date.today() - datetime.date(1899, 12, 30)).days


def drop_file(player, last_name, alias):
    lines = [str(player), "3", "0", "0", "60", alias, "ann", last_name, "1", "0", "38400",
             "FOSSIL", "0", "0"]
    return "".join(line + "\r\n" for line in lines).encode()


class Node:
    """One caller: the script of its visit, played against what its screen shows."""

    def __init__(self, index, host, binary, env=None):
        self.index = index
        self.player = index + 1
        self.last_name = "lee" + letters(index)
        self.alias = "Knight" + letters(index).upper()
        self.words = "hello from node " + letters(index)
        self.stream = b""
        self.mark = 0
        self.waits = []          # seconds of each lock wait
        self.waiting_since = None
        self.scanned = 0         # where the stream was looked through for waits
        with open(os.path.join(host, "INFO.%d" % (index % 10)), "wb") as info:
            info.write(drop_file(self.player, self.last_name, self.alias))
        self.fd, door_side = pty.openpty()
        tty.setraw(self.fd)
        self.process = subprocess.Popen([binary, str(index)], cwd=host, stdin=door_side,
                                        stdout=door_side, stderr=subprocess.DEVNULL,
                                        start_new_session=True, env=env)
        os.close(door_side)
        self.steps = [
            (b"Whatever do you do, ", b"E"),
            (b"Your command, ", b"Y"), (b"Your command, ", b"D"), (b"AMOUNT: ", b"1\r"),
            (b"Press a key, ", b"x"),
            (b"Your command, ", b"Y"), (b"Your command, ", b"T"), (b"AMOUNT: ", b"1\r"),
            (b"send this to?", self.alias.lower().encode() + b"\r"), (b"Press a key, ", b"x"),
            (b"Your command, ", b"M"), (b"(Y/N)?", b"Y"),
            (b"blank line quits!", self.words.encode() + b"\r"),
            (b">", b"\r"),
            (b"Your command, ", b"Q"),
        ]
        self.read_own_drop_file = False
        self.finished = False

    def pump(self):
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            data = b""
        if not data:
            self.finish()
            return
        now = time.monotonic()
        before = len(self.stream)
        self.stream += data
        self.note_waits(max(self.scanned, before - len(COVERED)), now)
        self.advance()

    def note_waits(self, at, now):
        """Each lock wait begun or ended in the stream from `at` on, in their order: a wait
        that begins and ends within one read lasts no time, not until the next wait's end."""
        while True:
            if self.waiting_since is None:
                found = self.stream.find(WAITING, at)
                if found < 0:
                    break
                self.waiting_since = now
                at = found + len(WAITING)
            else:
                ends = [found for found in (self.stream.find(COVERED, at),
                                            self.stream.find(b"Locking regardless", at))
                        if found >= 0]
                if not ends:
                    break
                self.waits.append(now - self.waiting_since)
                self.waiting_since = None
                at = min(ends) + 1
        self.scanned = at

    def advance(self):
        while self.steps:
            text, keys = self.steps[0]
            found = self.stream.find(text, self.mark)
            if found < 0:
                return
            self.mark = found + len(text)
            self.read_own_drop_file = True
            self.steps.pop(0)
            try:
                os.write(self.fd, keys)
            except OSError:
                self.finish()
                return

    def finish(self):
        # Reaped at once, as a board does: a dead node must not linger as a zombie that other
        # nodes would take for a live one.
        self.finished = True
        self.process.wait()


def at_lock(work, lock_name, signal_name):
    """The environment of a node that gets `signal_name` (KILL, STOP, or EMPTY: killed before
    the lock's first byte) the moment it holds the lock `lock_name`; the library is built in
    `work`."""
    shim = os.path.join(work, "kill_at_lock.so")
    if not os.path.exists(shim):
        subprocess.run(["cc", "-shared", "-fPIC", "-o", shim,
                        os.path.join(ROOT, "bench", "kill_at_lock.c"), "-ldl"], check=True)
    return dict(os.environ, LD_PRELOAD=shim, DOZEY_KILL_AT_LOCK=lock_name,
                DOZEY_SIGNAL_AT_LOCK=signal_name, ASAN_OPTIONS="verify_asan_link_order=0")


def check(host, nodes, killed):
    problems = []
    news_path = os.path.join(host, "LOGNOW.TXT")
    news = open(news_path, "rb").read() if os.path.exists(news_path) else b""
    entries = news.split(SEPARATOR + b"\r\n")
    if entries[-1] != b"":
        problems.append("the news ends in half an entry")
    seen = {}
    for entry in entries[:-1]:
        lines = entry.split(b"\r\n")
        seen[entry] = seen.get(entry, 0) + 1
        if len(lines) != 3 or lines[0] != b"Ann announces..." or lines[2] != b"":
            problems.append("a torn or interleaved entry: %r" % entry)
    stamps = open(os.path.join(host, "DOZEY.DTE"), "rb").read()
    for node in nodes:
        entry = b"Ann announces...\r\n  " + node.words.encode() + b"\r\n"
        mail_path = os.path.join(host, "MAIL%d.DAT" % node.player)
        mail = open(mail_path, "rb").read() if os.path.exists(mail_path) else b""
        record = stamps[node.player * 4:node.player * 4 + 4]
        stamp = int.from_bytes(record, "little") if len(record) == 4 else 0
        if node is killed:
            if mail or stamp != INSTALL_STAMP or entry in seen:
                problems.append("the killed node %d handed something over" % node.index)
            continue
        full_name = "Ann Lee" + letters(node.index)
        expected = (full_name + " has transfered 500 gold to your account.\r\n`b500\r\n").encode()
        if mail != expected:
            problems.append("node %d's mail: %r" % (node.index, mail))
        if stamp != today_number():
            problems.append("node %d's stamp is %d" % (node.index, stamp))
        if seen.get(entry, 0) != 1:
            problems.append("node %d's entry is there %d times" % (node.index, seen.get(entry, 0)))
    # A lock file, or a temporary left behind, whatever its case. The killed node's temporary
    # is cleaned by the node that takes its lock over.
    leftovers = [name for name in os.listdir(host)
                 if any(mark in name.upper() for mark in (".DTX", ".TXX", ".DAX", "DOZEYTMP"))]
    if leftovers:
        problems.append("files left behind: %s" % leftovers)
    return problems


def round_problems(host, nodes):
    """What is wrong after a round of visits that all went home: the files, DEBUG.MUL (which
    must stay absent) and the exit statuses."""
    problems = check(host, nodes, None)
    log_path = os.path.join(host, "DEBUG.MUL")
    if os.path.exists(log_path):
        problems.append("DEBUG.MUL: %r" % open(log_path, "rb").read())
    statuses = [n.process.wait() for n in nodes]
    if any(statuses):
        problems.append("exit statuses: %s" % statuses)
    return problems


def play(count, start_node, timeout):
    """Plays the visits of nodes 0 to count - 1, each started by start_node(index), to their
    end; the nodes, or None when they ran out of time (the rest are killed)."""
    start = time.monotonic()
    nodes = []
    pending = list(range(count))
    while pending or any(not n.finished for n in nodes):
        # A drop file is written again only once the node before has read it.
        while pending:
            digit = pending[0] % 10
            if any(n.index % 10 == digit and not n.read_own_drop_file for n in nodes):
                break
            nodes.append(start_node(pending.pop(0)))
        live = {n.fd: n for n in nodes if not n.finished}
        if not live:
            continue
        ready, _, _ = select.select(list(live), [], [], 1.0)
        for fd in ready:
            live[fd].pump()
        if time.monotonic() - start > timeout:
            print("many_visits: timed out; nodes still running: %s" %
                  [n.index for n in nodes if not n.finished])
            for n in nodes:
                if not n.finished:
                    n.process.kill()
            return None
    return nodes


def run(args):
    binary = os.path.abspath(args.binary)
    with tempfile.TemporaryDirectory(prefix="dozey-many-") as host:
        shutil.copy(binary, os.path.join(host, "dozey"))
        with open(os.path.join(host, "DOZEY.DTE"), "wb") as stamps:
            stamps.write(INSTALL_STAMP.to_bytes(4, "little") * (args.nodes + 1))
        env_binary = os.path.join(host, "dozey")
        victim_env = None
        if args.kill_holder:
            shim = os.path.join(host, "kill_at_lock.so")
            subprocess.run(["cc", "-shared", "-fPIC", "-o", shim,
                            os.path.join(ROOT, "bench", "kill_at_lock.c"), "-ldl"], check=True)
            victim_env = dict(os.environ, LD_PRELOAD=shim, DOZEY_KILL_AT_LOCK="LOGNOW.TXX")
        start = time.monotonic()
        nodes = play(args.nodes, lambda index: Node(
            index, host, env_binary, victim_env if index == VICTIM else None), args.timeout)
        if nodes is None:
            return 1
        statuses = [n.process.wait() for n in nodes]
        wall = time.monotonic() - start
        killed = nodes[VICTIM] if args.kill_holder else None
        problems = check(host, nodes, killed)
        if killed is not None and statuses[VICTIM] != -signal.SIGKILL:
            problems.append("the node meant to die while holding the news lock ended with %d" %
                            statuses[VICTIM])
        if any(status for n, status in zip(nodes, statuses) if n is not killed):
            problems.append("exit statuses: %s" % statuses)
        longest = max((max(n.waits) if n.waits else 0.0) for n in nodes)
        print("nodes: %d   wall time: %.1f s   slowest node's longest lock wait: %.2f s" %
              (args.nodes, wall, longest))
        for problem in problems:
            print("  PROBLEM: " + problem)
        print("result: %s" % ("all visits whole" if not problems else "FAILED"))
        what = "%d whole visits at once on one directory%s: wall time; the slowest node's " \
               "longest lock wait" % (args.nodes, ", one node killed holding the news lock"
                                      if args.kill_holder else "")
        print("| %s | %.1f s; %.2f s |  |  | every file whole, no lock left (%s) |" %
              (what, wall, longest, "met" if not problems else "NOT met"), flush=True)
        return 1 if problems else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--nodes", type=int, default=32)
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "dozey"))
    parser.add_argument("--timeout", type=float, default=600)
    parser.add_argument("--kill-holder", action="store_true")
    sys.exit(run(parser.parse_args()))


if __name__ == "__main__":
    main()
