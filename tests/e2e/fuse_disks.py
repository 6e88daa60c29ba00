#!/usr/bin/env python3
"""WYRM's directory on a disk without hard links: a FAT image through fusefat, an exFAT image
on a loop device through exfat-fuse.

On each, in a directory of its own per phase: INSTALL (the list made on the sysop's Yes),
8 whole visits at once with gains (a transfer to the own alias and an announcement each), a
node killed holding the news lock whose lock the next node takes over, a node killed between
making its lock and writing it (the empty lock it leaves must go at once, with no take-over),
and UNINSTALL. Every file must be exact after each, and nothing left behind: no lock, no
temporary, no .fuse_hidden file. fusefat (0.1a) cannot append to a file shorter than 512 bytes
(EPERM), so on FAT the news file the visits share begins with older days' news and INSTALL
finds a day-stamp file of older records.

    tests/e2e/fuse_disks.py fat|exfat build/dozey_dynamic

Exits 77 (skipped) when the machine cannot run it, saying why. It runs in a mount namespace of
its own, so the mount goes with it on every way out; the FUSE daemon dies with the test, and
the loop device is detached as soon as it is mounted, so the kernel frees it when the mount
goes.
"""

import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "bench"))
import many_visits  # noqa: E402

SKIP = 77
VISIT_TIMEOUT = 120  # seconds for one round of visits; a take-over alone takes about 36
SET_UP_TIMEOUT = 30
KINDS = {
    "fat": {"tools": ["fusefat", "mkfs.fat"], "packages": "fusefat dosfstools"},
    "exfat": {"tools": ["mount.exfat-fuse", "mkfs.exfat", "losetup"],
              "packages": "exfat-fuse exfatprogs"},
}
NEWS_ENTRY = (b"  `0W`2ow!\r\n  `9D`~o`!z`@e`#y  `$D`9o`~z`!e`@y  `#D`$o`9z`~e`!y`@!\r\n"
              b"`.                                `2-`0=`2-`0=`2-`0=`2-\r\n")
BAR_LINES = b"  `%Milo Quill:\r\n  `0What in the name of the good Dozey's going on?\r\n"
COMMENT = b";Saga of the Grey Wyrm 3rd party data file\r\n"
NAME_LINE = b"`0D`2ozey, `0D`2ozey, `0D`2ozey!\r\n"
OLDER_NEWS = b"Ann announces...\r\n  news of an older day\r\n" + many_visits.SEPARATOR + b"\r\n"


def skip(reason):
    print("fuse_disks: skipped: " + reason)
    sys.exit(SKIP)


def die_with_parent():
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def wait_for_mount(daemon, point, log):
    deadline = time.monotonic() + 20
    while not os.path.ismount(point):
        if daemon.poll() is not None or time.monotonic() > deadline:
            text = open(log, "rb").read().decode(errors="replace").strip()
            skip("cannot mount here: " + (text[-400:] or "no mount after 20 s"))
        time.sleep(0.1)


def mount(kind, work):
    """The image made and mounted at work/disk; the FUSE daemon, which dies with the test."""
    image = os.path.join(work, kind + ".img")
    point = os.path.join(work, "disk")
    log = os.path.join(work, "mount.log")
    os.makedirs(point)
    with open(image, "wb") as out:
        out.truncate(64 << 20)
    if kind == "fat":
        subprocess.run(["mkfs.fat", "-F", "32", image], check=True, stdout=subprocess.DEVNULL)
        daemon = subprocess.Popen(["fusefat", "-f", "-o", "rw+", image, point],
                                  stdout=open(log, "wb"), stderr=subprocess.STDOUT,
                                  preexec_fn=die_with_parent)
        wait_for_mount(daemon, point, log)
        return daemon, point
    subprocess.run(["mkfs.exfat", image], check=True, stdout=subprocess.DEVNULL)
    found = subprocess.run(["losetup", "-f", "--show", image], capture_output=True, text=True)
    if found.returncode != 0:
        skip("no loop device: " + found.stderr.strip())
    loop = found.stdout.strip()
    try:
        # -d keeps the daemon in the foreground, so it dies with the test.
        daemon = subprocess.Popen(["mount.exfat-fuse", "-d", loop, point],
                                  stdout=subprocess.DEVNULL, stderr=open(log, "wb"),
                                  preexec_fn=die_with_parent)
        wait_for_mount(daemon, point, log)
    finally:
        # Detached while in use, the device goes by itself once the mount lets it go.
        subprocess.run(["losetup", "-d", loop])
    return daemon, point


