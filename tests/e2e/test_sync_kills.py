#!/usr/bin/python3
"""--sync killed at every step: the real binary runs under strace, which
sends it SIGKILL on entering the Nth call of one of the calls that change
files (write, fsync, link, rename, unlink and their *at forms), for every
such call and every N until a run ends by itself. After each kill, a sync
run to its end must leave the same reminders as a sync never killed, each
with the same UID on both sides, nothing doubled and no temporary file; a
third run then finds both sides in step.

The sync has work both ways: in the vdir an item added (as vdirsyncer
would put it there), one changed and one deleted; in the data file a
reminder added by --import-ics, one changed and one deleted.

Run as: /usr/bin/python3 test_sync_kills.py path/to/kalendrix [-k NAME]
"""

import os
import re
import shutil
import subprocess
import sys

import icalendar

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import check, data_file  # noqa: E402

CALLS = ["write", "fsync", "link", "linkat", "rename", "renameat", "renameat2", "unlink",
         "unlinkat"]
SUMMARY = re.compile(r"^kalendrix: synced .*: .* 0 added, 0 changed, 0 deleted; "
                     r".* 0 added, 0 changed, 0 deleted; 0 skipped\n$")


def event(uid, day, summary):
    return ("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\nBEGIN:VEVENT\r\n"
            "UID:%s\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:%s\r\nSUMMARY:%s\r\n"
            "END:VEVENT\r\nEND:VCALENDAR\r\n" % (uid, day, summary)).encode()


class Place:
    def __init__(self, root):
        self.root = root
        self.data = os.path.join(root, "reminder.dat")
        self.vdir = os.path.join(root, "calendar")
        self.state = os.path.join(root, "state")

    def run(self, *args, prefix=(), stdin=None):
        env = dict(os.environ, XDG_STATE_HOME=self.state, TZ="UTC", LANG="C.UTF-8")
        return subprocess.run(list(prefix) + [harness.PROGRAM, "--file", self.data] + list(args),
                              input=stdin, capture_output=True, timeout=120, env=env)

    def sync(self, prefix=()):
        return self.run("--sync", self.vdir, prefix=prefix)

    def outcome(self):
        """The reminders of each side: (record, UID) pairs, and what else is there."""
        export = self.run("--export-ics")
        check(export.returncode == 0, "export: %r" % export.stderr)
        here = sorted((e.decoded("DTSTART").strftime("%Y%m%d") + str(e["SUMMARY"]), str(e["UID"]))
                      for e in icalendar.Calendar.from_ical(export.stdout).walk("VEVENT"))
        there, others = [], []
        for name in sorted(os.listdir(self.vdir)):
            if not name.endswith(".ics"):
                others.append(name)
                continue
            with open(os.path.join(self.vdir, name), "rb") as f:
                for e in icalendar.Calendar.from_ical(f.read()).walk("VEVENT"):
                    there.append((e.decoded("DTSTART").strftime("%Y%m%d") + str(e["SUMMARY"]),
                                  str(e["UID"])))
        return here, sorted(there), others


def prepare(root):
    """A first sync of four reminders, then changes on both sides."""
    p = Place(root)
    os.makedirs(p.vdir)
    with open(p.data, "wb") as f:
        f.write(data_file(["20300401AprilO000", "20300501MayO000", "20300601JuneO000",
                           "20300701JulyO000"]))
    first = p.sync()
    check(first.returncode == 0, "first sync: %r" % first.stderr)
    uid_of = {summary: uid for (record, uid) in p.outcome()[0] for summary in [record[8:]]}
    with open(os.path.join(p.vdir, "phone-new.ics"), "wb") as f:
        f.write(event("phone-new@example", "20300815", "From the phone"))
    with open(os.path.join(p.vdir, uid_of["May"] + ".ics"), "wb") as f:
        f.write(event(uid_of["May"], "20300502", "May, moved"))
    os.remove(os.path.join(p.vdir, uid_of["June"] + ".ics"))
    imported = p.run("--import-ics", "-", stdin=event("mail-1@example", "20300910", "Imported"))
    check(imported.returncode == 0, "import: %r" % imported.stderr)
    with open(p.data, "rb") as f:
        text = f.read()
    text = text.replace(b'"20300401AprilO000"\r\n', b"").replace(b"July", b"July, changed")
    with open(p.data, "wb") as f:
        f.write(text.replace(b"5\r\n", b"4\r\n", 1))
    return p


def copy(snapshot, root):
    shutil.rmtree(root, ignore_errors=True)
    subprocess.run(["cp", "-a", snapshot, root], check=True)
    return Place(root)


def finished(p, reference, what):
    """After the kill, a run to the end, then one that finds nothing to do."""
    done = p.sync()
    check(done.returncode == 0, "%s: the next sync: %r" % (what, done.stderr))
    here, there, others = p.outcome()
    check(sorted(r for r, _ in here) == reference, "%s: the reminders %r" % (what, here))
    check(here == there, "%s: both sides the same, with the same UIDs:\n%r\n%r" % (
        what, here, there))
    check(len({u for _, u in here}) == len(here), "%s: a UID twice: %r" % (what, here))
    check(others == [] and not [n for n in os.listdir(p.vdir) if n.startswith(".")],
          "%s: left in the vdir: %r" % (what, os.listdir(p.vdir)))
    states = os.path.join(p.state, "kalendrix")
    check(not [n for n in os.listdir(states) if ".kalendrix-" in n],
          "%s: left in the state directory: %r" % (what, os.listdir(states)))
    again = p.sync()
    check(again.returncode == 0 and SUMMARY.match(again.stdout.decode()),
          "%s: not in step afterwards: %r %r" % (what, again.stdout, again.stderr))


class SyncKillsTest(harness.ProgramTest):
    def test_a_sync_killed_at_every_call_is_finished_by_the_next(self):
        # The state names the data file and the vdir by their paths: every
        # run works in the same place, put back from the snapshot.
        place = self.path("run")
        snapshot = self.path("snapshot")
        os.makedirs(place)
        prepare(place)
        subprocess.run(["cp", "-a", place, snapshot], check=True)
        p = copy(snapshot, place)
        reference = p.sync()
        check(reference.returncode == 0, "the sync: %r" % reference.stderr)
        expected = sorted(r for r, _ in p.outcome()[0])
        check(expected == ["20300502May, moved", "20300701July, changed", "20300815From the phone",
                           "20300910Imported"], "the sync's outcome: %r" % expected)
        kills = 0
        for call in CALLS:
            n = 1
            while True:
                p = copy(snapshot, place)
                run = p.sync(prefix=["strace", "-f", "-qq", "-o", "/dev/null", "-e",
                                     "inject=%s:signal=KILL:when=%d" % (call, n)])
                if run.returncode not in (-9, 137):
                    check(run.returncode == 0, "%s #%d: %r" % (call, n, run.stderr))
                    break
                kills += 1
                finished(p, expected, "killed at %s #%d" % (call, n))
                n += 1
        check(kills > 20, "only %d kills: the calls are not where they were thought" % kills)
        print("sync killed %d times at every call that changes a file; each time the next run "
              "finished it, nothing lost or doubled" % kills)


if __name__ == "__main__":
    harness.main()
