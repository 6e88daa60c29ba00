#!/usr/bin/env python3
"""Two machines on one WYRM directory, shared through sshfs from an SSH server on 127.0.0.1.

Each machine is a mount of its own and a host name of its own (every node it runs is in a UTS
namespace named for it). First 16 nodes, 8 on each machine, play whole visits at once: a
transfer to the own alias and an announcement each; every mail file, day stamp and news entry
must be exact and no lock or temporary may be left. Then a node on the first machine is killed
while it holds the news file's lock, and a node on the second takes that lock over (and says so
in DEBUG.MUL) and clears the temporary the dead one left.
Last a node on the first machine hangs (SIGSTOP) holding the news lock; the second machine's
node takes it over and lets go, another program takes the lock, and when the hung node goes on
(SIGCONT) it must leave that program's lock alone.

    tests/e2e/two_machines.py build/dozey

Exits 77 (skipped) when the machine cannot run it, saying why. Everything runs in a mount
namespace of its own, so the mounts go with it on every way out, and sshd and sshfs end with
the test (they get SIGKILL when it ends); the scratch directory of a run killed outright goes
at the start of the next.
"""

import ctypes
import os
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "bench"))
import many_visits  # noqa: E402

SKIP = 77
PACKAGES = "openssh-server sshfs"
MACHINES = ("alpha", "beta")
WORK_PREFIX = "dozey-two-machines-"
VISIT_TIMEOUT = 90   # seconds for one round of visits; a take-over alone takes about 36


def skip(reason):
    print("two_machines: skipped: " + reason)
    sys.exit(SKIP)


def die_with_parent():
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def start_sshd(work):
    for key in ("host_key", "user_key"):
        subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f",
                        os.path.join(work, key)], check=True)
    shutil.copy(os.path.join(work, "user_key.pub"), os.path.join(work, "authorized_keys"))
    port = free_port()
    config = os.path.join(work, "sshd_config")
    with open(config, "w") as out:
        out.write("ListenAddress 127.0.0.1\nPort %d\nHostKey %s/host_key\n"
                  "AuthorizedKeysFile %s/authorized_keys\nStrictModes no\nUsePAM no\n"
                  "PidFile none\nPasswordAuthentication no\n"
                  "PermitRootLogin prohibit-password\nSubsystem sftp internal-sftp\n"
                  % (port, work, work))
    os.makedirs("/run/sshd", exist_ok=True)
    sshd = subprocess.Popen(["/usr/sbin/sshd", "-D", "-e", "-f", config],
                            stderr=open(os.path.join(work, "sshd.log"), "wb"),
                            preexec_fn=die_with_parent)
    # On a busy machine sshd takes a while to listen; a mount tried before would be refused.
    deadline = time.monotonic() + 20
    while True:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return sshd, port
        except OSError:
            if sshd.poll() is not None or time.monotonic() > deadline:
                log = open(os.path.join(work, "sshd.log"), "rb").read()
                skip("sshd does not listen here: " +
                     (log.decode(errors="replace").strip() or "nothing after 20 s"))
            time.sleep(0.1)


def mount(work, share, point, port):
    """The share through sshfs at `point`, as a sysop would mount it on each machine."""
    os.makedirs(point)
    options = ("port=%d,IdentityFile=%s/user_key,StrictHostKeyChecking=no,"
               "UserKnownHostsFile=/dev/null,BatchMode=yes,dir_cache=no" % (port, work))
    sshfs = subprocess.Popen(["sshfs", "-f", "root@127.0.0.1:" + share, point, "-o", options],
                             stderr=open(point + ".log", "wb"), preexec_fn=die_with_parent)
    deadline = time.monotonic() + 20
    while not os.path.ismount(point):
        if sshfs.poll() is not None or time.monotonic() > deadline:
            log = open(point + ".log", "rb").read().decode(errors="replace").strip()
            skip("sshfs cannot mount here: " + (log or "no mount after 20 s"))
        time.sleep(0.1)
    return sshfs


