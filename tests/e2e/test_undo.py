"""kalendrix --undo with the real binary: a reminder added by mistake in the
menu is taken back by --undo, which a second --undo brings back again;
while a menu has the file open, --undo is turned away with status 4; with
no earlier version it says so with status 3. The file keeps its mode
through every swap, and --file chooses which file is undone.

Run as: python3 test_undo.py path/to/kalendrix
"""

import os
import shutil
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal  # noqa: E402

BINARY = os.path.abspath(sys.argv[1])
TODAY = "1997-03-01 10:00:00"
MENU = "Reminders on File"
BEFORE = b'1\r\n"19970315Pay taxesA005"\r\n'
AFTER = b'2\r\n"19970315Pay taxesA005"\r\n"19970601WrongO030"\r\n'


def read(path):
    with open(path, "rb") as f:
        return f.read()


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def undo(directory, *args):
    return subprocess.run(["faketime", TODAY, BINARY, "--undo"] + list(args), cwd=directory,
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=20)


def add_by_mistake(directory, *args):
    with Terminal([BINARY] + list(args), directory, today=TODAY,
                  env={"KALENDRIX_SOUND": "off"}) as t:
        t.start()
        t.wait_for(MENU)
        t.send("1")
        t.wait_for("Add Reminder")
        t.type("06011997Wrong")
        t.send("F10")
        t.wait_for(lambda s: "2 Reminders on File" in s.text(25))
        t.send("q")
        check(t.wait_exit() == 0, "the menu quits")


def swaps(directory):
    data = os.path.join(directory, "reminder.dat")
    with open(data, "wb") as f:
        f.write(BEFORE)
    os.chmod(data, 0o640)
    add_by_mistake(directory)
    check(read(data) == AFTER and read(data + ".prev") == BEFORE, "the save kept the earlier one")

    result = undo(directory)
    check(result.returncode == 0, "--undo: status %d, %r" % (result.returncode, result.stderr))
    check(b"back as it was before its last save, with 1 reminder;" in result.stdout,
          "--undo says what it did: %r" % result.stdout)
    check(read(data) == BEFORE and read(data + ".prev") == AFTER, "--undo swapped the two")
    check(stat.S_IMODE(os.stat(data).st_mode) == 0o640, "the mode stays")

    result = undo(directory)
    check(result.returncode == 0 and b"with 2 reminders" in result.stdout, "a second --undo")
    check(read(data) == AFTER and read(data + ".prev") == BEFORE, "the second swapped them back")
    check(stat.S_IMODE(os.stat(data).st_mode) == 0o640, "the mode stays again")
    leftovers = [n for n in os.listdir(directory) if n.startswith(".reminder.dat.")]
    check(not leftovers, "no temporary files: %s" % leftovers)


def refused_while_a_menu_holds(directory):
    data = os.path.join(directory, "reminder.dat")
    with Terminal([BINARY], directory, today=TODAY, env={"KALENDRIX_SOUND": "off"}) as t:
        t.start()
        t.wait_for(MENU)
        result = undo(directory)
        check(result.returncode == 4, "--undo beside a menu: status %d" % result.returncode)
        check(b"in use by another kalendrix, process %d" % t.pid() in result.stderr,
              "it names the menu: %r" % result.stderr)
        check(read(data) == AFTER, "and changes nothing")
        t.send("q")
        t.wait_exit()


def nothing_to_put_back():
    directory = tempfile.mkdtemp(prefix="kalendrix-undo-")
    try:
        os.mkdir(os.path.join(directory, "sub"))
        with open(os.path.join(directory, "sub", "r.dat"), "wb") as f:
            f.write(BEFORE)
        result = undo(directory, "--file", "sub/r.dat")
        check(result.returncode == 3, "nothing to undo: status %d" % result.returncode)
        check(b"sub/r.dat has no earlier version to put back" in result.stderr,
              "it says so: %r" % result.stderr)
        check(read(os.path.join(directory, "sub", "r.dat")) == BEFORE, "the file is as it was")
        add_by_mistake(directory, "--file", "sub/r.dat")
        result = undo(directory, "-f", "sub/r.dat")
        check(result.returncode == 0, "--file chooses the file: %r" % result.stderr)
        check(read(os.path.join(directory, "sub", "r.dat")) == BEFORE, "that file is undone")
    finally:
        shutil.rmtree(directory, ignore_errors=True)


def main():
    directory = tempfile.mkdtemp(prefix="kalendrix-undo-")
    try:
        swaps(directory)
        refused_while_a_menu_holds(directory)
    finally:
        shutil.rmtree(directory, ignore_errors=True)
    nothing_to_put_back()
    print("--undo: all checks passed")


if __name__ == "__main__":
    main()
