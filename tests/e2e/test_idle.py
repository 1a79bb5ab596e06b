"""Waiting for a key costs nothing: no system call at all while the menu
waits (strace), a few while it waits for the rest of an escape sequence,
the status line's date moving on at midnight all the same, and a terminal
that goes away still ending the wait.

Run as: python3 test_idle.py path/to/kalendrix [-k NAME]
"""

import os
import pty
import re
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import fcntl
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

MENU_READY = "Reminders on File"
PPOLL = 271  # x86-64


def asleep_in_ppoll(pid):
    try:
        with open("/proc/%d/syscall" % pid) as f:
            return f.read().split()[0] == str(PPOLL)
    except (OSError, IndexError):
        return False


class IdleTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="kalendrix-e2e-dir-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    @unittest.skipUnless(shutil.which("tmux") and shutil.which("strace"), "needs tmux and strace")
    def test_the_menu_makes_no_system_call_while_it_waits(self):
        # (what it waits for, the keys sent as the wait begins, at most how
        # many ppoll calls, whether any other call may come): a key, and
        # the rest of an escape sequence that curses does not know (ESC [ 1),
        # which it waits for asleep, 10 ms, before taking what came as an
        # unknown key.
        waits = [("a key", [], 0, False),
                 ("the rest of an escape sequence", ["-H", "1b", "5b", "31"], 5, True)]
        for name, keys, most_ppolls, other_calls in waits:
            with self.subTest(name):
                calls = self.calls_while_waiting(keys)
                ppolls = [line for line in calls if " ppoll(" in line]
                self.assertLessEqual(len(ppolls), most_ppolls, ppolls[:10])
                if not other_calls:
                    self.assertEqual(calls, [], "system calls while the menu waited")

    def calls_while_waiting(self, keys):
        """The system calls of the 2 s after the menu went to sleep, keys
        sent first."""
        log = os.path.join(self.dir, "strace.log")
        # The real clock: strace's time stamps are compared with this one's.
        t = harness.Terminal(["strace", "-qq", "-ttt", "-o", log, harness.PROGRAM], self.dir,
                             today=None)
        self.addCleanup(t.close)
        t.start()
        t.wait_for(MENU_READY)
        shell = int(t.tmux("display-message", "-p", "-t", "main", "#{pane_pid}").strip())
        program = [p for p in harness._descendants(shell) if harness._comm(p) == "kalendrix"]
        self.assertEqual(len(program), 1)
        deadline = time.monotonic() + 30
        while not asleep_in_ppoll(program[0]):
            self.assertLess(time.monotonic(), deadline, "the key wait never went to sleep")
            time.sleep(0.01)
        start = time.time()
        if keys:
            t.send(*keys)
        time.sleep(2)
        end = time.time()
        t.send("q")
        self.assertEqual(t.wait_exit(), 0)
        t.close()
        with open(log) as f:
            return [line for line in f
                    if (m := re.match(r"(\d+\.\d+) ", line)) and start < float(m.group(1)) < end]

    @unittest.skipUnless(shutil.which("tmux") and shutil.which("faketime"), "needs tmux and faketime")
    def test_the_status_line_shows_the_new_date_after_midnight(self):
        t = harness.Terminal([harness.PROGRAM], self.dir, today="1997-03-01 23:59:58")
        self.addCleanup(t.close)
        t.start()
        t.wait_for("Today is Saturday, March 1, 1997")
        s = t.wait_for("Today is Sunday, March 2, 1997")
        self.assertEqual(s.text(25), "▌Today is Sunday, March 2, 1997       │    0 Reminders on File"
                                     "║ƒ1=Help│ESC=Quit▐")
        self.assertEqual(s.cell(25, 10).pc_fg, 14)
        t.send("q")
        self.assertEqual(t.wait_exit(), 0)

    def test_a_terminal_that_hangs_up_while_hang_ups_are_held_back_ends_the_wait(self):
        master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        # posix_spawn starts it in this directory: the data file goes in the case's own.
        env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", KALENDRIX_SOUND="off",
                   KALENDRIX_FILE=os.path.join(self.dir, "reminder.dat"))
        pid = os.posix_spawn(harness.PROGRAM, [harness.PROGRAM], env, setsid=True,
                             setsigmask=[signal.SIGHUP],
                             file_actions=[(os.POSIX_SPAWN_OPEN, 0, os.ttyname(slave), os.O_RDWR, 0),
                                           (os.POSIX_SPAWN_DUP2, 0, 1), (os.POSIX_SPAWN_DUP2, 0, 2)])
        os.close(slave)
        seen = b""
        deadline = time.monotonic() + 30
        while b"Selection" not in seen and time.monotonic() < deadline:
            if select.select([master], [], [], 0.1)[0]:
                seen += os.read(master, 1 << 16)
        self.assertIn(b"Selection", seen)
        os.close(master)
        deadline = time.monotonic() + 30
        while True:
            done, status = os.waitpid(pid, os.WNOHANG)
            if done:
                break
            if time.monotonic() > deadline:
                os.kill(pid, signal.SIGKILL)
                os.waitpid(pid, 0)
                self.fail("the program went on waiting on a terminal that is gone")
            time.sleep(0.02)
        self.assertEqual(os.waitstatus_to_exitcode(status), 128 + signal.SIGHUP)


if __name__ == "__main__":
    harness.main()
