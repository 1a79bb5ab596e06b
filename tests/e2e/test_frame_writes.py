"""Frames reach the terminal whole: the main menu's first frame, on a full
file of reminders, leaves in at most three writes (curses alone would send
one per line), in UTF-8 and in a locale without it (the box glyphs then in
the terminal's line-drawing set), and sends a colour only where it changes;
a character typed into the form leaves in one write of a few bytes when its
colours are those already in use, under strace in a real terminal. The
package's tests run it on the packaged program too.

Run as: python3 test_frame_writes.py path/to/kalendrix [-k NAME]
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



def terminal_writes(log, after=None):
    """Sizes of the writes to the terminal up to the first key read, or from
    the read of the key `after` up to the next one."""
    return [len(data) for data in terminal_bytes(log, after)]


def terminal_bytes(log, after=None):
    """The bytes of each write, as terminal_writes finds them; strace's -xx
    shows every byte as \\xHH (-s 0: none, so only the sizes are true)."""
    sizes = []
    lines = log.splitlines()
    if after is not None:
        key = re.compile(r'read\(0, "%s", \d+\)\s*= 1$' % re.escape(after))
        lines = lines[next(i for i, line in enumerate(lines) if key.match(line)) + 1:]
    for line in lines:
        if re.match(r"read\(0, .*= [1-9]", line):
            break
        found = re.match(r'writev?\(1, "?(.*?)"?(?:\.\.\.)?, \d+\)\s*= (\d+)$', line)
        if found:
            data = bytes(int(h, 16) for h in re.findall(r"\\x([0-9a-f]{2})", found.group(1)))
            sizes.append(data if data else bytes(int(found.group(2))))
    return sizes


# The SGR parameters of xterm-256color's sgr0, op, bold, blink, setaf and setab.
_SGR = re.compile(rb"\x1b\[([0-9;]*)m")


def colours_sent_again(data):
    """The colour settings in data that set what is in use already."""
    again, pen = [], {"fg": None, "bg": None}
    for found in _SGR.finditer(data):
        words = found.group(1).split(b";") if found.group(1) else [b"0"]
        if words in ([b"0"], [b"39", b"49"]):
            pen = {"fg": None, "bg": None}
            continue
        if len(words) == 3 and words[0] in (b"38", b"48") and words[1] == b"5":
            side = "fg" if words[0] == b"38" else "bg"
            if pen[side] == words[2]:
                again.append((found.start(), found.group(0)))
            pen[side] = words[2]
    return again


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
        # UTF-8 box glyphs; then the terminal's line-drawing set, switched
        # on and off between glyphs and letters, which must not resend the
        # colours: the same colour changes in both.
        colours = {}
        for locale, glyphs in [("C.UTF-8", "╔═".encode()), ("C", b"\x1b(0lqq")]:
            with self.subTest(locale=locale):
                log = os.path.join(directory, "strace-%s.log" % locale)
                t = harness.Terminal(["strace", "-qq", "-xx", "-s", "100000", "-e",
                                      "trace=read,write,writev", "-o", log, harness.PROGRAM],
                                     directory, env={"LANG": locale, "TERM": "xterm-256color"})
                self.addCleanup(t.close)
                t.start()
                t.wait_for("Reminders on File")
                t.wait_stable()
                t.send("q")
                self.assertEqual(t.wait_exit(), 0)
                with open(log) as f:
                    writes = terminal_bytes(f.read())
                frame = b"".join(writes)
                self.assertGreater(len(frame), 3000, writes)  # the whole frame of box glyphs
                self.assertIn(glyphs, frame[:2000])
                self.assertLessEqual(len(writes), 3, [len(w) for w in writes])
                self.assertEqual(colours_sent_again(frame), [])
                colours[locale] = _SGR.findall(frame)
        if len(colours) == 2:  # else a subtest failed already
            self.assertEqual(colours["C"], colours["C.UTF-8"])

    def test_a_character_typed_into_the_form_is_one_write_of_a_few_bytes(self):
        directory = tempfile.mkdtemp(prefix="kalendrix-e2e-dir-")
        self.addCleanup(shutil.rmtree, directory, True)
        with open(os.path.join(directory, "reminder.dat"), "wb") as f:
            f.write(b"0\r\n")
        log = os.path.join(directory, "strace.log")
        t = harness.Terminal(["strace", "-qq", "-s", "4", "-e", "trace=read,write,writev", "-o",
                              log, harness.PROGRAM], directory, env={"KALENDRIX_SOUND": "off"})
        self.addCleanup(t.close)
        t.start()
        t.wait_for("Reminders on File")
        t.send("1")
        t.wait_for("Press ƒ10 to EXIT and SAVE")
        t.send("Tab", "Tab", "Tab")
        t.wait_for(lambda s: s.cursor == (True, 11, 25))
        t.type("a")
        t.wait_for(lambda s: s.text(11, 25, 25) == "a" and s.cursor == (True, 11, 26))
        t.type("b")
        s = t.wait_for(lambda s: s.text(11, 25, 26) == "ab" and s.cursor == (True, 11, 27))
        self.assertEqual((s.cell(11, 26).pc_fg, s.cell(11, 26).pc_bg), (14, 6))
        t.send("Escape")
        t.wait_for("LETTER of Selection")
        t.send("q")
        self.assertEqual(t.wait_exit(), 0)
        with open(log) as f:
            sizes = terminal_writes(f.read(), after="b")
        # The character alone: its colours are the ones the "a" left in use,
        # and the cursor is already where it goes.
        self.assertEqual(len(sizes), 1, sizes)
        self.assertLessEqual(sizes[0], 12, sizes)


if __name__ == "__main__":
    harness.main()
