"""kalendrix --undo, --redo and --history with the real binary.

A reminder added by mistake and one deleted by mistake in the menu; the
next week's start-up update writes the file again. --undo brings the
deleted reminder back all the same (the update is passed over), a second
--undo takes the mistaken one out, --redo steps forward again, and
--history lists every version with what made it. While a menu has the
file open --undo is turned away with status 4; with no earlier version it
says so with status 3. The file keeps its mode through every step, and
--file chooses which file is undone.

A save cut short between keeping the previous version and its rename
leaves reminder.dat.prev a second name of reminder.dat: the next save
leaves no temporary file behind. A .prev an older kalendrix left is put
back exactly.

Run as: python3 test_undo.py path/to/kalendrix [-k NAME]
"""

import os
import stat
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import check, read  # noqa: E402

DAY_ONE = "1997-03-01 10:00:00"
NEXT_WEEK = "1997-03-08 10:00:00"
MENU = "Reminders on File"
START = b'2\r\n"19970303TrashW000"\r\n"19970315DentistO005"\r\n'
# The trash moved on a week; the dentist back, the mistake there too.
UNDONE = b'3\r\n"19970303TrashW000"\r\n"19970315DentistO005"\r\n"19970601WrongO030"\r\n'


def run(directory, today, *args):
    return harness.run(args, directory, today=today, timeout=20)


def in_menu(directory, today, commands, *args):
    """The menu: each command is (key, keys typed, the record count after)."""
    with harness.Terminal([harness.PROGRAM] + list(args), directory, today=today,
                          env={"KALENDRIX_SOUND": "off"}) as t:
        t.start()
        t.wait_for(MENU)
        for key, typed, count in commands:
            t.send(key)
            t.wait_for("Add Reminder" if key == "1" else "Enter Record Number")
            t.type(typed)
            t.send("F10")
            t.wait_for(lambda s, n=count: "%d Reminders on File" % n in s.text(25))
        t.send("q")
        check(t.wait_exit() == 0, "the menu quits")


def add_wrong(directory, *args):
    in_menu(directory, DAY_ONE, [("1", "06011997Wrong", 3)], *args)


def steps_back_past_a_new_day(directory):
    data = os.path.join(directory, "reminder.dat")
    with open(data, "wb") as f:
        f.write(START)
    os.chmod(data, 0o640)
    in_menu(directory, DAY_ONE, [("1", "06011997Wrong", 3), ("3", "2", 2)])
    in_menu(directory, NEXT_WEEK, [])
    check(read(data) == b'2\r\n"19970310TrashW000"\r\n"19970601WrongO030"\r\n',
          "the update wrote the file: %r" % read(data))

    result = run(directory, NEXT_WEEK, "--undo")
    check(result.returncode == 0, "--undo: status %d, %r" % (result.returncode, result.stderr))
    said = result.stdout.decode()
    check("back as it was before the change of 1997-03-01 10:0" in said and
          "(form, delete: deleted: 1997-03-15 Dentist), with 3 reminders;" in said,
          "--undo names the change it took back: %r" % said)
    check(read(data) == UNDONE, "the dentist is back: %r" % read(data))
    check(stat.S_IMODE(os.stat(data).st_mode) == 0o640, "the mode stays")

    result = run(directory, NEXT_WEEK, "--undo")
    check(result.returncode == 0 and b"(form, add: added: 1997-06-01 Wrong)" in result.stdout,
          "a second --undo steps further back: %r" % result.stdout)
    check(read(data) == START, "before the mistake: %r" % read(data))
    check(run(directory, NEXT_WEEK, "--undo").returncode == 3, "nothing before that")

    check(run(directory, NEXT_WEEK, "--redo").returncode == 0, "--redo")
    check(read(data) == UNDONE, "the mistake is back")
    result = run(directory, NEXT_WEEK, "--redo")
    check(result.returncode == 0 and read(data) == b'2\r\n"19970310TrashW000"\r\n'
          b'"19970601WrongO030"\r\n', "a second --redo: %r" % read(data))
    check(run(directory, NEXT_WEEK, "--redo").returncode == 3, "nothing more to redo")
    check(stat.S_IMODE(os.stat(data).st_mode) == 0o640, "the mode stays again")

    lines = run(directory, NEXT_WEEK, "--history").stdout.decode().splitlines()
    made = [line.split("\t")[1] for line in lines]
    check(made[:3] == ["--redo", "--redo", "--undo"] and "start-up update" in made and
          "form, delete" in made and all(line.count("\t") == 2 for line in lines),
          "--history, newest first: %r" % lines)
    check(len(lines) <= 10, "at most ten versions: %d" % len(lines))
    check(stat.S_IMODE(os.stat(data + ".history").st_mode) == 0o640, "the history's mode")
    leftovers = [n for n in os.listdir(directory) if n.startswith(".reminder.dat.")]
    check(not leftovers, "no temporary files: %s" % leftovers)


