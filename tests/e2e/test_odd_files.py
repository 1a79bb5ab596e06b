"""Odd files and streams around the data file, with the real binary.

- reminder.dat as a FIFO, a link to /dev/zero or /dev/urandom, a sparse
  gigabyte, or one byte longer than 1,000 of the longest records make: in
  check mode and in the menu, a plain message and status 3 at once, never
  a hang or an abort (each run has a time limit and a memory limit).
- A lock file whose holder writes escape sequences into it: the menu says
  "process unknown", and none of those bytes reach the terminal.
- Standard error closed: the error message goes nowhere, and in particular
  not into the lock file that took descriptor 2.
- A file that is no data file (/etc/passwd named by --file) gets no lock
  file beside it in any mode, and is left as it is.
- A file name that holds escape sequences shows them as text in every
  message that names it: they never reach the terminal. Without a
  terminal, every message that names a file or folder (the data file, its
  folder and the mkdir that makes it, a calendar, a vdir, the state
  directory, the companions) is held byte for byte: no escape or bell.

Each case runs all its variants and fails with every one that failed.

Run as: python3 test_odd_files.py path/to/kalendrix [-k NAME]
"""

import fcntl
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Terminal, read  # noqa: E402

TODAY = "1997-03-01 10:00:00"
MEMORY_LIMIT = 512 << 20
LONGEST = '"19970315' + "e" * 40 + 'W999"\r\n'
# One byte past the longest file: an empty last line in place of the DOS end byte.
TOO_LONG = ("1000\r\n" + LONGEST * 1000 + "\r\n").encode()


def limited():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))


def make_fifo(path):
    os.mkfifo(path)


def link_to(device):
    return lambda path: os.symlink(device, path)


def sparse_gigabyte(path):
    with open(path, "wb") as f:
        f.truncate(1 << 30)


def too_long(path):
    with open(path, "wb") as f:
        f.write(TOO_LONG)


# (case, how reminder.dat is made, words of the message)
SPECIAL = [
    ("a FIFO", make_fifo, "it is not a regular file"),
    ("a link to /dev/zero", link_to("/dev/zero"), "it is not a regular file"),
    ("a link to /dev/urandom", link_to("/dev/urandom"), "it is not a regular file"),
    ("a sparse gigabyte", sparse_gigabyte, "it is larger than"),
    ("one byte too long", too_long, "it is larger than"),
]


def one_text(screen):
    return re.sub(" +", " ", "".join(screen.lines()))


def check_mode(directory):
    try:
        result = harness.run(["CHECK"], directory, today=TODAY, timeout=20, preexec_fn=limited)
    except subprocess.TimeoutExpired:
        return None, "still running after 20 s"
    return result.returncode, result.stderr.decode(errors="replace")


def menu(directory, command=None, today=TODAY):
    """The menu in tmux: its status, the last screen and the window title,
    quit if it gets that far."""
    with Terminal(command or [harness.PROGRAM], directory, today=today,
                  env={"KALENDRIX_SOUND": "off"},
                  preamble="ulimit -v %d" % (MEMORY_LIMIT >> 10)) as t:
        t.start()
        try:
            t.wait_for(lambda s: s.find("Reminders on File") or t.exited(), timeout=20)
        except TimeoutError:
            return None, "still running after 20 s", ""
        if not t.exited():
            t.send("q")
        status = t.wait_exit()
        return status, one_text(t.wait_stable()), t.tmux(
            "display-message", "-p", "-t", "main", "#{pane_title}").strip()


def special_files(failures):
    for case, make, words in SPECIAL:
        for mode, run in (("check mode", check_mode), ("menu", menu)):
            directory = tempfile.mkdtemp(prefix="kalendrix-odd-")
            try:
                make(os.path.join(directory, "reminder.dat"))
                status, text = run(directory)[:2]
            finally:
                shutil.rmtree(directory, ignore_errors=True)
            what = "%s, %s" % (case, mode)
            if status != 3:
                failures.append("%s: status %s: %s" % (what, status, text[-300:]))
            elif "cannot read reminder.dat: " + words not in text:
                failures.append("%s: no plain message: %r" % (what, text[-300:]))
            print("%s: %s" % (what, "ok" if status == 3 else "FAILED"))


