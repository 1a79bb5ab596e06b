#!/usr/bin/python3
"""--sync with real components, on loopback only: Radicale, started here
on 127.0.0.1 at a free port with no authentication and its storage in a
temporary folder; the real vdirsyncer with the shipped sample configuration
and its status in temporary folders; python3-caldav as the phone; khal
reading the same vdir. Each journey has a calendar of its own on the one
server, and runs a round as the sync service does (vdirsyncer,
kalendrix --sync, vdirsyncer).

Run as: /usr/bin/python3 test_sync_journeys.py path/to/kalendrix [-k NAME]
"""

import datetime
import itertools
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import check  # noqa: E402
from sync_world import ServerTest, World  # noqa: E402

TODAY = "2026-03-02 10:00:00"  # a Monday
DAY = datetime.date(2026, 3, 2)
NEW_UID = re.compile(r"^[0-9a-f]{32}@kalendrix$")
SUMMARY = re.compile(r"^kalendrix: synced .* (\d+) added, (\d+) changed, (\d+) deleted; "
                     r".* (\d+) added, (\d+) changed, (\d+) deleted; (\d+) skipped\n$")


def counts(out):
    """(into the file, into the vdir, skipped) of the summary line."""
    m = SUMMARY.match(out)
    check(m, "no summary line: %r" % out)
    n = [int(x) for x in m.groups()]
    return tuple(n[0:3]), tuple(n[3:6]), n[6]


def synced(world, into_file=(0, 0, 0), into_vdir=(0, 0, 0), skipped=0, status=0, today=None):
    code, out, err = world.round(today=today)
    check(code == status, "status %d, not %d: %s%s" % (code, status, out, err))
    check(counts(out) == (into_file, into_vdir, skipped), "counts of %r" % out)
    return out, err


def on_phone_and_file(world, records):
    """The phone's events and the data file both hold exactly these."""
    check(sorted(world.records()) == sorted(records), "data file: %r" % world.records())
    events = sorted((d.strftime("%Y%m%d"), s) for d, s in world.phone.events().values())
    check(events == sorted((r[:8], r[8:-4]) for r in records), "phone: %r" % events)


# ---- the phone ---------------------------------------------------------------------------

def phone_adds_edits_deletes(world):
    world.phone.add("dentist-1@phone", "Dentist", datetime.date(2026, 3, 20), alarm_days=3)
    world.phone.add("rent-1@phone", "Pay rent", datetime.date(2026, 3, 31),
                    rule="FREQ=MONTHLY;BYMONTHDAY=-1", alarm_days=5)
    synced(world, into_file=(2, 0, 0))
    on_phone_and_file(world, ["20260320DentistO003", "20260331Pay rentM005"])
    uids = world.exported_uids()
    check(uids == {"Dentist": "dentist-1@phone", "Pay rent": "rent-1@phone"},
          "the phone's UIDs are kept: %r" % uids)
    world.phone.edit("dentist-1@phone", summary="Dentist, Dr Lee", start=datetime.date(2026, 3, 27))
    synced(world, into_file=(0, 1, 0))
    on_phone_and_file(world, ["20260327Dentist, Dr LeeO003", "20260331Pay rentM005"])
    check(world.exported_uids()["Dentist, Dr Lee"] == "dentist-1@phone", "same UID after an edit")
    world.phone.delete("dentist-1@phone")
    synced(world, into_file=(0, 0, 1))
    on_phone_and_file(world, ["20260331Pay rentM005"])


# ---- the form, in a real terminal ---------------------------------------------------------

def menu(world):
    t = harness.Terminal([harness.PROGRAM, "--file", world.data], world.dir, today=TODAY,
                         env={"KALENDRIX_SOUND": "off", "XDG_STATE_HOME": world.state,
                              "NO_FAKE_STAT": "1"})
    t.start()
    t.wait_for("Reminders on File")
    return t


def quit_menu(t):
    t.send("6")
    check(t.wait_exit() == 0, "the menu quits")
    t.close()


