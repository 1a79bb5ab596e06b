#!/usr/bin/python3
"""The model-based random test of --sync (tests/unit/sync_model_test.cpp)
with the real binary: two machines (two data files, each with a state
directory of its own) and one vdir the phone edits directly, each file it
writes a temporary file renamed into place. Each round the machines add
(--add), edit (--edit, keeping the identity) and delete (--delete) at
random, the phone adds, edits and deletes items with properties of its
own, the machines sync in random order (now and then killed by strace at
a call that changes a file and run again, or losing their state), and the
clock (faketime) moves 1 to 7 days. After every sync each side must hold
exactly what the same small model of docs/sync.md's rules says, no UID may be in
two files, and the phone's own lines must still be there.

KALENDRIX_SYNC_MODEL_SEEDS ("first-last") and KALENDRIX_SYNC_MODEL_ROUNDS run
more than the fixed ones; a failure names its seed.

Run as: /usr/bin/python3 test_sync_model.py path/to/kalendrix [-k NAME]
"""

import datetime
import glob
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import check  # noqa: E402

START = datetime.date(2026, 3, 2)
FAKETIME_LIBRARY = (glob.glob("/usr/lib/*/faketime/libfaketime.so.1") +
                    glob.glob("/usr/lib/faketime/libfaketime.so.1"))[0]
CALLS = ["write", "rename", "renameat2", "link", "unlink"]
PERIODS = {"W": 7, "B": 14}
MONTHS = {"M": 1, "Q": 3, "S": 6, "A": 12}
RULES = {"D": "FREQ=DAILY", "W": "FREQ=WEEKLY", "B": "FREQ=WEEKLY;INTERVAL=2",
         "M": "FREQ=MONTHLY", "Q": "FREQ=MONTHLY;INTERVAL=3", "S": "FREQ=MONTHLY;INTERVAL=6",
         "A": "FREQ=YEARLY"}


# ---- records: "YYYYMMDD" + event + type + "NNN", as the data file holds them -------------

def day_of(record):
    return datetime.date(int(record[:4]), int(record[4:6]), int(record[6:8]))


def record_of(day, event, kind, lead):
    return "%s%s%s%03d" % (day.strftime("%Y%m%d"), event, kind, lead)


