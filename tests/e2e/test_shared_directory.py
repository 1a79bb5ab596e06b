"""Two users and a sticky world-writable directory, with the real binary.

An owner runs kalendrix in a shared directory like /tmp, where an intruder
(another ordinary user) has planted links and lock files; and in the
owner's own directory, on files whose group or ACL give others access.
Both users are created for the test (useradd, removed afterwards), so it
needs root; run otherwise, every case is skipped. They run a copy of the
binary, which the build tree may keep out of their reach; each case has
users of its own, so that it runs alone as in the whole, and runs every
variant, failing with each one that failed.

- A link the intruder made is refused with a plain message and status 3,
  in every mode: nothing is created, removed or locked where it points.
- A lock file that cannot be used (the intruder's 0600 file) stops the
  menu with status 4 and the reason; check mode shows the list and
  writes nothing.
- A save keeps the file's group and ACL; a group the owner may not give
  the new file is refused with a plain message, the file left as it was.
- The intruder's reminder.dat.prev (a file, or a link to the owner's file)
  stops no save and no --undo: it is left alone, said once, and the
  history keeps the version it would have held.

Run as: python3 test_shared_directory.py path/to/kalendrix [-k NAME]
"""

import contextlib
import grp
import itertools
import os
import pwd
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Terminal  # noqa: E402
from made_users import MadeUsers, why_not  # noqa: E402

TODAY = "1997-03-01 10:00:00"
MENU = "Reminders on File"
# The passed X record makes every start-up write the file back.
NEEDS_UPDATE = b'2\r\n"19970220Old billX007"\r\n"19970301Pay rentO000"\r\n'
UPDATED = b'1\r\n"19970301Pay rentO000"\r\n'
_serial = itertools.count()


def run(*command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)


class Users(MadeUsers):
    """The owner, the intruder, the owner's team mate, their team and a
    group that neither belongs to."""

    def __init__(self):
        tag = "%d-%d" % (os.getpid(), next(_serial))
        self.owner, self.intruder = "kx-owner-" + tag, "kx-intruder-" + tag
        self.mate = "kx-mate-" + tag
        self.group, self.foreign = "kx-team-" + tag, "kx-foreign-" + tag
        super().__init__(harness.PROGRAM, [self.owner, self.intruder, self.mate],
                         [self.group, self.foreign],
                         {self.owner: [self.group], self.mate: [self.group]})


def read(path):
    """The file's bytes; None when it is gone."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def menu_run(users, directory, *args, user=None):
    """The owner's (or user's) interactive run, quit from the menu if it
    gets there: its status and the last screen's text."""
    with Terminal(users.prefix(user or users.owner) + [users.binary] + list(args), directory,
                  today=TODAY, env={"KALENDRIX_SOUND": "off"}) as t:
        t.start()
        t.wait_for(lambda s: s.find(MENU) or t.exited())
        if not t.exited():
            t.send("q")
        status = t.wait_exit()
        return status, screen_text(t.wait_stable())


def screen_text(screen):
    """The screen's rows as one text: a message wrapped at the edge reads whole."""
    return re.sub(" +", " ", "".join(screen.lines()))


def check_run(users, directory, *args):
    """The owner's check mode without a terminal: status and standard error."""
    command = users.prefix(users.owner) + ["faketime", TODAY, users.binary] + list(args) + [
        "CHECK"]
    result = subprocess.run(command, cwd=directory, stdin=subprocess.DEVNULL, capture_output=True,
                            timeout=30)
    return result.returncode, result.stderr.decode(errors="replace")


def check_terminal_run(users, directory):
    """The owner's check mode in a terminal: its status and the list's text."""
    with Terminal(users.prefix(users.owner) + [users.binary, "CHECK"], directory, today=TODAY,
                  env={"KALENDRIX_SOUND": "off"}) as t:
        t.start()
        screen = t.wait_for(lambda s: s.find("Hit RETRUN to Continue") or t.exited())
        text = screen_text(screen)
        t.send("Enter")
        return t.wait_exit(), text


@contextlib.contextmanager
def shared_directory(users):
    directory = tempfile.mkdtemp(prefix="shared-", dir=users.root)
    os.chmod(directory, 0o1777)
    try:
        yield directory
    finally:
        shutil.rmtree(directory, ignore_errors=True)


def names(directory):
    return sorted(os.listdir(directory))


# ---- the cases ---------------------------------------------------------------

# Links the intruder plants as reminder.dat: (case, what the link names in
# the owner's home, the owner's files there). The clean-up used to delete
# .todo.backup and .todo.oldver through the first; a save created the
# second's target, readable by the intruder.
PLANTED_LINKS = [
    ("link to a file", "todo", ["todo", ".todo.backup", ".todo.oldver"]),
    ("dangling link", ".evil_created", []),
]


