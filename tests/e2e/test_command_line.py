"""The command line of the real binary: options, the words of check mode,
the data file's place, with and without a terminal. Each case gives the
status, what reached standard output and error, and which files exist
afterwards. Two menus on one data file reached from two directories: the
second is turned away; menus on two files both run.

Run as: python3 test_command_line.py path/to/kalendrix [-k NAME]
"""

import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Terminal, check  # noqa: E402

TODAY = "1997-03-01 10:00:00"
MENU = "K A L E N D R I X"
RECORDS = b'2\r\n"19970301Pay rentO000"\r\n"19970320Car serviceO005"\r\n'
HEAD = " " * 28 + "R E M I N D E R    L I S T\n"
CHECK_TEXT = re.compile(re.escape(HEAD) + r".*03/01/1997        Today  Pay rent.*\n" +
                        " {4}={74}\n$", re.S)
EMPTY_CHECK_TEXT = re.compile(re.escape(HEAD) + r".*No Reminders Are Due.*\n {4}={74}\n$", re.S)
USAGE = re.compile(r"^Usage: kalendrix .*--file.*--due.*--days.*Exit status", re.S)
NO_FILES = set()
# The line that names a missing data file: its path from the case's directory.
MISSING = (r"^kalendrix: no reminders: /\S*/kalendrix-cli-\w+/%s does not exist "
           r"\(--file or KALENDRIX_FILE names the data file\)\n$")

# Without a terminal: (args, environment, files given, status, stdout pattern,
# stderr pattern, files afterwards). Paths are relative to the case's
# directory; "sub/" exists in every case.
WITHOUT_TERMINAL = [
    (["--help"], {}, {}, 0, USAGE, r"^$", NO_FILES),
    (["-h", "CHECK"], {}, {}, 0, USAGE, r"^$", NO_FILES),
    (["--version"], {}, {}, 0, r"^kalendrix \d+\.\d+(\.\d+)*\n$", r"^$", NO_FILES),
    (["--bogus"], {}, {}, 2, r"^$", r"^kalendrix: unknown option '--bogus'.*--help.*\n$", NO_FILES),
    (["-x", "CHECK"], {}, {}, 2, r"^$", r"^kalendrix: unknown option '-x'.*--help.*\n$", NO_FILES),
    (["--file"], {}, {}, 2, r"^$", r"'--file' needs a value", NO_FILES),
    (["CHECK"], {}, {}, 0, EMPTY_CHECK_TEXT, r"^$", NO_FILES),
    (["c"], {}, {"reminder.dat": RECORDS}, 0, CHECK_TEXT, r"^$", {"reminder.dat"}),
    (["  Check"], {}, {"reminder.dat": RECORDS}, 0, CHECK_TEXT, r"^$", {"reminder.dat"}),
    (["CHECK", "now"], {}, {}, 2, r"^$", r"needs a terminal", NO_FILES),
    (["CHECK "], {}, {}, 2, r"^$", r"needs a terminal", NO_FILES),
    ([], {}, {}, 2, r"^$", r"needs a terminal", NO_FILES),
    (["--due"], {}, {}, 1, r"^$", MISSING % "reminder.dat", NO_FILES),
    (["--due", "-f", "sub/r.dat"], {}, {}, 1, r"^$", MISSING % "sub/r.dat", NO_FILES),
    (["--notify"], {"KALENDRIX_FILE": "sub/../r.dat"}, {}, 1, r"^$", MISSING % "r.dat",
     NO_FILES),
    (["--due"], {}, {"reminder.dat": RECORDS}, 0, r"^1997-03-01\tToday\tPay rent\n$", r"^$",
     {"reminder.dat"}),
    (["C"], {"KALENDRIX_FILE": "sub/r.dat"}, {"sub/r.dat": RECORDS}, 0, CHECK_TEXT, r"^$",
     {"sub/r.dat"}),
    (["--due", "-f", "sub/r.dat"], {"KALENDRIX_FILE": "elsewhere.dat"}, {"sub/r.dat": RECORDS}, 0,
     r"Pay rent", r"^$", {"sub/r.dat"}),
    (["--due", "--file=missing/x.dat"], {}, {}, 3, r"^$",
     r"^kalendrix: cannot use missing/x.dat: its directory missing does not exist; "
     r"mkdir -p missing makes it\n$", NO_FILES),
    (["--due", "--file=-a b/x.dat"], {}, {}, 3, r"^$",
     r"^kalendrix: cannot use -a b/x.dat: its directory -a b does not exist; "
     r"mkdir -p './-a b' makes it\n$", NO_FILES),
    (["--due", "--file=sub/it's/x.dat"], {}, {}, 3, r"^$",
     r"mkdir -p 'sub/it'\\''s' makes it\n$", NO_FILES),
    (["--due", "--file=B\u00fcro/x.dat"], {}, {}, 3, r"^$",
     "mkdir -p 'B\u00fcro' makes it\n$", NO_FILES),
    # Both times the name is safe to show, and the second is still the
    # command that makes it.
    (["--due", "--file=a\x1b]0;t\x07'\\\u00fc/x.dat"], {}, {}, 3, r"^$",
     r"^kalendrix: cannot use a\\x1b\]0;t\\x07'\\\u00fc/x.dat: its directory a\\x1b\]0;t\\x07'\\\u00fc "
     r"does not exist; mkdir -p \$'a\\x1b\]0;t\\x07\\'\\\\\\xc3\\xbc' makes it\n$", NO_FILES),
    (["CHECK"], {"KALENDRIX_FILE": "sub"}, {}, 3, r"^$", r"cannot use sub: it is a directory",
     NO_FILES),
    (["--file", "sub/r.dat"], {}, {}, 2, r"^$", r"needs a terminal", NO_FILES),
]

