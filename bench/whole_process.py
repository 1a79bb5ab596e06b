#!/usr/bin/env python3
"""Whole-process figures of kalendrix, side by side with a bare process and remind.

usage: bench/whole_process.py build/kalendrix [--name NAME] [--baseline OTHER]
           [--baseline-name NAME] [--floor PROGRAM] [--runs N] [--starts N]
           [--idle SECONDS] [--load N]

`make bench` runs it on the Debian package's program against the one `make
run` builds: every figure of bench/RESULTS.md and of docs/hacking.md comes from
that one command.

Without a terminal (standard input and output /dev/null), in one interleaved
run, each round in a shuffled order: `/bin/true`, `kalendrix --version`,
every read-only mode of kalendrix (READ_ONLY_MODES: CHECK, --due, --list
and --agenda --days 30), `remind -q` and the
floor program (bench/check_floor.c, built by the bench build: a static C
program writing CHECK's text for the same file, byte for byte, which is
checked; and beside it the same program linked to the shared C library, as
kalendrix is, which shows what that link costs) on three generated sets of
reminders: 10 (all due), 1,000 with 40
due and 1,000 all due. Medians of the wall time (spawn to exit), of the CPU
time and of the page faults, and the ratios the figures are judged by. With
--baseline, a second kalendrix binary is measured in the same rounds and
every figure of it is given beside, with the ratios of the first to it. Both
run as copies in one temporary folder, so that a path or a file system of
their own weighs on neither. Then the instructions of one run of each,
counted by valgrind's callgrind, which the machine's load does not move, and
from them the instructions each record costs (the step from 10 to 1,000
reminders, over the 990 more).

The interactive start, on the 1,000-record set in an 80x25 pseudo-terminal
(TERM=xterm-256color): up to the main menu's first frame (the program
waiting for a key), the CPU time on the process's own clock
(/proc/PID/schedstat), its peak memory (VmHWM) and, once under strace, the
writes to the terminal. Then, for each binary, the writes and bytes of a
character typed into the add form, the bytes of a few drawings, and what
the menu costs while it waits for a key for --idle seconds: the times it
woke (voluntary context switches), its CPU time and its system calls.

Last, one save: `kalendrix --add` of one reminder to 900 with a full history
beside `calcurse -i` of one event and beside a floor doing one write, fsync
and rename of the data file (bench/save_speed.py; --save-rounds rounds).

The machine's load (/proc/loadavg) is printed at the start and the end;
--load N runs N busy processes of its own for the whole run, for figures at
a load like the machine's usual one when it happens to be idle.

The records are one-time (O) reminders from today on, so the start-up update
never rewrites the file and every run sees the same table.
"""
import argparse
import datetime
import fcntl
import os
import pty
import random
import re
import select
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import save_speed  # noqa: E402

IDLE = 0.3  # seconds without output that end a drawing

# (name, records, lead days): every record i lies i days from today.
REMINDER_SETS = [("10", 10, 39), ("1,000, 40 due", 1000, 39), ("1,000, all due", 1000, 999)]
START_SET = "1,000, 40 due"

# kalendrix's modes that only read and write their list to standard output.
READ_ONLY_MODES = [("CHECK", ["CHECK"]), ("--due", ["--due"]), ("--list", ["--list"]),
                   ("--agenda", ["--agenda", "--days", "30"])]
# Those that write the due list, which the floor programs write too.
DUE_LIST_MODES = ("CHECK", "--due")

# System calls of a process blocked on its terminal's input.
KEY_WAIT_CALLS = {0, 7, 23, 270, 271}  # read, poll, select, pselect6, ppoll (x86-64)


def event(i):
    return "Reminder number %d, with some text" % i


def reminder_dat(count, lead):
    today = datetime.date.today()
    lines = ["%d" % count]
    for i in range(count):
        day = today + datetime.timedelta(days=i)
        lines.append('"%s%sO%03d"' % (day.strftime("%Y%m%d"), event(i), lead))
    return ("\r\n".join(lines) + "\r\n").encode()


def remind_file(count, lead):
    """The same reminders for remind: each one-time, warned `lead` days ahead."""
    today = datetime.date.today()
    return "".join("REM %s +%d MSG %s\n" % ((today + datetime.timedelta(days=i)).isoformat(), lead,
                                            event(i)) for i in range(count))


