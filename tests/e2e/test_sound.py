"""The speaker end to end: the real binary in tmux plays its tone patterns
into an ALSA capture device of the test's own (a file over the null device),
and the captured samples are read back tone by tone. Without a sound device,
or when told to, it rings the terminal bell instead, and ALSA never writes
to the terminal."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tone_analysis  # noqa: E402

BINARY = os.path.abspath(sys.argv[1])
BYTES_PER_FRAME = 2

SUCCESS = [(1000, 1), (1250, 1), (1500, 1), (1750, 1), (2000, 1)]
ERROR = [(hz, 1) for hz in range(200, 99, -10)]
REFUSAL = [(200, 2)]
FIELD_BEEP = [(500, 1)]
WARNING = [(100, 4)]

# (what is played, keys from the main menu that play it, keys that return
# to the main menu afterwards)
JOURNEYS = [
    ("refusal beep on the menu", REFUSAL, ["z"], []),
    ("refusal beep on help", REFUSAL, ["F1", "x"], ["Escape"]),
]


def capture_config(directory, target):
    path = os.path.join(directory, "capture.conf")
    with open(path, "w") as f:
        f.write('pcm.!default {\n  type file\n  slave.pcm { type null }\n'
                '  file "%s"\n  format "raw"\n}\n' % target)
    return path


def no_device_config(directory):
    path = os.path.join(directory, "none.conf")
    with open(path, "w") as f:
        f.write("pcm.other { type null }\n")  # no default at all
    return path


class Session:
    """The program in a private tmux server, its terminal output recorded."""

    def __init__(self, directory, env):
        self.directory = directory
        # A server of its own each time: a killed one may still be going away.
        self.socket = "kalendrix-sound-%d-%s" % (os.getpid(), os.path.basename(directory))
        self.pane_log = os.path.join(directory, "pane.raw")
        open(self.pane_log, "wb").close()
        unset = [arg for name in ("KALENDRIX_SOUND", "SSH_CONNECTION", "SSH_TTY")
                 for arg in ("-u", name)]
        command = ["env"] + unset + ["LANG=C.UTF-8"] + ["%s=%s" % kv for kv in env.items()]
        self.tmux("new-session", "-d", "-s", "s", "-x", "80", "-y", "25", "-c", directory,
                  " ".join("'%s'" % a for a in command + [BINARY]))
        self.tmux("pipe-pane", "-O", "-t", "s", "cat >> '%s'" % self.pane_log)
        self.wait_for_screen("K A L E N D R I X")
        self.settle()

    def tmux(self, *args):
        done = subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null"] + list(args),
                              env=dict(os.environ, LANG="C.UTF-8"), capture_output=True, text=True)
        if done.returncode != 0:
            raise AssertionError("tmux %s: %s" % (args[0], done.stderr.strip()))
        return done.stdout

    def screen(self):
        return self.tmux("capture-pane", "-p", "-t", "s")

    def wait_for_screen(self, text, seconds=5):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if text in self.screen():
                return
            time.sleep(0.02)
        raise AssertionError("%r never appeared on:\n%s" % (text, self.screen()))

    def settle(self, quiet=0.2, seconds=5):
        """Waits until the program has written nothing for a while."""
        deadline = time.monotonic() + seconds
        size, since = -1, time.monotonic()
        while time.monotonic() < deadline:
            now = len(self.output())
            if now != size:
                size, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return
            time.sleep(0.02)

    def keys(self, *keys):
        for key in keys:
            self.tmux("send-keys", "-t", "s", key)
            time.sleep(0.1 if key == "Escape" else 0.03)

    def output(self):
        with open(self.pane_log, "rb") as f:
            return f.read()

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", "kill-server"],
                       capture_output=True)


def size_of(path):
    """The file's size; 0 before the device has created it."""
    return os.path.getsize(path) if os.path.exists(path) else 0


