#!/usr/bin/env python3
"""Disk flushes (fsync, fdatasync, ...) a node makes for each thing it writes into WYRM's files.

The real door runs under `strace -f -y` in a scratch WYRM directory: whole visits on a
pseudo-terminal of their own (gains sent home with the player's mail file there and with it
absent, an announcement with the news there and with it absent, a death in the forest that
makes the news) and the set-up runs (INSTALL into a directory holding WYRM's list, news and bar,
and into one holding nothing, answering Y; UNINSTALL answered Y then N, and Y then Y). Each row
gives the count and what each flush was for, in order: a file by its name, a directory as
"dir", the module list's temporary (flushed before it is renamed over the list) as "new list".
The forest's draws come from the clock, so the death is looked for visit after visit until one
of them writes its kill entry.

    bench/flushes_per_operation.py [--binary build/dozey] [--deaths 40]

Finds the door in $DOZEY_BENCH_BINARY, else $BUILD_DIR/dozey, else build/dozey. Every figure is
printed as a row of the figures table of docs/benchmarks.md, a line that begins with "| ";
its target is the count that puts each of the operation's writes on the disk.
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from node_figures import (FLUSHES, SQUARE_PROMPT, Host, Program, row,  # noqa: E402
                          to_the_square_with_gains)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NODE = 3
MAIL = "MAIL%d.DAT" % (NODE + 1)  # INFO.3's player
FLUSH = re.compile(r"^\d+\s+(%s)\((\d+)<([^>]*)>" % "|".join(FLUSHES))
COMMAND = b"Your command, "


class Traced:
    """One run of the door under strace, counting its flushes."""

    def __init__(self, strace, host):
        self.trace = os.path.join(tempfile.mkdtemp(prefix="dozey-flushes-"), "trace")
        self.host = host
        self.prefix = [strace, "-f", "-qq", "-y", "-e", "trace=" + ",".join(FLUSHES),
                       "-o", self.trace]

    def flushes(self):
        """What each flush was for, in order: a file's name, or "dir"."""
        targets = []
        with open(self.trace) as lines:
            for line in lines:
                match = FLUSH.match(line)
                if match:
                    name = os.path.basename(match.group(3))
                    if os.path.isdir(match.group(3)):
                        name = "dir"
                    elif name.startswith("DOZEYTMP."):
                        name = "new list"  # the module list's temporary, before its rename
                    targets.append(name)
        shutil.rmtree(os.path.dirname(self.trace), ignore_errors=True)
        return targets


def visit(strace, host, play):
    """A visit on node NODE, played by `play`; its flushes, or None when `play` says the visit
    did not do what was asked."""
    traced = Traced(strace, host)
    door = Program(traced.prefix + [host.door, str(NODE)], host.path)
    try:
        done = play(door)
        door.cpu_at_the_end(60)
    finally:
        if door.process.returncode is None:
            door.end()
    flushes = traced.flushes()
    return flushes if done else None


def with_gains(door):
    to_the_square_with_gains(door)
    os.write(door.fd, b"Q")
    return True


def announcement(door):
    door.until(b"Whatever do you do, ")
    door.type(b"E", SQUARE_PROMPT)
    door.type(b"M", b"Make announcement (Y/N)?")
    door.type(b"Y", b"Enter message now")
    door.type(b"Hear ye!\r", b">")
    door.type(b"\r", SQUARE_PROMPT)
    os.write(door.fd, b"Q")
    return True


class Stream:
    """The door's output read in order: the next of several texts to come."""

    def __init__(self, door):
        self.door = door
        self.at = 0

    def next(self, *texts, seconds=30):
        found = None
        while found is None:
            places = [(self.door.stream.find(t, self.at), t) for t in texts]
            places = [(where, t) for where, t in places if where >= 0]
            if places:
                where, found = min(places)
                self.at = where + len(found)
            elif not self.door.pump(seconds):
                raise RuntimeError("none came: %r" % (texts,))
        return found

    def send(self, keys):
        os.write(self.door.fd, keys)