def make_sets(root):
    places = {}
    for name, count, lead in REMINDER_SETS:
        place = os.path.join(root, "set%d" % len(places))
        os.mkdir(place)
        with open(os.path.join(place, "reminder.dat"), "wb") as f:
            f.write(reminder_dat(count, lead))
        with open(os.path.join(place, "reminders.rem"), "w") as f:
            f.write(remind_file(count, lead))
        places[name] = place
    return places


# ---- without a terminal --------------------------------------------------------


class Entry:
    """One command measured without a terminal."""

    def __init__(self, name, argv, place):
        self.name, self.argv, self.place = name, argv, place
        self.walls, self.cpus, self.faults = [], [], []
        self.refused = None  # why it was not measured

    def run(self, stdout):
        """(wall ms, CPU ms, minor faults, status) of one run."""
        os.chdir(self.place)
        start = time.perf_counter()
        pid = os.posix_spawn(self.argv[0], self.argv, dict(os.environ),
                             file_actions=[(os.POSIX_SPAWN_OPEN, 0, "/dev/null", os.O_RDONLY, 0),
                                           (os.POSIX_SPAWN_DUP2, stdout, 1)])
        _, status, usage = os.wait4(pid, 0)
        wall = (time.perf_counter() - start) * 1000
        return wall, (usage.ru_utime + usage.ru_stime) * 1000, usage.ru_minflt, status

    def probe(self):
        """Runs once into a pipe: the lines written, or why it cannot be measured."""
        os.chdir(self.place)
        self.output, self.lines, self.bytes = b"", 0, 0
        try:
            result = subprocess.run(self.argv, stdin=subprocess.DEVNULL, capture_output=True)
        except OSError as e:
            self.refused = "not measured: %s" % e.strerror
            return
        if result.returncode != 0:
            self.refused = "not measured: status %d (%s)" % (
                result.returncode, result.stderr.decode(errors="replace").strip()[:60])
        self.output = result.stdout
        self.lines = result.stdout.count(b"\n")
        self.bytes = len(result.stdout)

    def measure(self, stdout):
        wall, cpu, faults, status = self.run(stdout)
        if status != 0:
            raise SystemExit("%s ended with status %d" % (" ".join(self.argv), status))
        self.walls.append(wall)
        self.cpus.append(cpu)
        self.faults.append(faults)

    def wall(self):
        return statistics.median(self.walls)

    def cpu(self):
        return statistics.median(self.cpus)


# The floor programs, built by the bench build side by side: (who, file name).
FLOORS = [("floor", "check_floor"), ("floor-shared", "check_floor_shared")]


def entries(binaries, places, floors):
    """Every command of the run, keyed by (who, mode, set)."""
    table = {("true", "", ""): Entry("/bin/true", ["/bin/true"], places[START_SET])}
    for set_name, place in places.items():
        for who, program in floors:
            table[(who, "CHECK", set_name)] = Entry(who, [program], place)
    for who, binary in binaries:
        table[(who, "--version", "")] = Entry("%s --version" % who, [binary, "--version"],
                                              places[START_SET])
    for set_name, place in places.items():
        table[("remind", "-q", set_name)] = Entry(
            "remind -q", ["/usr/bin/remind", "-q", "reminders.rem"], place)
        for who, binary in binaries:
            for mode, arguments in READ_ONLY_MODES:
                table[(who, mode, set_name)] = Entry("%s %s" % (who, mode), [binary] + arguments,
                                                     place)
    return table


def same_bytes_as_floor(table, binaries):
    """Whether the floor programs wrote every binary's CHECK text, to the byte."""
    for set_name, _, _ in REMINDER_SETS:
        for floor, _ in FLOORS:
            text = table[(floor, "CHECK", set_name)]
            if text.refused:
                continue
            for who, _ in binaries:
                if table[(who, "CHECK", set_name)].output != text.output:
                    raise SystemExit("%s's text differs from %s CHECK's on [%s]"
                                     % (floor, who, set_name))


def measure_all(table, runs, binaries):
    for entry in table.values():
        entry.probe()
    same_bytes_as_floor(table, binaries)
    live = [e for e in table.values() if e.refused is None]
    shuffle = random.Random(15)
    with open(os.devnull, "wb") as null:
        for _ in range(runs):
            shuffle.shuffle(live)
            for entry in live:
                entry.measure(null.fileno())


def loader_relocations(entry):
    """Relocations the dynamic loader did for one run (LD_DEBUG=statistics)."""
    os.chdir(entry.place)
    env = dict(os.environ, LD_DEBUG="statistics")
    result = subprocess.run(entry.argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, env=env, text=True)
    found = re.search(r"number of relocations:\s*(\d+)", result.stderr)
    return int(found.group(1)) if found else None


