"""The data file through the real binary: a missing file is created as the
three bytes of an empty table, a damaged or unreadable one ends the program
with its line named and is left exactly as it was.

Run as: python3 test_data_file.py path/to/kalendrix [-k NAME]
"""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402


# (case, file bytes, status, words the one-line report must hold)
DAMAGED = [
    ("count not a number", b"ten\r\n", "reminder.dat line 1:"),
    ("fewer records than the count", b"2\r\n\"19970315Pay taxesA005\"\r\n", "reminder.dat line 3:"),
    ("record without quotes", b"1\r\n19970315Pay taxesA005\r\n", "reminder.dat line 2:"),
    ("month 13", b"1\r\n\"19971315Pay taxesA005\"\r\n", "reminder.dat line 2:"),
]


@unittest.skipUnless(shutil.which("tmux") and shutil.which("faketime"), "needs tmux and faketime")
class DataFileTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="kalendrix-e2e-data-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.path = os.path.join(self.dir, "reminder.dat")

    def terminal(self):
        t = harness.Terminal([harness.PROGRAM], self.dir, env={"KALENDRIX_SOUND": "off"})
        self.addCleanup(t.close)
        return t.start()

    def test_missing_file_is_created_empty_and_the_menu_counts_none(self):
        t = self.terminal()
        s = t.wait_for("Reminders on File")
        self.assertEqual(s.text(25, 39, 62), "│    0 Reminders on File")
        with open(self.path, "rb") as f:
            self.assertEqual(f.read(), b"0\r\n")
        t.send("q")
        self.assertEqual(t.wait_exit(), 0)

    def test_damaged_file_is_reported_by_line_and_left_as_it_was(self):
        for case, data, words in DAMAGED:
            with self.subTest(case):
                with open(self.path, "wb") as f:
                    f.write(data)
                t = self.terminal()
                self.assertEqual(t.wait_exit(), 2)
                screen = t.wait_stable()
                self.assertIsNotNone(screen.find(words), screen.dump())
                self.assertIsNone(screen.find("Reminders on File"), "no screen was drawn")
                with open(self.path, "rb") as f:
                    self.assertEqual(f.read(), data)

    def test_unreadable_file_ends_with_status_three_and_the_reason(self):
        os.mkdir(self.path)  # a directory cannot be read as the data file
        t = self.terminal()
        self.assertEqual(t.wait_exit(), 3)
        screen = t.wait_stable()
        self.assertIsNotNone(screen.find("cannot use reminder.dat: it is a directory"),
                             screen.dump())
        self.assertTrue(os.path.isdir(self.path))


if __name__ == "__main__":
    harness.main()
