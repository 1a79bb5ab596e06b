"""The speaker end to end: the real binary in tmux plays its tone patterns
into an ALSA capture device of the test's own (a file over the null device),
and the captured samples are read back tone by tone. Without a sound device,
or when told to, it rings the terminal bell instead, and ALSA never writes
to the terminal.

Run as: python3 test_sound.py path/to/kalendrix [-k NAME]
"""

import os
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import data_file  # noqa: E402
import tone_analysis  # noqa: E402

MENU_READY = "Reminders on File"
HELP_READY = "For Additional Help"
BYTES_PER_FRAME = 2

SUCCESS = [(1000, 1), (1250, 1), (1500, 1), (1750, 1), (2000, 1)]
ERROR = [(hz, 1) for hz in range(200, 99, -10)]
REFUSAL = [(200, 2)]
FIELD_BEEP = [(500, 1)]
WARNING = [(100, 4)]

# Runs of the program, each on its own reminders, and in each the journeys
# that play a pattern: (what is played, its pattern, keys from the main menu
# that play it, keys that lead back to the main menu). Keys are tmux names;
# ("type", text) is typed literally.
RUNS = [
    ([], [
        ("refusal beep on the menu", REFUSAL, ["z"], []),
        ("refusal beep on help", REFUSAL, ["F1", "x"], ["Escape"]),
        ("error tones of the empty-file message", ERROR, ["4"], ["Enter"]),
        ("field beep of a letter in the month", FIELD_BEEP, ["1", ("type", "x")], ["Escape"]),
        ("warning tone of month 13", WARNING, ["1", ("type", "13"), "F10"], ["Escape"]),
        ("success tones of a saved reminder", SUCCESS, ["1", "F10"], []),
    ]),
    (["19970315Pay taxesA005"], [
        ("success tones of a printed list", SUCCESS, ["4", "F9"], ["Escape"]),
    ]),
]


def frames_of(pattern):
    return sum(round(ticks / 18.2 * 44100) for _, ticks in pattern)


def size_of(path):
    """The file's size; 0 before the device has created it."""
    return os.path.getsize(path) if os.path.exists(path) else 0