def refused_while_a_menu_holds(directory):
    data = os.path.join(directory, "reminder.dat")
    before = read(data)
    with harness.Terminal([harness.PROGRAM], directory, today=NEXT_WEEK,
                          env={"KALENDRIX_SOUND": "off"}) as t:
        t.start()
        t.wait_for(MENU)
        for option in ("--undo", "--redo"):
            result = run(directory, NEXT_WEEK, option)
            check(result.returncode == 4, "%s beside a menu: status %d" %
                  (option, result.returncode))
            check(b"in use by another kalendrix, process %d" % t.pid() in result.stderr,
                  "it names the menu: %r" % result.stderr)
        check(read(data) == before, "and changes nothing")
        t.send("q")
        t.wait_exit()


def nothing_to_put_back(directory):
    os.mkdir(os.path.join(directory, "sub"))
    with open(os.path.join(directory, "sub", "r.dat"), "wb") as f:
        f.write(START)
    result = run(directory, DAY_ONE, "--undo", "--file", "sub/r.dat")
    check(result.returncode == 3, "nothing to undo: status %d" % result.returncode)
    check(b"sub/r.dat has no earlier version to put back" in result.stderr,
          "it says so: %r" % result.stderr)
    check(read(os.path.join(directory, "sub", "r.dat")) == START, "the file is as it was")
    check(sorted(os.listdir(os.path.join(directory, "sub"))) == ["r.dat"], "nothing made")
    add_wrong(directory, "--file", "sub/r.dat")
    result = run(directory, DAY_ONE, "-f", "sub/r.dat", "--undo")
    check(result.returncode == 0, "--file chooses the file: %r" % result.stderr)
    check(read(os.path.join(directory, "sub", "r.dat")) == START, "that file is undone")


def an_older_kalendrixs_prev(directory):
    data = os.path.join(directory, "reminder.dat")
    older = b'1\n"19970315DentistO005"\n'  # line feeds alone, as a hand-made file may have
    with open(data, "wb") as f:
        f.write(START)
    with open(data + ".prev", "wb") as f:
        f.write(older)
    result = run(directory, DAY_ONE, "--undo")
    check(result.returncode == 0, "--undo: %r" % result.stderr)
    check(read(data) == older, "put back byte for byte: %r" % read(data))
    check(read(data + ".prev") == START, "the version it replaced is the .prev")
    check(run(directory, DAY_ONE, "--redo").returncode == 0 and read(data) == START, "--redo")


def a_prev_that_is_the_file_itself(directory):
    """A kill between keeping the previous version and the rename left
    reminder.dat.prev and reminder.dat two names of one file; the next save
    renamed its temporary link onto .prev, which rename(2) does as nothing,
    and .reminder.dat.kalendrix-XXXXXX stayed behind."""
    data = os.path.join(directory, "reminder.dat")
    with open(data, "wb") as f:
        f.write(START)
    os.link(data, data + ".prev")
    in_menu(directory, NEXT_WEEK, [])
    leftovers = [n for n in os.listdir(directory) if n.startswith(".reminder.dat.")]
    check(not leftovers, "no temporary file stays: %s" % leftovers)
    check(read(data + ".prev") == START, "the .prev is the version replaced")
    check(read(data) == b'2\r\n"19970310TrashW000"\r\n"19970315DentistO005"\r\n', "the update")
    check(os.stat(data).st_ino != os.stat(data + ".prev").st_ino, "two files again")


class UndoTest(harness.ProgramTest):
    def test_steps_back_past_a_new_day_then_refused_beside_a_menu(self):
        steps_back_past_a_new_day(self.dir)
        refused_while_a_menu_holds(self.dir)

    def test_an_older_kalendrixs_prev(self):
        an_older_kalendrixs_prev(self.dir)

    def test_a_prev_that_is_the_file_itself(self):
        a_prev_that_is_the_file_itself(self.dir)

    def test_nothing_to_put_back(self):
        nothing_to_put_back(self.dir)


if __name__ == "__main__":
    harness.main()