def leftovers(directory):
    """Locks, temporaries and hidden files of a removed open file, whatever their case."""
    return [name for name in os.listdir(directory)
            if name.startswith(".fuse_hidden") or "DOZEYTMP" in name.upper()
            or os.path.splitext(name)[1].upper() in (".DTX", ".TXX", ".DAX")]


def set_up(directory, command, answers):
    run = subprocess.run([os.path.join(directory, "dozey"), command], cwd=directory,
                         input=answers, capture_output=True, timeout=SET_UP_TIMEOUT)
    return run.returncode, run.stdout


def read(directory, name):
    path = os.path.join(directory, name)
    return open(path, "rb").read() if os.path.exists(path) else None


def files_exactly(directory, expected):
    """Problems where the directory does not hold exactly these files (name: bytes, or None
    for any content), in any case of their names."""
    problems = []
    found = {name.upper(): name for name in os.listdir(directory)}
    for name, content in expected.items():
        if name.upper() not in found:
            problems.append("%s is missing" % name)
        elif content is not None and read(directory, found[name.upper()]) != content:
            problems.append("%s holds %r" % (name, read(directory, found[name.upper()])[:200]))
    extra = sorted(set(found) - {name.upper() for name in expected})
    if extra:
        problems.append("files that should not be there: %s" % [found[e] for e in extra])
    return problems


def copy_program(binary, directory):
    """The door copied in; FAT keeps no modes (fusefat refuses chmod, and shows rwx)."""
    os.makedirs(directory)
    shutil.copyfile(binary, os.path.join(directory, "dozey"))
    try:
        os.chmod(os.path.join(directory, "dozey"), 0o755)
    except OSError:
        pass


def prepare(directory, binary, players, kind):
    copy_program(binary, directory)
    with open(os.path.join(directory, "DOZEY.DTE"), "wb") as stamps:
        stamps.write(many_visits.INSTALL_STAMP.to_bytes(4, "little") * (players + 1))
    if kind == "fat":
        # fusefat (0.1a) refuses to append to a file shorter than 512 bytes (EPERM) and gives
        # a file appended to at 4096 bytes the wrong size: the news begins with older days'.
        with open(os.path.join(directory, "LOGNOW.TXT"), "wb") as news:
            news.write(OLDER_NEWS * 8)


def play(count, start_node):
    nodes = many_visits.play(count, start_node, VISIT_TIMEOUT)
    if nodes is None:
        sys.exit("fuse_disks: the visits did not end in time")
    return nodes


def install_and_uninstall(directory, binary, kind):
    copy_program(binary, directory)
    program = os.path.join(directory, "dozey")
    problems = []
    if kind == "fat":
        # The same fusefat fault: the records of a new day-stamp file are written one by one.
        with open(os.path.join(directory, "DOZEY.DTE"), "wb") as stamps:
            stamps.write(b"\0" * 2000)
    status, output = set_up(directory, "INSTALL", b"Y")
    if status != 0 or b"The DOZEY Wyrm Module has been installed into the game!" not in output:
        problems.append("INSTALL ended %d: %r" % (status, output))
    stamps = many_visits.INSTALL_STAMP.to_bytes(4, "little") * 500
    entry = program.encode() + b" *\r\n"
    problems += files_exactly(directory, {
        "3RDPARTY.DAT": COMMENT + entry + NAME_LINE, "LOGNOW.TXT": NEWS_ENTRY,
        "DARKBAR.TXT": BAR_LINES, "DOZEY.DTE": stamps, "dozey": None})
    status, output = set_up(directory, "INSTALL", b"")
    if status != 0 or b"DOZEY is already installed!" not in output:
        problems.append("the second INSTALL ended %d: %r" % (status, output))
    status, output = set_up(directory, "UNINSTALL", b"Y\nY\n")
    if status != 0 or b"dozey.dte - erased\ndozey - erased\n" not in output:
        problems.append("UNINSTALL ended %d: %r" % (status, output))
    problems += files_exactly(directory, {
        "3RDPARTY.DAT": COMMENT, "LOGNOW.TXT": NEWS_ENTRY, "DARKBAR.TXT": BAR_LINES})
    return problems


def debug_log(directory):
    return read(directory, "DEBUG.MUL") or b""


def whole_visits(directory, binary, kind):
    prepare(directory, binary, 8, kind)
    program = os.path.join(directory, "dozey")
    nodes = play(8, lambda i: many_visits.Node(i, directory, program))
    return many_visits.round_problems(directory, nodes)