def machine_launcher(work, machine, mounted):
    """A program that starts the door of `mounted` on `machine`: in a UTS namespace of its
    own named for the machine, by the door's full path on that machine's mount."""
    launcher = os.path.join(work, "%s-%s" % (machine, os.path.basename(mounted)))
    with open(launcher, "w") as out:
        out.write("#!/bin/sh\nexec unshare --uts /bin/sh -c 'hostname %s && exec \"$0\" \"$@\"' "
                  "%s/dozey \"$@\"\n" % (machine, mounted))
    os.chmod(launcher, 0o755)
    return launcher


def prepare(share, binary, players):
    os.makedirs(share)
    shutil.copy(binary, os.path.join(share, "dozey"))
    with open(os.path.join(share, "DOZEY.DTE"), "wb") as stamps:
        stamps.write(many_visits.INSTALL_STAMP.to_bytes(4, "little") * (players + 1))


def play(count, start_node):
    nodes = many_visits.play(count, start_node, VISIT_TIMEOUT)
    if nodes is None:
        sys.exit("two_machines: the visits did not end in time")
    return nodes


def sixteen_nodes(work, share, mounts, binary):
    """Phase one: 16 whole visits at once, the even nodes on alpha, the odd ones on beta."""
    prepare(share, binary, 16)
    launchers = [machine_launcher(work, m, mounts[m]) for m in MACHINES]
    nodes = play(16, lambda i: many_visits.Node(i, mounts[MACHINES[i % 2]], launchers[i % 2]))
    return many_visits.round_problems(share, nodes)


def at_news_lock(work, signal_name):
    """The environment of a node that gets `signal_name` the moment it holds the news lock."""
    return many_visits.at_lock(work, "LOGNOW.TXX", signal_name)


def killed_holder(work, share, mounts, binary):
    """Phase two: alpha's node dies holding the news lock, beta's takes it over."""
    prepare(share, binary, 2)
    victim_env = at_news_lock(work, "KILL")
    on = {m: machine_launcher(work, m, mounts[m]) for m in MACHINES}
    # Each one alone, so the lock is the dead node's when the next one wants it.
    victim = play(1, lambda i: many_visits.Node(0, mounts["alpha"], on["alpha"], victim_env))[0]
    taker = play(1, lambda i: many_visits.Node(1, mounts["beta"], on["beta"]))[0]
    nodes = [victim, taker]
    problems = many_visits.check(share, nodes, victim)
    if victim.process.wait() != -signal.SIGKILL:
        problems.append("the node meant to die holding the news lock ended with %d" %
                        victim.process.wait())
    if b"Locking regardless...carry on " not in taker.stream:
        problems.append("beta's node never took the stale lock over")
    log_path = os.path.join(share, "DEBUG.MUL")
    log = open(log_path, "rb").read() if os.path.exists(log_path) else b""
    taken = ("stale lock taken over: %s/LOGNOW.TXX   Date >" % mounts["beta"]).encode()
    if log.count(taken) != 1 or log.count(b"\r\n") != 1:
        problems.append("DEBUG.MUL is not the one take-over line: %r" % log)
    return problems


def sweep_leftovers():
    """Removes the scratch directories of runs killed outright (SIGKILL), whose process is
    gone; their mounts, sshd and sshfs went with them."""
    for name in os.listdir(tempfile.gettempdir()):
        parts = name.split("-")
        if name.startswith(WORK_PREFIX) and len(parts) > 4 and parts[3].isdigit():
            try:
                os.kill(int(parts[3]), 0)
            except ProcessLookupError:
                shutil.rmtree(os.path.join(tempfile.gettempdir(), name), ignore_errors=True)
            except PermissionError:
                pass


def stopped(process):
    with open("/proc/%d/stat" % process.pid) as stat:
        return stat.read().rsplit(")", 1)[1].split()[0] == "T"