def hostile_lock_file(failures):
    """Another process holds the lock; its file holds escape sequences."""
    directory = tempfile.mkdtemp(prefix="kalendrix-odd-")
    lock = os.path.join(directory, "reminder.dat.lock")
    with open(lock, "wb") as f:
        f.write(b"\x1b[2J\x1b[HPassword: \x1b]0;planted title\x07")
    holder = open(lock, "rb")
    fcntl.flock(holder, fcntl.LOCK_EX)
    try:
        status, text, title = menu(directory)
    finally:
        holder.close()
        shutil.rmtree(directory, ignore_errors=True)
    if status != 4 or "is in use by another kalendrix, process unknown" not in text:
        failures.append("hostile lock file: status %s, %r" % (status, text))
    if "Password" in text or "planted" in title:
        failures.append("hostile lock file: its bytes reached the terminal (title %r)" % title)
    print("hostile lock file: %s" % ("ok" if status == 4 else "FAILED"))


# More than the 512 bytes `ulimit -f 1` lets a file have, with a passed X
# record, so that the start-up update's save fails while the lock is held.
TOO_BIG_TO_SAVE = ("21\r\n\"19970220Old billX007\"\r\n" +
                   '"20740301Pay the rent for the flat on timeO000"\r\n' * 20).encode()

# (case, the data file, the shell's words before the program, status)
CLOSED_STANDARD_ERROR = [
    ("a damaged file", b"ten\r\n", "", 2),
    ("a save that fails with the lock held", TOO_BIG_TO_SAVE, "ulimit -f 1; ", 3),
]


def closed_standard_error(failures):
    """A message with descriptor 2 closed goes nowhere: not into the lock
    file, which would have taken descriptor 2, nor anywhere else."""
    for case, data, before, wanted in CLOSED_STANDARD_ERROR:
        directory = tempfile.mkdtemp(prefix="kalendrix-odd-")
        path = os.path.join(directory, "reminder.dat")
        with open(path, "wb") as f:
            f.write(data)
        try:
            # Without faketime, whose own files would take descriptor 2 first.
            status, _, _ = menu(directory, ["sh", "-c", before + 'exec "$0" 2>&-',
                                            harness.PROGRAM], today=None)
            files = {name: read(os.path.join(directory, name))
                     for name in os.listdir(directory)}
        finally:
            shutil.rmtree(directory, ignore_errors=True)
        problems = []
        if status != wanted:
            problems.append("status %s" % status)
        if files.pop("reminder.dat") != data:
            problems.append("reminder.dat changed")
        lock = files.pop("reminder.dat.lock", None)
        if wanted == 2 and lock is not None:
            problems.append("a lock file beside a damaged file")
        if wanted != 2 and not re.fullmatch(rb"[0-9]+\n", lock or b""):
            problems.append("the lock file holds %r" % lock)
        if files:
            problems.append("files left: %r" % files)
        for p in problems:
            failures.append("closed standard error, %s: %s" % (case, p))
        print("closed standard error, %s: %s" % (case, "FAILED" if problems else "ok"))


PASSWD = b"root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
CALENDAR = b"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\nEND:VCALENDAR\r\n"


def no_lock_beside_what_is_no_data_file(failures):
    """--file /etc/passwd --undo made /etc/passwd.lock, shadow-utils' own lock."""
    runs = [("menu", [], True), ("check mode", ["CHECK"], True),
            ("--undo", ["--undo"], False), ("--import-ics", ["--import-ics", "cal.ics"], False)]
    for case, args, terminal in runs:
        directory = tempfile.mkdtemp(prefix="kalendrix-odd-")
        with open(os.path.join(directory, "passwd"), "wb") as f:
            f.write(PASSWD)
        with open(os.path.join(directory, "cal.ics"), "wb") as f:
            f.write(CALENDAR)
        command = ["--file", "passwd"] + args
        try:
            if terminal:
                status = menu(directory, [harness.PROGRAM] + command)[0]
            else:
                status = harness.run(command, directory, today=TODAY, timeout=20).returncode
            names = sorted(os.listdir(directory))
            kept = read(os.path.join(directory, "passwd")) == PASSWD
        finally:
            shutil.rmtree(directory, ignore_errors=True)
        ok = status in (2, 3) and names == ["cal.ics", "passwd"] and kept
        if not ok:
            failures.append("no data file, %s: status %s, files %s, kept %s" %
                            (case, status, names, kept))
        print("no data file, %s: %s" % (case, "ok" if ok else "FAILED"))


# A file name that clears the screen and retitles the window when it goes
# to the terminal raw, and how a message shows it.
HOSTILE_NAME = "\x1b]0;planted title\x07\x1b[2Jr.dat"
SHOWN_NAME = "\\x1b]0;planted title\\x07\\x1b[2Jr.dat"
SOUND = b'1\r\n"20740301Pay rentO000"\r\n'