def form_adds_edits_deletes(world):
    world.write_records(["20260315Old oneO010"])
    synced(world, into_vdir=(1, 0, 0))
    t = menu(world)
    t.send("1")
    t.wait_for("Add Reminder")
    t.type("04012026")
    t.type("Book club")
    t.send("Tab")
    t.type("m")
    t.type("10")
    t.send("F10")
    t.wait_for("    2 Reminders on File")
    quit_menu(t)
    synced(world, into_vdir=(1, 0, 0))
    on_phone_and_file(world, ["20260315Old oneO010", "20260401Book clubM010"])
    before = {s: u for u, (d, s) in world.phone.events().items()}
    check(NEW_UID.match(before["Book club"]), "the form's reminder has its own UID: %r" % before)

    edit_date(world, 2, "0408")
    synced(world, into_vdir=(0, 1, 0))
    on_phone_and_file(world, ["20260315Old oneO010", "20260408Book clubM010"])
    after = {s: u for u, (d, s) in world.phone.events().items()}
    check(after == before,
          "an edit keeps the UID, so the server sees no delete and new event: %r" % after)

    t = menu(world)
    t.send("3")
    t.wait_for("Enter Record Number")
    t.type("1")
    t.send("F10")
    t.wait_for("    1 Reminders on File")
    quit_menu(t)
    synced(world, into_vdir=(0, 0, 1))
    on_phone_and_file(world, ["20260408Book clubM010"])


# ---- both sides ---------------------------------------------------------------------------

def edit_date(world, number, month_day):
    """The form's edit of a reminder's month and day, in a real terminal."""
    t = menu(world)
    t.send("2")
    t.wait_for("Enter Record Number")
    t.type(str(number))
    t.send("F10")
    t.wait_for("Edit Reminder")
    t.wait_stable()
    t.type(month_day)
    t.send("F10")
    t.wait_for("Reminders on File")
    quit_menu(t)


def both_change_one(world):
    world.write_records(["20260410Team lunchO002"])
    synced(world, into_vdir=(1, 0, 0))
    (uid,) = world.phone.events()
    world.phone.edit(uid, summary="Team lunch, moved", start=datetime.date(2026, 4, 17))
    edit_date(world, 1, "0411")
    out, err = synced(world, into_file=(1, 1, 0), into_vdir=(1, 0, 0))
    on_phone_and_file(world, ["20260417Team lunch, movedO002", "20260411Team lunchO002"])
    check("both changed" in err and "both are kept" in err, "the conflict is said: %r" % err)
    events = world.phone.events()
    check(events[uid] == (datetime.date(2026, 4, 17), "Team lunch, moved"),
          "the phone's version keeps its UID: %r" % events)
    code, _, err = world.kalendrix("--undo")
    check(code == 0, "--undo: " + err)
    synced(world, into_vdir=(0, 1, 1))
    on_phone_and_file(world, ["20260411Team lunchO002"])
    check(list(world.phone.events()) == [uid], "one event, the same UID throughout")


def changed_back(world):
    """A change taken back to what an item held before: vdirsyncer knows an
    item by its content and so misses one that comes back to an earlier
    version, unless the item says it is a new one."""
    world.phone.add("dentist-1@phone", "Dentist", datetime.date(2026, 3, 20), alarm_days=1)
    synced(world, into_file=(1, 0, 0))
    world.phone.edit("dentist-1@phone", summary="Dentist, moved")
    synced(world, into_file=(0, 1, 0))
    code, _, err = world.kalendrix("--undo")
    check(code == 0, "--undo: " + err)
    synced(world, into_vdir=(0, 1, 0))
    on_phone_and_file(world, ["20260320DentistO001"])
    code, _, err = world.kalendrix("--edit", "dentist-1@phone", "--event", "Dentist, Dr Lee")
    check(code == 0, "--edit: " + err)
    synced(world, into_vdir=(0, 1, 0))
    world.phone.edit("dentist-1@phone", summary="Dentist")
    synced(world, into_file=(0, 1, 0))
    on_phone_and_file(world, ["20260320DentistO001"])


def imported(world, text):
    """The record --import-ics makes of a calendar, in a data file of its own."""
    scratch = World.scratch_file(world)
    code, _, err = world.kalendrix("--import-ics", "-", data=scratch, stdin=text)
    check(code == 0, "import: " + err)
    return world.records(scratch)


