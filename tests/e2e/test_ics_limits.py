"""--import-ics of hostile calendars with the real binary: a time zone that
libical would expand minute by minute, one line of 63 MB, 500 rules that
never fall, 300,000 nested components, 63 MiB of small events. Each is
refused with a plain line and status 2, or read to its end, without a hang,
a crash or more than a bounded amount of memory, and while another run holds
the reminders' lock: the calendar is judged before the lock is asked for.
A calendar of years of history below the limits is read all the same.

Run as: python3 test_ics_limits.py path/to/kalendrix [-k NAME]
"""

import fcntl
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import check  # noqa: E402
from hostile_calendars import HOSTILE, calendar, event  # noqa: E402

MOST_MEMORY_KIB = 256 * 1024  # the 63 MiB of text itself is read whole
HOLDER = b"31337"


def write_calendar(directory, make):
    with open(os.path.join(directory, "in.ics"), "wb") as f:
        f.write(make())


def run_measured(directory, hold):
    """Imports in.ics (beside a holder of the lock when hold); the status,
    standard error and the program's peak memory in KiB, as GNU time reads
    it (a child of this process would count this one's peak as its own)."""
    path = os.path.join(directory, "in.ics")
    peak = os.path.join(directory, "peak")
    with open(os.path.join(directory, "reminder.dat.lock"), "a+") as lock:
        if hold:
            fcntl.flock(lock, fcntl.LOCK_EX)
            lock.truncate(0)
            lock.write(HOLDER.decode() + "\n")
            lock.flush()
        result = subprocess.run(["/usr/bin/time", "-o", peak, "-f", "%M", harness.PROGRAM,
                                 "--import-ics", path], cwd=directory,
                                env=dict(os.environ, TZ="UTC"), stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, timeout=120)
    with open(peak) as f:
        return result.returncode, result.stderr, int(f.read().split()[-1])


class IcsLimitsTest(harness.ProgramTest):
    def test_hostile_calendars_are_refused_or_read_in_bounded_memory(self):
        directory = self.dir
        data = os.path.join(directory, "reminder.dat")
        before = b"1\r\n\"20250320DentistO002\"\r\n"
        for name, make, status, words in HOSTILE:
            with self.subTest(name):
                with open(data, "wb") as f:
                    f.write(before)
                write_calendar(directory, make)
                returncode, err, peak = run_measured(directory, hold=status == 2)
                check(returncode == status, "%s: status %d, not %d: %r" % (
                    name, returncode, status, err[:300]))
                check(words in err, "%s: %r" % (name, err[:300]))
                if status == 2:
                    check(err.count(b"\n") == 1 and err.endswith(b"; nothing was imported\n"),
                          "%s: one line: %r" % (name, err[:300]))
                check(peak < MOST_MEMORY_KIB, "%s: %d KiB at the peak" % (name, peak))
                with open(data, "rb") as f:
                    check(f.read() == before, "%s: reminder.dat unchanged" % name)
                print("%s: status %d, peak %d KiB" % (name, returncode, peak))

    def test_years_of_history_below_the_limits_are_read(self):
        directory = self.dir
        with open(os.path.join(directory, "reminder.dat"), "wb") as f:
            f.write(b"1\r\n\"20250320DentistO002\"\r\n")
        write_calendar(directory, lambda: calendar(b"".join(
            event(n, b"19%02d%02d%02d" % (90 + n % 10, n % 12 + 1, n % 28 + 1))
            for n in range(100_000))))
        returncode, err, peak = run_measured(directory, hold=False)
        check(returncode == 1 and err.count(b"it happened once and has passed\n") == 100_000,
              "years of history: status %d %r" % (returncode, err[-300:]))
        check(peak < MOST_MEMORY_KIB, "years of history: %d KiB at the peak" % peak)
        print("100,000 passed events: status 1, peak %d KiB" % peak)


if __name__ == "__main__":
    harness.main()