def add_months(day, n):
    months = day.year * 12 + day.month - 1 + n
    return day.replace(year=months // 12, month=months % 12 + 1)


def forward(record, today):
    """The record as the start-up update leaves it; None for a passed X."""
    day, kind = day_of(record), record[-4]
    if kind == "X":
        return None if day < today else record
    if kind == "D" and day < today:
        day = today
    while kind in PERIODS and day < today:
        day += datetime.timedelta(PERIODS[kind])
    while kind in MONTHS and day < today:
        day = add_months(day, MONTHS[kind])
    return record_of(day, record[8:-4], kind, int(record[-3:]))


def forwarded(side, today):
    out = {}
    for uid, record in side.items():
        now = forward(record, today)
        if now:
            out[uid] = now
    return out


def is_past(record, today):
    return record[-4] in "O" and day_of(record) < today


# ---- the model, as in sync_model_test.cpp ------------------------------------------------

class Model:
    def __init__(self):
        self.machine = [{}, {}]
        self.last = [{}, {}]
        self.vdir = {}
        self.minted = 0

    def sync(self, m, today):
        here, before = forwarded(self.machine[m], today), forwarded(self.last[m], today)
        there = forwarded(self.vdir, today)
        taken = set()
        for uid, record in list(here.items()):
            if uid in before or uid in there:
                continue
            for theirs, r in there.items():
                if r == record and theirs not in before and theirs not in here and \
                        theirs not in taken:
                    del here[uid]
                    here[theirs] = record
                    taken.add(theirs)
                    break
        for uid in sorted(set(here) | set(before) | set(there)):
            self.decide(uid, here, before, there, uid in self.last[m], today)
        self.machine[m], self.vdir = here, there
        self.last[m] = {u: r for u, r in here.items() if there.get(u) == r}

    def decide(self, uid, here, before, there, knew, today):
        h, l, t = here.get(uid), before.get(uid), there.get(uid)

        def put(side, record):
            if record is None:
                side.pop(uid, None)
            else:
                side[uid] = record
        if h == l and t == l:
            return
        if t == l:
            return put(there, h)
        if h == l:
            if not knew and h is None and t is not None and is_past(t, today):
                return  # history this machine never had
            return put(here, t)
        if h == t:
            return
        if h is None:
            return put(here, t)
        if t is None:
            return put(there, h)
        put(here, t)
        self.minted += 1
        copy = "model-%d" % self.minted
        here[copy] = there[copy] = h


# ---- the world ---------------------------------------------------------------------------

def item_text(uid, record, own):
    """An item as the phone writes it: the program's own forms, and lines of its own."""
    day, kind, lead = day_of(record), record[-4], int(record[-3:])
    lines = ["BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Phone//EN", "BEGIN:VEVENT",
             "UID:" + uid, "DTSTAMP:20260101T000000Z",
             "DTSTART;VALUE=DATE:" + day.strftime("%Y%m%d"),
             "DTEND;VALUE=DATE:" + (day + datetime.timedelta(1)).strftime("%Y%m%d"),
             "SUMMARY:" + record[8:-4]]
    lines.append("RRULE:" + RULES[kind] if kind in RULES else "X-KALENDRIX-TYPE:" + kind)
    lines += own.split("\r\n")[:-1]
    lines += ["BEGIN:VALARM", "ACTION:DISPLAY", "DESCRIPTION:" + record[8:-4],
              "TRIGGER:" + ("-P%dD" % lead if lead else "PT0S"), "END:VALARM", "END:VEVENT",
              "END:VCALENDAR", ""]
    return "\r\n".join(lines)


def own_lines(n):
    return "DESCRIPTION:Bring the notes %d\r\nLOCATION:Room %d\r\nX-PHONE-COLOUR:%d\r\n" % (
        n, n, n % 7)


def unfolded(text):
    return text.replace("\r\n ", "").replace("\r\n\t", "")


def read_item(text):
    """(uid, record) of an item, read as the program reads its own forms."""
    fields = {}
    alarm = False
    for line in unfolded(text).split("\r\n"):
        name, _, value = line.partition(":")
        key = name.split(";")[0]
        if line == "BEGIN:VALARM":
            alarm = True
        if alarm and key == "TRIGGER":
            fields["TRIGGER"] = value
        elif not alarm and key not in fields:
            fields[key] = value
    kind = fields.get("X-KALENDRIX-TYPE", "O")
    for k, rule in RULES.items():
        if fields.get("RRULE") == rule:
            kind = k
    if "BYMONTHDAY" in fields.get("RRULE", "") or "BYMONTH" in fields.get("RRULE", ""):
        raise AssertionError("a rule the test never makes: %r" % fields["RRULE"])
    trigger = fields.get("TRIGGER", "PT0S")
    lead = int(re.match(r"-P(\d+)D", trigger).group(1)) if trigger.startswith("-P") else 0
    day = datetime.datetime.strptime(fields["DTSTART"][:8], "%Y%m%d").date()
    summary = fields["SUMMARY"].replace("\\,", ",").replace("\\;", ";").replace("\\\\", "\\")
    return fields["UID"].replace("\\,", ","), record_of(day, summary, kind, lead)


class World:
    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.dir = tempfile.mkdtemp(prefix="kalendrix-sync-model-")
        self.vdir = os.path.join(self.dir, "vdir")
        os.makedirs(self.vdir)
        self.data = [os.path.join(self.dir, n) for n in ("a.dat", "b.dat")]
        self.states = [os.path.join(self.dir, "state-" + n) for n in ("a", "b")]
        self.today = START
        self.model = Model()
        self.own = {}  # the phone's UIDs -> its own lines
        self.counter = 0
        self.log = []

    def run(self, m, *args, prefix=()):
        env = dict(os.environ, XDG_STATE_HOME=self.states[m], TZ="UTC", LANG="C.UTF-8",
                   KALENDRIX_SOUND="off", NO_FAKE_STAT="1")
        env.pop("KALENDRIX_FILE", None)
        # libfaketime itself rather than its wrapper, whose semaphore a kill would leave
        # behind for a later process of the same number to trip over.
        env.update(LD_PRELOAD=FAKETIME_LIBRARY, FAKETIME="@%s 12:00:00" % self.today.isoformat())
        result = subprocess.run(list(prefix) + [harness.PROGRAM, "--file", self.data[m]] +
                                list(args),
                                capture_output=True, timeout=60, env=env)
        return result.returncode, result.stdout.decode(), result.stderr.decode()

    def new_record(self, event=None, earliest=0):
        kind = self.rng.choice("OOOXXDWBMQSA")
        day = self.today + datetime.timedelta(self.rng.randrange(earliest, 40))
        if kind not in "OX" and day < self.today:
            day += datetime.timedelta(28)  # --add takes no past date of a repeating type
        while day.day > 28:
            day += datetime.timedelta(1)  # to a day every month has
        if event is None:
            self.counter += 1
            event = "e%d" % self.counter
        return record_of(day, event, kind, self.rng.randrange(10))

    def edited(self, record, earliest=0):
        if self.rng.random() < 0.5:
            return self.new_record(earliest=earliest)
        return self.new_record(record[8:-4], earliest)

    # -- the sides' changes

    def change_machine(self, m):
        now = forwarded(self.model.machine[m], self.today)
        what = self.rng.randrange(3) if now else 0
        if what == 0:
            r = self.new_record()
            code, out, err = self.run(m, "--add", day_of(r).isoformat(), r[8:-4], "--type",
                                      r[-4], "--lead", str(int(r[-3:])), "--json")
            check(code == 0, "--add %s: %s" % (r, err))
            self.model.machine[m][json.loads(out)[0]["uid"]] = r
            return "machine %d adds %s" % (m, r)
        uid = self.rng.choice(sorted(now))
        if what == 2:
            code, _, err = self.run(m, "--delete", uid)
            check(code == 0, "--delete %s: %s" % (uid, err))
            del self.model.machine[m][uid]
            return "machine %d deletes %s" % (m, uid)
        r = self.edited(now[uid])
        code, _, err = self.run(m, "--edit", uid, "--date", day_of(r).isoformat(), "--event",
                                r[8:-4], "--type", r[-4], "--lead", str(int(r[-3:])))
        check(code == 0, "--edit %s into %s: %s" % (uid, r, err))
        self.model.machine[m][uid] = r
        return "machine %d edits %s into %s" % (m, uid, r)

    def write_item(self, name, text):
        temporary = os.path.join(self.vdir, ".phone.tmp")
        with open(temporary, "w", newline="") as f:
            f.write(text)
        os.rename(temporary, os.path.join(self.vdir, name))

    def file_of(self, uid):
        for name in sorted(os.listdir(self.vdir)):
            with open(os.path.join(self.vdir, name), newline="") as f:
                if "\r\nUID:%s\r\n" % uid in f.read():
                    return name
        raise AssertionError("no file holds " + uid)

    def change_phone(self):
        now = forwarded(self.model.vdir, self.today)
        what = self.rng.randrange(3) if now else 0
        if what == 0:
            self.counter += 1
            uid, r = "p%d@phone" % self.counter, self.new_record(earliest=-15)
            self.own[uid] = own_lines(self.counter)
            self.write_item(uid + ".ics", item_text(uid, r, self.own[uid]))
            self.model.vdir[uid] = r
            return "the phone adds %s %s" % (uid, r)
        uid = self.rng.choice(sorted(now))
        name = self.file_of(uid)
        if what == 2:
            os.remove(os.path.join(self.vdir, name))
            del self.model.vdir[uid]
            self.own.pop(uid, None)
            return "the phone deletes " + uid
        r = self.edited(now[uid], earliest=-15)
        self.counter += 1
        self.own.setdefault(uid, own_lines(self.counter))
        self.write_item(name, item_text(uid, r, self.own[uid]))
        self.model.vdir[uid] = r
        return "the phone edits %s into %s" % (uid, r)

    # -- syncs

    def sync(self, m):
        if self.rng.random() < 0.05:
            shutil.rmtree(self.states[m], ignore_errors=True)
            self.model.last[m] = {}
            self.log.append("machine %d loses its state" % m)
        if self.rng.random() < 0.15:
            call, n = self.rng.choice(CALLS), self.rng.randrange(1, 8)
            code, _, _ = self.run(m, "--sync", self.vdir, "--force", prefix=[
                "strace", "-f", "-qq", "-o", "/dev/null", "-e",
                "inject=%s:signal=KILL:when=%d" % (call, n)])
            self.log.append("machine %d %s at %s #%d" % (
                m, "killed" if code in (-9, 137) else "not killed", call, n))
        code, out, err = self.run(m, "--sync", self.vdir, "--force")
        check(code in (0, 1), "the sync of machine %d: %d %s" % (m, code, err))
        self.model.sync(m, self.today)
        self.log.append("machine %d syncs: %s%s" % (m, out.strip(), err.strip()))
        self.check(m)

    # -- what each side holds

    def machine_pairs(self, m):
        code, out, err = self.run(m, "--list", "--json")
        check(code == 0, "--list: " + err)
        return sorted((record_of(datetime.date.fromisoformat(r["date"]), r["event"], r["type"],
                                 r["lead_days"]), r["uid"]) for r in json.loads(out or "[]"))

    def vdir_pairs(self):
        side, files = {}, {}
        for name in sorted(os.listdir(self.vdir)):
            if not name.endswith(".ics"):
                continue
            with open(os.path.join(self.vdir, name), newline="") as f:
                uid, record = read_item(f.read())
            files[uid] = files.get(uid, 0) + 1
            side[uid] = record
        for uid, n in files.items():
            check(n == 1, "the UID %s is in %d files" % (uid, n))
        return sorted((r, u) for u, r in forwarded(side, self.today).items())

    def learn_copies(self, there):
        for uid, record in list(self.model.vdir.items()):
            if not uid.startswith("model-"):
                continue
            for r, u in there:
                if r == record and u not in self.model.vdir:
                    for side in self.model.machine + self.model.last + [self.model.vdir]:
                        if uid in side:
                            side[u] = side.pop(uid)
                    break

    def check(self, m):
        here, there = self.machine_pairs(m), self.vdir_pairs()
        self.learn_copies(there)
        want_here = sorted((r, u) for u, r in forwarded(self.model.machine[m], self.today).items())
        want_there = sorted((r, u) for u, r in forwarded(self.model.vdir, self.today).items())
        check(here == want_here, "machine %d holds\n  %r\nand the model says\n  %r" % (
            m, here, want_here))
        check(there == want_there, "the vdir holds\n  %r\nand the model says\n  %r" % (
            there, want_there))
        for uid in [u for u in self.own if u not in self.model.vdir]:
            del self.own[uid]  # gone from the vdir, with the phone's lines
        for uid, own in self.own.items():
            with open(os.path.join(self.vdir, self.file_of(uid)), newline="") as f:
                check(own in f.read(), "the phone's own lines of %s are gone" % uid)

    def round(self):
        for m in (0, 1):
            for _ in range(self.rng.randrange(3)):
                self.log.append(self.change_machine(m))
        for _ in range(self.rng.randrange(3)):
            self.log.append(self.change_phone())
        for _ in range(1 + self.rng.randrange(3)):
            self.sync(self.rng.randrange(2))
        days = 1 + self.rng.randrange(7)
        self.today += datetime.timedelta(days)
        self.log.append("the clock moves %d days to %s" % (days, self.today))

    def close(self):
        shutil.rmtree(self.dir, ignore_errors=True)


def seeds():
    text = os.environ.get("KALENDRIX_SYNC_MODEL_SEEDS", "")
    if not text:
        return range(1, 4)
    first, _, last = text.partition("-")
    return range(int(first), int(last or first) + 1)


class SyncModelTest(unittest.TestCase):
    def test_every_side_holds_what_the_model_says(self):
        rounds = int(os.environ.get("KALENDRIX_SYNC_MODEL_ROUNDS", "15"))
        for seed in seeds():
            with self.subTest(seed=seed):
                self.one_seed(seed, rounds)

    def one_seed(self, seed, rounds):
        world = World(seed)
        self.addCleanup(world.close)
        for n in range(1, rounds + 1):
            try:
                world.round()
            except AssertionError as e:
                self.fail("seed %d, round %d: %s\nwhat happened, last first:\n  %s\nreplay: "
                          "KALENDRIX_SYNC_MODEL_SEEDS=%d-%d KALENDRIX_SYNC_MODEL_ROUNDS=%d %s %s"
                          % (seed, n, e, "\n  ".join(reversed(world.log[-30:])), seed, seed,
                             rounds, sys.argv[0], harness.PROGRAM))
        print("seed %d: %d rounds, every side as the model says" % (seed, rounds))


if __name__ == "__main__":
    harness.main()