# (case, the data file's bytes or None, the program's words, its
# environment, whether another process holds the lock, status)
NAMED_IN_MESSAGES = [
    ("--file, damaged", b"ten\r\n", ["--file", HOSTILE_NAME], {}, False, 2),
    ("KALENDRIX_FILE, damaged", b"ten\r\n", [], {"KALENDRIX_FILE": HOSTILE_NAME}, False, 2),
    ("--file, in use", SOUND, ["--file", HOSTILE_NAME], {}, True, 4),
    ("--undo, no earlier version", SOUND, ["--file", HOSTILE_NAME, "--undo"], {}, False, 3),
    ("--import-ics, not a calendar", SOUND, ["--import-ics", HOSTILE_NAME], {}, False, None),
    ("--export-ics, no such directory", None, ["--export-ics", "gone/" + HOSTILE_NAME], {},
     False, 3),
    ("--due, no such file", None, ["--file", HOSTILE_NAME, "--due"], {}, False, None),
]


def names_in_messages(failures):
    for case, data, words, env, held, wanted in NAMED_IN_MESSAGES:
        directory = tempfile.mkdtemp(prefix="kalendrix-odd-")
        path = os.path.join(directory, HOSTILE_NAME)
        if data is not None:
            with open(path, "wb") as f:
                f.write(data)
        holder = None
        if held:
            holder = open(path + ".lock", "wb")
            fcntl.flock(holder, fcntl.LOCK_EX)
        try:
            with Terminal([harness.PROGRAM] + words, directory, today=TODAY,
                          env=dict({"KALENDRIX_SOUND": "off"}, **env)) as t:
                t.start()
                status = t.wait_exit()
                text = one_text(t.wait_stable())
                title = t.tmux("display-message", "-p", "-t", "main", "#{pane_title}").strip()
        finally:
            if holder:
                holder.close()
            shutil.rmtree(directory, ignore_errors=True)
        problems = []
        if wanted is not None and status != wanted:
            problems.append("status %s" % status)
        if SHOWN_NAME not in text:
            problems.append("the name is not shown: %r" % text[-300:])
        if "planted" in title:
            problems.append("the name retitled the window")
        for p in problems:
            failures.append("names in messages, %s: %s" % (case, p))
        print("names in messages, %s: %s" % (case, "FAILED" if problems else "ok"))


