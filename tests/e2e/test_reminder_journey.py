"""A new user's first session on the real binary in a real terminal: in an
empty directory, add three reminders of different types and dates, view them
in date order, edit one's date, delete one, quit, start again and find the
same two. reminder.dat is checked byte for byte at the end.

Run as: python3 test_reminder_journey.py path/to/kalendrix [-k NAME]
"""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

TODAY = "1997-03-01 10:00:00"


def count_line(n):
    return "│%5s Reminders on File" % "{:,}".format(n)


@unittest.skipUnless(shutil.which("tmux") and shutil.which("faketime"), "needs tmux and faketime")
class ReminderJourneyTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="kalendrix-e2e-journey-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def data_file(self):
        with open(os.path.join(self.dir, "reminder.dat"), "rb") as f:
            return f.read()

    def start(self):
        t = harness.Terminal([harness.PROGRAM], self.dir, today=TODAY,
                             env={"KALENDRIX_SOUND": "off"}).start()
        self.addCleanup(t.close)
        self.on_menu(t, None)
        return t

    def on_menu(self, t, count):
        s = t.wait_for(lambda s: s.find("K A L E N D R I X") is not None and
                       (count is None or s.find(count_line(count)) is not None))
        return s

    def keys(self, t, *keys):
        """Tmux key names, and literal text given as ("text",)."""
        for k in keys:
            if isinstance(k, tuple):
                t.type(k[0])
            else:
                t.send(k)

    def add(self, t, *keys):
        t.send("1")
        t.wait_for("Add Reminder")
        self.keys(t, *keys)
        t.send("F10")

    def rows_of(self, screen, events):
        found = [screen.find(e) for e in events]
        self.assertTrue(all(found), "events %r on\n%s" % (events, screen.dump()))
        return [row for row, _ in found]

    def test_first_session_and_the_next(self):
        t = self.start()
        self.assertEqual(self.data_file(), b"0\r\n")

        # Annual on 04/15, typed in full; weekly on 03/10; one-time today.
        self.add(t, ("04151997",), ("Pay taxes",), "Tab", ("a",), ("5",))
        self.on_menu(t, 1)
        self.add(t, ("0310",), "Tab", ("  Dentist  ",), "Tab", ("w",), "C-d", ("7",))
        self.on_menu(t, 2)
        self.add(t, "Tab", "Tab", "Tab", ("Call Bob, Ann",))
        self.on_menu(t, 3)

        t.send("4")
        s = t.wait_for("Call Bob, Ann")
        s = t.wait_stable()
        rows = self.rows_of(s, ["Call Bob, Ann", "Dentist", "Pay taxes"])
        self.assertEqual(rows, sorted(rows), "date order on the view list\n" + s.dump())
        self.assertEqual(s.text(rows[0], 4, 13), "03/01/1997")
        self.assertEqual(s.text(rows[1], 4, 13), "03/10/1997")
        self.assertEqual(s.text(rows[2], 4, 13), "04/15/1997")
        t.send("Escape")
        self.on_menu(t, 3)

        # Edit record 1 (today's call) to 05/01: the sort puts it last.
        t.send("2")
        s = t.wait_for("Enter Record Number")
        self.assertEqual(s.text(4, 13, 39), "03/01/1997    Call Bob, Ann")
        t.type("1")
        t.send("F10")
        s = t.wait_for("Edit Reminder")
        s = t.wait_stable()
        self.assertEqual(s.text(11, 25, 37), "Call Bob, Ann")
        t.type("0501")
        t.send("F10")
        self.on_menu(t, 3)

        # Delete record 1, now the dentist.
        t.send("3")
        s = t.wait_for("Enter Record Number")
        s = t.wait_stable()
        self.assertEqual(s.text(4, 13, 33), "03/10/1997    Dentist")
        self.assertEqual(s.text(6, 13, 39), "05/01/1997    Call Bob, Ann")
        t.type("1")
        t.send("F10")
        self.on_menu(t, 2)
        t.send("6")
        self.assertEqual(t.wait_exit(), 0)
        t.close()

        t = self.start()
        s = self.on_menu(t, 2)
        t.send("4")
        t.wait_for("Call Bob, Ann")
        s = t.wait_stable()
        rows = self.rows_of(s, ["Pay taxes", "Call Bob, Ann"])
        self.assertEqual(rows, sorted(rows))
        self.assertIsNone(s.find("Dentist"))
        self.assertEqual(s.text(rows[0], 4, 13), "04/15/1997")
        self.assertEqual(s.text(rows[1], 4, 13), "05/01/1997")
        t.send("Escape")
        self.on_menu(t, 2)
        t.send("q")
        self.assertEqual(t.wait_exit(), 0)

        self.assertEqual(self.data_file(), b'2\r\n"19970415Pay taxesA005"\r\n'
                                           b'"19970501Call Bob, AnnO030"\r\n')
        # Nothing else but the lock file, which stays for the next run, the
        # history, the version the last save replaced and the reminders'
        # identities.
        self.assertEqual(sorted(os.listdir(self.dir)),
                         ["reminder.dat", "reminder.dat.history", "reminder.dat.lock",
                          "reminder.dat.prev", "reminder.dat.uids"])


if __name__ == "__main__":
    harness.main()
