"""100,000 random keys through the real terminal path: printable and
control characters, bytes 128-255, UTF-8 sequences, the terminal's own
function and cursor keys, other escape sequences, and bursts of ESC, sent
as raw bytes into tmux in batches, several sessions side by side. The
program runs in a loop, so a key that quits it lands in the next run.

After every batch: every run so far ended with status 0 (a crash shows as
another status), the screen settles, the program is not spinning, row 1
still holds a frame's top (nothing scrolled), and reminder.dat is a file
the loader accepts. At the end the program still answers: ESC and Q end
it. The terminal's signal and flow-control characters (Ctrl-C, Ctrl-\\,
Ctrl-Z, Ctrl-S, Ctrl-Q) are left out: they end, stop or freeze the program
by design of the terminal, not of the program.

Run as: python3 test_hostile_keys.py path/to/kalendrix [-k NAME]
"""

import curses
import os
import random
import re
import shutil
import sys
import tempfile
import time
import unittest
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import data_file  # noqa: E402

TODAY = "1997-03-01 10:00:00"
KEYS = 100_000
WORKERS = 4
BATCH = 100
SIGNAL_AND_FLOW = {0x03, 0x1c, 0x1a, 0x13, 0x11}

# Screens told apart by a text only they show.
SCREENS = [("main menu", "Enter NUMBER or LETTER"), ("help", "Help:"),
           ("add form", "Add Reminder"), ("edit form", "Edit Reminder"),
           ("record chooser", "Enter Record Number"), ("list", "Occurs"),
           ("printer failure", "PRINTER NOT READY")]


def terminal_keys():
    """The byte sequences tmux-256color names for its keys."""
    curses.setupterm("tmux-256color", os.open(os.devnull, os.O_WRONLY))
    names = ["kf%d" % i for i in range(1, 13)] + [
        "kcuu1", "kcud1", "kcub1", "kcuf1", "khome", "kend", "kich1", "kdch1", "kpp", "knp",
        "kcbt"]
    keys = [curses.tigetstr(n) for n in names]
    return [k for k in keys if k] + [b"\r", b"\t", b"\x7f", b"\x08"]


NAMED = terminal_keys()


def random_key(rng):
    """One key as bytes, and how many keys it counts for."""
    r = rng.random()
    if r < 0.40:
        return bytes([rng.randrange(0x20, 0x7f)]), 1
    if r < 0.48:
        c = rng.choice([c for c in list(range(0x20)) + [0x7f] if c not in SIGNAL_AND_FLOW])
        return bytes([c]), 1
    if r < 0.55:
        return bytes([rng.randrange(0x80, 0x100)]), 1
    if r < 0.62:
        cp = rng.choice([rng.randrange(0x80, 0x800), rng.randrange(0x800, 0xd800),
                         rng.randrange(0x10000, 0x110000)])
        return chr(cp).encode(), 1
    if r < 0.82:
        return rng.choice(NAMED), 1
    if r < 0.95:
        kind = rng.randrange(4)
        if kind == 0:  # a CSI sequence with random parameters and final byte
            params = ";".join(str(rng.randrange(100)) for _ in range(rng.randrange(3)))
            return b"\x1b[" + params.encode() + bytes([rng.randrange(0x40, 0x7f)]), 1
        if kind == 1:
            return b"\x1bO" + bytes([rng.randrange(0x20, 0x7f)]), 1
        if kind == 2:  # Alt and a character
            return b"\x1b" + bytes([rng.randrange(0x20, 0x7f)]), 1
        return b"\x1b[" + str(rng.randrange(1000)).encode(), 1  # cut short
    n = rng.randrange(2, 13)
    return b"\x1b" * n, n


def batch(rng, size):
    data, count = b"", 0
    while count < size:
        key, n = random_key(rng)
        data += key
        count += n
    return data, count


def valid_file(data):
    """Why data is not a reminder.dat the program writes, or None."""
    if any(b > 126 or (b < 32 and b not in (10, 13)) for b in data):
        return "a byte outside printable ASCII"
    lines = data.split(b"\r\n")
    if lines[-1] != b"":
        return "no CR LF at the end"
    lines = lines[:-1]
    if not lines or not re.fullmatch(rb"0|[1-9][0-9]{0,3}", lines[0]) or int(lines[0]) > 1000:
        return "count line %r" % lines[:1]
    if len(lines) != int(lines[0]) + 1:
        return "%d record lines for a count of %s" % (len(lines) - 1, lines[0])
    for line in lines[1:]:
        m = re.fullmatch(rb'"([0-9]{8})([^"]{1,40})([OXDWBMQSA ])([0-9]{3})"', line)
        if not m or not 1 <= int(m.group(1)[4:6]) <= 12 or not 1 <= int(m.group(1)[6:]) <= 31:
            return "record line %r" % line
    return None


def frame_top(row):
    """The top of the base screen's frame or of the help screen's."""
    row = row.strip()
    return row.startswith("╔") and row.endswith("╗")