FULL = ("1000\r\n" + '"20740301Pay rentO000"\r\n' * 1000).encode()
CALENDAR_OF_ONE = (b"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\nBEGIN:VEVENT\r\n"
                   b"UID:one@test\r\nDTSTAMP:19970301T000000Z\r\nDTSTART;VALUE=DATE:20740302\r\n"
                   b"SUMMARY:Imported\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
NAME = HOSTILE_NAME
FOLDER = "\x1b]0;planted title\x07\x1b[2Jdir"
FOLDER_SHOWN = "\\x1b]0;planted title\\x07\\x1b[2Jdir"

# Every message that names a file, with a name that would clear the screen
# and retitle the window: (case, files made (a path to bytes, or None for a
# folder), commands run first, the program's words, its environment, the
# shell's words before it, status, the name as shown).
EVERY_MESSAGE = [
    ("a missing folder and the mkdir that makes it", {}, [],
     ["--due", "--file", FOLDER + "/missing/x.dat"], {}, "", 3, FOLDER_SHOWN),
    ("a folder for a data file", {NAME: None}, [], ["--due", "--file", NAME], {}, "", 3,
     SHOWN_NAME),
    ("a damaged file, --list", {NAME: b"ten\r\n"}, [], ["--list", "--file", NAME], {}, "", 2,
     SHOWN_NAME),
    ("no such file, --list", {}, [], ["--list", "--file", NAME], {}, "", 0, SHOWN_NAME),
    ("no such file, --agenda", {}, [], ["--agenda", "--file", NAME], {}, "", 1, SHOWN_NAME),
    ("a full file, --add", {NAME: FULL}, [], ["--add", "2074-03-01", "x", "--file", NAME], {}, "",
     1, SHOWN_NAME),
    ("--undo puts it back", {NAME: SOUND}, [["--add", "2074-03-01", "x", "--file", NAME]],
     ["--undo", "--file", NAME], {}, "", 0, SHOWN_NAME),
    ("--redo", {NAME: SOUND}, [["--add", "2074-03-01", "x", "--file", NAME],
                               ["--undo", "--file", NAME]],
     ["--redo", "--file", NAME], {}, "", 0, SHOWN_NAME),
    ("an import into it", {NAME: SOUND, "cal.ics": CALENDAR_OF_ONE}, [],
     ["--import-ics", "cal.ics", "--file", NAME], {}, "", 0, SHOWN_NAME),
    ("an import without room", {NAME: FULL, "cal.ics": CALENDAR_OF_ONE}, [],
     ["--import-ics", "cal.ics", "--file", NAME], {}, "", 1, SHOWN_NAME),
    ("a calendar that is not there", {}, [], ["--import-ics", NAME], {}, "", 3, SHOWN_NAME),
    ("a sync of it", {NAME: SOUND, "vdir": None}, [], ["--sync", "vdir", "--file", NAME], {}, "",
     0, SHOWN_NAME),
    ("a sync with a folder that is not there", {}, [], ["--sync", FOLDER], {}, "", 3,
     FOLDER_SHOWN),
    ("a sync with the folder", {"reminder.dat": SOUND, FOLDER: None}, [], ["--sync", FOLDER], {},
     "", 0, FOLDER_SHOWN),
    ("a sync whose state has no place", {"reminder.dat": SOUND, "vdir": None, NAME: b"x"}, [],
     ["--sync", "vdir"], {"XDG_STATE_HOME": NAME}, "", 3, SHOWN_NAME),
    ("damaged identities", {NAME: SOUND, NAME + ".uids": b"junk\n"}, [],
     ["--add", "2074-03-01", "x", "--file", NAME], {}, "", 0, SHOWN_NAME),
    ("a damaged history", {NAME: SOUND, NAME + ".history": b"junk\n"}, [],
     ["--history", "--file", NAME], {}, "", 0, SHOWN_NAME),
    ("a save that fails", {NAME: TOO_BIG_TO_SAVE}, [],
     ["--add", "2074-03-01", "x", "--file", NAME], {}, "ulimit -f 1; ", 3, SHOWN_NAME),
]


def make_files(directory, files):
    for name, data in files.items():
        path = os.path.join(directory, name)
        if data is None:
            os.mkdir(path)
        else:
            with open(path, "wb") as f:
                f.write(data)


def names_in_every_message(failures):
    """Without a terminal, every byte that reaches the caller: no escape
    or bell byte of the name among them, and the name shown escaped."""
    for case, files, first, words, env, before, wanted, shown in EVERY_MESSAGE:
        directory = tempfile.mkdtemp(prefix="kalendrix-odd-")
        try:
            make_files(directory, files)
            environment = dict(os.environ, KALENDRIX_SOUND="off", XDG_STATE_HOME=directory)
            # Paths in the environment are the case's own.
            environment.update({k: os.path.join(directory, v) for k, v in env.items()})
            for args in first:
                harness.run(args, directory, today=TODAY, environment=environment, timeout=20)
            result = subprocess.run(["sh", "-c", before + 'exec faketime "$@"', "sh", TODAY,
                                     harness.PROGRAM] + words, cwd=directory, env=environment,
                                    stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
        finally:
            shutil.rmtree(directory, ignore_errors=True)
        output = result.stdout + result.stderr
        problems = []
        if result.returncode != wanted:
            problems.append("status %s" % result.returncode)
        if b"\x1b" in output or b"\x07" in output:
            problems.append("raw bytes of the name")
        if shown.encode() not in output:
            problems.append("the name is not shown")
        for p in problems:
            failures.append("every message, %s: %s: %r" % (case, p, output[-400:]))
        print("every message, %s: %s" % (case, "FAILED" if problems else "ok"))


class OddFilesTest(unittest.TestCase):
    def each_variant(self, case):
        failures = []
        case(failures)
        self.assertEqual(failures, [])

    def test_special_files(self):
        self.each_variant(special_files)

    def test_hostile_lock_file(self):
        self.each_variant(hostile_lock_file)

    def test_closed_standard_error(self):
        self.each_variant(closed_standard_error)

    def test_no_lock_beside_what_is_no_data_file(self):
        self.each_variant(no_lock_beside_what_is_no_data_file)

    def test_names_in_messages(self):
        self.each_variant(names_in_messages)

    def test_names_in_every_message(self):
        self.each_variant(names_in_every_message)


if __name__ == "__main__":
    harness.main()
