"""Saves that survive SIGKILL: the real binary adds and deletes reminders
again and again and is killed at a random moment, 200 times, several runs
side by side. After every kill reminder.dat holds exactly the records from
before or from after the command that was running, byte for byte, and the
temporary file a kill may leave is gone once the next run has started.

Half the kills fall at any moment of a run; the other half just after a
command's F10, while it sorts and saves.

The history and the identities survive each kill as well: --history reads
and its newest version is one a save made (never the file found anew), and
every reminder that was there before and after keeps its UID.

Run as: python3 test_crash_saves.py path/to/kalendrix [-k NAME]
"""

import os
import random
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Terminal, data_file  # noqa: E402

TODAY = "1997-03-01 10:00:00"
KILLS = 200
WORKERS = 4
START_RECORDS = 400  # a table big enough for the sort and the save to take a while
SAVE_WINDOW = 0.06  # seconds after F10 in which the targeted kills fall


def count_line(n):
    return "%5s Reminders on File" % "{:,}".format(n)


def temporaries(directory):
    return sorted(n for n in os.listdir(directory) if n.startswith(".reminder.dat."))


class Killed(Exception):
    pass


class Run:
    """One program run that drives commands until it is killed."""

    def __init__(self, terminal, records, rng, dates):
        self.t = terminal
        self.records = records  # the model: the table as the file must hold it
        self.rng = rng
        self.dates = dates      # unused future dates, so the sort order is certain
        self.lock = threading.Lock()
        self.killed = False
        self.states = [list(records)]  # state after each command the run finished
        self.in_flight = None          # state the running command leads to
        self.snapshot = None

    def kill(self, pid):
        with self.lock:
            if self.killed:
                return
            self.killed = True
            self.snapshot = (self.states[-1], self.in_flight)
            os.kill(pid, signal.SIGKILL)

    def wait_for(self, text, timeout=30.0):
        deadline = time.monotonic() + timeout
        while True:
            if self.killed:
                raise Killed()
            screen = self.t.capture()
            if screen.find(text) is not None:
                return
            if time.monotonic() > deadline:
                raise TimeoutError("never showed %r:\n%s" % (text, screen.dump()))
            time.sleep(0.01)

    def command(self, keys, after, on_f10):
        with self.lock:
            if self.killed:
                raise Killed()
            self.in_flight = after
        for kind, value in keys:
            (self.t.type if kind == "text" else self.t.send)(value)
        on_f10()
        self.t.send("F10")
        self.wait_for(count_line(len(after)))
        with self.lock:
            self.states.append(after)
            self.in_flight = None

    def add(self, on_f10):
        date = self.dates.pop()
        event = "Crash test %d" % self.rng.randrange(10**6)
        after = sorted(self.states[-1] + [date + event + "O030"])
        self.t.send("1")
        self.wait_for("Date (MM/DD/YYYY):")
        self.command([("text", date[4:8] + date[:4]), ("text", event)], after, on_f10)

    def delete(self, on_f10):
        before = self.states[-1]
        number = self.rng.randrange(1, len(before) + 1)
        self.t.send("3")
        self.wait_for("Enter Record Number")
        after = before[:number - 1] + before[number:]
        self.command([("text", str(number))], after, on_f10)


def one_cycle(directory, records, rng, dates, targeted):
    """Starts the program, drives it until the kill; (allowed states, found)."""
    with Terminal([harness.PROGRAM], directory, today=TODAY,
                  env={"KALENDRIX_SOUND": "off"}) as t:
        t.start()
        run = Run(t, records, rng, dates)
        run.wait_for(count_line(len(records)))
        if temporaries(directory):
            raise AssertionError("a killed run's temporary file outlived the start: %s"
                                 % temporaries(directory))
        pid = t.pid()
        target = rng.randrange(4)
        commands = [0]

        def on_f10():
            if targeted and commands[0] == target:
                threading.Timer(rng.uniform(0, SAVE_WINDOW), run.kill, (pid,)).start()
            commands[0] += 1

        if not targeted:
            threading.Timer(rng.uniform(0, 1.0), run.kill, (pid,)).start()
        try:
            while True:
                if len(run.states[-1]) > START_RECORDS + 50 or (
                        len(run.states[-1]) > 10 and rng.random() < 0.5):
                    run.delete(on_f10)
                else:
                    run.add(on_f10)
        except Killed:
            pass
        t.wait_exit()
        before, in_flight = run.snapshot
        allowed = [before] + ([in_flight] if in_flight is not None else [])
        with open(os.path.join(directory, "reminder.dat"), "rb") as f:
            found = f.read()
        return allowed, found, in_flight is not None, temporaries(directory)


