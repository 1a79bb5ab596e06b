#!/usr/bin/env python3
"""Runs one end-to-end test and leaves nothing of it running.

usage: bounded_run.py [--grace SECONDS] SECONDS COMMAND...

CTest ends a test past its TIMEOUT with SIGKILL, which no handler sees,
and a program the test started as a daemon (a tmux server, cupsd, a
dbus-daemon, Radicale) is no longer its descendant and lives on. This
process is the subreaper of everything COMMAND starts, daemons included,
so all of it stays within reach; an orphan that ends meanwhile is reaped at
once, as init would reap it. Past SECONDS (set below CTest's TIMEOUT),
or on SIGTERM, SIGINT or SIGHUP, the test gets SIGTERM and --grace seconds
(10) to tidy up; then everything left is killed and reaped, round by round,
as it is when the test ends by itself. Ends with the test's status (128 +
the signal for one that a signal ended), 1 for a test past its time.
"""

import ctypes
import os
import signal
import subprocess
import sys
import time

PR_SET_CHILD_SUBREAPER = 36


def children():
    """This process's children, as the system lists them per thread."""
    found = set()
    for task in os.listdir("/proc/self/task"):
        try:
            with open("/proc/self/task/%s/children" % task) as f:
                found.update(int(pid) for pid in f.read().split())
        except OSError:
            pass
    return found


def name_of(pid):
    try:
        with open("/proc/%d/comm" % pid) as f:
            return f.read().strip()
    except OSError:
        return str(pid)


def remove_faketime_files(pid):
    """A faketime wrapper names its semaphore and shared memory after its
    process id and removes them only when its program ends first: killed,
    it leaves them, and a later wrapper given the same id will not start."""
    for name in ("faketime_shm_%d" % pid, "sem.faketime_sem_%d" % pid):
        try:
            os.unlink(os.path.join("/dev/shm", name))
        except OSError:
            pass


def end_everything():
    """Kills and reaps every descendant: the orphans of each round come
    here for the next. The names of those that still ran."""
    ended = []
    for _ in range(1000):
        left = children()
        if not left:
            break
        names = {pid: name_of(pid) for pid in left}
        ended += names.values()
        for pid in left:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        for pid in left:
            try:
                os.waitpid(pid, 0)
            except ChildProcessError:
                pass
            if names[pid] == "faketime":
                remove_faketime_files(pid)
    return ended


def reap_orphans(test):
    """Reaps what ended of the orphans that came here, as init would, so
    that a test that killed one sees it gone; never the test itself."""
    while True:
        try:
            ended = os.waitid(os.P_ALL, 0, os.WEXITED | os.WNOHANG | os.WNOWAIT)
        except ChildProcessError:
            return
        if ended is None or ended.si_pid == test.pid:
            return
        os.waitpid(ended.si_pid, 0)


def wait_for(test, seconds, stop):
    deadline = time.monotonic() + seconds
    while test.poll() is None and not stop and time.monotonic() < deadline:
        reap_orphans(test)
        time.sleep(0.05)
    return test.poll() is not None


def main():
    arguments = sys.argv[1:]
    grace = 10.0
    if arguments[:1] == ["--grace"]:
        grace = float(arguments[1])
        arguments = arguments[2:]
    if len(arguments) < 2:
        sys.exit(__doc__.split("\n\n")[1])
    seconds, command = float(arguments[0]), arguments[1:]
    if ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        sys.exit("bounded_run.py: cannot become a subreaper: %s" % os.strerror(ctypes.get_errno()))
    stop = []
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, lambda n, _: stop.append(n))
    test = subprocess.Popen(command)
    ended = wait_for(test, seconds, stop)
    if not ended:
        why = "stopped by signal %d" % stop[0] if stop else "past its %g s" % seconds
        print("bounded_run.py: %s: %s; it gets SIGTERM, then everything it started SIGKILL"
              % (" ".join(command), why), file=sys.stderr, flush=True)
        test.send_signal(signal.SIGTERM)
        wait_for(test, grace, [])
    left = end_everything()
    if left:
        print("bounded_run.py: ended what the test left running: %s" % ", ".join(left),
              file=sys.stderr)
    if stop:
        sys.exit(128 + stop[0])
    if not ended:
        sys.exit(1)
    status = test.wait()
    sys.exit(128 - status if status < 0 else status)


if __name__ == "__main__":
    main()
