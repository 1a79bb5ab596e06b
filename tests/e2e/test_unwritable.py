"""Writes that cannot happen, with the real binary in a terminal: a full file
system (a small tmpfs the test mounts, as root), a read-only directory and a
read-only reminder.dat (as an unprivileged user that the test makes, since
root ignores permission bits; run without root, as the user running it). The write is the start-up update's, the creation of a
missing file, the save of an added reminder, or the rewrite of a delete;
for the last two the place turns unwritable while the menu shows. Each time
the program says what failed in plain words (and which reminder was not
saved or not deleted), puts the terminal back, ends
with a non-zero status, and reminder.dat holds what it held, with no
temporary file left beside it.

Run as: python3 test_unwritable.py path/to/kalendrix [-k NAME]
"""

import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Terminal, read, write  # noqa: E402
from made_users import MadeUsers, why_not  # noqa: E402

RESTORED = {"alternate_on": 0, "cursor_flag": 1, "keypad_cursor_flag": 0, "keypad_flag": 0,
            "insert_flag": 0, "wrap_flag": 1, "mouse_any_flag": 0}
FILE_FAILURE_STATUS = 3
# The unprivileged user made for the test, while it runs as root.
USER = "kx-plain-%d" % os.getpid()
users = None

# The passed X record makes the start-up update write the file, whatever
# today is; the real clock serves. The current file has nothing to update.
NEEDS_UPDATE = ("3\r\n\"19970220Old billX007\"\r\n\"20740301Pay rentO000\"\r\n"
                "\"20740305Call mumO010\"\r\n").encode()
CURRENT = "2\r\n\"20740301Pay rentO000\"\r\n\"20740305Call mumO010\"\r\n".encode()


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


def as_user():
    """Command prefix that runs as the unprivileged user, and its ids."""
    if users is None:
        return [], os.getuid(), os.getgid()
    return users.prefix(USER), users.uid(USER), users.gid(USER)


def binary():
    """The program as the unprivileged user can run it."""
    return users.binary if users else harness.PROGRAM


# Each place: a context manager given the file's bytes (None: no file) that
# yields (directory, command prefix, a function that makes it unwritable).

@contextlib.contextmanager
def full_disk(contents):
    directory = tempfile.mkdtemp(prefix="kalendrix-full-")
    subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k,mode=0755", "tmpfs", directory],
                   check=True)
    try:
        if contents is not None:
            write(os.path.join(directory, "reminder.dat"), contents)
        yield directory, [], lambda: fill_up(directory)
    finally:
        unmount(directory)
        os.rmdir(directory)


@contextlib.contextmanager
def read_only_directory(contents):
    prefix, uid, gid = as_user()
    directory = tempfile.mkdtemp(prefix="kalendrix-rodir-")

    def unwritable():
        if prefix:
            os.chown(directory, 0, 0)  # the user may read, never write
        os.chmod(directory, 0o755 if prefix else 0o555)

    try:
        if contents is not None:
            write(os.path.join(directory, "reminder.dat"), contents)
        if prefix:
            os.chown(directory, uid, gid)
            if contents is not None:
                os.chown(os.path.join(directory, "reminder.dat"), uid, gid)
        yield directory, prefix, unwritable
    finally:
        os.chmod(directory, 0o755)
        shutil.rmtree(directory, ignore_errors=True)


@contextlib.contextmanager
def read_only_file(contents):
    prefix, uid, gid = as_user()
    directory = tempfile.mkdtemp(prefix="kalendrix-rofile-")
    path = os.path.join(directory, "reminder.dat")
    try:
        write(path, contents)
        if prefix:
            os.chown(directory, uid, gid)  # the directory itself is the user's to write
            os.chown(path, uid, gid)
        yield directory, prefix, lambda: os.chmod(path, 0o444)
    finally:
        shutil.rmtree(directory, ignore_errors=True)


def places():
    """(name, place, failure reason, reason to skip or None)."""
    unprivileged = why_not() if os.geteuid() == 0 else None
    return [
        ("full disk", full_disk, "No space left on device",
         None if os.geteuid() == 0 else "mounting a tmpfs needs root"),
        ("read-only directory", read_only_directory, "Permission denied", unprivileged),
        ("read-only reminder.dat", read_only_file, "Permission denied", unprivileged),
    ]