def planted_links(users, failures):
    home = users.home(users.owner)
    for case, target, existing in PLANTED_LINKS:
        for name in existing:
            users.put(users.owner, os.path.join(home, name), NEEDS_UPDATE)
        with shared_directory(users) as shared:
            users.link(users.intruder, os.path.join(home, target),
                       os.path.join(shared, "reminder.dat"))
            for how, run_owner in (("check mode", check_run), ("menu", menu_run)):
                status, text = run_owner(users, shared)
                what = "%s, %s" % (case, how)
                expect(failures, what + ": status", status, 3)
                expect_words(failures, what, text, "symbolic link", "another user")
                expect(failures, what + ": the owner's home", names(home), sorted(existing))
                expect(failures, what + ": the shared directory", names(shared), ["reminder.dat"])
                for name in existing:
                    expect(failures, what + ": " + name, read(os.path.join(home, name)),
                           NEEDS_UPDATE)
        for name in names(home):  # what a failure left there too
            os.remove(os.path.join(home, name))


def planted_directory_link(users, failures):
    """/shared/d -> the owner's home: a file named through it is refused too."""
    home = users.home(users.owner)
    data = os.path.join(home, "reminder.dat")
    users.put(users.owner, data, NEEDS_UPDATE)
    with shared_directory(users) as shared:
        users.link(users.intruder, home, os.path.join(shared, "d"))
        for how, run_owner in (("check mode", check_run), ("menu", menu_run)):
            status, text = run_owner(users, shared, "--file", "d/reminder.dat")
            what = "directory link, " + how
            expect(failures, what + ": status", status, 3)
            expect_words(failures, what, text, "symbolic link", "another user")
            expect(failures, what + ": the owner's home", names(home), ["reminder.dat"])
            expect(failures, what + ": reminder.dat", read(data), NEEDS_UPDATE)
    for name in names(home):  # what a failure left there too
        os.remove(os.path.join(home, name))


# Links the intruder plants for the owner's KALENDRIX_PRINTER: (case, the
# printer path in the shared directory, the link, what it names in the
# owner's home). F9 appended the printout to .bashrc, whose next run took
# an event's text for shell code.
PLANTED_PRINTERS = [
    ("printer path", "print.txt", "print.txt", ".bashrc"),
    ("printer path, not there yet", "print.txt", "print.txt", ".profile"),
    ("directory above the printer path", "d/.bashrc", "d", ""),
]


def print_run(users, directory, printer):
    """The owner prints the view list with F9, and quits: the status and
    whether the printer was refused."""
    env = {"KALENDRIX_SOUND": "off", "KALENDRIX_PRINTER": printer}
    with Terminal(users.prefix(users.owner) + [users.binary], directory, today=TODAY,
                  env=env) as t:
        t.start()
        t.wait_for(MENU)
        t.send("4")
        t.wait_for("Pay rent")
        t.send("F9")
        try:
            t.wait_for("PRINTER NOT READY", timeout=10)
            refused = True
            t.send("Escape")
            t.wait_for(lambda s: not s.find("PRINTER NOT READY"))
        except TimeoutError:
            refused = False
        t.send("Escape")
        t.wait_for(MENU)
        t.send("q")
        return t.wait_exit(), refused


def planted_printer_links(users, failures):
    home = users.home(users.owner)
    bashrc = os.path.join(home, ".bashrc")
    for case, printer, link, target in PLANTED_PRINTERS:
        users.put(users.owner, bashrc, b"PATH=$PATH\n")
        users.put(users.owner, os.path.join(home, "reminder.dat"), UPDATED)
        with shared_directory(users) as shared:
            users.link(users.intruder, os.path.join(home, target), os.path.join(shared, link))
            status, refused = print_run(users, home, os.path.join(shared, printer))
        expect(failures, case + ": status", status, 0)
        expect(failures, case + ": the printer refused", refused, True)
        expect(failures, case + ": .bashrc", read(bashrc), b"PATH=$PATH\n")
        expect(failures, case + ": the owner's home", names(home), [".bashrc", "reminder.dat",
                                                                     "reminder.dat.lock"])
        for name in names(home):
            os.remove(os.path.join(home, name))


def own_link_is_followed(users, failures):
    home = users.home(users.owner)
    users.put(users.owner, os.path.join(home, "mine.dat"), NEEDS_UPDATE)
    with shared_directory(users) as shared:
        users.link(users.owner, os.path.join(home, "mine.dat"), os.path.join(shared, "reminder.dat"))
        status, _ = menu_run(users, shared)
        expect(failures, "own link: status", status, 0)
        expect(failures, "own link: the update went through it",
               read(os.path.join(home, "mine.dat")), UPDATED)