def non_ascii_text(world):
    summary = "Café Müller, 5 £ – “Kaffee”"
    world.phone.add("cafe-1@phone", summary, datetime.date(2026, 5, 1), alarm_days=1)
    synced(world, into_file=(1, 0, 0))
    (item,) = [f[2] for f in world.vdir_files().values()]
    check(world.records() == imported(world, item),
          "stored as --import-ics stores it: %r" % world.records())
    synced(world)
    synced(world)
    check(world.phone.events() == {"cafe-1@phone": (datetime.date(2026, 5, 1), summary)},
          "nothing doubled and nothing rewritten: %r" % world.phone.events())
    edit_date(world, 1, "0502")
    synced(world, into_vdir=(0, 1, 0))
    check(world.phone.events() == {"cafe-1@phone": (datetime.date(2026, 5, 2), summary)},
          "changed here, the server keeps its own text, of which the data file holds the "
          "stand-in: %r" % world.phone.events())
    synced(world)


def nothing_changed_writes_nothing(world):
    world.write_records(["20260401Weekly callW000", "20260405Quarter endQ007"])
    world.phone.add("p-1@phone", "From the phone", datetime.date(2026, 6, 1))
    synced(world, into_file=(1, 0, 0), into_vdir=(2, 0, 0))
    puts = world.server.requests("PUT", world.name)
    deletes = world.server.requests("DELETE", world.name)
    files = world.vdir_files()
    data = os.stat(world.data)
    states = {n: os.stat(os.path.join(world.state, "kalendrix", n)).st_mtime_ns
              for n in os.listdir(os.path.join(world.state, "kalendrix"))}
    synced(world)
    check(world.vdir_files() == files, "a file of the vdir was written")
    check(os.stat(world.data).st_mtime_ns == data.st_mtime_ns and
          os.stat(world.data).st_ino == data.st_ino, "the data file was written")
    check({n: os.stat(os.path.join(world.state, "kalendrix", n)).st_mtime_ns
           for n in os.listdir(os.path.join(world.state, "kalendrix"))} == states,
          "the state was written")
    check(world.server.requests("PUT", world.name) == puts and
          world.server.requests("DELETE", world.name) == deletes,
          "vdirsyncer uploaded or deleted something:\n" + world.server.log_text()[-2000:])


def later_day_changes_no_identity(world):
    world.write_records(["20260302Trash outW000", "20260315Pay rentM003"])
    synced(world, into_vdir=(2, 0, 0))
    uids = world.exported_uids()
    events = world.phone.events()
    puts = world.server.requests("PUT", world.name)
    later = "2026-04-20 10:00:00"
    data = os.stat(world.data)
    synced(world, today=later)
    check(os.stat(world.data).st_mtime_ns == data.st_mtime_ns,
          "a sync with nothing to carry across writes no file, not even the dates moved forward")
    status, out, err = world.kalendrix("--export-ics", today=later)
    check(status == 0, err)
    check(sorted(re.findall(r"DTSTART;VALUE=DATE:(\d+)", out)) == ["20260420", "20260515"],
          "brought forward as the start-up update does: %r" % out)
    check(set(re.findall(r"UID:(\S+)", out)) == set(uids.values()), "the same identities")
    check(world.phone.events() == events and world.server.requests("PUT", world.name) == puts,
          "the stepping changes nothing on the server")


def emptied_vdir(world):
    world.write_records(["20260401AprilO000", "20260501MayO000", "20260601JuneO000"])
    synced(world, into_vdir=(3, 0, 0))
    for name in os.listdir(world.vdir):
        os.remove(os.path.join(world.vdir, name))
    before = world.records()
    code, out, err = world.sync()
    check(code == 5 and out == "" and "3 of the 3" in err,
          "refused: %d %r %r" % (code, out, err))
    check(world.records() == before and os.listdir(world.vdir) == [], "nothing changed")
    code, out, err = world.sync("--force")
    check(code == 0 and counts(out) == ((0, 0, 3), (0, 0, 0), 0), "forced: %r %r" % (out, err))
    check(world.records() == [], "the reminders went")


def menu_holds_the_lock(world):
    world.write_records(["20260401AprilO000"])
    t = menu(world)
    try:
        world.phone.add("p-1@phone", "While the menu is open", datetime.date(2026, 6, 1))
        world.vdirsyncer("sync", "kalendrix")
        files = world.vdir_files()
        code, out, err = world.sync()
        check(code == 4 and out == "" and "nothing was synced" in err, "%d %r %r" % (code, out, err))
        check(world.vdir_files() == files and world.records() == ["20260401AprilO000"],
              "nothing changed beside the menu")
    finally:
        quit_menu(t)
    synced(world, into_file=(1, 0, 0), into_vdir=(1, 0, 0))


