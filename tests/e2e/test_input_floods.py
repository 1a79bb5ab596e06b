"""Floods and noise on the real keyboard path: a long paste into a field
that refuses it, an escape sequence of 2,000 bytes, mouse reports the
program never asked for, and Ctrl-S. The program must stay answerable
(a bounded number of refusal beeps, then ESC acts), and nothing of a
sequence may end up typed into the form.

Run as: python3 test_input_floods.py path/to/kalendrix [-k NAME]
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

TODAY = "1997-03-01 10:00:00"
MENU_READY = "Reminders on File"
FORM_READY = "Press ƒ10 to EXIT and SAVE"
DEFAULT_RECORD = b'1\r\n"19970301* Unspecified Event *O030"\r\n'
# A PC keyboard buffer holds 15 keys; allow for the keys read between tones.
MOST_BEEPS = 40


@unittest.skipUnless(shutil.which("tmux") and shutil.which("faketime"), "needs tmux and faketime")
class InputFloodTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="kalendrix-e2e-flood-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def terminal(self, **kw):
        t = harness.Terminal([harness.PROGRAM], self.dir, today=TODAY, **kw)
        self.addCleanup(t.close)
        return t

    def data_file(self):
        with open(os.path.join(self.dir, "reminder.dat"), "rb") as f:
            return f.read()

    def bells_until_quiet(self, t, quiet=1.0, timeout=60):
        """The number of bells once no new one has come for `quiet` seconds."""
        deadline = time.monotonic() + timeout
        count, since = -1, time.monotonic()
        while time.monotonic() < deadline:
            now = t.recorded().count(b"\x07")
            if now != count:
                count, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return count
            time.sleep(0.05)
        self.fail("still beeping after %d s: %d bells" % (timeout, count))

    def test_a_long_paste_into_a_field_is_cut_short_and_esc_then_acts(self):
        t = self.terminal(env={"KALENDRIX_SOUND": "bell"}).start()
        t.wait_for(MENU_READY)
        t.send("1")
        t.wait_for(FORM_READY)
        t.wait_stable()
        t.record_output()
        t.type("x" * 5000)  # the month field takes digits only
        bells = self.bells_until_quiet(t)
        self.assertGreater(bells, 0)
        self.assertLessEqual(bells, MOST_BEEPS)
        self.assertEqual(t.capture().text(9, 37, 46), "03/01/1997")
        t.send("Escape")
        s = t.wait_for("K A L E N D R I X")
        self.assertIsNotNone(s.find("│    0 Reminders on File"))
        t.send("q")
        self.assertEqual(t.wait_exit(), 0)

    def test_long_and_unknown_sequences_type_nothing_into_the_form(self):
        x10 = b"\x1b[M" + b" **"
        sgr = b"\x1b[<0;10;10M"
        cases = [
            ("a 2,000-byte sequence", "tmux-256color", b"\x1b[" + b"1;" * 999 + b"x"),
            ("an X10 mouse report", "tmux-256color", x10),
            ("an X10 mouse report, kmous SGR", "xterm-256color", x10),
            ("an SGR mouse report", "tmux-256color", sgr),
            ("an SGR mouse report, kmous SGR", "xterm-256color", sgr),
            ("an OSC string", "tmux-256color", b"\x1b]11;rgb:0000/0000/0000\x07"),
            ("a DCS string", "tmux-256color", b"\x1bP1$r0m\x1b\\"),
        ]
        for name, term, data in cases:
            with self.subTest(name):
                path = os.path.join(self.dir, "reminder.dat")
                if os.path.exists(path):
                    os.unlink(path)
                env = {"KALENDRIX_SOUND": "off", "TERM": term}
                with harness.Terminal([harness.PROGRAM], self.dir, today=TODAY, env=env) as t:
                    t.start()
                    t.wait_for(MENU_READY)
                    t.send("1")
                    t.wait_for(FORM_READY)
                    t.send("Tab", "Tab", "Tab")
                    t.wait_for(lambda s: s.cursor == (True, 11, 25))
                    t.send_bytes(data)
                    s = t.wait_stable(quiet=0.3)
                    self.assertEqual(s.text(11, 25, 64), " " * 40, s.dump())  # the event
                    self.assertEqual(s.cursor, (True, 11, 25))
                    t.send("F10")
                    t.wait_for("│    1 Reminders on File")
                    self.assertEqual(self.data_file(), DEFAULT_RECORD)
                    t.send("q")
                    self.assertEqual(t.wait_exit(), 0)

    def flags(self, t):
        """The pane terminal's stty settings."""
        tty = t.tmux("display-message", "-p", "-t", "main", "#{pane_tty}").strip()
        out = subprocess.run(["stty", "-F", tty, "-a"], stdout=subprocess.PIPE, text=True,
                             check=True).stdout
        return set(out.split())

    def test_ctrl_s_does_not_freeze_the_screen_and_flow_control_comes_back(self):
        t = self.terminal(env={"KALENDRIX_SOUND": "off"}).start()
        t.wait_for(MENU_READY)
        flags = lambda: self.flags(t)  # noqa: E731
        self.assertIn("-ixon", flags())
        t.send("C-s")
        t.send("1")
        t.wait_for(FORM_READY, timeout=5)
        t.send("Escape")
        t.wait_for("K A L E N D R I X")
        t.send("q")
        self.assertEqual(t.wait_exit(), 0)
        self.assertIn("ixon", flags())

    def test_flow_control_is_the_shells_while_suspended_and_off_again_after(self):
        t = self.terminal(env={"KALENDRIX_SOUND": "off"})
        t.start_shell()
        t.run_in_shell()
        t.wait_for(MENU_READY)
        self.assertIn("-ixon", self.flags(t))
        t.send("C-z")
        t.wait_stopped(t.pid())
        self.assertIn("ixon", self.flags(t))
        t.type("fg")
        t.send("Enter")
        t.wait_for(MENU_READY)
        t.wait_stable()
        self.assertIn("-ixon", self.flags(t))
        t.send("q")
        self.assertEqual(t.wait_exit(), 0)


if __name__ == "__main__":
    harness.main()