def wait_for_growth(path, size, want, seconds=5):
    """Waits until the file has grown by want bytes and then stays put."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and size_of(path) < size + want:
        time.sleep(0.02)
    time.sleep(0.2)  # anything more than expected would arrive now
    if not os.path.exists(path):
        return b""
    with open(path, "rb") as f:
        f.seek(size)
        return f.read()


def frames_of(pattern):
    return sum(round(ticks / 18.2 * 44100) for _, ticks in pattern)


failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def test_patterns_sound_as_specified(directory):
    """Every reachable pattern, one after another in one run, captured through
    the "|cat >>" target so that every tone is kept."""
    capture = os.path.join(directory, "tones.raw")
    open(capture, "wb").close()
    session = Session(directory, {"ALSA_CONFIG_PATH": capture_config(directory, "|cat >> " + capture)})
    try:
        for name, pattern, there, back in JOURNEYS:
            size, shown = os.path.getsize(capture), len(session.output())
            session.keys(*there)
            raw = wait_for_growth(capture, size, frames_of(pattern) * BYTES_PER_FRAME)
            samples = tone_analysis.samples_of(raw)
            stretches = tone_analysis.sounding_stretches(samples)
            check(stretches == [(0, len(samples))],
                  "%s: not one unbroken sound: %s of %d samples" % (name, stretches, len(samples)))
            found = tone_analysis.tones_in(samples, 0, len(samples))
            for problem in tone_analysis.mismatches(found, pattern):
                failures.append("%s: %s" % (name, problem))
            print("%s: %s" % (name, tone_analysis.describe(found)))
            check(b"\a" not in session.output()[shown:], "%s: the bell rang as well" % name)
            session.keys(*back)
            session.wait_for_screen("K A L E N D R I X")
            session.settle()
        check(b"ALSA" not in session.output(), "ALSA wrote to the terminal")
    finally:
        session.close()


def test_device_is_kept_open(directory):
    """A plain file target is truncated at every open: two refusals leave two
    beeps only if the device stays open between them."""
    capture = os.path.join(directory, "kept.raw")
    session = Session(directory, {"ALSA_CONFIG_PATH": capture_config(directory, capture)})
    try:
        session.keys("z")
        wait_for_growth(capture, 0, frames_of(REFUSAL) * BYTES_PER_FRAME)
        session.keys("z")
        raw = wait_for_growth(capture, 0, 2 * frames_of(REFUSAL) * BYTES_PER_FRAME)
        check(len(raw) == 2 * frames_of(REFUSAL) * BYTES_PER_FRAME,
              "kept open: %d bytes after two refusals" % len(raw))
    finally:
        session.close()


# (case, environment besides the capture device, device configured, rings)
BELL_CASES = [
    ("no sound device, KALENDRIX_SOUND unset", {}, False, True),
    ("KALENDRIX_SOUND=bell", {"KALENDRIX_SOUND": "bell"}, True, True),
    ("SSH_CONNECTION set", {"SSH_CONNECTION": "10.0.0.1 50000 10.0.0.2 22"}, True, True),
    ("SSH_TTY set", {"SSH_TTY": "/dev/pts/9"}, True, True),
    ("KALENDRIX_SOUND=off", {"KALENDRIX_SOUND": "off"}, True, False),
]


def test_bell_instead_of_tones(directory):
    """Where tones cannot or must not play, one bell per pattern and nothing
    else on the terminal; with off, not even that."""
    for case, env, device, rings in BELL_CASES:
        sub = tempfile.mkdtemp(dir=directory)
        capture = os.path.join(sub, "tones.raw")
        open(capture, "wb").close()
        config = capture_config(sub, "|cat >> " + capture) if device else no_device_config(sub)
        session = Session(sub, dict(env, ALSA_CONFIG_PATH=config))
        try:
            shown = len(session.output())
            session.keys("z")
            if rings:
                deadline = time.monotonic() + 5
                while len(session.output()) == shown and time.monotonic() < deadline:
                    time.sleep(0.02)
                session.settle()
                after = session.output()[shown:]
                check(after == b"\a", "%s: terminal got %r, expected one bell" % (case, after))
            # Help's screen after the refusal shows that the key was taken.
            session.keys("F1")
            session.wait_for_screen("For Additional Help")
            after = session.output()[shown:]
            check(after.count(b"\a") == (1 if rings else 0),
                  "%s: %d bells" % (case, after.count(b"\a")))
            check(b"ALSA" not in session.output(), "%s: ALSA wrote to the terminal" % case)
            session.keys("Escape")
            session.wait_for_screen("K A L E N D R I X")
            time.sleep(0.2)
            check(os.path.getsize(capture) == 0,
                  "%s: %d bytes reached the sound device" % (case, os.path.getsize(capture)))
        finally:
            session.close()


def main():
    if shutil.which("tmux") is None:
        print("SKIP: tmux is not installed (make test installs it)")
        return 0
    tests = [test_patterns_sound_as_specified, test_device_is_kept_open, test_bell_instead_of_tones]
    for test in tests:
        with tempfile.TemporaryDirectory() as directory:
            before = len(failures)
            test(directory)
            print("%s: %s" % (test.__name__, "ok" if len(failures) == before else "FAILED"))
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