def planted_lock_file(users, failures):
    with shared_directory(users) as shared:
        data = os.path.join(shared, "reminder.dat")
        users.put(users.owner, data, NEEDS_UPDATE)
        users.put(users.intruder, data + ".lock", b"", mode=0o600)
        status, text = menu_run(users, shared)
        expect(failures, "planted lock, menu: status", status, 4)
        expect_words(failures, "planted lock, menu", text, "cannot lock", "reminder.dat.lock")
        expect(failures, "planted lock, menu: file", read(data), NEEDS_UPDATE)
        status, text = check_terminal_run(users, shared)
        expect(failures, "planted lock, check mode: status", status, 0)
        expect_words(failures, "planted lock, check mode", text, "Pay rent")
        expect(failures, "planted lock, check mode: read only", read(data), NEEDS_UPDATE)


def owner_command(users, directory, *args):
    command = users.prefix(users.owner) + ["faketime", TODAY, users.binary] + list(args)
    return subprocess.run(command, cwd=directory, stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=30)


def planted_previous_version(users, failures):
    """Another user's reminder.dat.prev, a file or a link to the owner's own
    file, made every save and --undo fail; now the save leaves it alone and
    the history keeps the version it replaces."""
    home = users.home(users.owner)
    todo = os.path.join(home, "todo")
    plants = [("a file", lambda path: users.put(users.intruder, path, b"planted")),
              ("a link", lambda path: users.link(users.intruder, todo, path))]
    for case, plant in plants:
        users.put(users.owner, todo, b"the owner's")
        with shared_directory(users) as shared:
            data = os.path.join(shared, "reminder.dat")
            users.put(users.owner, data, NEEDS_UPDATE)
            plant(data + ".prev")
            status, text = menu_run(users, shared)
            what = "planted .prev, " + case
            expect(failures, what + ": status", status, 0)
            expect(failures, what + ": the update is saved", read(data), UPDATED)
            expect(failures, what + ": said once", text.count("reminder.dat.prev is another user"),
                   1)
            expect_words(failures, what, text, "kept in the history instead")
            added = owner_command(users, shared, "--add", "1997-06-01", "Wrong")
            expect(failures, what + ": --add", added.returncode, 0)
            result = owner_command(users, shared, "--undo")
            expect(failures, what + ": --undo", result.returncode, 0)
            expect(failures, what + ": undone", read(data), UPDATED)
            if case == "a link":
                expect(failures, what + ": the link", os.readlink(data + ".prev"), todo)
            else:
                expect(failures, what + ": the file", read(data + ".prev"), b"planted")
            expect(failures, what + ": the owner's file", read(todo), b"the owner's")
        os.remove(todo)


def save_keeps_group_and_acl(users, failures):
    home = users.home(users.owner)
    data = os.path.join(home, "reminder.dat")
    users.put(users.owner, data, NEEDS_UPDATE, mode=0o640, group=users.group)
    run("setfacl", "-m", "u:%s:r" % users.intruder, data)
    acl_before = subprocess.run(["getfacl", "-cp", data], capture_output=True, text=True).stdout
    status, _ = menu_run(users, home)
    expect(failures, "group kept: status", status, 0)
    expect(failures, "group kept: bytes", read(data), UPDATED)
    st = os.stat(data)
    expect(failures, "group kept: group", grp.getgrgid(st.st_gid).gr_name, users.group)
    expect(failures, "group kept: mode", oct(st.st_mode & 0o7777), oct(0o640))
    expect(failures, "group kept: ACL",
           subprocess.run(["getfacl", "-cp", data], capture_output=True, text=True).stdout,
           acl_before)
    # The identities and the history hold the events' text too: the same
    # people may read them.
    for companion in (".uids", ".history"):
        kept = os.stat(data + companion)
        expect(failures, companion + ": owner, group, mode",
               (kept.st_uid, kept.st_gid, oct(kept.st_mode & 0o7777)),
               (st.st_uid, st.st_gid, oct(0o640)))
        expect(failures, companion + ": ACL",
               subprocess.run(["getfacl", "-cp", data + companion], capture_output=True,
                              text=True).stdout, acl_before)
    for leftover in (data, data + ".prev", data + ".uids", data + ".history"):
        if os.path.exists(leftover):
            os.remove(leftover)


def save_refuses_a_group_it_cannot_keep(users, failures):
    home = users.home(users.owner)
    data = os.path.join(home, "reminder.dat")
    users.put(users.owner, data, NEEDS_UPDATE, mode=0o664, group=users.foreign)
    status, text = menu_run(users, home)
    expect(failures, "foreign group: status", status, 3)
    expect_words(failures, "foreign group", text, "cannot write reminder.dat", "group")
    expect(failures, "foreign group: bytes", read(data), NEEDS_UPDATE)
    expect(failures, "foreign group: group", grp.getgrgid(os.stat(data).st_gid).gr_name,
           users.foreign)
    expect(failures, "foreign group: nothing left beside it",
           [n for n in names(home) if n.startswith(".reminder.dat")], [])
    os.remove(data)


