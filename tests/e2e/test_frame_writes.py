"""Frames reach the terminal whole: the main menu's first frame, on a full
file of reminders, leaves in at most three writes (curses alone would send
one per line), under strace in a real terminal.

Run as: python3 test_frame_writes.py path/to/kalendrix
"""

import datetime
import os
import re
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

PROGRAM = None


def terminal_writes(log):
    """Sizes of the writes to the terminal before the first key was read."""
    sizes = []
    for line in log.splitlines():
        if re.match(r"read\(0, .*= [1-9]", line):
            break
        found = re.match(r"writev?\(1, .*= (\d+)$", line)
        if found:
            sizes.append(int(found.group(1)))
    return sizes


@unittest.skipUnless(shutil.which("tmux") and shutil.which("strace"), "needs tmux and strace")
class FrameWritesTest(unittest.TestCase):
    def test_first_menu_frame_on_a_full_file_is_at_most_three_writes(self):
        directory = tempfile.mkdtemp(prefix="kalendrix-e2e-dir-")
        self.addCleanup(shutil.rmtree, directory, True)
        day = datetime.date(1997, 3, 1)
        records = ['"%sReminder %dO030"' % ((day + datetime.timedelta(days=i)).strftime("%Y%m%d"), i)
                   for i in range(1000)]
        with open(os.path.join(directory, "reminder.dat"), "w", newline="") as f:
            f.write("\r\n".join(["1000"] + records) + "\r\n")
        log = os.path.join(directory, "strace.log")
        t = harness.Terminal(["strace", "-qq", "-s", "0", "-e", "trace=read,write,writev", "-o",
                              log, PROGRAM], directory)
        self.addCleanup(t.close)
        t.start()
        t.wait_for("Reminders on File")
        t.wait_stable()
        t.send("q")
        self.assertEqual(t.wait_exit(), 0)
        with open(log) as f:
            sizes = terminal_writes(f.read())
        self.assertGreater(sum(sizes), 4000, sizes)  # the whole frame of box glyphs went out
        self.assertLessEqual(len(sizes), 3, sizes)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: test_frame_writes.py path/to/kalendrix")
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