def peak_memory(entry, runs=11):
    """Largest peak RSS in KiB of the runs, through GNU time.

    A child spawned from this Python process would count Python's own pages
    in its peak until exec, so GNU time, a small process, forks it instead.
    """
    os.chdir(entry.place)
    peaks = []
    for _ in range(runs):
        result = subprocess.run(["/usr/bin/time", "-f", "%M"] + entry.argv, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                check=True)
        peaks.append(int(result.stderr.split()[-1]))
    return max(peaks)


def report_quiet(table, binaries):
    true = table[("true", "", "")]
    print("Without a terminal, medians (wall spawn to exit; CPU; minor page faults):")
    print("  %-34s %8s %8s %7s %7s %7s" % ("", "wall ms", "CPU ms", "faults", "lines", "relocs"))
    for key, entry in table.items():
        label = "%s  [%s]" % (entry.name, key[2]) if key[2] else entry.name
        if entry.refused:
            print("  %-34s %s" % (label, entry.refused))
            continue
        print("  %-34s %8.3f %8.3f %7d %7d %7s" % (
            label, entry.wall(), entry.cpu(), statistics.median(entry.faults), entry.lines,
            loader_relocations(entry)))
    print("Ratios (wall, CPU):")

    def ratio(text, a, b):
        if a.refused or b.refused:
            return
        print("  %-58s %5.2f  %5.2f" % (text, a.wall() / b.wall(), a.cpu() / b.cpu()))

    for who, _ in binaries:
        for mode, _ in READ_ONLY_MODES:
            for set_name, _, _ in REMINDER_SETS:
                for floor, _ in FLOORS if mode in DUE_LIST_MODES else []:
                    ratio("%s %s [%s] / %s" % (who, mode, set_name, floor),
                          table[(who, mode, set_name)], table[(floor, "CHECK", set_name)])
            for set_name in ("1,000, 40 due", "1,000, all due"):
                this = table[(who, mode, set_name)]
                ratio("%s %s [%s] / true" % (who, mode, set_name), this, true)
                ratio("%s %s [%s] / remind -q" % (who, mode, set_name), this,
                      table[("remind", "-q", set_name)])
                ratio("%s %s [%s] / [10]" % (who, mode, set_name), this,
                      table[(who, mode, "10")])
    for floor, _ in FLOORS:
        for set_name in ("1,000, 40 due", "1,000, all due"):
            ratio("%s [%s] / [10]" % (floor, set_name), table[(floor, "CHECK", set_name)],
                  table[(floor, "CHECK", "10")])
        ratio("%s [10] / true" % floor, table[(floor, "CHECK", "10")], true)
    for who, _ in binaries:
        ratio("%s --version / true" % who, table[(who, "--version", "")], true)
    if len(binaries) == 2:
        (new, _), (old, _) = binaries
        ratio("%s / %s, --version" % (new, old), table[(new, "--version", "")],
              table[(old, "--version", "")])
        for mode, _ in READ_ONLY_MODES:
            for set_name, _, _ in REMINDER_SETS:
                ratio("%s / %s, %s [%s]" % (new, old, mode, set_name),
                      table[(new, mode, set_name)], table[(old, mode, set_name)])
    for who, _ in binaries:
        entry = table[(who, "CHECK", "1,000, all due")]
        print("  peak memory, %s CHECK [1,000, all due]: %d KiB (GNU time)" % (
            who, peak_memory(entry)))


def instructions(entry):
    """Instructions of one run, counted by callgrind; None without valgrind."""
    os.chdir(entry.place)
    try:
        result = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"]
                                + entry.argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True)
    except FileNotFoundError:
        return None
    found = re.search(r"refs:\s*([\d,]+)", result.stderr)
    return int(found.group(1).replace(",", "")) if found else None


def report_instructions(table, binaries):
    print("Instructions of one run (callgrind), thousands: 10; 1,000 40 due; 1,000 all due;"
          " and per record, the step from 10 over the 990 more (40 due; all due):")
    commands = [(floor, "CHECK") for floor, _ in FLOORS] + [
        (who, mode) for who, _ in binaries for mode, _ in READ_ONLY_MODES]
    for who, mode in commands:
        entries = [table[(who, mode, set_name)] for set_name, _, _ in REMINDER_SETS]
        if any(e.refused for e in entries):
            continue
        counts = [instructions(e) for e in entries]
        if None in counts:
            print("  not measured: no valgrind")
            return
        per_record = [(c - counts[0]) / 990 for c in counts[1:]]
        print("  %-24s %8.0f; %8.0f; %8.0f   per record %6.0f; %6.0f" % (
            "%s %s" % (who, mode), *[c / 1000 for c in counts], *per_record))


