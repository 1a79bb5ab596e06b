#!/usr/bin/env python3
"""One save, side by side with `calcurse -i` and the floor of a save.

usage: bench/save_speed.py build/kalendrix [--floor build/bench/save_floor] [--rounds N]

`kalendrix --add` of one reminder to a data file of 900 whose history is
full (the 25 saves before it were --add too), beside `calcurse -i` of a
calendar of one event into a fresh directory, and beside the floor
(bench/save_floor.c: a static C program that reads the data file, writes
its bytes to a temporary file, fsyncs it and renames it over the file). And
the one save in 21 that writes the history whole. Each round runs every
command once, in a shuffled order, from the same files (copied back before
each run, untimed). Medians of the wall time (spawn to exit) and of the CPU
time, the ratios the goals are judged by (--add at most 0.7 of calcurse and
at most 2.5 times the floor), and the fsyncs of one --add under strace.

whole_process.py runs it as part of `make bench`.
"""
import argparse
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

RECORDS = 900
EARLIER_ADDS = 25
# The history is written whole once it would hold this many entries.
ENTRIES_BEFORE_REWRITE = 30
COMPANIONS = ("", ".history", ".uids", ".prev")

ONE_EVENT = (b"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\nBEGIN:VEVENT\r\n"
             b"UID:one@bench\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:20740601\r\n"
             b"SUMMARY:One event\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")