def stopped_holder(work, share, mounts, binary):
    """Phase three: alpha's node hangs holding the news lock, beta's takes it over and lets
    go, another program takes the lock; when alpha's node goes on, it must leave that lock."""
    prepare(share, binary, 2)
    on = {m: machine_launcher(work, m, mounts[m]) for m in MACHINES}
    hung = many_visits.Node(0, mounts["alpha"], on["alpha"], at_news_lock(work, "STOP"))
    deadline = time.monotonic() + VISIT_TIMEOUT
    while not stopped(hung.process):
        if hung.finished or time.monotonic() > deadline:
            hung.process.kill()
            return ["alpha's node never stopped at the news lock"]
        if select.select([hung.fd], [], [], 0.2)[0]:
            hung.pump()
    taker = play(1, lambda i: many_visits.Node(1, mounts["beta"], on["beta"]))[0]
    problems = []
    if b"Locking regardless...carry on " not in taker.stream:
        problems.append("beta's node never took the hung node's lock over")
    others = os.path.join(mounts["beta"], "LOGNOW.TXX")
    with open(others, "wb") as lock:
        lock.write(b"K\r\n")
    hung.process.send_signal(signal.SIGCONT)
    while not hung.finished:
        if time.monotonic() > deadline + VISIT_TIMEOUT:
            hung.process.kill()
            return problems + ["alpha's node never ended after it went on"]
        if select.select([hung.fd], [], [], 1.0)[0]:
            hung.pump()
    if not os.path.exists(os.path.join(share, "LOGNOW.TXX")):
        problems.append("alpha's node removed the lock another program held")
    else:
        os.unlink(os.path.join(share, "LOGNOW.TXX"))
    return problems + many_visits.check(share, [hung, taker], None)


def inner(binary):
    # A stop signal ends the run through the clean-up below, as an error does.
    for stop in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(stop, lambda number, frame: sys.exit(128 + number))
    sweep_leftovers()
    work = tempfile.mkdtemp(prefix="%s%d-" % (WORK_PREFIX, os.getpid()))
    children = []
    try:
        sshd, port = start_sshd(work)
        children.append(sshd)
        share = os.path.join(work, "share")
        os.makedirs(share)
        mounts = {}
        for machine in MACHINES:
            mounts[machine] = os.path.join(work, "on-" + machine)
            children.append(mount(work, share, mounts[machine], port))
        problems = []
        for phase in (sixteen_nodes, killed_holder, stopped_holder):
            found = phase(work, os.path.join(share, phase.__name__),
                          {m: os.path.join(mounts[m], phase.__name__) for m in MACHINES},
                          binary)
            problems += ["%s: %s" % (phase.__name__, p) for p in found]
        for problem in problems:
            print("  PROBLEM: " + problem)
        print("two_machines: %s" % ("every visit whole" if not problems else "FAILED"))
        return 1 if problems else 0
    finally:
        for point in [os.path.join(work, "on-" + m) for m in MACHINES]:
            if os.path.ismount(point):
                subprocess.run(["fusermount3", "-u", "-z", point])
        for child in children:
            child.kill()
            child.wait()
        shutil.rmtree(work, ignore_errors=True)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--inner":
        sys.exit(inner(sys.argv[2]))
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    binary = os.path.abspath(sys.argv[1])
    missing = [tool for tool in ("/usr/sbin/sshd", "sshfs") if shutil.which(tool) is None]
    if missing:
        skip("%s missing; install with: apt-get install -y %s" % (" ".join(missing), PACKAGES))
    if os.geteuid() != 0:
        skip("FUSE mounts and sshd need root here (/dev/fuse is root's)")
    if not os.path.exists("/dev/fuse"):
        skip("no /dev/fuse: this kernel or container offers no FUSE")
    for probe in (["unshare", "--mount", "true"], ["unshare", "--uts", "true"]):
        if subprocess.run(probe, stderr=subprocess.DEVNULL).returncode != 0:
            skip("`%s` fails: no namespaces for a second machine here" % " ".join(probe))
    # The mounts live in a mount namespace of this test alone: they end when it ends.
    os.execvp("unshare", ["unshare", "--mount", "--propagation", "private", sys.executable,
                          os.path.abspath(__file__), "--inner", binary])


if __name__ == "__main__":
    main()