# ---- in a pseudo-terminal ------------------------------------------------------


class PtyRun:
    """A program in a pseudo-terminal of its own, spawned without a Python
    child in between, its output counted drawing by drawing."""

    def __init__(self, argv, directory):
        self.fd, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", KALENDRIX_SOUND="off")
        env.pop("LINES", None)
        env.pop("COLUMNS", None)
        os.chdir(directory)
        # A session leader opening a terminal gets it as its controlling one.
        self.pid = os.posix_spawn(argv[0], argv, env, setsid=True,
                                  file_actions=[(os.POSIX_SPAWN_OPEN, 0, os.ttyname(slave),
                                                 os.O_RDWR, 0), (os.POSIX_SPAWN_DUP2, 0, 1),
                                                (os.POSIX_SPAWN_DUP2, 0, 2)])
        os.close(slave)
        self.seen = b""

    def read_some(self, wait):
        ready, _, _ = select.select([self.fd], [], [], wait)
        if not ready:
            return False
        try:
            piece = os.read(self.fd, 1 << 16)
        except OSError:
            piece = b""
        if not piece:
            raise NotShown("the program closed the terminal")
        self.seen += piece
        return True

    def drawing(self, until=None, timeout=10.0):
        """Bytes sent until IDLE seconds pass with none (after `until` shows)."""
        self.seen = b""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if not self.read_some(IDLE) and (until is None or until in self.seen):
                return self.seen
        raise NotShown("%r never showed" % until)

    def wait_for_key_wait(self, pid, until, timeout=30.0):
        """Reads output until `until` has shown and pid sleeps on its input."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.read_some(0.01) or until not in self.seen:
                continue
            if waiting_for_input(pid):
                return
        raise NotShown("%r never showed" % until if until not in self.seen else
                       "process %d never waited for a key (%s)" % (pid, what_it_does(pid)))

    def key(self, data, until=None):
        os.write(self.fd, data)
        return self.drawing(until)

    def drain(self):
        """Reads what the program still sends until it closes the terminal."""
        while True:
            try:
                if not os.read(self.fd, 1 << 16):
                    break
            except OSError:
                break

    def quit(self):
        os.write(self.fd, b"q")
        self.drain()
        os.waitpid(self.pid, 0)
        os.close(self.fd)

    def close(self):
        os.kill(self.pid, 15)
        self.drain()
        os.waitpid(self.pid, 0)
        os.close(self.fd)


class NotShown(Exception):
    pass


def waiting_for_input(pid):
    try:
        with open("/proc/%d/syscall" % pid) as f:
            call = f.read().split()
        with open("/proc/%d/stat" % pid) as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return False
    return state == "S" and call and call[0].isdigit() and int(call[0]) in KEY_WAIT_CALLS


def what_it_does(pid):
    """The state and the system call of a process, for a report."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
        with open("/proc/%d/syscall" % pid) as f:
            return "state %s, system call %s" % (state, f.read().split()[0])
    except (OSError, IndexError):
        return "gone"


def proc_figures(pid):
    """(CPU ms so far, peak resident KiB) of a running process."""
    with open("/proc/%d/schedstat" % pid) as f:
        cpu = int(f.read().split()[0]) / 1e6
    with open("/proc/%d/status" % pid) as f:
        peak = int(re.search(r"VmHWM:\s*(\d+)", f.read()).group(1))
    return cpu, peak


def start_to_first_frame(binary, directory):
    """(CPU ms, peak KiB) of starting the menu, up to its wait for a key."""
    run = PtyRun([binary], directory)
    try:
        run.wait_for_key_wait(run.pid, b"Selection")
        return proc_figures(run.pid)
    finally:
        run.quit()


def traced(binary, directory, act, calls="read,write,writev", strings=0):
    """The strace log of one interactive run that act(run, log) drives back
    to the main menu, which the run then quits, as lines."""
    with tempfile.NamedTemporaryFile("r", suffix=".strace") as log:
        run = PtyRun(["/usr/bin/strace", "-qq", "-ttt", "-s", str(strings), "-e",
                      "trace=" + calls, "-o", log.name, binary], directory)
        act(run, log.name)
        run.quit()
        return log.read().splitlines()


