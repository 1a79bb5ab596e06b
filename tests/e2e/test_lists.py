"""The view and check lists and check mode, end to end: the real binary in
tmux with today fixed at 1997-03-01 by faketime, on two monthly reminders
entered for 11/15/1996, one with 14 lead days and one with 13. Start-up
moves both to 03/15/1997, 14 days ahead, so only the first is due.

Run as: python3 test_lists.py path/to/kalendrix [-k NAME]
"""

import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import data_file  # noqa: E402

MENU_READY = "Reminders on File"
LIST_READY = "Hit RETRUN to Continue or ESCape to Quit"
RECORDS = ["19961115Rent due, lead 14M014", "19961115Rent due, lead 13M013"]


@unittest.skipUnless(shutil.which("tmux") and shutil.which("faketime"), "needs tmux and faketime")
class ListsTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="kalendrix-e2e-lists-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.write_records(RECORDS)

    def write_records(self, records):
        with open(os.path.join(self.dir, "reminder.dat"), "wb") as f:
            f.write(data_file(records))

    def terminal(self, *args):
        t = harness.Terminal([harness.PROGRAM] + list(args), self.dir,
                             env={"KALENDRIX_SOUND": "off"})
        self.addCleanup(t.close)
        return t

    def list_screen(self, t):
        t.wait_for(LIST_READY)
        return t.wait_stable()

    def assert_row(self, s, row, date, occurs, event, type_code, lead):
        self.assertEqual(s.text(row, 4, 13), date, s.dump())
        self.assertEqual(s.text(row, 15, 26), occurs, s.dump())
        self.assertEqual(s.text(row, 29, 68).rstrip(), event, s.dump())
        self.assertEqual(s.text(row, 71, 71), type_code)
        self.assertEqual(s.text(row, 75, 77), lead)
        for column, pc_fg in [(4, 11), (15, 14), (26, 14), (29, 11), (71, 11), (77, 11)]:
            cell = s.cell(row, column)
            self.assertEqual((cell.pc_fg, cell.pc_bg), (pc_fg, 1), "row %d column %d" % (row, column))

    def assert_empty_row(self, s, row):
        self.assertEqual(s.text(row, 3, 78), " " * 76, s.dump())

    def assert_frame(self, s):
        self.assertEqual(s.text(2, 4, 77),
                         "   Date        Occurs                    Event                   Type Days")
        self.assertEqual(s.text(3, 2, 79), "╠" + "═" * 76 + "╣")
        self.assertEqual(s.text(23, 17, 63), "Press ƒ1 for Help or ƒ9 to Send List to Printer")
        self.assertEqual(s.text(25, 2, 79), "╚" + "═" * 76 + "╝", "no status line on a list")

    def test_view_and_check_lists_from_the_menu(self):
        t = self.terminal().start()
        t.wait_for(MENU_READY)
        with open(os.path.join(self.dir, "reminder.dat"), "rb") as f:
            self.assertEqual(f.read(), data_file(["19970315Rent due, lead 14M014",
                                                  "19970315Rent due, lead 13M013"]))

        t.send("4")
        s = self.list_screen(t)
        self.assert_frame(s)
        self.assert_row(s, 4, "03/15/1997", "     14 days", "Rent due, lead 14", "M", " 14")
        self.assert_row(s, 5, "03/15/1997", "     14 days", "Rent due, lead 13", "M", " 13")
        self.assert_empty_row(s, 6)

        t.send("Enter")
        t.wait_for(MENU_READY)
        t.send("5")
        s = self.list_screen(t)
        self.assert_frame(s)
        self.assert_row(s, 4, "03/15/1997", "     14 days", "Rent due, lead 14", "M", " 14")
        self.assert_empty_row(s, 5)

        t.send("Escape")
        t.wait_for(MENU_READY)
        t.send("6")
        self.assertEqual(t.wait_exit(), 0)

    def test_check_mode_shows_the_check_list_and_exits_with_status_zero(self):
        # The same check list as from the menu, then straight back to the shell.
        menu = self.terminal().start()
        menu.wait_for(MENU_READY)
        menu.send("5")
        from_menu = self.list_screen(menu)
        menu.send("Escape")
        menu.wait_for(MENU_READY)
        menu.send("6")
        self.assertEqual(menu.wait_exit(), 0)

        for spelling in ["CHECK", "c", "  Check"]:
            with self.subTest(spelling=spelling):
                t = self.terminal(spelling).start()
                s = self.list_screen(t)
                self.assertEqual(s.lines(), from_menu.lines())
                self.assert_row(s, 4, "03/15/1997", "     14 days", "Rent due, lead 14", "M", " 14")
                self.assert_empty_row(s, 5)
                t.send("Enter")
                self.assertEqual(t.wait_exit(), 0)
                after = t.wait_stable()
                for r in range(1, 26):
                    for c in range(1, 81):
                        cell = after.cell(r, c)
                        self.assertEqual((cell.ch, cell.bg, cell.blink), (" ", None, False),
                                         "cell %d,%d\n%s" % (r, c, after.dump()))
                self.assertTrue(after.cursor[0], "cursor shown again")

    def test_check_mode_with_nothing_due_blinks_its_box(self):
        self.write_records(["19970401Later onO003"])
        t = self.terminal("CHECK").start()
        s = self.list_screen(t)
        self.assertEqual(s.text(12, 23, 58), "* * *   No Reminders Are Due   * * *")
        for column in (23, 40, 58):
            cell = s.cell(12, column)
            self.assertEqual((cell.pc_fg, cell.pc_bg, cell.blink), (14, 6, True), "column %d" % column)
        cell = s.cell(12, 20)
        self.assertEqual((cell.pc_bg, cell.blink), (6, False))
        t.send("Escape")
        self.assertEqual(t.wait_exit(), 0)


if __name__ == "__main__":
    harness.main()