def death_in_the_forest(door):
    """Fights until the dream character is killed; True when the death made the news."""
    out = Stream(door)
    out.next(b"Whatever do you do, ")
    out.send(b"E")
    out.next(COMMAND)
    out.send(b"F")
    while True:
        out.next(b"You enter the dark forest")
        out.next(COMMAND)
        out.send(b"L")
        seen = out.next(b"You have encountered ", b"Event in the forest",
                        b"You're a little too tired")
        if seen == b"Event in the forest":
            out.send(b"NMN")  # the old man, the thieves, the hag; a key for the rest
            continue
        if seen == b"You're a little too tired":
            out.next(b"Press a key")
            out.send(b" ")
            out.next(COMMAND)
            out.send(b"Q")
            return False
        out.next(COMMAND)
        while True:
            out.send(b"A")
            seen = out.next(b"You have killed ", b"You have been killed by", COMMAND)
            if seen == b"You have killed ":
                out.next(b"<MORE>")
                out.send(b" ")
                break
            if seen == b"You have been killed by":
                out.next(b"Press a key, ")
                out.send(b" ")
                return True


def news_share(flushes):
    """The flushes of the news entry among a visit's: LOGNOW.TXT's, and the directory's
    right after it."""
    share = []
    for index, target in enumerate(flushes):
        if target == "LOGNOW.TXT":
            share.append(target)
            if index + 1 < len(flushes) and flushes[index + 1] == "dir":
                share.append("dir")
    return share


def set_up(strace, host, command, keys):
    traced = Traced(strace, host)
    subprocess.run(traced.prefix + [host.door, command], cwd=host.path, input=keys,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60,
                   check=True)
    return traced.flushes()


def flush_row(what, flushes, target):
    """A row of the figures table: the count, what each flush was for, and the count each
    write of the operation needs to be on the disk."""
    row("disk flushes of " + what, "%d (%s)" % (len(flushes), ", ".join(flushes) or "none"),
        "", "", str(target), len(flushes) == target)


def main():
    parser = argparse.ArgumentParser()
    default = os.environ.get("DOZEY_BENCH_BINARY") or os.path.join(
        os.environ.get("BUILD_DIR", os.path.join(ROOT, "build")), "dozey")
    parser.add_argument("--binary", default=default)
    parser.add_argument("--deaths", type=int, default=40,
                        help="visits that die in the forest before giving up on a kill entry")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    strace = shutil.which("strace")
    if not strace:
        print("strace missing, the flushes are left out: sudo apt-get install -y strace")
        return 0

    host = Host(binary)
    try:
        host.fresh_player(NODE)
        host.write(MAIL, b"`b500\r\n")
        flush_row("a visit with gains (gold sent home), the mail file there",
                  visit(strace, host, with_gains), 4)
        host.fresh_player(NODE)
        flush_row("the same visit, the mail file made by it", visit(strace, host, with_gains), 4)
        news = os.path.join(host.path, "LOGNOW.TXT")
        for there in (True, False):
            host.fresh_player(NODE)
            if there:
                host.write("LOGNOW.TXT", b"the day's news\r\n")
            elif os.path.exists(news):
                os.remove(news)
            flushes = visit(strace, host, announcement)
            flush_row("an announcement, the news %s (its share of the visit's %d)"
                      % ("there" if there else "made by it", len(flushes)),
                      news_share(flushes), 1 if there else 2)
        kill = None
        for _ in range(args.deaths):
            host.fresh_player(NODE)
            host.write("LOGNOW.TXT", b"the day's news\r\n")
            flushes = visit(strace, host, death_in_the_forest)
            with open(news, "rb") as entries:
                made_the_news = b"`0K`2illed" in entries.read()
            if flushes is not None and made_the_news:
                kill = flushes
                break
        if kill is None:
            print("no death made the news in %d visits" % args.deaths)
        else:
            flush_row("a kill entry, the news there (its share of the visit's %d)" % len(kill),
                      news_share(kill), 1)
    finally:
        host.remove()

    for name, prepare, runs, target in (
            ("into WYRM's directory (list, news and bar there)", True,
             [("INSTALL", b"")], 6),
            ("into an empty directory, answering Y", False, [("INSTALL", b"Y")], 8),
            ("answered Y, then N", True, [("INSTALL", b""), ("UNINSTALL", b"Y\nN\n")], 2),
            ("answered Y, then Y", True, [("INSTALL", b""), ("UNINSTALL", b"Y\nY\n")], 4)):
        host = Host(binary)
        try:
            os.remove(os.path.join(host.path, "DOZEY.DTE"))
            if prepare:
                host.write("3RDPARTY.DAT", b";Saga of the Grey Wyrm 3rd party data file\r\n")
                host.write("LOGNOW.TXT", b"the day's news\r\n")
                host.write("DARKBAR.TXT", b"the bar's talk\r\n")
            for command, keys in runs:
                flushes = set_up(strace, host, command, keys)
            flush_row("%s %s" % (runs[-1][0], name), flushes, target)
        finally:
            host.remove()
    return 0


if __name__ == "__main__":
    sys.exit(main())
