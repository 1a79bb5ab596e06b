"""--export-ics and --import-ics with the real binary, without a terminal:
an export imported into an empty file gives back the data file byte for
byte; importing twice adds nothing; bad input (not a calendar, truncated,
binary, a huge SUMMARY, more events than the table holds) gets a clear
message and its status and leaves the data file as it was; an import
beside a run that holds the reminders gets status 4; a SIGKILL at any
moment of an import leaves the old file or the new one, never a mix.

Run as: python3 test_ics_commands.py path/to/kalendrix [-k NAME]
"""

import fcntl
import os
import random
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import check, data_file, read, write  # noqa: E402

TODAY = "2025-03-01 10:00:00"

# Every type, the month-end days, 29 February, lead days 0 and 999, and the
# characters that iCalendar escapes, in the order the program keeps them.
RECORDS = [
    "20250301Daily pillsD000",
    "20250302Trash, bins; and \\ tooW999",
    "20250303Every other MondayB014",
    "20250315Pay taxesA005",
    "20250329On the 29thM001",
    "20250330On the 30thM002",
    "20250331On the 31stM003",
    "20250331Quarter's endQ030",
    "20250401Once, keptO000",
    "20250402Once, then goneX007",
    "20250403Blank type 000",
    "20250404* Unspecified Event *O030",
    "20250405" + "~" * 40 + "O000",
    "20250406{|}^_`@#$%&'()*+-./:<=>?[]O000",
    "20250830Half yearS060",
    "20260228Leap day's birthdayA010",
    "20280229Leap birthday, leap yearA010",
]


def kalendrix(directory, *args, stdin=b""):
    return harness.run(args, directory, today=TODAY, env={"TZ": "UTC"}, stdin=stdin, timeout=60)


def round_trip(directory):
    write(os.path.join(directory, "reminder.dat"), data_file(RECORDS))
    exported = kalendrix(directory, "--export-ics")
    check(exported.returncode == 0, "export: status %d %r" % (exported.returncode,
                                                               exported.stderr))
    check(exported.stdout.startswith(b"BEGIN:VCALENDAR\r\n"), "export writes a calendar")
    to_file = kalendrix(directory, "--export-ics", "out.ics")
    check(to_file.returncode == 0 and to_file.stdout == b"", "export to a file")
    check(read(os.path.join(directory, "out.ics")) == exported.stdout, "the same calendar")

    imported = kalendrix(directory, "--file", "new.dat", "--import-ics", "out.ics")
    check(imported.returncode == 0, "import: status %d %r" % (imported.returncode,
                                                               imported.stderr))
    check(imported.stdout == b"kalendrix: %d imported into new.dat, 0 already there, "
          b"0 skipped\n" % len(RECORDS), "import summary: %r" % imported.stdout)
    check(read(os.path.join(directory, "new.dat")) == data_file(RECORDS),
          "round trip:\n%r" % read(os.path.join(directory, "new.dat")))

    again = kalendrix(directory, "--file", "new.dat", "--import-ics", "-", stdin=exported.stdout)
    check(again.returncode == 0, "second import: status %d" % again.returncode)
    check(b"0 imported into new.dat, %d already there" % len(RECORDS) in again.stdout,
          "second import adds nothing: %r" % again.stdout)
    check(read(os.path.join(directory, "new.dat")) == data_file(RECORDS), "file unchanged")

    # Code page 437 letters, which only a calendar or a hand-made file holds,
    # go out as UTF-8 and come back as they were: into the file they came
    # from they add nothing, and nothing beside what an earlier import
    # stored as stand-ins either.
    cafe = "20250310Café über Straße £½O000"
    write(os.path.join(directory, "cp437.dat"), data_file([cafe]))
    cp = kalendrix(directory, "--file", "cp437.dat", "--export-ics")
    check("SUMMARY:Café über Straße £½\r\n".encode() in cp.stdout,
          "cp437 as UTF-8: status %d %r %r" % (cp.returncode, cp.stdout, cp.stderr))
    kalendrix(directory, "--file", "back.dat", "--import-ics", "-", stdin=cp.stdout)
    check(read(os.path.join(directory, "back.dat")) == data_file([cafe]),
          "code page 437 on the way back: %r" % read(os.path.join(directory, "back.dat")))
    again = kalendrix(directory, "--file", "cp437.dat", "--import-ics", "-", stdin=cp.stdout)
    check(b"0 imported into cp437.dat, 1 already there" in again.stdout,
          "into the file it came from: %r" % again.stdout)
    check(read(os.path.join(directory, "cp437.dat")) == data_file([cafe]), "cp437.dat unchanged")
    legacy = "20250310Cafe uber Strasse ?1/2O000"
    write(os.path.join(directory, "legacy.dat"), data_file([legacy]))
    old = kalendrix(directory, "--file", "legacy.dat", "--import-ics", "-", stdin=cp.stdout)
    check(b"0 imported into legacy.dat, 1 already there" in old.stdout,
          "beside the stand-ins of an earlier import: %r" % old.stdout)


def event(n, summary, start="20250310"):
    return ("BEGIN:VEVENT\r\nUID:%d@test\r\nDTSTAMP:20250101T000000Z\r\n"
            "DTSTART;VALUE=DATE:%s\r\nSUMMARY:%s\r\nEND:VEVENT\r\n" % (n, start, summary))


