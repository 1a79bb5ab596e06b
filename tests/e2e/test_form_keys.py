"""Every editing key of the real terminal reaches the field editor, seen
through the reminder form: Home, End, Insert, Delete, Backspace, Tab,
Shift-Tab, Enter, the four arrows, Ctrl-D, F10 and ESC, each checked by the
field texts and the cursor on the screen, and at the end in reminder.dat.

Run as: python3 test_form_keys.py path/to/kalendrix [-k NAME]
"""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

TODAY = "1997-03-01 10:00:00"

# Field positions on the form: (row, first column, width).
MONTH, DAY, YEAR = (9, 37, 2), (9, 40, 2), (9, 43, 4)
EVENT, TYPE, LEAD = (11, 25, 40), (14, 58, 1), (16, 47, 3)


def field_text(screen, field):
    row, column, width = field
    return screen.text(row, column, column + width - 1)


@unittest.skipUnless(shutil.which("tmux") and shutil.which("faketime"), "needs tmux and faketime")
class FormKeysTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="kalendrix-e2e-keys-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.t = harness.Terminal([harness.PROGRAM], self.dir, today=TODAY,
                                  env={"KALENDRIX_SOUND": "off"}).start()
        self.addCleanup(self.t.close)
        self.t.wait_for("Reminders on File")

    def data_file(self):
        with open(os.path.join(self.dir, "reminder.dat"), "rb") as f:
            return f.read()

    def step(self, what, keys, texts, cursor):
        """Sends keys (tmux names, or ("literal",)) and waits until every field
        in texts shows its text, padded to its width, and the cursor stands at
        cursor (row, column)."""
        for k in keys:
            if isinstance(k, tuple):
                self.t.type(k[0])
            else:
                self.t.send(k)

        def shown(s):
            return (all(field_text(s, f) == text.ljust(f[2]) for f, text in texts) and
                    s.cursor == (True,) + cursor)
        try:
            self.t.wait_for(shown, timeout=5)
        except TimeoutError as e:
            s = self.t.capture()
            self.fail("%s: fields %r, cursor %r\n%s" % (
                what, [field_text(s, f) for f, _ in texts], s.cursor, e))

    def test_editing_keys_on_the_add_form(self):
        t = self.t
        t.send("1")
        t.wait_for("Add Reminder")
        step = self.step
        step("opened", [], [(MONTH, "03"), (DAY, "01"), (YEAR, "1997"), (EVENT, ""),
                            (TYPE, "O"), (LEAD, "30")], (9, 37))
        step("Tab to the event", ["Tab", "Tab", "Tab"], [], (11, 25))
        step("typed", [("Hello world",)], [(EVENT, "Hello world")], (11, 36))
        step("Home", ["Home"], [], (11, 25))
        step("End", ["End"], [], (11, 36))
        step("Backspace", ["BSpace"], [(EVENT, "Hello worl")], (11, 35))
        step("Left", ["Left"] * 5, [], (11, 30))
        step("Insert and type", ["IC", (",",)], [(EVENT, "Hello, worl")], (11, 31))
        step("Insert off, Right, type over", ["IC", "Right", ("W",)],
             [(EVENT, "Hello, Worl")], (11, 33))
        step("End and type", ["End", ("d",)], [(EVENT, "Hello, World")], (11, 37))
        step("insert at Home", ["IC", "Home", ("XY",), "IC"], [(EVENT, "XYHello, World")],
             (11, 27))
        step("Delete", ["Left", "Left", "DC", "DC"], [(EVENT, "Hello, World")], (11, 25))
        step("Up", ["Up"], [], (9, 43))
        step("Shift-Tab", ["BTab"], [], (9, 40))
        step("Down, and a fresh year", ["Down", ("1998",)], [(YEAR, "1998")], (11, 25))
        step("Enter", ["Enter"], [], (14, 58))
        step("Ctrl-D", ["C-d"], [(TYPE, "")], (14, 58))
        step("Tab and a fresh lead", ["Tab", ("7",)], [(LEAD, "7")], (16, 48))
        step("Right", ["Right"], [], (16, 49))
        step("Right on the last column wraps to field 1", ["Right"], [], (9, 37))
        step("Shift-Tab wraps to the last field", ["BTab"], [], (16, 47))
        step("Left on the first column", ["Left"], [], (14, 58))
        step("type code", [("w",)], [(TYPE, "w")], (16, 47))
        t.send("F10")
        t.wait_for("│    1 Reminders on File")
        self.assertEqual(self.data_file(), b'1\r\n"19980301Hello, WorldW007"\r\n')

        t.send("1")
        t.wait_for("Add Reminder")
        step("a new form has the defaults", [], [(EVENT, ""), (TYPE, "O"), (LEAD, "30")],
             (9, 37))
        step("typing", [("12",), "Tab", "Tab", ("junk",)], [(MONTH, "12"), (EVENT, "junk")],
             (11, 29))
        t.send("Escape")
        s = t.wait_for("K A L E N D R I X")
        self.assertIsNotNone(s.find("│    1 Reminders on File"))
        self.assertEqual(self.data_file(), b'1\r\n"19980301Hello, WorldW007"\r\n')
        t.send("6")
        self.assertEqual(t.wait_exit(), 0)


if __name__ == "__main__":
    harness.main()