def terminal_writes(lines):
    """(writes, bytes) to the terminal up to the first key read in lines."""
    writes = sizes = 0
    for line in lines:
        if re.match(r"\S+ read\(0, .*= [1-9]", line):
            break
        found = re.match(r"\S+ writev?\(1, .*= (\d+)", line)
        if found:
            writes += 1
            sizes += int(found.group(1))
    return writes, sizes


def writes_to_first_frame(binary, directory):
    """(writes, bytes) to the terminal before the first key is read, under strace."""
    return terminal_writes(traced(binary, directory,
                                  lambda run, _: run.drawing(until=b"Selection")))


def to_the_event_field(run):
    run.drawing(until=b"Selection")
    run.key(b"1", until=b"Add Reminder")
    for _ in range(3):  # month, day and year lie before the event field
        run.key(b"\t")


def typed_character_writes(binary, roomy):
    """(writes, bytes) for the second character typed into the form's event field."""
    def act(run, _):
        to_the_event_field(run)
        run.key(b"a")
        run.key(b"b")
        run.key(b"\x1b", until=b"Selection")

    lines = traced(binary, roomy, act, strings=4)
    key = next(i for i, line in enumerate(lines) if re.match(r'\S+ read\(0, "b"', line))
    return terminal_writes(lines[key + 1:])


def status_figures(pid):
    """(voluntary context switches, CPU ms) of a running process so far."""
    with open("/proc/%d/status" % pid) as f:
        switches = int(re.search(r"^voluntary_ctxt_switches:\s*(\d+)", f.read(), re.M).group(1))
    return switches, proc_figures(pid)[0]


def idle_cost(binary, directory, seconds):
    """(wake-ups, CPU ms, system calls) of the menu waiting `seconds` for a key."""
    run = PtyRun([binary], directory)
    try:
        run.wait_for_key_wait(run.pid, b"Selection")
        before = status_figures(run.pid)
        time.sleep(seconds)
        after = status_figures(run.pid)
    finally:
        run.quit()
    window = []

    def act(run, log):
        asleep_in_log(run, log, b"Selection")
        window.append(time.time())
        time.sleep(seconds)
        window.append(time.time())

    lines = traced(binary, directory, act, calls="all")
    calls = [line for line in lines
             if (m := re.match(r"(\d+\.\d+) ", line)) and window[0] < float(m.group(1)) < window[1]]
    return after[0] - before[0], after[1] - before[1], len(calls)


def asleep_in_log(run, log, until, timeout=30.0):
    """Reads output until `until` has shown and the strace log has ended in
    the same call not yet returned for a while: the program asleep."""
    deadline = time.monotonic() + timeout
    last = None
    while time.monotonic() < deadline:
        if run.read_some(0.05) or until not in run.seen:
            continue
        with open(log) as f:
            lines = f.read().splitlines()
        waiting = lines[-1] if lines and " = " not in lines[-1] else None
        if waiting and waiting == last:
            return
        last = waiting
    raise NotShown("%r never showed" % until if until not in run.seen else
                   "the program under strace never slept")


def report_start(binaries, directory, starts):
    print("Interactive start on [%s], up to the main menu waiting for its first key:" % START_SET)
    figures = {}
    for who, binary in binaries:
        figures[who] = []
    for _ in range(starts):  # interleaved, like the runs without a terminal
        for who, binary in binaries:
            figures[who].append(start_to_first_frame(binary, directory))
    for who, binary in binaries:
        cpu = statistics.median(f[0] for f in figures[who])
        peak = max(f[1] for f in figures[who])
        writes, sizes = writes_to_first_frame(binary, directory)
        print("  %-10s CPU median %.3f ms (%d starts), peak memory %d KiB, "
              "%d writes to the terminal (%d bytes)" % (who, cpu, starts, peak, writes, sizes))
        figures[who] = cpu
    if len(binaries) == 2:
        (new, _), (old, _) = binaries
        print("  CPU to the first frame, %s / %s: %.2f" % (new, old, figures[new] / figures[old]))


# ---- bytes of drawings -----------------------------------------------------------


def menu_bytes(run):
    return {"main menu": len(run.drawing(until=b"Selection"))}


def list_page_bytes(run):
    run.drawing(until=b"Selection")
    return {"full view-list page": len(run.key(b"4", until=b"Occurs"))}


def typed_character_bytes(run):
    to_the_event_field(run)
    return {"first character in a fresh field": len(run.key(b"a")),
            "one typed character": len(run.key(b"b"))}


