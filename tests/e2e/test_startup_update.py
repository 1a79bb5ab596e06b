"""Start-up's write-back end to end: the real binary, today fixed with
faketime, leaves reminder.dat untouched (bytes, modification time, inode)
when the start-up update changes nothing, and replaces it with the updated
table before the menu appears when it does.

Run as: python3 test_startup_update.py path/to/kalendrix [-k NAME]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import data_file, read  # noqa: E402

TODAY = "1997-03-01 10:00:00"
OLD_TIME = 978310800  # 2001-01-01, far from the fake today and from now

# (case, records in the file, records after start-up)
CASES = [
    ("nothing to change", ["19960101OldO000", "19970301TodayX000", "19970315RentM014"],
     ["19960101OldO000", "19970301TodayX000", "19970315RentM014"]),
    ("empty table", [], []),
    ("monthly stepped, passed X removed",
     ["19961115RentM014", "19970228GoneX000", "19970310MeetO000"],
     ["19970310MeetO000", "19970315RentM014"]),
]


class StartupUpdateTest(harness.ProgramTest):
    def start_and_quit(self, directory):
        t = self.terminal(cwd=directory, today=TODAY, env={"KALENDRIX_SOUND": "off"}).start()
        t.wait_for("K A L E N D R I X", timeout=5)
        t.send("6")
        t.wait_exit(timeout=5)  # fails when the program does not quit

    def test_the_file_is_rewritten_only_when_the_update_changes_it(self):
        for number, (case, before, after) in enumerate(CASES):
            with self.subTest(case):
                directory = self.path(str(number))
                os.mkdir(directory)
                path = os.path.join(directory, "reminder.dat")
                harness.write(path, data_file(before))
                os.utime(path, (OLD_TIME, OLD_TIME))
                was = os.stat(path)
                self.start_and_quit(directory)
                now = os.stat(path)
                self.assertEqual(read(path), data_file(after), "the file's records")
                untouched = now.st_mtime_ns == was.st_mtime_ns and now.st_ino == was.st_ino
                if before == after:
                    self.assertTrue(untouched, "the file was rewritten")
                else:
                    self.assertNotEqual(now.st_mtime_ns, was.st_mtime_ns,
                                        "the file was not rewritten")
                # The lock file stays for the next run; the lock itself ends with the
                # process. A rewrite keeps the version it replaced, unchanged, as
                # reminder.dat.prev, and writes the history and the reminders'
                # identities beside it.
                kept = {"reminder.dat", "reminder.dat.lock"}
                if before != after:
                    self.assertEqual(read(path + ".prev"), data_file(before),
                                     "reminder.dat.prev is the version before")
                    kept.update({"reminder.dat.prev", "reminder.dat.uids",
                                 "reminder.dat.history"})
                self.assertEqual(sorted(set(os.listdir(directory)) - kept), [],
                                 "nothing else left behind")


if __name__ == "__main__":
    harness.main()