def calendar(events):
    return ("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + "".join(events) +
            "END:VCALENDAR\r\n").encode()


def bad_input(directory):
    data = os.path.join(directory, "reminder.dat")
    write(data, data_file(RECORDS))
    whole = calendar([event(1, "one"), event(2, "two")])
    many = calendar([event(n, "event %d" % n, "2026%02d%02d" % (n % 12 + 1, n % 28 + 1))
                     for n in range(5000)])
    cases = [
        ("plain text", b"just some words\n", 2, b"does not begin with BEGIN:VCALENDAR"),
        ("truncated", whole[:len(whole) * 2 // 3], 2, b"the file is incomplete"),
        ("binary", read(harness.PROGRAM)[:200000], 2, b"is not an iCalendar file"),
        ("binary inside", whole.replace(b"SUMMARY:one", b"SUMMARY:\x00\x01\x02"), 2,
         b"binary data"),
        ("5,000 events", many, 1, b"importing would make 5017 reminders, more than 1000; "
         b"reminder.dat has room for 983 more; nothing was imported"),
        ("missing", None, 3, b"cannot read missing.ics: No such file or directory"),
    ]
    for name, text, status, message in cases:
        name_of_file = "in.ics" if text is not None else "missing.ics"
        if text is not None:
            write(os.path.join(directory, name_of_file), text)
        result = kalendrix(directory, "--import-ics", name_of_file)
        check(result.returncode == status, "%s: status %d, not %d: %r"
              % (name, result.returncode, status, result.stderr))
        check(message in result.stderr, "%s: message %r" % (name, result.stderr))
        check(result.stderr.count(b"\n") == 1, "%s: one line: %r" % (name, result.stderr))
        check(read(data) == data_file(RECORDS), "%s: reminder.dat unchanged" % name)

    huge = calendar([event(1, "Long " + "x" * 5000000)])
    write(os.path.join(directory, "in.ics"), huge)
    result = kalendrix(directory, "--file", "huge.dat", "--import-ics", "in.ics")
    check(result.returncode == 0, "huge SUMMARY: status %d %r" % (result.returncode,
                                                                   result.stderr))
    check(read(os.path.join(directory, "huge.dat")) ==
          data_file(["20250310Long " + "x" * 35 + "O000"]), "a huge SUMMARY is cut to 40")


def held_lock(directory):
    data = os.path.join(directory, "reminder.dat")
    write(data, data_file(RECORDS))
    write(os.path.join(directory, "in.ics"), calendar([event(1, "one")]))
    with open(data + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        lock.write("31337\n")
        lock.flush()
        result = kalendrix(directory, "--import-ics", "in.ics")
    check(result.returncode == 4, "beside a holder: status %d" % result.returncode)
    check(b"reminder.dat is in use by another kalendrix, process 31337; nothing was imported"
          in result.stderr, "names the holder: %r" % result.stderr)
    check(read(data) == data_file(RECORDS), "the holder's file is untouched")
    check(kalendrix(directory, "--export-ics").returncode == 0, "an export only reads")


def kill_program_of(wrapper):
    """SIGKILLs the program that faketime runs, never the wrapper itself: a
    killed wrapper would leave its semaphore in /dev/shm, and a later
    faketime that gets the same process id could not start."""
    while wrapper.poll() is None:
        try:
            with open("/proc/%d/task/%d/children" % (wrapper.pid, wrapper.pid)) as f:
                children = [int(c) for c in f.read().split()]
        except OSError:
            children = []
        for child in children:
            try:
                os.kill(child, signal.SIGKILL)
            except OSError:
                pass
        if children:
            break
        time.sleep(0.001)
    wrapper.wait()


def killed_imports(directory, rounds=60):
    data = os.path.join(directory, "reminder.dat")
    old = data_file(RECORDS)
    events = [event(n, "event %d" % n, "2026%02d%02d" % (n % 12 + 1, n % 28 + 1))
              for n in range(900)]
    write(os.path.join(directory, "in.ics"), calendar(events))
    write(data, old)
    started = time.monotonic()
    new_result = kalendrix(directory, "--import-ics", "in.ics")
    took = time.monotonic() - started
    check(new_result.returncode == 0, "the import to kill: status %d" % new_result.returncode)
    new = read(data)
    env = dict(os.environ, TZ="UTC")
    seen = {"old": 0, "new": 0}
    rng = random.Random(14)
    for _ in range(rounds):
        write(data, old)
        process = subprocess.Popen(["faketime", TODAY, harness.PROGRAM, "--import-ics", "in.ics"],
                                   cwd=directory, env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        time.sleep(rng.uniform(0.0, took))  # from before exec to after the save
        kill_program_of(process)
        now = read(data)
        check(now in (old, new), "after a SIGKILL the file is neither old nor new")
        seen["old" if now == old else "new"] += 1
        kalendrix(directory, "--due")  # a later run starts as usual
    print("SIGKILL during an import, %d times: old file %d, new file %d, other 0"
          % (rounds, seen["old"], seen["new"]))


class IcsCommandsTest(harness.ProgramTest):
    def test_round_trip(self):
        round_trip(self.dir)

    def test_bad_input(self):
        bad_input(self.dir)

    def test_held_lock(self):
        held_lock(self.dir)

    def test_killed_imports(self):
        killed_imports(self.dir)


if __name__ == "__main__":
    harness.main()
