"""bounded_run.py, which every end-to-end test runs under, leaves nothing
of a test running: not past the test's time, not when it is stopped by
SIGTERM, not when the test ends and leaves something behind; and an
orphan that ends while the test runs is reaped, as init would, so the test
sees it gone. The test
here starts a tmux server, a program in a session of its own whose parent
is gone (setsid -f), one in the background and one under faketime (whose
wrapper, killed, would leave its files in /dev/shm for a later wrapper of
the same process id to trip on), as the harnesses start
tmux, cupsd, dbus-daemon and Radicale: CTest's own kill at its TIMEOUT
(SIGKILL, to the test and its descendants) left the first two running.

Run as: python3 test_bounded_run.py path/to/kalendrix (unused) [-k NAME]
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

RUNNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bounded_run.py")

# Starts the three, writes their process ids to the file, then $1.
TEST = """
tmux -L "$SOCKET" -f /dev/null new-session -d 'sleep 1000'
tmux -L "$SOCKET" -f /dev/null display-message -p '#{pid}' >> pids.tmp
setsid -f sh -c 'echo $$ > orphan; echo $$ >> pids.tmp; exec sleep 1000'
sleep 1000 &
echo $! >> pids.tmp
faketime '1997-03-01 10:00:00' sleep 1000 &
echo $! > wrapper
while [ "$(wc -l < pids.tmp)" -lt 3 ]; do sleep 0.05; done
mv pids.tmp pids
trap '' TERM
eval "$1"
"""


def running(pid):
    """Running, or stopped: neither gone nor a zombie."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


@unittest.skipUnless(shutil.which("tmux") and shutil.which("setsid") and shutil.which("faketime"),
                     "needs tmux, setsid and faketime")
class BoundedRunTest(unittest.TestCase):
    def test_nothing_the_test_started_outlives_it(self):
        # (how the test ends, what it does once the three run, the
        # runner's limit, the signal sent to the runner, its status)
        # The last: the test kills the orphan it made and waits to see it
        # gone (kill -0 fails), as a test that ends a daemon does.
        gone = ('pid=$(cat orphan); kill -9 $pid; '
                'while kill -0 $pid 2>/dev/null; do sleep 0.05; done; exit 4')
        cases = [("past its time, deaf to SIGTERM", "sleep 1000", 2, None, 1),
                 ("stopped by SIGTERM", "sleep 1000", 300, signal.SIGTERM, 128 + signal.SIGTERM),
                 ("ending by itself", "exit 3", 300, None, 3),
                 ("seeing an orphan it killed gone", gone, 60, None, 4)]
        for name, then, seconds, sent, status in cases:
            with self.subTest(name):
                directory = tempfile.mkdtemp(prefix="kalendrix-e2e-bounded-")
                self.addCleanup(shutil.rmtree, directory, True)
                env = dict(os.environ, SOCKET="kalendrix-e2e-bounded-%d" % os.getpid())
                # Not a pipe: what is left running would hold it open.
                errors_file = open(os.path.join(directory, "errors"), "w+")
                self.addCleanup(errors_file.close)
                runner = subprocess.Popen(
                    [sys.executable, RUNNER, "--grace", "1", str(seconds), "sh", "-c", TEST,
                     "sh", then], cwd=directory, env=env, stdout=subprocess.DEVNULL,
                    stderr=errors_file)
                pids_file = os.path.join(directory, "pids")
                deadline = time.monotonic() + 30
                while not os.path.exists(pids_file) and time.monotonic() < deadline:
                    time.sleep(0.05)
                with open(pids_file) as f:
                    pids = [int(line) for line in f]
                if sent:
                    runner.send_signal(sent)
                try:
                    runner.wait(timeout=120)
                finally:
                    left = [pid for pid in pids if running(pid)]
                    for pid in left:
                        os.kill(pid, signal.SIGKILL)
                errors_file.seek(0)
                errors = errors_file.read()
                self.assertEqual(runner.returncode, status, errors)
                self.assertEqual(left, [], errors)
                with open(os.path.join(directory, "wrapper")) as f:
                    wrapper = int(f.read())
                stale = [n for n in os.listdir("/dev/shm") if n.endswith("_%d" % wrapper)]
                self.assertEqual(stale, [], "a killed faketime wrapper's files")
                self.assertIn("ended what the test left running: ", errors)


if __name__ == "__main__":
    harness.main()
