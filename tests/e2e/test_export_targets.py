"""--export-ics into what is no regular file, with the real binary: a pipe
through /dev/stdout, bash's >(...), a FIFO, the terminal, and (as root) a
device node. Each takes the calendar, exactly as --export-ics - writes it,
and stays what it was: the rename of a new file over it replaced a FIFO
and, run as root, a device node (/dev/null itself) with a regular file.
And /dev/stdout that is a regular file: the calendar goes in at its place,
as ">>" and "{ ...; } > f" mean, where a rename lost what was around it.

Run as: python3 test_export_targets.py path/to/kalendrix [-k NAME]
"""

import os
import re
import stat
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Terminal, check  # noqa: E402

TODAY = "2025-03-01 10:00:00"
DATA = b'3\r\n"20250310DentistO007"\r\n"20250401Pay rentM003"\r\n"20250615Mum\'s birthdayA014"\r\n'


def shell(directory, line):
    """Runs the bash line (where $K is the program) under faketime: the result."""
    return subprocess.run(["faketime", TODAY, "bash", "-c", line], cwd=directory,
                          env=dict(os.environ, K=harness.PROGRAM), stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=30)


def wait_for_text(path, timeout=10):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if os.path.exists(path) and os.path.getsize(path) > 0:
            with open(path) as f:
                text = f.read()
            if text.endswith("\n"):
                return text
        time.sleep(0.02)
    return None


def through_stdout_into_a_pipe(directory, expected):
    result = shell(directory, '"$K" --export-ics /dev/stdout | cat')
    return result.stdout == expected, result.stderr


def into_a_file_through_stdout(directory, expected):
    """Appended, and between what the shell writes before and after."""
    lines = [('echo old > f; "$K" --export-ics /dev/stdout >> f', b"old\n" + expected),
             ('{ echo x; "$K" --export-ics /dev/stdout; echo y; } > f',
              b"x\n" + expected + b"y\n")]
    got = []
    for line, want in lines:
        result = shell(directory, line)
        with open(os.path.join(directory, "f"), "rb") as f:
            got.append((result.returncode, f.read() == want, result.stderr))
    return all(status == 0 and same for status, same, _ in got), got


def into_a_process_substitution(directory, expected):
    count = os.path.join(directory, "count")
    result = shell(directory, '"$K" --export-ics >(wc -c > count)')
    got = wait_for_text(count)
    return result.returncode == 0 and got is not None and int(got) == len(expected), (
        result.stderr, got)


def into_a_fifo(directory, expected):
    fifo = os.path.join(directory, "calendar.ics")
    os.mkfifo(fifo)
    # Open before the export, so its open of the FIFO finds a reader.
    reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    try:
        result = shell(directory, '"$K" --export-ics calendar.ics')
        got = os.read(reader, 1 << 20) if result.returncode == 0 else b""
    finally:
        os.close(reader)
    still = stat.S_ISFIFO(os.lstat(fifo).st_mode)
    return got == expected and still, (result.stderr, "still a FIFO: %s" % still)


def into_a_device_node(directory, expected):
    """Root only: a node of the null device, standing in for /dev/null."""
    node = os.path.join(directory, "null")
    os.mknod(node, 0o666 | stat.S_IFCHR, os.makedev(1, 3))
    result = shell(directory, '"$K" --export-ics null')
    st = os.lstat(node)
    kept = stat.S_ISCHR(st.st_mode) and st.st_rdev == os.makedev(1, 3)
    return result.returncode == 0 and kept, (result.stderr, "still the device: %s" % kept)


def onto_the_terminal(directory, expected):
    with Terminal([harness.PROGRAM, "--export-ics", "/dev/stdout"], directory,
                  today=TODAY) as t:
        t.start()
        status = t.wait_exit()
        text = " ".join(t.wait_stable().lines())
    words = re.sub(" +", " ", text)
    return status == 0 and "END:VCALENDAR" in words and "Pay rent" in words, (status, words)


class ExportTargetsTest(harness.ProgramTest):
    def export_into(self, case):
        """The case on a data file of three reminders, against what
        --export-ics - writes for them."""
        harness.write(self.path("reminder.dat"), DATA)
        expected = shell(self.dir, '"$K" --export-ics -').stdout
        ok, detail = case(self.dir, expected)
        check(ok, "%s: %r" % (case.__name__, detail))

    def test_through_stdout_into_a_pipe(self):
        self.export_into(through_stdout_into_a_pipe)

    def test_into_a_file_through_stdout(self):
        self.export_into(into_a_file_through_stdout)

    def test_into_a_process_substitution(self):
        self.export_into(into_a_process_substitution)

    def test_into_a_fifo(self):
        self.export_into(into_a_fifo)

    def test_onto_the_terminal(self):
        self.export_into(onto_the_terminal)

    @unittest.skipUnless(os.geteuid() == 0, "making a device node needs root")
    def test_into_a_device_node(self):
        self.export_into(into_a_device_node)


if __name__ == "__main__":
    harness.main()
