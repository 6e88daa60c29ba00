#!/usr/bin/env python3
"""Nodes going home at once, and how soon a waiting node takes a freed lock.

Each node is a real `dozey <n>` on a pseudo-terminal of its own, as a board runs native doors,
each for a player of its own. Every node enters the realm, sends all its gold home to its own
alias and stops at the town square; then all of them quit at the same moment, so every way
home meets every other at DOZEY.DTE's lock. Prints the time from the quit to the end of the
last node; every mail file must then hold its two lines, every stamp must be today's and no
lock may be left.

First, on the same host directory, a few nodes each meet a lock this script holds on
DOZEY.DTE as they leave, and the script lets go at a random moment of their one-second
tests: prints how long each took to take the lock after it was freed (seen on its screen:
the blanks that cover the waiting message).

    bench/nodes_going_home.py [--nodes 1000] [--freed 10] [--binary build/dozey]
"""

import argparse
import os
import pty
import random
import resource
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import tty

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "bench"))
import many_visits  # noqa: E402
from many_visits import COVERED, INSTALL_STAMP, WAITING, drop_file, today_number  # noqa: E402


def letters(i):
    """Three letters, so a thousand players have names of their own."""
    return chr(ord("a") + i // 676 % 26) + chr(ord("a") + i // 26 % 26) + chr(ord("a") + i % 26)


class Node(many_visits.Node):
    """One caller, its visit scripted against what its screen shows, played as many_visits.py
    plays its own; its players have three letters to their names, so a thousand never meet."""

    def __init__(self, index, host, binary, steps):
        self.index = index
        self.player = index + 1
        self.alias = "Knight" + letters(index).upper()
        self.stream = b""
        self.mark = 0
        self.waits = []
        self.waiting_since = None
        self.scanned = 0
        with open(os.path.join(host, "INFO.%d" % (index % 10)), "wb") as info:
            info.write(drop_file(self.player, "lee" + letters(index), self.alias))
        self.fd, door_side = pty.openpty()
        tty.setraw(self.fd)
        self.process = subprocess.Popen([binary, str(index)], cwd=host, stdin=door_side,
                                        stdout=door_side, stderr=subprocess.DEVNULL,
                                        start_new_session=True)
        os.close(door_side)
        self.steps = [(text, keys.replace(b"ALIAS", self.alias.lower().encode()))
                      for text, keys in steps]
        self.read_own_drop_file = False
        self.finished = False

    def started(self):
        return len(self.stream) > 0 or self.finished

    def at_rest(self):
        return not self.steps


TO_THE_SQUARE_WITH_GOLD_SENT = [
    (b"Whatever do you do, ", b"E"),
    (b"Your command, ", b"Y"), (b"Your command, ", b"D"), (b"AMOUNT: ", b"1\r"),
    (b"Press a key, ", b"x"),
    (b"Your command, ", b"Y"), (b"Your command, ", b"T"), (b"AMOUNT: ", b"1\r"),
    (b"send this to?", b"ALIAS\r"), (b"Press a key, ", b"x"),
    (b"Your command, ", b""),
]
TO_THE_ENTRY_PROMPT = [(b"Whatever do you do, ", b"")]


def pump_all(nodes, until, timeout):
    poller = select.poll()
    live = {}
    start = time.monotonic()
    while not until():
        for n in nodes:
            if not n.finished and n.fd not in live:
                live[n.fd] = n
                poller.register(n.fd, select.POLLIN)
        for fd, _ in poller.poll(200):
            node = live[fd]
            node.pump()
            if node.finished:
                poller.unregister(fd)
                del live[fd]
        if time.monotonic() - start > timeout:
            raise TimeoutError("nodes still busy: %s" %
                               [n.index for n in nodes if not n.finished][:20])


def start_nodes(first, count, host, binary, steps, timeout):
    """Starts the nodes, a drop file written again only once the node before has read it,
    and plays each to the end of its steps."""
    nodes = []
    for index in range(first, first + count):
        same_digit = [n for n in nodes if n.index % 10 == index % 10]
        if same_digit:
            pump_all(nodes, same_digit[-1].started, timeout)
        nodes.append(Node(index, host, binary, steps))
    pump_all(nodes, lambda: all(n.at_rest() or n.finished for n in nodes), timeout)
    return nodes


def freed_lock(host, binary, count, timeout):
    nodes = start_nodes(0, count, host, binary, TO_THE_ENTRY_PROMPT, timeout)
    lock = os.path.join(host, "DOZEY.DTX")
    taken_after = []
    for node in nodes:
        with open(lock, "wb") as held:
            held.write(b"K\r\n")
        node.mark = len(node.stream)
        os.write(node.fd, b"G")
        pump_all([node], lambda: WAITING in node.stream[node.mark:], timeout)
        time.sleep(random.uniform(0.1, 0.9))
        freed = time.monotonic()
        os.unlink(lock)
        pump_all([node], lambda: COVERED in node.stream[node.mark:], timeout)
        taken_after.append(time.monotonic() - freed)
        pump_all([node], lambda: node.finished, timeout)
    return taken_after


def check(host, nodes):
    problems = []
    stamps = open(os.path.join(host, "DOZEY.DTE"), "rb").read()
    for node in nodes:
        mail_path = os.path.join(host, "MAIL%d.DAT" % node.player)
        mail = open(mail_path, "rb").read() if os.path.exists(mail_path) else b""
        expected = ("Ann Lee" + letters(node.index) +
                    " has transfered 500 gold to your account.\r\n`b500\r\n").encode()
        if mail != expected:
            problems.append("node %d's mail: %r" % (node.index, mail))
        record = stamps[node.player * 4:node.player * 4 + 4]
        if int.from_bytes(record, "little") != today_number():
            problems.append("node %d's stamp is not today's" % node.index)
        if node.process.returncode != 0:
            problems.append("node %d ended with %d" % (node.index, node.process.returncode))
    leftovers = [name for name in os.listdir(host)
                 if any(mark in name.upper() for mark in (".DTX", ".DAX", "DOZEYTMP"))]
    if leftovers:
        problems.append("files left behind: %s" % leftovers[:20])
    return problems


def run(args):
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, min(hard, 4 * args.nodes + 64)), hard))
    binary = os.path.abspath(args.binary)
    with tempfile.TemporaryDirectory(prefix="dozey-home-") as host:
        shutil.copy(binary, os.path.join(host, "dozey"))
        players = args.nodes + args.freed + 1
        with open(os.path.join(host, "DOZEY.DTE"), "wb") as stamps:
            stamps.write(INSTALL_STAMP.to_bytes(4, "little") * players)
        binary = os.path.join(host, "dozey")

        taken = freed_lock(host, binary, args.freed, args.timeout)
        print("a lock freed on this machine's disk (%s), taken by the waiting node after: "
              "p50 %.1f ms, slowest %.1f ms over %d tries (target: <= 100 ms)" %
              (os.path.realpath(host), statistics.median(taken) * 1000, max(taken) * 1000,
               len(taken)))

        nodes = start_nodes(args.freed, args.nodes, host, binary, TO_THE_SQUARE_WITH_GOLD_SENT,
                            args.timeout)
        quit_at = time.monotonic()
        for node in nodes:
            os.write(node.fd, b"Q")
        pump_all(nodes, lambda: all(n.finished for n in nodes), args.timeout)
        wall = time.monotonic() - quit_at
        problems = check(host, nodes)
        print("%d nodes going home at once (each: the farewell's 3 s, its credit, its stamp): "
              "the last ended %.1f s after the quit (target: <= 30 s)" % (args.nodes, wall))
        for problem in problems[:20]:
            print("  PROBLEM: " + problem)
        print("result: %s" % ("every node home, credited once and stamped" if not problems
                              else "FAILED"))
        return 1 if problems or wall > 30 or max(taken) > 0.1 else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--nodes", type=int, default=1000)
    parser.add_argument("--freed", type=int, default=10)
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "dozey"))
    parser.add_argument("--timeout", type=float, default=600)
    sys.exit(run(parser.parse_args()))


if __name__ == "__main__":
    main()
