"""Odd files and streams around the data file, with the real binary.

- reminder.dat as a FIFO, a link to /dev/zero or /dev/urandom, a sparse
  gigabyte, or one byte longer than 1,000 of the longest records make: in
  check mode and in the menu, a plain message and status 3 at once, never
  a hang or an abort (each run has a time limit and a memory limit).
- A lock file whose holder writes escape sequences into it: the menu says
  "process unknown", and none of those bytes reach the terminal.
- Standard error closed: the error message goes nowhere, and in particular
  not into the lock file that took descriptor 2.
"""

import fcntl
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal  # noqa: E402

BINARY = os.path.abspath(sys.argv[1])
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
        result = subprocess.run(["faketime", TODAY, BINARY, "CHECK"], cwd=directory,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=20,
                                preexec_fn=limited)
    except subprocess.TimeoutExpired:
        return None, "still running after 20 s"
    return result.returncode, result.stderr.decode(errors="replace")


def menu(directory, command=None, today=TODAY):
    """The menu in tmux: its status, the last screen and the window title,
    quit if it gets that far."""
    with Terminal(command or [BINARY], directory, today=today,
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


def closed_standard_error(failures):
    """A damaged file's message with descriptor 2 closed goes nowhere."""
    directory = tempfile.mkdtemp(prefix="kalendrix-odd-")
    data = os.path.join(directory, "reminder.dat")
    with open(data, "wb") as f:
        f.write(b"ten\r\n")
    try:
        # Without faketime, whose own files would take descriptor 2 first.
        status, _, _ = menu(directory, ["sh", "-c", 'exec "$0" 2>&-', BINARY], today=None)
        with open(data + ".lock", "rb") as f:
            lock = f.read()
    finally:
        shutil.rmtree(directory, ignore_errors=True)
    if status != 2:
        failures.append("closed standard error: status %s" % status)
    if not re.fullmatch(rb"[0-9]+\n", lock):
        failures.append("closed standard error: the lock file holds %r" % lock)
    print("closed standard error: %s" % ("ok" if status == 2 and b"kalendrix" not in lock
                                         else "FAILED"))


def main():
    failures = []
    special_files(failures)
    hostile_lock_file(failures)
    closed_standard_error(failures)
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