def program_pid(t):
    shell = int(t.tmux("display-message", "-p", "-t", "main", "#{pane_pid}").strip())
    for pid in harness._descendants(shell):
        if harness._comm(pid) == "kalendrix":
            return pid
    return None


def cpu_seconds(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except OSError:
        return None


def spinning(pid):
    before = cpu_seconds(pid)
    time.sleep(0.3)
    after = cpu_seconds(pid)
    return before is not None and after is not None and after - before > 0.2


class Worker:
    def __init__(self, index, keys):
        self.rng = random.Random(4242 + index)
        self.keys = keys
        self.dir = tempfile.mkdtemp(prefix="kalendrix-keys-%d-" % index)
        self.statuses = os.path.join(self.dir, "statuses")
        self.failures = []
        self.seen = set()
        self.sent = 0
        records = sorted("1997%02d%02dStart record %dO%03d" % (m, d, i, i * 7 % 1000)
                         for i, (m, d) in enumerate((m, d) for m in range(3, 6) for d in
                                                    range(1, 11)))
        harness.write(os.path.join(self.dir, "reminder.dat"), data_file(records))
        # A printer that fails in half the sessions, one that takes all in the rest.
        printer = "/dev/full" if index % 2 else "/dev/null"
        loop = 'while [ ! -e stop ]; do "$0"; echo $? >> statuses; done'
        self.t = harness.Terminal(["sh", "-c", loop, harness.PROGRAM], self.dir, today=TODAY,
                                  env={"KALENDRIX_SOUND": "off", "KALENDRIX_PRINTER": printer})

    def fail(self, what):
        self.failures.append("session %s: %s" % (os.path.basename(self.dir), what))

    def run_statuses(self):
        try:
            with open(self.statuses) as f:
                return [int(s) for s in f.read().split()]
        except FileNotFoundError:
            return []

    def after_batch(self, number):
        try:
            screen = self.t.wait_stable(quiet=0.1, timeout=20)
        except TimeoutError as e:
            return self.fail("the screen never settled: %s" % str(e)[:2000])
        bad = [s for s in self.run_statuses() if s != 0]
        if bad:
            return self.fail("a run ended with status %d" % bad[0])
        pid = program_pid(self.t)
        if pid is not None and number % 25 == 0:
            # Now and then wait until the program has taken every key: while
            # keys wait, curses holds the drawing back and the screen may
            # still be blank from the start of a run.
            if spinning(pid):
                return self.fail("the program spins with nothing to do")
            screen = self.t.wait_stable(quiet=0.3, timeout=20)
            if program_pid(self.t) == pid and not frame_top(screen.text(1)):
                return self.fail("row 1 lost its frame:\n" + screen.dump())
        elif screen.text(1).strip() and not frame_top(screen.text(1)):
            return self.fail("row 1 holds something else than a frame:\n" + screen.dump())
        for name, text in SCREENS:
            if screen.find(text):
                self.seen.add(name)
        with open(os.path.join(self.dir, "reminder.dat"), "rb") as f:
            problem = valid_file(f.read())
        if problem:
            self.fail("reminder.dat: %s" % problem)

    def finish(self):
        open(os.path.join(self.dir, "stop"), "w").close()
        deadline = time.monotonic() + 30
        while not self.t.exited():
            if time.monotonic() > deadline:
                return self.fail("ESC and Q no longer end the program")
            self.t.send_bytes(b"\x1b")
            time.sleep(0.1)
            self.t.send_bytes(b"q")
            time.sleep(0.1)
        bad = [s for s in self.run_statuses() if s != 0]
        if bad:
            self.fail("a run ended with status %d" % bad[0])

    def run(self):
        try:
            self.t.start()
            self.t.wait_for("Reminders on File")
            number = 0
            while self.sent < self.keys and not self.failures:
                data, count = batch(self.rng, min(BATCH, self.keys - self.sent))
                self.t.send_bytes(data)
                self.sent += count
                number += 1
                self.after_batch(number)
            if not self.failures:
                self.finish()
        finally:
            self.t.close()
            self.runs = len(self.run_statuses())
            shutil.rmtree(self.dir, ignore_errors=True)
        return self


class HostileKeysTest(unittest.TestCase):
    def test_random_keys_neither_crash_nor_hang_the_program(self):
        started = time.monotonic()
        share = [KEYS // WORKERS + (i < KEYS % WORKERS) for i in range(WORKERS)]
        with ThreadPoolExecutor(WORKERS) as pool:
            workers = list(pool.map(lambda a: Worker(*a).run(), enumerate(share)))
        runs = sum(w.runs for w in workers)
        failures = [f for w in workers for f in w.failures]
        seen = set().union(*(w.seen for w in workers))
        print("keys sent: %d in %d program runs; crashes and hangs: %d; screens reached: %s; "
              "%.0f s" % (sum(w.sent for w in workers), runs, len(failures),
                          ", ".join(sorted(seen)), time.monotonic() - started))
        missing = [name for name, _ in SCREENS if name not in seen]
        if missing:
            failures.append("screens never reached: %s" % ", ".join(missing))
        self.assertEqual(failures, [])


if __name__ == "__main__":
    harness.main()