def items_that_are_no_reminders(world):
    world.phone.add("meeting@phone", "Standup", datetime.datetime(2026, 3, 3, 10, 0),
                    rule="FREQ=WEEKLY;COUNT=10")
    world.phone.add("course@phone", "Course", datetime.date(2026, 3, 3),
                    rule="FREQ=WEEKLY;UNTIL=20260601")
    world.phone.add("club@phone", "Book club", datetime.date(2026, 3, 10),
                    rule="FREQ=MONTHLY;BYDAY=2TU")
    world.phone.add_todo("todo@phone", "Buy milk")
    world.phone.add("real@phone", "A reminder", datetime.date(2026, 3, 20))
    world.phone.add("other@phone", "Another", datetime.date(2026, 3, 21))
    out, err = synced(world, into_file=(2, 0, 0), skipped=4, status=1)
    check(len([l for l in err.splitlines() if l.startswith("kalendrix: left alone")]) == 4,
          "one line each: %r" % err)
    check(world.records() == ["20260320A reminderO000", "20260321AnotherO000"],
          "only the reminders: %r" % world.records())
    items = world.phone.items()
    world.write_records(["20260321AnotherO000"])
    code, out, err = world.round()
    check(code == 0 and counts(out) == ((0, 0, 0), (0, 0, 1), 4) and err == "",
          "told once, then counted: %r %r" % (out, err))
    left = world.phone.items()
    check(set(left) == set(items) - {"real@phone"}, "the others stay on the server: %r" % left)
    check(world.exported_uids() == {"Another": "other@phone"}, "the kept one's identity")
    for uid in left:
        check(left[uid].to_ical() == items[uid].to_ical(), "rewritten: " + uid)


def khal_lists_the_same_dates(world):
    """khal, reading the vdir, lists exactly the days --agenda gives: every
    occurrence of every type, month ends and 29 February among them."""
    records = ["20260331Rent on the 31stM000", "20260304Choir on WednesdaysW000",
               "20260229Leap birthdayA000", "20260310Every other TuesdayB000",
               "20260320Dentist onceO000", "20260401Quarterly reviewQ000",
               "20260830Half-yearly on the 30thS000", "20260303Pills dailyD000"]
    world.write_records(records)
    synced(world, into_vdir=(8, 0, 0))
    days = 400
    code, out, err = world.kalendrix("--agenda", "--days", str(days))
    check(code == 0, err)
    agenda = [tuple(line.split("\t")[::2]) for line in out.splitlines()]
    last = (DAY + datetime.timedelta(days=days - 1)).isoformat()
    agenda = sorted(a for a in agenda if a[0] <= last)
    listed = sorted(k for k in world.khal(DAY.isoformat(), days) if k[0] <= last)
    check(listed == agenda, "khal and --agenda differ:\nonly khal %r\nonly --agenda %r" % (
        sorted(set(listed) - set(agenda)), sorted(set(agenda) - set(listed))))


class SyncJourneysTest(ServerTest):
    """Each journey on a calendar of its own, on the one server."""

    calendars = itertools.count()

    def journey(self, steps):
        world = World(self.server, harness.PROGRAM, "j%d" % next(self.calendars), TODAY)
        self.addCleanup(world.close)
        steps(world)

    def test_the_phone_adds_edits_and_deletes(self):
        self.journey(phone_adds_edits_deletes)

    def test_the_form_adds_edits_and_deletes(self):
        self.journey(form_adds_edits_deletes)

    def test_both_sides_change_one_reminder(self):
        self.journey(both_change_one)

    def test_a_change_back_to_an_earlier_version_reaches_the_other_side(self):
        self.journey(changed_back)

    def test_a_reminder_with_non_ascii_text(self):
        self.journey(non_ascii_text)

    def test_a_sync_with_nothing_changed_writes_and_uploads_nothing(self):
        self.journey(nothing_changed_writes_nothing)

    def test_the_startup_update_on_a_later_day_changes_no_identity(self):
        self.journey(later_day_changes_no_identity)

    def test_an_emptied_vdir(self):
        self.journey(emptied_vdir)

    def test_a_menu_holding_the_lock(self):
        self.journey(menu_holds_the_lock)

    def test_items_that_are_no_reminders(self):
        self.journey(items_that_are_no_reminders)

    def test_khal_lists_the_dates_agenda_gives(self):
        self.journey(khal_lists_the_same_dates)


if __name__ == "__main__":
    harness.main()
