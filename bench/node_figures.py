#!/usr/bin/env python3
"""A node's figures beside the floor: static C programs built with glibc and with musl.

A node is `dozey <n>` as a board starts it: the caller on its standard input and output (a
pseudo-terminal of its own), the drop file INFO.<n>, the day stamps and locks of a WYRM
directory. The reference (bench/reference/screen_wait.c) draws a screen of the town square's
size in one write and waits in poll() for a key, as little as a node can do. Every timed or
measured figure is taken in rounds, the door and each reference in turns, and printed as the
minimum, median and maximum of the per-round ratios. Counted figures come from strace.

    bench/node_figures.py --binary DOOR --glibc REF [--musl REF] [--nodes 200] [--rounds 3]

Every figure is also printed as a row of the figures table of docs/benchmarks.md, a line that
begins with "| ".
"""

import argparse
import os
import pty
import re
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import tty

ENTRY_PROMPT = b"Whatever do you do, "
SQUARE_PROMPT = b"Your command, "
FAREWELL = b"Escorting you back"
INSTALL_STAMP = b"\x8c\x87\x00\x00"  # 1 January 1995, a day that is never today
FLUSHES = ("fsync", "fdatasync", "sync_file_range", "syncfs", "sync")
MAIL_FILES = 50000
KEY_PAIRS = 10  # V and a key at its <MORE>, each answered with a screen


def drop_file(player):
    lines = [str(player), "3", "0", "0", "60", "`2Grey `0Knight", "ann", "lee", "1", "38400",
             "38400", "FOSSIL", "0", "0"]
    return "".join(line + "\r\n" for line in lines).encode()


class Host:
    """A scratch WYRM directory holding a copy of the door."""

    def __init__(self, binary, settings=True, mail_files=0):
        self.path = tempfile.mkdtemp(prefix="dozey-node-")
        shutil.copy(binary, os.path.join(self.path, "dozey"))
        self.door = os.path.join(self.path, "dozey")
        if settings:
            self.write("DOZEY.CFG", b"BoardName=Bench Board\r\n")
        for digit in range(10):
            self.write("INFO.%d" % digit, drop_file(digit + 1))
        # Other players' mail; the visiting players' own (1 to 10) are absent.
        for player in range(11, 11 + mail_files):
            self.write("MAIL%d.DAT" % player, b"`b500\r\n")
        self.reset_day_stamps()

    def write(self, name, data):
        with open(os.path.join(self.path, name), "wb") as out:
            out.write(data)

    def fresh_player(self, node):
        """Today's visit of node n's player still to come, and the player's mail file absent."""
        self.reset_day_stamps()
        mail = os.path.join(self.path, "MAIL%d.DAT" % (node % 10 + 1))
        if os.path.exists(mail):
            os.remove(mail)

    def reset_day_stamps(self):
        self.write("DOZEY.DTE", INSTALL_STAMP * 500)

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)


