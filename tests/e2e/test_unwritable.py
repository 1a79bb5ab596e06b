"""Writes that cannot happen, with the real binary in a terminal: a full file
system (a small tmpfs the test mounts, as root), a read-only directory and a
read-only reminder.dat (as an unprivileged user, since root ignores
permission bits). Each time the program says what failed in plain words,
puts the terminal back, ends with a non-zero status, and reminder.dat holds
what it held, with no temporary file left beside it."""

import contextlib
import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal  # noqa: E402

BINARY = os.path.abspath(sys.argv[1])
RESTORED = {"alternate_on": 0, "cursor_flag": 1, "keypad_cursor_flag": 0, "keypad_flag": 0,
            "insert_flag": 0, "wrap_flag": 1, "mouse_any_flag": 0}
FILE_FAILURE_STATUS = 3

# The passed X record makes the start-up update write the file, whatever
# today is; the real clock serves.
NEEDS_UPDATE = ("3\r\n\"19970220Old billX007\"\r\n\"19970301Pay rentO000\"\r\n"
                "\"19970305Call mumO010\"\r\n").encode()
UNPRIVILEGED = "nobody"


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def fill_up(directory):
    """Takes every free block of the file system that holds directory."""
    with open(os.path.join(directory, "filler"), "wb", buffering=0) as f:
        for size in (65536, 4096, 1):
            try:
                while True:
                    f.write(b"x" * size)
            except OSError:
                pass


def unmount(directory):
    """The pane's processes may still be leaving the directory: wait for them."""
    deadline = time.monotonic() + 5
    while subprocess.run(["umount", directory], stderr=subprocess.DEVNULL).returncode != 0:
        if time.monotonic() > deadline:
            subprocess.run(["umount", "--lazy", directory], check=True)
            return
        time.sleep(0.05)


@contextlib.contextmanager
def full_disk(contents):
    directory = tempfile.mkdtemp(prefix="kalendrix-full-")
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k,mode=0755", "tmpfs", directory],
                   check=True)
    try:
        if contents is not None:
            write(os.path.join(directory, "reminder.dat"), contents)
        fill_up(directory)
        yield directory, []
    finally:
        unmount(directory)
        os.rmdir(directory)


def as_user():
    """Command prefix that runs as the unprivileged user, and its ids."""
    if os.geteuid() != 0:
        return [], os.getuid(), os.getgid()
    entry = pwd.getpwnam(UNPRIVILEGED)
    return (["setpriv", "--reuid=%d" % entry.pw_uid, "--regid=%d" % entry.pw_gid,
             "--clear-groups"], entry.pw_uid, entry.pw_gid)


@contextlib.contextmanager
def read_only_directory(contents):
    prefix, uid, gid = as_user()
    directory = tempfile.mkdtemp(prefix="kalendrix-rodir-")
    try:
        if contents is not None:
            write(os.path.join(directory, "reminder.dat"), contents)
            os.chmod(os.path.join(directory, "reminder.dat"), 0o644)
        if prefix:
            os.chown(directory, 0, 0)  # the user may read, never write
        os.chmod(directory, 0o755 if prefix else 0o555)
        yield directory, prefix
    finally:
        os.chmod(directory, 0o755)
        shutil.rmtree(directory, ignore_errors=True)


@contextlib.contextmanager
def read_only_file(contents):
    prefix, uid, gid = as_user()
    directory = tempfile.mkdtemp(prefix="kalendrix-rofile-")
    try:
        path = os.path.join(directory, "reminder.dat")
        write(path, contents)
        os.chmod(path, 0o444)
        if prefix:
            os.chown(directory, uid, gid)  # the directory itself is the user's to write
            os.chown(path, uid, gid)
        os.chmod(directory, 0o755)
        yield directory, prefix
    finally:
        shutil.rmtree(directory, ignore_errors=True)


def places():
    """(name, place, reason to skip or None)."""
    unprivileged = None
    if os.geteuid() == 0:
        try:
            pwd.getpwnam(UNPRIVILEGED)
        except KeyError:
            unprivileged = "no user %r to run as" % UNPRIVILEGED
        if not shutil.which("setpriv"):
            unprivileged = "no setpriv to change user"
    return [
        ("full disk", full_disk, None if os.geteuid() == 0 else "mounting a tmpfs needs root"),
        ("read-only directory", read_only_directory, unprivileged),
        ("read-only reminder.dat", read_only_file, unprivileged),
    ]


def snapshot(directory):
    names = sorted(n for n in os.listdir(directory) if n != "filler")
    data = os.path.join(directory, "reminder.dat")
    contents = open(data, "rb").read() if os.path.exists(data) else None
    return names, contents


def run_start_up(directory, prefix):
    """Starts the program and returns its status and its last screen."""
    with Terminal(prefix + [BINARY], directory, today=None) as t:
        t.start()
        status = t.wait_exit()
        screen = t.wait_stable()
        return status, " ".join(line.strip() for line in screen.lines()), t.modes()


def check_start_up(name, place, contents, reason, failures):
    """The start-up update's write (or the first run's creation) fails."""
    with place(contents) as (directory, prefix):
        before = snapshot(directory)
        status, text, modes = run_start_up(directory, prefix)
        after = snapshot(directory)
    leftovers = [n for n in after[0] if n.startswith(".reminder.dat.")]
    problems = []
    if status != FILE_FAILURE_STATUS:
        problems.append("status %d" % status)
    if "cannot write reminder.dat: %s" % reason not in text:
        problems.append("no plain report: %r" % text)
    if modes != RESTORED:
        problems.append("terminal left as %s" % modes)
    if after[1] != before[1]:
        problems.append("reminder.dat changed: %r" % (after[1],))
    if leftovers:
        problems.append("temporary files left: %s" % leftovers)
    for p in problems:
        failures.append("%s: %s" % (name, p))
    print("%s: %s" % (name, "ok" if not problems else "FAILED"))


REASONS = {"full disk": "No space left on device", "read-only directory": "Permission denied",
           "read-only reminder.dat": "Permission denied"}


def main():
    failures = []
    for name, place, skip in places():
        if skip:
            print("%s: skipped, %s" % (name, skip))
            continue
        check_start_up(name + ", start-up update", place, NEEDS_UPDATE, REASONS[name], failures)
        if place is not read_only_file:
            check_start_up(name + ", creating the file", place, None, REASONS[name], failures)
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