def growth(path, size, want, timeout=10.0):
    """What the file gains past size, once it has gained want bytes and a
    moment has passed for anything more to arrive."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline and size_of(path) < size + want:
        time.sleep(0.02)
    time.sleep(0.2)
    if not os.path.exists(path):
        return b""
    with open(path, "rb") as f:
        f.seek(size)
        return f.read()


def settled_output(t, since, quiet=0.2, timeout=10.0):
    """The terminal bytes after offset since, once the program has been quiet."""
    deadline = time.monotonic() + timeout
    last, when = None, time.monotonic()
    while time.monotonic() < deadline:
        now = t.recorded()
        if now != last:
            last, when = now, time.monotonic()
        elif time.monotonic() - when >= quiet:
            break
        time.sleep(0.02)
    return last[since:]


def press(t, keys):
    for key in keys:
        if isinstance(key, tuple):
            t.type(key[1])
        else:
            t.send(key)
        time.sleep(0.1 if key == "Escape" else 0.02)


@unittest.skipUnless(shutil.which("tmux") and shutil.which("faketime"), "needs tmux and faketime")
class SoundTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="kalendrix-e2e-sound-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        # The tmux server passes the test's environment on to the program.
        for name in ("KALENDRIX_SOUND", "SSH_CONNECTION", "SSH_TTY"):
            if name in os.environ:
                self.addCleanup(os.environ.__setitem__, name, os.environ.pop(name))

    def config(self, name, text):
        path = os.path.join(self.dir, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def capture_device(self, target):
        """An ALSA configuration whose default device writes raw samples to target."""
        return self.config(os.path.basename(target) + ".conf",
                           'pcm.!default {\n  type file\n  slave.pcm { type null }\n'
                           '  file "%s"\n  format "raw"\n}\n' % target)

    def started(self, env, records=()):
        work = tempfile.mkdtemp(dir=self.dir)
        with open(os.path.join(work, "reminder.dat"), "wb") as f:
            f.write(data_file(records))
        t = harness.Terminal([harness.PROGRAM], work, env=env)
        self.addCleanup(t.close)
        t.start()
        t.wait_for(MENU_READY)
        t.wait_stable()
        t.record_output()
        return t

    def test_every_pattern_sounds_at_its_frequencies_and_lengths(self):
        # "|cat >>" keeps every pattern of the run in one file.
        capture = os.path.join(self.dir, "tones.raw")
        env = {"ALSA_CONFIG_PATH": self.capture_device("|cat >> " + capture),
               "KALENDRIX_PRINTER": os.path.join(self.dir, "printout.txt")}
        for records, journeys in RUNS:
            t = self.started(env, records)
            for name, pattern, there, back in journeys:
                with self.subTest(name):
                    self.assert_plays(t, capture, name, pattern, there)
                press(t, back)
                t.wait_for(MENU_READY)
                t.wait_stable()
            self.assertNotIn(b"ALSA", t.recorded())
            t.close()

    def assert_plays(self, t, capture, name, pattern, keys):
        size, shown = size_of(capture), len(t.recorded())
        press(t, keys)
        raw = growth(capture, size, frames_of(pattern) * BYTES_PER_FRAME)
        samples = tone_analysis.samples_of(raw)
        self.assertEqual(tone_analysis.sounding_stretches(samples), [(0, len(samples))],
                         "one unbroken sound, no silence before, between or after")
        found = tone_analysis.tones_in(samples, 0, len(samples))
        print("%s: %s" % (name, tone_analysis.describe(found)))
        self.assertEqual(tone_analysis.mismatches(found, pattern), [])
        self.assertEqual(t.recorded()[shown:].count(b"\a"), 0, "the bell rang as well")

    def test_device_stays_open_for_the_run(self):
        # A plain file target is truncated at every open of the device.
        capture = os.path.join(self.dir, "kept.raw")
        t = self.started({"ALSA_CONFIG_PATH": self.capture_device(capture)})
        beep = frames_of(REFUSAL) * BYTES_PER_FRAME
        press(t, ["z"])
        growth(capture, 0, beep)
        press(t, ["z"])
        self.assertEqual(len(growth(capture, 0, 2 * beep)), 2 * beep)

    def test_bell_instead_of_tones(self):
        no_device = self.config("none.conf", "pcm.other { type null }\n")
        # (case, environment, a capture device, bells for one refused key)
        cases = [
            ("no sound device, KALENDRIX_SOUND unset", {}, False, 1),
            ("no sound device, KALENDRIX_SOUND=tones", {"KALENDRIX_SOUND": "tones"}, False, 1),
            ("KALENDRIX_SOUND=bell", {"KALENDRIX_SOUND": "bell"}, True, 1),
            ("SSH_CONNECTION set", {"SSH_CONNECTION": "10.0.0.1 50000 10.0.0.2 22"}, True, 1),
            ("SSH_TTY set", {"SSH_TTY": "/dev/pts/9"}, True, 1),
            ("KALENDRIX_SOUND=off", {"KALENDRIX_SOUND": "off"}, True, 0),
        ]
        for n, (case, env, device, bells) in enumerate(cases):
            with self.subTest(case):
                capture = os.path.join(self.dir, "tones%d.raw" % n)
                config = self.capture_device("|cat >> " + capture) if device else no_device
                t = self.started(dict(env, ALSA_CONFIG_PATH=config))
                shown = len(t.recorded())
                press(t, ["z"])
                if bells:
                    # The refusal changes nothing on the screen: the bell is
                    # all the terminal may receive.
                    deadline = time.monotonic() + 10
                    while b"\a" not in t.recorded()[shown:] and time.monotonic() < deadline:
                        time.sleep(0.02)
                    self.assertEqual(settled_output(t, shown), b"\a")
                # Help's screen shows that the refused key was taken.
                press(t, ["F1"])
                t.wait_for(HELP_READY)
                self.assertEqual(settled_output(t, shown).count(b"\a"), bells)
                self.assertNotIn(b"ALSA", t.recorded())
                t.close()
                self.assertEqual(size_of(capture), 0, "samples reached the sound device")

if __name__ == "__main__":
    harness.main()