def group_members_share_the_lock(users, failures):
    """The first member's run made the lock file 0644, and every other member
    was refused for good."""
    directory = os.path.join(users.root, "team")
    os.mkdir(directory)
    os.chown(directory, users.uid(users.owner), grp.getgrnam(users.group).gr_gid)
    os.chmod(directory, 0o2775)
    data = os.path.join(directory, "reminder.dat")
    users.put(users.owner, data, NEEDS_UPDATE, mode=0o664, group=users.group)
    try:
        for user in (users.owner, users.mate, users.owner):
            status, text = menu_run(users, directory, user=user)
            expect(failures, "team, %s: status" % user, status, 0)
        st = os.stat(data + ".lock")
        expect(failures, "team: the lock's group", grp.getgrgid(st.st_gid).gr_name, users.group)
        expect(failures, "team: the lock's mode", oct(st.st_mode & 0o7777), oct(0o664))
    finally:
        shutil.rmtree(directory, ignore_errors=True)


CALENDAR = (b"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\n"
            b"UID:1@test\r\nDTSTAMP:19970301T000000Z\r\nDTSTART;VALUE=DATE:19970310\r\n"
            b"SUMMARY:Dentist\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")


def root_check_mode(users, home):
    with Terminal([users.binary, "CHECK"], home, today=TODAY,
                  env={"KALENDRIX_SOUND": "off"}) as t:
        t.start()
        t.wait_for(lambda s: s.find("Hit RETRUN to Continue") or s.find("Strike any key") or
                   t.exited())
        t.send("Enter")
        return t.wait_exit()


def root_command(*args):
    def run_it(users, home):
        return subprocess.run(["faketime", TODAY, users.binary] + list(args), cwd=home,
                              stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=30).returncode
    return run_it


# Root's runs in the owner's home: (case, the owner's files before, the run).
# Each left a lock file of root's (check mode a reminder.dat too) that
# refused the owner afterwards.
ROOT_RUNS = [
    ("check mode, no file yet", {}, root_check_mode),
    ("--import-ics", {"reminder.dat": UPDATED, "cal.ics": CALENDAR},
     root_command("--import-ics", "cal.ics")),
    ("--undo", {"reminder.dat": UPDATED, "reminder.dat.prev": NEEDS_UPDATE},
     root_command("--undo")),
]


def root_leaves_the_owner_able(users, failures):
    home = users.home(users.owner)
    for case, files, run_root in ROOT_RUNS:
        for name, data in files.items():
            users.put(users.owner, os.path.join(home, name), data)
        expect(failures, case + ": root's status", run_root(users, home), 0)
        for name in names(home):
            owner = pwd.getpwuid(os.lstat(os.path.join(home, name)).st_uid).pw_name
            expect(failures, "%s: %s's owner" % (case, name), owner, users.owner)
        status, text = menu_run(users, home)
        expect(failures, case + ": the owner's run afterwards", (status, text[-200:]),
               (0, text[-200:]))
        for name in names(home):
            os.remove(os.path.join(home, name))


def expect(failures, what, got, wanted):
    if got != wanted:
        failures.append("%s: got %r, wanted %r" % (what, got, wanted))


def expect_words(failures, what, text, *words):
    for word in words:
        if word not in text:
            failures.append("%s: %r not in %r" % (what, word, text))


@unittest.skipIf(why_not("setfacl", "getfacl"), why_not("setfacl", "getfacl"))
class SharedDirectoryTest(unittest.TestCase):
    def setUp(self):
        self.users = Users()
        self.users.__enter__()
        self.addCleanup(self.users.__exit__)

    def every_variant(self, case):
        failures = []
        case(self.users, failures)
        self.assertEqual(failures, [])

    def test_planted_links(self):
        self.every_variant(planted_links)

    def test_planted_directory_link(self):
        self.every_variant(planted_directory_link)

    def test_planted_printer_links(self):
        self.every_variant(planted_printer_links)

    def test_own_link_is_followed(self):
        self.every_variant(own_link_is_followed)

    def test_planted_lock_file(self):
        self.every_variant(planted_lock_file)

    def test_planted_previous_version(self):
        self.every_variant(planted_previous_version)

    def test_group_members_share_the_lock(self):
        self.every_variant(group_members_share_the_lock)

    def test_root_leaves_the_owner_able(self):
        self.every_variant(root_leaves_the_owner_able)

    def test_save_keeps_group_and_acl(self):
        self.every_variant(save_keeps_group_and_acl)

    def test_save_refuses_a_group_it_cannot_keep(self):
        self.every_variant(save_refuses_a_group_it_cannot_keep)


if __name__ == "__main__":
    harness.main()
