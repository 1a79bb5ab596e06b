"""A save that fails part way through writing: the program runs with a file
size limit just above the size of reminder.dat (the program itself must not
be killed by SIGXFSZ: the write fails with EFBIG), then adds or edits a
reminder so the new file outgrows the limit. It must report the failure,
exit with status 3, give the terminal back, and leave the old reminder.dat
byte for byte, with no temporary file behind.

Works as root, where a read-only directory would not stop the write.

Run as: python3 test_save_failure.py path/to/kalendrix [-k NAME]
"""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import data_file  # noqa: E402

TODAY = "1997-03-01 10:00:00"
LIMIT_BLOCKS = 2  # sh's ulimit -f counts 512-byte blocks: files stop at 1024 bytes
RESTORED = {"alternate_on": 0, "cursor_flag": 1, "keypad_cursor_flag": 0, "keypad_flag": 0,
            "insert_flag": 0, "wrap_flag": 1, "mouse_any_flag": 0}


# Future one-time reminders, so the start-up update leaves the file alone;
# 1,011 bytes, and either change below adds more than 13.
RECORDS = ["19970601ShortO030"] + ["199706%02dReminder number %02dO030" % (n, n)
                                   for n in range(2, 31)]
FORTY = "An event text that is forty characters.."

# (case, keys from the main menu up to the save)
CASES = [
    ("adding", [("1",), "F10"]),
    ("editing", [("2",), ("1",), "F10", "Tab", "Tab", "Tab", (FORTY,),
                 "F10"]),
]


@unittest.skipUnless(shutil.which("tmux") and shutil.which("faketime"), "needs tmux and faketime")
class SaveFailureTest(unittest.TestCase):
    def test_failed_save_ends_the_program_and_keeps_the_old_file(self):
        old = data_file(RECORDS)
        self.assertEqual(len(old), 1011)
        self.assertEqual(len(FORTY), 40)
        for case, keys in CASES:
            with self.subTest(case):
                directory = tempfile.mkdtemp(prefix="kalendrix-e2e-save-")
                self.addCleanup(shutil.rmtree, directory, True)
                path = os.path.join(directory, "reminder.dat")
                with open(path, "wb") as f:
                    f.write(old)
                t = harness.Terminal([harness.PROGRAM], directory, today=TODAY,
                                     env={"KALENDRIX_SOUND": "off"},
                                     preamble="ulimit -f %d" % LIMIT_BLOCKS)
                self.addCleanup(t.close)
                t.start()
                t.wait_for("│   30 Reminders on File")
                for k in keys:
                    if isinstance(k, tuple):
                        t.type(k[0])
                    else:
                        t.send(k)
                self.assertEqual(t.wait_exit(), 3)
                s = t.wait_for("cannot write reminder.dat")
                self.assertIn("kalendrix: cannot write reminder.dat: File too large", s.dump())
                self.assertEqual(t.modes(), RESTORED)
                self.assertIsNone(s.find("K A L E N D R I X"), "the program's screen is gone")
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), old)
                # No temporary file left; the lock file stays for the next run.
                self.assertEqual(sorted(os.listdir(directory)),
                                 ["reminder.dat", "reminder.dat.lock"])
                t.close()


if __name__ == "__main__":
    harness.main()