# In a terminal: (args, environment, keys, status, screen text, files afterwards).
IN_TERMINAL = [
    ([], {"KALENDRIX_FILE": "sub/r.dat"}, ["q"], 0, MENU, {"sub/r.dat", "sub/r.dat.lock"}),
    (["--file=a.dat"], {}, ["q"], 0, MENU, {"a.dat", "a.dat.lock"}),
    (["c"], {}, ["Enter"], 0, "FILE IS EMPTY", {"reminder.dat", "reminder.dat.lock"}),
    (["--help"], {}, [], 0, "Exit status:", NO_FILES),
    (["--due", "--days", "999"], {}, [], 1, None, NO_FILES),
    (["--nope"], {}, [], 2, "unknown option '--nope'", NO_FILES),
]


def files_in(directory):
    found = set()
    for root, dirs, names in os.walk(directory):
        for name in names:
            found.add(os.path.relpath(os.path.join(root, name), directory))
    return found


def fresh_directory(top, given):
    directory = tempfile.mkdtemp(prefix="kalendrix-cli-", dir=top)
    os.mkdir(os.path.join(directory, "sub"))
    for name, data in given.items():
        with open(os.path.join(directory, name), "wb") as f:
            f.write(data)
    return directory


def environment(extra):
    """The variables set for a case over this process's own: the caller's
    KALENDRIX_FILE is never one of them."""
    return dict({"KALENDRIX_FILE": None}, **extra, KALENDRIX_SOUND="off")


def run_without_terminal(top, case):
    args, extra, given, status, out, err, after = case
    directory = fresh_directory(top, given)
    result = harness.run(args, directory, today=TODAY, env=environment(extra), timeout=20)
    stdout, stderr = result.stdout.decode(), result.stderr.decode()
    what = "%r %r: status %d\nstdout %r\nstderr %r" % (args, extra, result.returncode,
                                                       stdout, stderr)
    check(result.returncode == status, what)
    check(re.search(out, stdout), what)
    check(re.search(err, stderr), what)
    check(files_in(directory) == after, "%s\nfiles %s" % (what, files_in(directory)))


def run_in_terminal(top, case):
    args, extra, keys, status, shown, after = case
    directory = fresh_directory(top, {})
    env = dict(extra, KALENDRIX_SOUND="off")
    with Terminal([harness.PROGRAM] + args, directory, today=TODAY, env=env) as t:
        t.start()
        if shown:
            t.wait_for(shown)
        if keys:
            t.send(*keys)
        got = t.wait_exit()
        check(got == status, "%r in a terminal: status %d\n%s" % (args, got,
                                                                 t.capture().dump()))
    check(files_in(directory) == after, "%r in a terminal: files %s" % (args,
                                                                       files_in(directory)))


def two_menus_on_one_file(top):
    for name in ("one", "two", "shared"):
        os.mkdir(os.path.join(top, name))
    shared = os.path.join(top, "shared", "r.dat")
    with Terminal([harness.PROGRAM, "--file", shared], os.path.join(top, "one"),
                  today=TODAY) as first:
        first.start()
        first.wait_for(MENU)
        with Terminal([harness.PROGRAM, "-f", "../shared/r.dat"], os.path.join(top, "two"),
                      today=TODAY) as second:
            second.start()
            status = second.wait_exit()
            screen = "".join(line.rstrip() for line in second.wait_stable().lines())
            check(status == 4, "second menu on the same file: status %d" % status)
            check("is in use by another kalendrix, process %d" % first.pid() in screen,
                  "the second menu names the first:\n" + screen)
        other = os.path.join(top, "two", "b.dat")
        with Terminal([harness.PROGRAM, "--file", other], os.path.join(top, "one"),
                      today=TODAY) as third:
            third.start()
            third.wait_for(MENU)  # a menu on another file runs beside the first
            third.send("q")
            check(third.wait_exit() == 0, "the menu on another file quits with status 0")
        first.send("q")
        check(first.wait_exit() == 0, "the first menu quits with status 0")
    check(files_in(os.path.join(top, "one")) == NO_FILES, "nothing written in one/")


class CommandLineTest(harness.ProgramTest):
    def test_without_a_terminal(self):
        for case in WITHOUT_TERMINAL:
            with self.subTest(args=case[0], env=case[1]):
                run_without_terminal(self.dir, case)

    def test_in_a_terminal(self):
        for case in IN_TERMINAL:
            with self.subTest(args=case[0], env=case[1]):
                run_in_terminal(self.dir, case)

    def test_two_menus_on_one_file(self):
        two_menus_on_one_file(self.dir)


if __name__ == "__main__":
    harness.main()