def snapshot(directory):
    names = sorted(n for n in os.listdir(directory) if n != "filler")
    data = os.path.join(directory, "reminder.dat")
    contents = read(data) if os.path.exists(data) else None
    return names, contents


# Journeys: (name, file before, whether the place is unwritable from the
# start, keys from the main menu that end in the failing write).
ADD = [("send", "1"), ("wait", "Add Reminder"), ("type", "06152074Dentist"), ("send", "F10")]
DELETE = [("send", "3"), ("wait", "Enter Record Number"), ("type", "1"), ("send", "F10")]
JOURNEYS = [
    ("start-up update", NEEDS_UPDATE, True, []),
    ("creating the file", None, True, []),
    ("adding a reminder", CURRENT, False, ADD),
    ("deleting a reminder", CURRENT, False, DELETE),
]
# What the report says about the reminder the failed write would have lost
# (or kept), so that it can be typed again.
RESCUED = {
    "adding a reminder": "kalendrix: this reminder was not saved; type it in again: "
                         "Date (MM/DD/YYYY): 06/15/2074 Event: Dentist Type: O "
                         "Advance Days Notice (0-999): 30",
    "deleting a reminder": "kalendrix: this reminder was not deleted and is still in "
                           "reminder.dat: Date (MM/DD/YYYY): 03/01/2074 Event: Pay rent "
                           "Type: O Advance Days Notice (0-999): 0",
}


def run(directory, prefix, unwritable, at_start, keys):
    """Runs one journey; the status, the last screen's text and the modes."""
    if at_start:
        unwritable()
    with Terminal(prefix + [binary()], directory, today=None,
                  env={"KALENDRIX_SOUND": "off"}) as t:
        t.start()
        if not at_start:
            t.wait_for("Reminders on File")
            unwritable()
        for kind, value in keys:
            {"send": t.send, "type": t.type, "wait": t.wait_for}[kind](value)
        status = t.wait_exit()
        screen = t.wait_stable()
        return status, " ".join(line.strip() for line in screen.lines()), t.modes()


def check_journey(name, place, reason, journey, failures):
    what, contents, at_start, keys = journey
    with place(contents) as (directory, prefix, unwritable):
        before = snapshot(directory)
        status, text, modes = run(directory, prefix, unwritable, at_start, keys)
        after = snapshot(directory)
    leftovers = [n for n in after[0] if n.startswith(".reminder.dat.")]
    problems = []
    if status != FILE_FAILURE_STATUS:
        problems.append("status %d" % status)
    if "cannot write reminder.dat: %s" % reason not in text:
        problems.append("no plain report: %r" % text)
    if what in RESCUED and RESCUED[what] not in text:
        problems.append("the reminder is not in the report: %r" % text)
    if modes != RESTORED:
        problems.append("terminal left as %s" % modes)
    if after[1] != before[1]:
        problems.append("reminder.dat changed: %r" % (after[1],))
    if leftovers:
        problems.append("temporary files left: %s" % leftovers)
    for p in problems:
        failures.append("%s, %s: %s" % (name, what, p))
    print("%s, %s: %s" % (name, what, "ok" if not problems else "FAILED"))


class UnwritableTest(unittest.TestCase):
    """Each place runs every journey and fails with every one that failed."""

    @classmethod
    def setUpClass(cls):
        global users
        cls.users = contextlib.ExitStack()
        if os.geteuid() == 0 and not why_not():
            users = cls.users.enter_context(MadeUsers(harness.PROGRAM, [USER]))

    @classmethod
    def tearDownClass(cls):
        global users
        cls.users.close()
        users = None

    def every_journey(self, place_name):
        name, place, reason, skip = next(p for p in places() if p[0] == place_name)
        if skip:
            self.skipTest(skip)
        failures = []
        for journey in JOURNEYS:
            if journey[1] is None and place is read_only_file:
                continue  # a missing file cannot be read-only
            check_journey(name, place, reason, journey, failures)
        self.assertEqual(failures, [])

    def test_full_disk(self):
        self.every_journey("full disk")

    def test_read_only_directory(self):
        self.every_journey("read-only directory")

    def test_read_only_reminder_dat(self):
        self.every_journey("read-only reminder.dat")


if __name__ == "__main__":
    harness.main()