# Neither reads today: they run without faketime, whose wrapper a killed
# run's leftovers can trip.
def command(directory, *arguments):
    result = subprocess.run([harness.PROGRAM] + list(arguments), cwd=directory,
                            capture_output=True, timeout=60)
    if result.returncode != 0:
        return "%d (%s)" % (result.returncode, result.stderr.decode("latin-1").strip()), ""
    return 0, result.stdout.decode("latin-1")


def companions_problem(directory, uids):
    """What is wrong with the history or the identities after a kill, if
    anything; uids: each event's UID as last seen, brought up to date."""
    status, text = command(directory, "--history")
    if status != 0:
        return "--history exits %s" % status
    newest = text.splitlines()[0].split("\t") if text else None
    if newest and newest[1] == "found on file" and uids:
        return "the history lost its versions: %r" % text.splitlines()[:3]
    status, calendar = command(directory, "--export-ics", "-")
    if status != 0:
        return "--export-ics exits %s" % status
    calendar = calendar.replace("\r\n ", "")
    now = {summary: uid for uid, summary in
           re.findall(r"UID:(.*?)\r\n.*?SUMMARY:(.*?)\r\n", calendar, re.S)}
    changed = [event for event in now if event in uids and uids[event] != now[event]]
    uids.clear()
    uids.update(now)
    return "identities changed: %r" % changed[:3] if changed else None


def worker(top, index, kills):
    rng = random.Random(1997 + index)
    directory = tempfile.mkdtemp(prefix="kalendrix-crash-%d-" % index, dir=top)
    # Start records in 1998-2029, added ones later still: every date differs.
    days = [(y, m, d) for y in range(1998, 2075) for m in range(1, 13) for d in range(1, 29)]
    rng.shuffle(days)
    start = sorted("%04d%02d%02dStart record %dO030" % (y, m, d, i)
                   for i, (y, m, d) in enumerate(x for x in days if x[0] < 2030)
                   if i < START_RECORDS)
    dates = ["%04d%02d%02d" % x for x in days if x[0] >= 2030]
    with open(os.path.join(directory, "reminder.dat"), "wb") as f:
        f.write(data_file(start))
    records = start
    tally = {"kills": 0, "damaged": [], "mid-command": 0, "temporaries": 0}
    uids = {}
    for k in range(kills):
        allowed, found, mid, left = one_cycle(directory, records, rng, dates, k % 2 == 1)
        tally["kills"] += 1
        tally["mid-command"] += mid
        tally["temporaries"] += bool(left)
        match = [state for state in allowed if data_file(state) == found]
        if not match:
            tally["damaged"].append("worker %d kill %d: file holds %r" % (index, k, found[:200]))
            break
        records = match[0]
        problem = companions_problem(directory, uids)
        if problem:
            tally["damaged"].append("worker %d kill %d: %s" % (index, k, problem))
            break
    with Terminal([harness.PROGRAM], directory, today=TODAY,
                  env={"KALENDRIX_SOUND": "off"}) as t:
        t.start()
        t.wait_for(count_line(len(records)))
        t.send("q")
        if t.wait_exit() != 0:
            tally["damaged"].append("worker %d: the last run did not quit cleanly" % index)
    if temporaries(directory):
        tally["damaged"].append("worker %d: %s left" % (index, temporaries(directory)))
    return tally


class CrashSavesTest(harness.ProgramTest):
    def test_every_kill_leaves_the_file_from_before_or_after_the_command(self):
        started = time.monotonic()
        share = [KILLS // WORKERS + (i < KILLS % WORKERS) for i in range(WORKERS)]
        with ThreadPoolExecutor(WORKERS) as pool:
            tallies = list(pool.map(worker, [self.dir] * WORKERS, range(WORKERS), share))
        kills = sum(t["kills"] for t in tallies)
        damaged = [d for t in tallies for d in t["damaged"]]
        print("kills: %d (%d during a command, %d leaving a temporary file that the next start "
              "removed); files lost or damaged: %d; %.0f s" % (
                  kills, sum(t["mid-command"] for t in tallies),
                  sum(t["temporaries"] for t in tallies), len(damaged),
                  time.monotonic() - started))
        self.assertEqual(damaged, [])
        self.assertEqual(kills, KILLS)


if __name__ == "__main__":
    harness.main()
