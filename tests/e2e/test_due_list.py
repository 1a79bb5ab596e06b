"""`kalendrix --due` of the real binary, today set with faketime: the lead-day
boundaries of several types after the start-up update, --days, a missing and
a damaged file, a menu holding the lock meanwhile, and an event with a code
page 437 byte printed as its UTF-8 character. It reads only: the data file,
its lock and its directory are as they were.

Run as: python3 test_due_list.py path/to/kalendrix [-k NAME]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import check, data_file, snapshot  # noqa: E402

# (today, record, --days or None, the line printed, or None when not due)
BOUNDARIES = [
    ("1997-03-01", "19970308WeeklyW007", None, "1997-03-08\t7 days\tWeekly"),
    ("1997-03-01", "19970308WeeklyW006", None, None),
    ("1997-03-01", "19970215FortnightB000", None, "1997-03-01\tToday\tFortnight"),
    ("1997-03-02", "19970215FortnightB012", None, None),
    ("1997-03-02", "19970215FortnightB013", None, "1997-03-15\t13 days\tFortnight"),
    ("1997-03-01", "19970131Month endM030", None, "1997-03-31\t30 days\tMonth end"),
    ("1997-03-01", "19970131Month endM029", None, None),
    ("1997-02-28", "19970131Month endM000", None, "1997-02-28\tToday\tMonth end"),
    ("2000-02-28", "19960229Leap dayA001", None, "2000-02-29\tTomorrow\tLeap day"),
    ("1997-03-01", "19960229Leap dayA000", 364, "1998-02-28\t364 days\tLeap day"),
    ("1997-03-01", "19960229Leap dayA000", 363, None),
    ("1997-03-01", "19961201QuarterQ000", None, "1997-03-01\tToday\tQuarter"),
    ("1997-03-01", "19970901Half yearS999", None, "1997-09-01\t184 days\tHalf year"),
    ("1999-12-31", "19970301DailyD000", None, "1999-12-31\tToday\tDaily"),
    ("1997-03-01", "19970220Passed onceO000", 0, "1997-02-20\t-9 days\tPassed once"),
    ("1997-03-01", "19970220Passed, autoX999", None, None),
    ("1997-03-01", "19970310Ten daysO000", 10, "1997-03-10\t9 days\tTen days"),
    ("1997-03-01", "19970311ElevenO000", 9, None),
]


def due(directory, today, *args):
    return harness.run(["--due"] + list(args), directory, today=today + " 10:00:00", timeout=20)


class DueListTest(harness.ProgramTest):
    def test_lead_day_boundaries(self):
        path = self.path("reminder.dat")
        for today, record, days, line in BOUNDARIES:
            with open(path, "wb") as f:
                f.write(data_file([record]))
            before = snapshot(self.dir)
            result = due(self.dir, today, *(["--days", str(days)] if days is not None else []))
            what = "%s on %s, days %s: status %d, %r %r" % (record, today, days,
                                                           result.returncode, result.stdout,
                                                           result.stderr)
            check(result.returncode == (0 if line else 1), what)
            check(result.stdout.decode() == (line + "\n" if line else ""), what)
            check(result.stderr == b"", what)
            check(snapshot(self.dir) == before, what + ": the directory changed")

    def test_missing_and_damaged_files(self):
        directory = self.dir
        result = due(directory, "1997-03-01")
        check((result.returncode, result.stdout) == (1, b""), "missing file: %r" % (result,))
        check(os.listdir(directory) == [],
              "a missing file is not created: %s" % os.listdir(directory))

        path = os.path.join(directory, "reminder.dat")
        damaged = b'2\r\n"19970301Pay rentO000"\r\n'
        with open(path, "wb") as f:
            f.write(damaged)
        result = due(directory, "1997-03-01")
        check(result.returncode == 2, "damaged file: status %d" % result.returncode)
        check(result.stdout == b"", "damaged file: nothing on standard output")
        check(result.stderr.decode().startswith("kalendrix: reminder.dat line 3:"),
              "damaged file: the line is named: %r" % result.stderr)
        with open(path, "rb") as f:
            check(f.read() == damaged, "damaged file left as it was")

    def test_beside_a_menu(self):
        directory = self.dir
        # The passed X record would be removed by an update written back.
        records = ["19970220Old billX000", "19970301Caf\u00e9 cr\u00e8me \u00fcO000",
                   "19970302TomorrowO001"]
        path = os.path.join(directory, "reminder.dat")
        with open(path, "wb") as f:
            f.write(data_file(records))
        menu = self.terminal(today="1997-03-01 10:00:00").start()
        menu.wait_for("K A L E N D R I X")
        with open(path, "wb") as f:  # what the menu wrote back, replaced under it
            f.write(data_file(records))
        before = snapshot(directory)
        check(before["reminder.dat.lock"].strip() == str(menu.pid()).encode(), "the menu holds it")
        result = due(directory, "1997-03-01")
        check(result.returncode == 0, "beside a menu: status %d %r" % (result.returncode,
                                                                      result.stderr))
        check(result.stdout.decode("utf-8") ==
              "1997-03-01\tToday\tCaf\u00e9 cr\u00e8me \u00fc\n1997-03-02\tTomorrow\tTomorrow\n",
              "beside a menu: %r" % result.stdout)
        check(snapshot(directory) == before, "beside a menu: nothing written, lock untouched")
        menu.send("q")
        check(menu.wait_exit() == 0, "the menu quits")


if __name__ == "__main__":
    harness.main()
