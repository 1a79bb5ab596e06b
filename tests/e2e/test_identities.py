"""The reminders' identities with the real binary: reminder.dat.uids beside
the data file.

- An imported event keeps its UID; the start-up update and the menu's
  saves keep every identity; --export-ics gives each event its own.
- A data file that never had identities: the first save (an import, --add)
  keeps the UIDs its exports gave, made from each record.
- The identity file gets the data file's mode and group, whatever the
  umask, so it is never more open than the reminders it names.
- What a save of it left behind when killed goes at the next start; other
  files of similar names stay.
- Another user's reminder.dat.uids in a sticky shared directory neither
  blocks the save nor is read: the identities go to the user's private
  state directory, said once. This part makes two users (as root) and says
  plainly when it is skipped.

Run as: python3 test_identities.py path/to/kalendrix [-k NAME]
"""

import os
import re
import stat
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Terminal, check  # noqa: E402
from made_users import MadeUsers, why_not  # noqa: E402

TODAY = "1997-03-01 10:00:00"
MENU = "Reminders on File"
# The passed X record makes the start-up update save.
RECORDS = b'2\r\n"19970220Old billX007"\r\n"19970310Pay rentM000"\r\n'
CALENDAR = (b"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
            b"BEGIN:VEVENT\r\nUID:phone-1@example.com\r\nDTSTAMP:19970101T000000Z\r\n"
            b"DTSTART;VALUE=DATE:19970610\r\nSUMMARY:Choir\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
NEW_UID = re.compile(r"^[0-9a-f]{32}@kalendrix$")
RECORD_UID = re.compile(r"^[0-9a-f]{16}-[0-9]+@kalendrix$")


def uids(directory, prefix=(), binary=None, env=None):
    """Each exported event's summary and UID (env: the whole environment)."""
    result = harness.run(["--export-ics", "-"], directory, today=TODAY, prefix=prefix,
                         program=binary, environment=env)
    check(result.returncode == 0, "--export-ics: %r" % result.stderr)
    text = result.stdout.decode().replace("\r\n ", "")
    events = re.findall(r"UID:(.*?)\r\n.*?SUMMARY:(.*?)\r\n", text, re.S)
    return {summary: uid for uid, summary in events}


def import_calendar(directory, prefix=(), binary=None, env=None):
    return harness.run(["--import-ics", "-"], directory, today=TODAY, stdin=CALENDAR,
                       prefix=prefix, program=binary, environment=env)


def add_dentist(directory):
    return harness.run(["--add", "1997-04-01", "Dentist"], directory, today=TODAY)


def start_and_quit(directory):
    with Terminal([harness.PROGRAM], directory, today=TODAY,
                  env={"KALENDRIX_SOUND": "off"}) as t:
        t.start()
        t.wait_for(MENU)
        t.send("q")
        check(t.wait_exit() == 0, "the menu quits")


def kept_through_every_save(directory):
    data = os.path.join(directory, "reminder.dat")
    with open(data, "wb") as f:
        f.write(RECORDS)
    exported = uids(directory)
    check(RECORD_UID.match(exported["Pay rent"]), "the rent's record's UID: %r" % exported)
    result = import_calendar(directory)
    check(result.returncode == 0, "--import-ics: %r" % result.stderr)
    first = uids(directory)
    check(first["Choir"] == "phone-1@example.com", "the calendar's UID is kept: %r" % first)
    check(first["Pay rent"] == exported["Pay rent"], "the first save keeps what the export "
          "gave: %r, %r" % (first, exported))
    check(set(first) == {"Choir", "Pay rent"}, "the passed bill went at the import: %r" % first)
    with open(data, "rb") as f:
        check(f.read() == b'2\r\n"19970310Pay rentM000"\r\n"19970610ChoirO000"\r\n',
              "the data file as ever")
    start_and_quit(directory)
    check(uids(directory) == first, "the menu's start changes no identity")
    result = add_dentist(directory)
    check(result.returncode == 0, "--add: %r" % result.stderr)
    added = uids(directory)
    check(NEW_UID.match(added.pop("Dentist")) and added == first, "--add: %r" % added)


def an_old_files_first_add(directory):
    """A data file from before identities: --add keeps what exports gave."""
    with open(os.path.join(directory, "reminder.dat"), "wb") as f:
        f.write(b'2\r\n"19970310Pay rentM000"\r\n"19970610ChoirO000"\r\n')
    exported = uids(directory)
    result = add_dentist(directory)
    check(result.returncode == 0, "--add: %r" % result.stderr)
    check(os.path.exists(os.path.join(directory, "reminder.dat.uids")), "the identities saved")
    after = uids(directory)
    after.pop("Dentist")
    check(after == exported, "the same UIDs: %r, %r" % (after, exported))


# (data file's mode, identity file's mode before, umask): it ends with the
# data file's mode.
MODES = [(0o600, None, 0o022), (0o640, None, 0o077), (0o600, 0o644, 0o022), (0o664, 0o600, 0o002)]


def given_the_data_files_mode(directory):
    data = os.path.join(directory, "reminder.dat")
    for mode, before, umask in MODES:
        for name in os.listdir(directory):
            os.remove(os.path.join(directory, name))
        with open(data, "wb") as f:
            f.write(RECORDS)
        os.chmod(data, mode)
        if before is not None:
            with open(data + ".uids", "wb") as f:
                f.write(b"KALENDRIX identities 1\ncurrent 0\nreplaced 0\n")
            os.chmod(data + ".uids", before)
        old = os.umask(umask)
        try:
            result = import_calendar(directory)
        finally:
            os.umask(old)
        check(result.returncode == 0, "--import-ics: %r" % result.stderr)
        got = stat.S_IMODE(os.stat(data + ".uids").st_mode)
        check(got == mode, "data file %o, identities were %r, umask %o: %o" %
              (mode, before, umask, got))


def leftovers_go(directory):
    data = os.path.join(directory, "reminder.dat")
    with open(data, "wb") as f:
        f.write(RECORDS)
    leftovers = [".reminder.dat.uids.kalendrix-AbC123", ".reminder.dat.kalendrix-xyz789"]
    others = [".reminder.dat.notes.kalendrix-AbC123", ".reminder.dat.uids.kalendrix-toolong"]
    for name in leftovers + others:
        with open(os.path.join(directory, name), "wb") as f:
            f.write(b"half")
    start_and_quit(directory)
    found = set(os.listdir(directory))
    check(not found & set(leftovers), "what a kill left is gone: %s" % sorted(found))
    check(set(others) <= found, "other names stay: %s" % sorted(found))


def planted_by_another_user():
    tag = "%d" % os.getpid()
    owner, intruder = "kx-owner-" + tag, "kx-intruder-" + tag
    with MadeUsers(harness.PROGRAM, [owner, intruder]) as users:
        shared = tempfile.mkdtemp(prefix="shared-", dir=users.root)
        os.chmod(shared, 0o1777)
        data = os.path.join(shared, "reminder.dat")
        users.put(owner, data, RECORDS)
        planted = b"KALENDRIX identities 1\ncurrent 1\nplanted\t19970310Pay rentM000\nreplaced 0\n"
        users.put(intruder, data + ".uids", planted, mode=0o666)
        env = {"HOME": users.home(owner), "PATH": os.environ["PATH"]}
        as_owner = users.prefix(owner)
        result = import_calendar(shared, as_owner, users.binary, env)
        check(result.returncode == 0, "the save goes through: %r" % result.stderr)
        said = result.stderr.decode()
        private = os.path.join(users.home(owner), ".local", "state", "kalendrix")
        check(said.count("reminder.dat.uids cannot be used: it is another user's file") == 1 and
              ("the reminders' identities are kept in " + private) in said,
              "it says where, once: %r" % said)
        with open(data + ".uids", "rb") as f:
            check(f.read() == planted, "the planted file is left alone")
        first = uids(shared, as_owner, users.binary, env)
        check(first["Pay rent"] != "planted" and RECORD_UID.match(first["Pay rent"]),
              "its identities are not taken: %r" % first)
        check(first["Choir"] == "phone-1@example.com", "the private copy is read: %r" % first)
        copies = os.listdir(private)
        check(len(copies) == 1 and copies[0].startswith("reminder.dat-") and
              copies[0].endswith(".uids"), "one private copy: %r" % copies)


class IdentitiesTest(harness.ProgramTest):
    def test_kept_through_every_save(self):
        kept_through_every_save(self.dir)

    def test_an_old_files_first_add(self):
        an_old_files_first_add(self.dir)

    def test_given_the_data_files_mode(self):
        given_the_data_files_mode(self.dir)

    def test_leftovers_go(self):
        leftovers_go(self.dir)

    @unittest.skipIf(why_not(), "another user's identity file: %s" % why_not())
    def test_planted_by_another_user(self):
        planted_by_another_user()


if __name__ == "__main__":
    harness.main()