def data_file(count):
    """count one-time reminders, each on a day of its own, from 2070 on."""
    lines = ['"%04d%02d%02dReminder number %d, with some textO030"\r\n'
             % (2070 + i // 336, i // 28 % 12 + 1, i % 28 + 1, i) for i in range(count)]
    return ("%d\r\n" % count + "".join(lines)).encode()


def entries_in(history):
    with open(history, "rb") as f:
        return f.read().count(b"\nend ")


def add(binary, directory, n):
    subprocess.run([binary, "--file", os.path.join(directory, "reminder.dat"), "--add",
                    "2073-%02d-%02d" % (n // 28 % 12 + 1, n % 28 + 1), "Earlier add %d" % n],
                   check=True, capture_output=True, timeout=60)


def prepared(binary, root):
    """Two folders of a data file of 900 and its companions: a full history
    that the next save adds to, and one that the next save writes whole."""
    full = os.path.join(root, "full")
    os.makedirs(full)
    with open(os.path.join(full, "reminder.dat"), "wb") as f:
        f.write(data_file(RECORDS))
    for n in range(EARLIER_ADDS):
        add(binary, full, n)
    rewrite = os.path.join(root, "rewrite")
    shutil.copytree(full, rewrite)
    for n in range(EARLIER_ADDS, EARLIER_ADDS + ENTRIES_BEFORE_REWRITE):
        if entries_in(os.path.join(rewrite, "reminder.dat.history")) >= ENTRIES_BEFORE_REWRITE:
            return full, rewrite
        add(binary, rewrite, n)
    return full, None  # a history that is always written whole


class Run:
    """One command, from the same files each time."""

    def __init__(self, name, argv, target, source=None):
        self.name, self.argv, self.target, self.source = name, argv, target, source
        self.walls, self.cpus = [], []

    def fresh(self):
        if self.source is None:  # a fresh directory
            shutil.rmtree(self.target, ignore_errors=True)
            os.makedirs(self.target)
            return
        os.makedirs(self.target, exist_ok=True)
        for name in os.listdir(self.target):
            os.remove(os.path.join(self.target, name))
        for suffix in COMPANIONS:
            source = os.path.join(self.source, "reminder.dat" + suffix)
            if os.path.exists(source):
                shutil.copy2(source, os.path.join(self.target, "reminder.dat" + suffix))

    def measure(self):
        self.fresh()
        os.sync()
        with open(os.devnull, "wb") as null:
            start = time.perf_counter()
            pid = os.posix_spawn(self.argv[0], self.argv, dict(os.environ),
                                 file_actions=[(os.POSIX_SPAWN_OPEN, 0, "/dev/null", os.O_RDONLY, 0),
                                               (os.POSIX_SPAWN_DUP2, null.fileno(), 1),
                                               (os.POSIX_SPAWN_DUP2, null.fileno(), 2)])
            _, status, usage = os.wait4(pid, 0)
        if os.waitstatus_to_exitcode(status) != 0:
            raise SystemExit("%s ended with status %d" % (" ".join(self.argv), status))
        self.walls.append((time.perf_counter() - start) * 1000)
        self.cpus.append((usage.ru_utime + usage.ru_stime) * 1000)

    def wall(self):
        return statistics.median(self.walls)

    def cpu(self):
        return statistics.median(self.cpus)


def fsyncs_of_add(binary, source, root):
    """The fsync and fdatasync calls of one --add, under strace; None without it."""
    if not shutil.which("strace"):
        return None
    target = os.path.join(root, "save-traced")
    Run("", [], target, source).fresh()
    trace = os.path.join(root, "save-add.trace")
    subprocess.run(["strace", "-f", "-qq", "-e", "trace=fsync,fdatasync", "-o", trace, binary,
                    "--file", os.path.join(target, "reminder.dat"), "--add", "2074-06-01",
                    "Traced add"], check=True, capture_output=True, timeout=60)
    with open(trace) as f:
        return sum(1 for line in f if re.search(r"\b(fsync|fdatasync)\(", line))


def report_save(binaries, root, floor, rounds):
    """binaries: (who, path) of kalendrix; floor: save_floor's path."""
    calcurse = shutil.which("calcurse")
    calendar = os.path.join(root, "save-one.ics")
    with open(calendar, "wb") as f:
        f.write(ONE_EVENT)
    runs = []
    for who, binary in binaries:
        full, rewrite = prepared(binary, os.path.join(root, "save-" + who))
        for name, source in (("--add, full history", full),
                             ("--add, history written whole (1 in 21)", rewrite)):
            if source is None:
                continue
            target = os.path.join(root, "save-run-%s-%d" % (who, len(runs)))
            runs.append(Run("%s %s" % (who, name),
                            [binary, "--file", os.path.join(target, "reminder.dat"), "--add",
                             "2074-06-01", "Bench add"], target, source))
    floor_run = Run("floor: write, fsync, rename",
                    [floor, os.path.join(root, "save-floor", "reminder.dat")],
                    os.path.join(root, "save-floor"), full)
    runs.append(floor_run)
    calcurse_run = None
    if calcurse:
        target = os.path.join(root, "save-calcurse")
        calcurse_run = Run("calcurse -i of one event", [calcurse, "-q", "-D", target, "-i", calendar],
                           target)
        runs.append(calcurse_run)
    shuffle = random.Random(30)
    order = list(runs)
    for _ in range(rounds):
        shuffle.shuffle(order)
        for run in order:
            run.measure()
    print("One save, %d reminders, medians of %d rounds (wall spawn to exit; CPU):"
          % (RECORDS, rounds))
    print("  %-52s %8s %8s %10s %8s" % ("", "wall ms", "CPU ms", "/calcurse", "/floor"))
    for run in runs:
        to_calcurse = run.wall() / calcurse_run.wall() if calcurse_run else float("nan")
        print("  %-52s %8.2f %8.2f %10.2f %8.2f" % (run.name, run.wall(), run.cpu(), to_calcurse,
                                                   run.wall() / floor_run.wall()))
    if not calcurse_run:
        print("  (no calcurse: scripts/install-deps test installs it)")
    for who, binary in binaries:
        fsyncs = fsyncs_of_add(binary, os.path.join(root, "save-" + who, "full"), root)
        if fsyncs is not None:
            print("  %s --add, full history: %d fsyncs (strace)" % (who, fsyncs))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binary")
    parser.add_argument("--floor", default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                        "..", "build", "bench", "save_floor"))
    parser.add_argument("--rounds", type=int, default=51)
    options = parser.parse_args()
    with open("/proc/loadavg") as f:
        print("machine load: %s" % " ".join(f.read().split()[:3]))
    with tempfile.TemporaryDirectory() as root:
        report_save([("kalendrix", os.path.abspath(options.binary))], root,
                    os.path.abspath(options.floor), options.rounds)


if __name__ == "__main__":
    sys.exit(main())