def killed_node(work, directory, binary, kind, signal_name):
    """One node dies at the news lock, the next one wants it: the whole lock it leaves is
    taken over (and logged), the empty one goes within seconds, without a take-over."""
    prepare(directory, binary, 2, kind)
    program = os.path.join(directory, "dozey")
    dying = many_visits.at_lock(work, "LOGNOW.TXX", signal_name)
    victim = play(1, lambda i: many_visits.Node(0, directory, program, dying))[0]
    left = leftovers(directory)
    left_lock = read(directory, "LOGNOW.TXX")
    started = time.monotonic()
    taker = play(1, lambda i: many_visits.Node(1, directory, program))[0]
    took = time.monotonic() - started
    problems = many_visits.check(directory, [victim, taker], victim)
    if victim.process.wait() != -signal.SIGKILL:
        problems.append("the node meant to die at the news lock ended with %d" %
                        victim.process.wait())
    log = debug_log(directory)
    if signal_name == "KILL":
        if left != ["LOGNOW.TXX"]:
            problems.append("the dead node left %s, not its lock alone" % left)
        if b"Locking regardless...carry on " not in taker.stream:
            problems.append("the next node never took the stale lock over")
        taken = ("stale lock taken over: %s/LOGNOW.TXX   Date >" % directory).encode()
        if log.count(taken) != 1 or log.count(b"\r\n") != 1:
            problems.append("DEBUG.MUL is not the one take-over line: %r" % log)
    else:
        if left != ["LOGNOW.TXX"] or left_lock != b"":
            problems.append("the dead node left %s, not an empty lock" % left)
        if b"Locking regardless" in taker.stream or log:
            problems.append("an empty lock was taken over: %r" % log)
        if took > 30:
            problems.append("the next node took %.0f s over a lock left empty" % took)
    if taker.process.wait() != 0:
        problems.append("the next node ended with %d" % taker.process.wait())
    return problems


def unmount(work, daemon):
    point = os.path.join(work, "disk")
    if os.path.ismount(point):
        subprocess.run(["fusermount", "-u", "-z", point])
    if daemon is not None:
        daemon.kill()
        daemon.wait()


def inner(kind, binary):
    for stop in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(stop, lambda number, frame: sys.exit(128 + number))
    phases = [
        ("install and uninstall", lambda w, d: install_and_uninstall(d, binary, kind)),
        ("whole visits", lambda w, d: whole_visits(d, binary, kind)),
        ("killed holding a lock", lambda w, d: killed_node(w, d, binary, kind, "KILL")),
        ("killed making a lock", lambda w, d: killed_node(w, d, binary, kind, "EMPTY")),
    ]
    problems = []
    # A fresh disk for each phase: fusefat loses track of the clusters of removed files.
    for name, phase in phases:
        work = tempfile.mkdtemp(prefix="dozey-fuse-%s-" % kind)
        daemon = None
        try:
            daemon, point = mount(kind, work)
            directory = os.path.join(point, "wyrm")
            found = phase(work, directory)
            if leftovers(directory):
                found.append("left behind: %s" % leftovers(directory))
            hidden = [n for n in os.listdir(point) if n.startswith(".fuse_hidden")]
            if hidden:
                found.append("hidden files at the top: %s" % hidden)
        finally:
            unmount(work, daemon)
            shutil.rmtree(work, ignore_errors=True)
        print("fuse_disks %s: %s: %s" % (kind, name, "ok" if not found else "FAILED"))
        problems += ["%s: %s" % (name, p) for p in found]
    for problem in problems:
        print("  PROBLEM: " + problem)
    print("fuse_disks %s: %s" % (kind, "every file exact" if not problems else "FAILED"))
    return 1 if problems else 0


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--inner":
        sys.exit(inner(sys.argv[2], sys.argv[3]))
    if len(sys.argv) != 3 or sys.argv[1] not in KINDS:
        sys.exit(__doc__)
    kind, binary = sys.argv[1], os.path.abspath(sys.argv[2])
    missing = [tool for tool in KINDS[kind]["tools"] if shutil.which(tool) is None]
    if missing:
        skip("%s missing; install with: apt-get install -y %s" %
             (" ".join(missing), KINDS[kind]["packages"]))
    if os.geteuid() != 0:
        skip("FUSE mounts and loop devices need root here")
    if not os.path.exists("/dev/fuse"):
        skip("no /dev/fuse: this kernel or container offers no FUSE")
    if subprocess.run(["unshare", "--mount", "true"], stderr=subprocess.DEVNULL).returncode:
        skip("`unshare --mount` fails: no mount namespace for the test here")
    os.execvp("unshare", ["unshare", "--mount", "--propagation", "private", sys.executable,
                          os.path.abspath(__file__), "--inner", kind, binary])


if __name__ == "__main__":
    main()