def terminal_bytes(binary, directory, roomy_directory):
    """Each figure from a fresh run; a screen that never shows is reported.

    The form needs a table with room for one more record."""
    for measure, place in ((menu_bytes, directory), (list_page_bytes, directory),
                           (typed_character_bytes, roomy_directory)):
        run = PtyRun([binary], place)
        try:
            yield from measure(run).items()
        except NotShown as missing:
            yield measure.__name__, "not measured: %s" % missing
        finally:
            run.close()


def report_terminal(binaries, directory, root, idle_seconds):
    roomy = os.path.join(root, "roomy")
    os.mkdir(roomy)
    with open(os.path.join(roomy, "reminder.dat"), "wb") as f:
        f.write(b"0\r\n")
    for who, binary in binaries:
        print("%s: bytes sent to an 80x25 xterm-256color pseudo-terminal:" % who)
        for name, count in terminal_bytes(binary, directory, roomy):
            print("  %-34s %6s" % (name, count))
        writes, sizes = typed_character_writes(binary, roomy)
        print("  a typed character under strace: %d writes (%d bytes)" % (writes, sizes))
        wakeups, cpu, calls = idle_cost(binary, directory, idle_seconds)
        print("  the menu waiting %g s for a key: %d wake-ups, %.3f ms CPU; %d system calls "
              "(under strace)" % (idle_seconds, wakeups, cpu, calls))


def side_by_side(named, root):
    """Copies of the binaries, each as kalendrix in a folder of its own in
    root, so that neither is measured with a longer path or another file
    system than the other."""
    binaries = []
    for i, (who, binary) in enumerate(named):
        folder = os.path.join(root, "bin%d" % i)
        os.mkdir(folder)
        shutil.copy2(binary, os.path.join(folder, "kalendrix"))
        binaries.append((who, os.path.join(folder, "kalendrix")))
    return binaries


def floors_beside(floor, root):
    """Copies of the floor programs (floor and the one beside it) in root, as
    the binaries are: (who, path). A path as it is when there is nothing to
    copy; its run then reports it."""
    folder = os.path.join(root, "floor")
    os.mkdir(folder)
    found = []
    for who, name in FLOORS:
        program = os.path.join(os.path.dirname(os.path.abspath(floor)), name)
        if os.path.isfile(program):
            shutil.copy2(program, os.path.join(folder, name))
            program = os.path.join(folder, name)
        found.append((who, program))
    return found


def busy_load(count):
    """count processes that keep a processor busy each, until killed."""
    return [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(count)]


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binary")
    parser.add_argument("--baseline", help="another kalendrix, measured in the same rounds")
    parser.add_argument("--runs", type=int, default=201, help="rounds without a terminal")
    parser.add_argument("--starts", type=int, default=41, help="interactive starts per binary")
    parser.add_argument("--name", default="kalendrix", help="what the figures call the binary")
    parser.add_argument("--baseline-name", default="baseline")
    parser.add_argument("--floor", default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                        "..", "build", "bench", "check_floor"),
                        help="the floor program (build/bench/check_floor); the one linked to "
                        "the shared C library beside it")
    parser.add_argument("--idle", type=float, default=10, help="seconds of the idle menu")
    parser.add_argument("--load", type=int, default=0, help="busy processes during the run")
    parser.add_argument("--save-rounds", type=int, default=51, help="rounds of the save")
    options = parser.parse_args()
    # The save's floor, beside CHECK's, before any run changes the folder.
    save_floor = os.path.join(os.path.dirname(os.path.abspath(options.floor)), "save_floor")
    named = [(options.name, options.binary)]
    if options.baseline:
        named.append((options.baseline_name, options.baseline))
    print("machine load (1, 5, 15 min) at the start: %s; %d cores" % (load(), os.cpu_count()))
    busy = busy_load(options.load)
    if busy:
        print("%d busy processes of this run's own" % len(busy))
    try:
        with tempfile.TemporaryDirectory() as root:
            binaries = side_by_side(named, root)
            floors = floors_beside(options.floor, root)
            places = make_sets(root)
            table = entries(binaries, places, floors)
            measure_all(table, options.runs, binaries)
            print("%d rounds, load now %s" % (options.runs, load()))
            report_quiet(table, binaries)
            report_instructions(table, binaries)
            report_start(binaries, places[START_SET], options.starts)
            report_terminal(binaries, places[START_SET], root, options.idle)
            save_speed.report_save(binaries, root, save_floor, options.save_rounds)
    finally:
        for process in busy:
            process.kill()
            process.wait()
    print("machine load at the end: %s" % load())


if __name__ == "__main__":
    main()
