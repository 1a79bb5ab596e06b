"""The real terminal path: glyphs and colours as drawn, keys outside the
key table, the bell, size changes, signals and suspension, and the terminal
put back on every way out.

Run as: python3 test_terminal.py path/to/kalendrix [-k NAME]
"""

import os
import shutil
import signal
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

MENU_READY = "Reminders on File"
FORM_READY = "Press ƒ10 to EXIT and SAVE"
RESTORED = {"alternate_on": 0, "cursor_flag": 1, "keypad_cursor_flag": 0, "keypad_flag": 0,
            "insert_flag": 0, "wrap_flag": 1, "mouse_any_flag": 0}


@unittest.skipUnless(shutil.which("tmux") and shutil.which("faketime"), "needs tmux and faketime")
class TerminalTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="kalendrix-e2e-dir-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def terminal(self, *args, **kw):
        t = harness.Terminal([harness.PROGRAM] + list(args), self.dir, **kw)
        self.addCleanup(t.close)
        return t

    def data_file(self):
        return os.path.join(self.dir, "reminder.dat")

    def assert_blank_default_screen(self, screen):
        for r in range(1, 26):
            for c in range(1, 81):
                cell = screen.cell(r, c)
                self.assertEqual((cell.ch, cell.fg, cell.bg, cell.blink), (" ", None, None, False),
                                 "cell %d,%d\n%s" % (r, c, screen.dump()))

    def test_menu_glyphs_colours_and_bottom_right_cell(self):
        t = self.terminal().start()
        s = t.wait_for(MENU_READY)
        s = t.wait_stable()
        # The frame starts on row 1 and the status line fills row 25 to its
        # last cell: nothing scrolled.
        self.assertEqual(s.text(1, 2, 3), "╔═")
        self.assertEqual(s.text(24, 2, 3), "╚═")
        self.assertEqual(s.text(25), "▌Today is Saturday, March 1, 1997     │    0 Reminders on File"
                                     "║ƒ1=Help│ESC=Quit▐")
        for (row, column, pc_fg, pc_bg) in [(2, 4, 1, 3), (25, 1, 14, 6), (25, 80, 14, 6),
                                            (25, 64, 14, 6)]:
            cell = s.cell(row, column)
            self.assertEqual((cell.pc_fg, cell.pc_bg, cell.blink), (pc_fg, pc_bg, False),
                             "cell %d,%d %r" % (row, column, cell))
        # Colours come as the PC palette's 256-colour indexes on tmux's terminal.
        self.assertEqual(s.cell(25, 1).fg, harness.ansi_of_pc(14))
        self.assertEqual(s.text(2, 4, 77), "▒" * 74)
        self.assertFalse(s.cursor[0], "the menu's key wait hides the cursor")

    def test_quit_leaves_a_blank_default_screen_and_the_terminal_as_it_was(self):
        t = self.terminal(preamble="printf 'earlier output\\n\\n$ '").start()
        t.wait_for(MENU_READY)
        t.send("q")
        self.assertEqual(t.wait_exit(), 0)
        s = t.wait_stable()
        self.assert_blank_default_screen(s)
        self.assertEqual(s.cursor, (True, 1, 1))
        self.assertEqual(t.modes(), RESTORED)

    def test_keys_outside_the_key_table_change_nothing_and_ring_once_each(self):
        t = self.terminal(env={"KALENDRIX_SOUND": "bell"}).start()
        t.wait_for(MENU_READY)
        before = t.wait_stable()
        t.record_output()
        strange = [("send", "F11"), ("send", "F12"), ("send", "PPage"), ("send", "M-x"),
                   ("send", "C-Left"), ("type", "é"), ("type", "€"),
                   ("bytes", b"\x1b[15;5~"), ("bytes", b"\x1b[99~"), ("bytes", b"\x1bO"),
                   ("send", "C-Space")]
        for kind, key in strange:
            {"send": t.send, "type": t.type, "bytes": t.send_bytes}[kind](key)
            time.sleep(0.2)  # the refusal beep lasts two ticks
        after = t.wait_stable()
        self.assertEqual(after.dump(), before.dump())
        self.assertTrue(after == before, "colours changed")
        self.assertFalse(t.exited())
        # One bell per refused key, not one per tone of the pattern.
        self.assertEqual(t.recorded().count(b"\x07"), len(strange))
        t.send("Escape")  # a lone ESC quits the menu
        self.assertEqual(t.wait_exit(), 0)

    def test_a_small_terminal_shows_the_size_needed_until_it_grows(self):
        t = self.terminal().start()
        t.wait_for(MENU_READY)
        t.resize(60, 20)
        s = t.wait_for("needs a terminal")
        self.assertIn("KALENDRIX needs a terminal of at least 80 columns by 25 rows",
                      " ".join(line.strip() for line in s.lines()))
        t.resize(100, 30)
        t.width, t.height = 100, 30
        s = t.wait_for(MENU_READY)
        s = t.wait_stable()
        self.assertEqual(s.text(25, 63, 80), "║ƒ1=Help│ESC=Quit▐")
        self.assertEqual(s.text(1, 1, 3), " ╔═")
        for r in (1, 25, 30):
            self.assertEqual(s.text(r, 81, 100), " " * 20, "row %d right of the screen" % r)
        self.assertEqual(s.text(27), " " * 100)
        self.assertEqual(s.cell(26, 1).bg, None)
        t.send("q")
        self.assertEqual(t.wait_exit(), 0)

    def test_the_size_message_says_how_to_leave_and_esc_or_q_leaves(self):
        for key in ("Escape", "q"):
            with self.subTest(key=key), harness.Terminal([harness.PROGRAM], self.dir) as t:
                t.start()
                t.wait_for(MENU_READY)
                t.send("1")
                t.wait_for(FORM_READY)
                t.resize(60, 20)
                s = t.wait_for("needs a terminal")
                self.assertIn("or press Q or ESC to leave",
                              " ".join(line.strip() for line in s.lines()))
                t.send(key)
                self.assertEqual(t.wait_exit(), 0)
                self.assertEqual(t.modes(), RESTORED)

    def test_a_terminal_without_cursor_addressing_is_refused(self):
        t = self.terminal(env={"TERM": "dumb"}).start()
        self.assertEqual(t.wait_exit(), 1)
        s = t.wait_stable()
        self.assertIsNotNone(s.find("kalendrix: cannot use the terminal (TERM=dumb)"), s.dump())

    def test_control_characters_of_term_never_reach_the_terminal(self):
        evil = "export TERM=\"$(printf 'x\\033]2;owned\\007\\033[31mred')\""
        t = self.terminal(preamble=evil).start()
        self.assertEqual(t.wait_exit(), 1)
        s = t.wait_stable()
        line = "kalendrix: cannot use the terminal (TERM=x?]2;owned??[31mred)"
        self.assertIsNotNone(s.find(line), s.dump())
        row, column = s.find(line)
        self.assertIsNone(s.cell(row, column + len(line) - 1).fg)
        title = t.tmux("display-message", "-p", "-t", "main", "#{pane_title}").strip()
        self.assertNotEqual(title, "owned")

    def test_without_utf_8_the_help_arrows_have_ascii_stand_ins(self):
        t = self.terminal(env={"LANG": "C"}).start()
        t.wait_for(MENU_READY)
        t.send("F1")
        t.wait_for("Help:")
        t.type("K")
        s = t.wait_for("Working WITHIN a Field")
        for line in ["──>       Move to Next Character to the Right",
                     "<──       Move to Next Character to the LEFT",
                     " v        Next Field", " ^        Previous Field"]:
            self.assertIsNotNone(s.find(line), s.dump())

    def test_256_colours_show_the_pc_palette_and_fewer_fall_back_to_ansi(self):
        # The status line: yellow on brown, 256-colour indexes 227 on 130.
        for term, fg, bg, bold in [("tmux-256color", 227, 130, False), ("tmux", 3, 3, True)]:
            with self.subTest(term=term), \
                    harness.Terminal([harness.PROGRAM], self.dir, env={"TERM": term}) as t:
                t.start()
                t.wait_for(MENU_READY)
                s = t.wait_stable()
                cell = s.cell(25, 10)
                self.assertEqual((cell.fg, cell.bg, cell.bold), (fg, bg, bold))
                self.assertEqual((cell.pc_fg, cell.pc_bg), (14, 6))
                t.send("q")
                self.assertEqual(t.wait_exit(), 0)

    def test_ending_signals_restore_the_terminal_and_leave_the_data_file(self):
        for sig, how in [(signal.SIGINT, "C-c"), (signal.SIGTERM, "kill"),
                         (signal.SIGHUP, "kill")]:
            with self.subTest(signal=sig.name):
                with open(self.data_file(), "wb") as f:
                    f.write(b"0\r\n")
                os.utime(self.data_file(), ns=(10**18, 10**18))
                t = self.terminal().start()
                t.wait_for(MENU_READY)
                if how == "kill":
                    os.kill(t.pid(), sig)
                else:
                    t.send(how)
                self.assertEqual(t.wait_exit(), 128 + sig)
                t.wait_stable()
                self.assertEqual(t.modes(), RESTORED)
                with open(self.data_file(), "rb") as f:
                    self.assertEqual(f.read(), b"0\r\n")
                self.assertEqual(os.stat(self.data_file()).st_mtime_ns, 10**18)
                # Nothing new but the lock file, which stays for the next run.
                self.assertEqual(sorted(os.listdir(self.dir)), ["reminder.dat", "reminder.dat.lock"])
                t.close()

    def test_suspend_gives_the_shell_its_terminal_and_resume_redraws(self):
        # Run by the shell itself, and behind wrappers (sh -c, faketime),
        # where the shell takes the terminal back before the program stops.
        for wrapped in (False, True):
            with self.subTest(wrapped=wrapped):
                t = self.terminal(today="1997-03-01 10:00:00" if wrapped else None)
                t.start_shell()
                answer = lambda line, name: t.shell_command(line, os.path.join(t.private, name))
                before = answer("stty -g", "before")
                t.run_in_shell(wrapped)
                t.wait_for(MENU_READY)
                t.send("C-z")
                # Behind a wrapper the shell may write "Stopped" before the
                # program leaves the alternate screen, so that text can be
                # lost; the process state is what counts.
                t.wait_stopped(t.pid())
                self.assertEqual(answer("stty -g", "stopped"), before)
                self.assertEqual(t.modes()["alternate_on"], 0)
                t.type("clear; fg")
                t.send("Enter")
                t.wait_for(MENU_READY)
                s = t.wait_stable()
                self.assertEqual(s.text(1, 2, 3), "╔═")
                self.assertEqual(s.text(2, 4, 77), "▒" * 74, "the whole screen is drawn again")
                t.send("q")
                if wrapped:
                    self.assertEqual(t.wait_exit(), 0)
                else:
                    self.assertEqual(answer("echo $?", "status").strip(), "0")
                self.assertEqual(answer("stty -g", "after"), before)
                self.assertEqual(t.modes(), RESTORED)
                t.close()

if __name__ == "__main__":
    harness.main()