class Program:
    """A program with a pseudo-terminal as its standard input and output."""

    def __init__(self, argv, cwd):
        self.fd, side = pty.openpty()
        tty.setraw(self.fd)
        self.started = time.monotonic()
        self.process = subprocess.Popen(argv, cwd=cwd, stdin=side, stdout=side,
                                        stderr=subprocess.DEVNULL, start_new_session=True,
                                        env={"LANG": "C", "LC_ALL": "C", "TERM": "ansi"})
        os.close(side)
        self.stream = b""
        self.first_byte = None

    def pump(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return False
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            data = b""
        if not data:
            return False
        if self.first_byte is None:
            self.first_byte = time.monotonic()
        self.stream += data
        return True

    def until(self, text, seconds=20, start=0):
        end = time.monotonic() + seconds
        while self.stream.find(text, start) < 0:
            if time.monotonic() > end:
                raise RuntimeError("never came: %r" % text)
            self.pump(0.05)

    def type(self, keys, until, seconds=20):
        start = len(self.stream)
        os.write(self.fd, keys)
        self.until(until, seconds, start)

    def end(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        os.close(self.fd)

    def cpu_at_the_end(self, seconds=20):
        """CPU of the ended process, user and system, all threads."""
        end = time.monotonic() + seconds
        while True:
            pid, status, usage = os.wait4(self.process.pid, os.WNOHANG)
            if pid == self.process.pid:
                self.process.returncode = status
                os.close(self.fd)
                return usage.ru_utime + usage.ru_stime
            if time.monotonic() > end:
                raise RuntimeError("did not end")
            self.pump(0.01)


def pss_kib(pid):
    with open("/proc/%d/smaps_rollup" % pid) as rollup:
        for line in rollup:
            if line.startswith("Pss:"):
                return int(line.split()[1])
    return 0


def spread(ratios):
    return "%.2f / %.2f / %.2f" % (min(ratios), statistics.median(ratios), max(ratios))


def row(figure, door, references, ratios, target, met):
    """One line of the figures table; `met` None for a figure without a target."""
    verdict = "" if met is None else (" (met)" if met else " (NOT met)")
    print("| %s | %s | %s | %s | %s%s |" % (figure, door, references, ratios, target, verdict),
          flush=True)


# == Pss at the town square ==================================================================

def group_pss(argvs, cwd, ready, settle):
    """Starts every program, brings each to `ready` (a list of (wait for, keys) steps), lets
    them settle and returns the mean Pss a program in KiB."""
    programs = []
    try:
        for argv in argvs:
            programs.append(Program(argv, cwd))
        for waited, keys in ready:
            end = time.monotonic() + 60
            pending = list(programs)
            while pending:
                if time.monotonic() > end:
                    raise RuntimeError("%d programs never showed %r" % (len(pending), waited))
                fds = [p.fd for p in pending]
                readable, _, _ = select.select(fds, [], [], 0.2)
                still = []
                for p in pending:
                    if p.fd in readable:
                        try:
                            p.stream += os.read(p.fd, 65536)
                        except OSError:
                            pass
                    if waited in p.stream:
                        p.stream = b""
                        if keys:
                            os.write(p.fd, keys)
                    else:
                        still.append(p)
                pending = still
        time.sleep(settle)
        return sum(pss_kib(p.process.pid) for p in programs) / len(programs)
    finally:
        for p in programs:
            p.end()


def square_memory(args, host):
    door_ready = [(ENTRY_PROMPT, b"E"), (SQUARE_PROMPT, None)]
    reference_ready = [(SQUARE_PROMPT, None)]
    references = [("glibc", args.glibc)] + ([("musl", args.musl)] if args.musl else [])
    figures = {"door": [], "glibc": [], "musl": []}
    for _ in range(args.rounds):
        host.reset_day_stamps()
        # The door gives its idle memory back a second into a wait; 2.5 s is past it.
        figures["door"].append(group_pss(
            [[host.door, str(n)] for n in range(args.nodes)], host.path, door_ready, 2.5))
        for name, binary in references:
            figures[name].append(group_pss([[binary]] * args.nodes, host.path, reference_ready,
                                           2.5))
    ratios = [d / g for d, g in zip(figures["door"], figures["glibc"])]
    ref_text = "static C, glibc: %.1f KiB" % statistics.median(figures["glibc"])
    if args.musl:
        ref_text += "; musl: %.1f KiB" % statistics.median(figures["musl"])
    row("Pss a node at the town square, %d nodes of each at once, %d rounds (medians)"
        % (args.nodes, args.rounds),
        "%.1f KiB" % statistics.median(figures["door"]), ref_text, spread(ratios),
        "<= 1.10x glibc", max(ratios) <= 1.10)
    if args.musl:
        floor = [d / m for d, m in zip(figures["door"], figures["musl"])]
        row("the same beside the musl floor", "%.1f KiB" % statistics.median(figures["door"]),
            "static C, musl: %.1f KiB" % statistics.median(figures["musl"]), spread(floor),
            "none", None)


# == Start to the first byte, and a whole visit's CPU ========================================

def first_byte_ms(argv, cwd):
    program = Program(argv, cwd)
    try:
        while program.first_byte is None:
            if time.monotonic() - program.started > 10:
                raise RuntimeError("no first byte from %s" % argv[0])
            program.pump(1)
        return (program.first_byte - program.started) * 1000
    finally:
        program.end()


def start_up(args, host):
    references = [("glibc", args.glibc)] + ([("musl", args.musl)] if args.musl else [])
    times = {"door": [], "glibc": [], "musl": []}
    for round_number in range(args.start_rounds + 1):
        host.reset_day_stamps()
        door = first_byte_ms([host.door, "1"], host.path)
        refs = {name: first_byte_ms([binary], host.path) for name, binary in references}
        if round_number == 0:
            continue  # brings every program into the page cache
        times["door"].append(door)
        for name in refs:
            times[name].append(refs[name])
    for name, _ in references:
        ratios = [d / r for d, r in zip(times["door"], times[name])]
        row("start of a node to its first byte on the caller's line, beside a static C "
            "program with %s, %d rounds (medians)" % (name, args.start_rounds), "%.3f ms" % statistics.median(times["door"]),
            "static C, %s: %.3f ms" % (name, statistics.median(times[name])), spread(ratios),
            "none", None)


# Into the square, all the gold into the bank and sent home to the player's own alias.
GAINS = ((b"E", SQUARE_PROMPT), (b"Y", SQUARE_PROMPT), (b"D", b"AMOUNT: "),
         (b"1\r", b"Press a key, "), (b" ", SQUARE_PROMPT), (b"Y", SQUARE_PROMPT),
         (b"T", b"AMOUNT: "), (b"1\r", b"send this to?"), (b"grey knight\r", b"Press a key, "),
         (b" ", SQUARE_PROMPT))


def to_the_square_with_gains(visit):
    visit.until(ENTRY_PROMPT)
    for keys, until in GAINS:
        visit.type(keys, until)


def scripted_visit(host, node):
    """A whole visit with gains, then the stats screen now and then, and home. Returns the
    CPU it took."""
    host.fresh_player(node)
    visit = Program([host.door, str(node)], host.path)
    to_the_square_with_gains(visit)
    for _ in range(KEY_PAIRS):
        visit.type(b"V", b"<MORE>")
        visit.type(b" ", SQUARE_PROMPT)
    os.write(visit.fd, b"Q")
    return visit.cpu_at_the_end()


def crowded_cpu(args, empty, crowded):
    cpu = {"empty": [], "crowded": []}
    for round_number in range(args.visit_rounds + 1):
        for name, host in (("empty", empty), ("crowded", crowded)):
            seconds = scripted_visit(host, 2)
            if round_number:
                cpu[name].append(seconds * 1000)
    ratios = [c / e for c, e in zip(cpu["crowded"], cpu["empty"])]
    row("CPU of a whole visit with gains among {:,} mail files (DOZEY.CFG and the player's "
        "mail file absent), {} rounds (medians)".format(MAIL_FILES, args.visit_rounds),
        "%.3f ms" % statistics.median(cpu["crowded"]),
        "the same visit in an empty directory: %.3f ms" % statistics.median(cpu["empty"]),
        spread(ratios), "<= 1.10x", statistics.median(ratios) <= 1.10)


# == Counted with strace =====================================================================

CALL = re.compile(r"^(\d+)\s+([a-z_0-9]+)\(")


def traced_calls(trace):
    """(pid, call name, whole line) of every call the trace file shows."""
    calls = []
    with open(trace) as lines:
        for line in lines:
            match = CALL.match(line)
            if match:
                calls.append((match.group(1), match.group(2), line))
            elif "<... " in line:
                name = line.split("<... ", 1)[1].split()[0]
                calls.append((line.split()[0], name + "-resumed", line))
    return calls


LINE_OPEN = re.compile(r'^\d+\s+openat\([^"]*"/dev/(pts/\d+|tty[^"]*)".*\) = (\d+)$')


def first_write_to_the_line(calls):
    """The index of the first write to the caller's line: standard output, or the same
    terminal opened anew."""
    line_fds = {"1"}
    for index, (_, name, line) in enumerate(calls):
        opened = LINE_OPEN.match(line.strip())
        if opened:
            line_fds.add(opened.group(2))
        if name in ("write", "writev") and line.split("(", 1)[1].split(",", 1)[0] in line_fds:
            return index
    return len(calls)


def keys_at_the_square(visit, trace, pairs):
    """System calls a menu key takes at the town square: the calls between a quiet square
    and the same square again, after each pair of keys (V, then a key at its <MORE>), halved.
    The wait that a key ends is written to the trace when it returns, so each pair counts the
    wait before its first key and not the one after its last."""
    per_key = []
    time.sleep(1.5)  # past the second into the wait, when idle memory is given back
    for _ in range(pairs):
        before = len(traced_calls(trace))
        visit.type(b"V", b"<MORE>")
        visit.type(b" ", SQUARE_PROMPT)
        time.sleep(0.05)
        per_key.append((len(traced_calls(trace)) - before) / 2)
    return per_key


def counted_visit(args, crowded, strace):
    trace = os.path.join(tempfile.mkdtemp(prefix="dozey-trace-"), "trace")
    crowded.fresh_player(3)
    visit = Program([strace, "-f", "-qq", "-o", trace, crowded.door, "3"], crowded.path)
    try:
        to_the_square_with_gains(visit)
        per_key = keys_at_the_square(visit, trace, KEY_PAIRS)
        os.write(visit.fd, b"Q")
        visit.cpu_at_the_end(30)
    finally:
        if visit.process.returncode is None:
            visit.end()
    calls = traced_calls(trace)
    first_byte = first_write_to_the_line(calls)
    directory_reads = sum(1 for _, name, _ in calls if name.startswith("getdents"))
    flushes_before = sum(1 for _, name, _ in calls[:first_byte] if name in FLUSHES)
    flushes = sum(1 for _, name, _ in calls if name in FLUSHES)
    shutil.rmtree(os.path.dirname(trace), ignore_errors=True)
    setting = "among {:,} mail files, DOZEY.CFG and the player's mail file absent".format(
        MAIL_FILES)
    row("directory reads (getdents64) in a whole visit with gains " + setting,
        str(directory_reads), "", "", "0", directory_reads == 0)
    row("disk flushes (fsync, fdatasync, ...) before the caller's first byte, same visit",
        str(flushes_before), "", "", "0", flushes_before == 0)
    row("disk flushes in the whole visit", str(flushes), "", "", "<= 4", flushes <= 4)
    reference = reference_calls_per_key(args, strace)
    row("system calls per menu key at the town square (%d keys of the visit above: min / "
        "median / max)" % (2 * KEY_PAIRS),
        "%g / %g / %g" % (min(per_key), statistics.median(per_key), max(per_key)),
        "static C, glibc: %g" % reference, "", "<= 4", statistics.median(per_key) <= 4)


def reference_calls_per_key(args, strace):
    trace = os.path.join(tempfile.mkdtemp(prefix="dozey-trace-"), "trace")
    program = Program([strace, "-f", "-qq", "-o", trace, args.glibc], "/")
    try:
        program.until(SQUARE_PROMPT)
        time.sleep(0.5)
        before = len(traced_calls(trace))
        for _ in range(KEY_PAIRS):
            program.type(b"V", b"<MORE>")
            program.type(b" ", SQUARE_PROMPT)
        time.sleep(0.05)
        return (len(traced_calls(trace)) - before) / (2 * KEY_PAIRS)
    finally:
        program.end()
        shutil.rmtree(os.path.dirname(trace), ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--glibc", required=True, help="the static C reference, glibc")
    parser.add_argument("--musl", help="the static C reference, musl")
    parser.add_argument("--nodes", type=int, default=200)
    parser.add_argument("--rounds", type=int, default=3, help="of the 200-node memory figure")
    parser.add_argument("--start-rounds", type=int, default=30)
    parser.add_argument("--visit-rounds", type=int, default=9)
    args = parser.parse_args()
    # The programs are started from the hosts' directories, so a path given from here must hold
    # there too.
    for name in ("binary", "glibc", "musl"):
        if getattr(args, name):
            setattr(args, name, os.path.abspath(getattr(args, name)))
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)

    empty = Host(args.binary, settings=False)
    print("laying out {:,} mail files...".format(MAIL_FILES), flush=True)
    crowded = Host(args.binary, settings=False, mail_files=MAIL_FILES)
    board = Host(args.binary)
    try:
        start_up(args, board)
        crowded_cpu(args, empty, crowded)
        strace = shutil.which("strace")
        if strace:
            counted_visit(args, crowded, strace)
        else:
            print("strace missing, the counted figures are left out: "
                  "sudo apt-get install -y strace")
        square_memory(args, board)
    finally:
        for host in (empty, crowded, board):
            host.remove()
    return 0


if __name__ == "__main__":
    sys.exit(main())
