#!/usr/bin/python3
"""The export and import against programs that are not KALENDRIX: Python's
icalendar parses the export and python-dateutil expands its rules, and for
every reminder and each of many days across several years (leap years
among them) the next date they give is the date KALENDRIX itself shows;
calcurse imports the export and shows the same dates, but for the 29th and
the 30th, whose BYSETPOS it ignores;
a calendar written by calcurse, and one shaped like the exports of common
calendar services (time zones, folded lines, alarms, events that cannot
be kept), import with the reports stated here.

Run as: /usr/bin/python3 test_ics_readers.py path/to/kalendrix [-k NAME]
"""

import datetime
import os
import shutil
import subprocess
import sys

import icalendar
from dateutil import rrule

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import check, data_file  # noqa: E402

EXPORTED_ON = datetime.date(2023, 12, 15)

# One reminder of each kind, month ends and leap days among them; every
# event text is unique, to find the reminder again in the program's list.
RECORDS = [
    "20231215Pills dailyD000",
    "20231217Trash weeklyW000",
    "20231218Yard every other weekB000",
    "20231229Rent on the 29thM000",
    "20231230Rent on the 30thM000",
    "20231231Rent on the 31stM000",
    "20231220Rent on the 20thM000",
    "20231231Quarter endQ000",
    "20240130Half year on the 30thS000",
    "20240229Leap day birthdayA000",
    "20240228Day before leap dayA000",
    "20241231New year's eveA000",
    "20231101Once, long agoO000",
    "20250601Once, then goneX000",
    "20260301Once, keptO000",
]


def kalendrix(directory, today, *args, stdin=b""):
    return harness.run(args, directory, today="%s 10:00:00" % today, env={"TZ": "UTC"},
                       stdin=stdin, timeout=60)


def program_dates(directory, today):
    """Event text -> the date the program shows on that day (its --due list
    within 999 days shows every reminder within reach, the passed too)."""
    shutil.copy(os.path.join(directory, "start.dat"), os.path.join(directory, "reminder.dat"))
    result = kalendrix(directory, today, "--due", "--days", "999")
    check(result.returncode == 0, "--due on %s: status %d %r" % (today, result.returncode,
                                                                  result.stderr))
    dates = {}
    for line in result.stdout.decode().splitlines():
        date, _, event = line.split("\t")
        dates[event] = datetime.date.fromisoformat(date)
    return dates


def reader_dates(calendar, today):
    """Event text -> the next date on or after today by icalendar and dateutil."""
    dates = {}
    for event in calendar.walk("VEVENT"):
        start = event.decoded("DTSTART")
        summary = str(event["SUMMARY"])
        if "RRULE" not in event:
            if start >= today or event.get("X-KALENDRIX-TYPE") != "X":
                dates[summary] = start
            continue
        rule = rrule.rrulestr(event["RRULE"].to_ical().decode(),
                              dtstart=datetime.datetime.combine(start, datetime.time()))
        dates[summary] = rule.after(datetime.datetime.combine(today, datetime.time()),
                                    inc=True).date()
    return dates


def many_days():
    days = set()
    day = EXPORTED_ON
    while day < datetime.date(2029, 3, 5):
        days.add(day)
        day += datetime.timedelta(days=23)
    for year in range(2024, 2030):  # month ends and the days around 29 February
        for month, dd in ((2, 27), (2, 28), (3, 1), (3, 2), (4, 30), (5, 1), (12, 31)):
            days.add(datetime.date(year, month, dd))
        days.add(datetime.date(year, 1, 31))
    days.add(datetime.date(2024, 2, 29))
    days.add(datetime.date(2028, 2, 29))
    return sorted(d for d in days if d >= EXPORTED_ON)


def independent_reader(directory):
    with open(os.path.join(directory, "start.dat"), "wb") as f:
        f.write(data_file(RECORDS))
    exported = kalendrix(directory, EXPORTED_ON.isoformat(), "--file", "start.dat",
                         "--export-ics")
    check(exported.returncode == 0, "export: %r" % exported.stderr)
    calendar = icalendar.Calendar.from_ical(exported.stdout)
    check(len(calendar.walk("VEVENT")) == len(RECORDS), "one event per reminder")
    uids = [str(e["UID"]) for e in calendar.walk("VEVENT")]
    check(len(set(uids)) == len(uids) and all("DTSTAMP" in e for e in calendar.walk("VEVENT")),
          "unique UIDs and a DTSTAMP on every event")
    days = many_days()
    for today in days:
        ours, theirs = program_dates(directory, today.isoformat()), reader_dates(calendar, today)
        check(ours == theirs, "on %s:\n kalendrix %s\n reader    %s" % (today, ours, theirs))
    print("icalendar + dateutil agree with kalendrix on %d reminders over %d days, %s to %s"
          % (len(RECORDS), len(days), days[0], days[-1]))


def calcurse_dates(directory, text, first, days):
    """Event text -> the dates calcurse shows after importing text."""
    home = os.path.join(directory, "cc-reader")
    os.makedirs(home)
    with open(os.path.join(directory, "export.ics"), "wb") as f:
        f.write(text)
    env = dict(os.environ, HOME=directory, TMPDIR=directory)
    imported = subprocess.run(["calcurse", "-D", home, "-i", os.path.join(directory, "export.ics")],
                              capture_output=True, env=env, timeout=30)
    check(imported.returncode == 0 and b"0 skipped" in imported.stdout,
          "calcurse -i: %r %r" % (imported.stdout, imported.stderr))
    listed = subprocess.run(["calcurse", "-D", home, "-Q", "--from", first.strftime("%m/%d/%Y"),
                             "--days", str(days)], capture_output=True, env=env, timeout=30)
    check(listed.returncode == 0, "calcurse -Q: %r" % listed.stderr)
    dates, day = {}, None
    for line in listed.stdout.decode().splitlines():
        if line.endswith(":") and line.count("/") == 2:
            day = datetime.datetime.strptime(line[:-1], "%m/%d/%y").date()
        elif line.startswith(" * "):
            dates.setdefault(line[3:], set()).add(day)
    return dates


def reader_occurrences(calendar, first, last):
    """Event text -> every date icalendar and dateutil give it from first to last."""
    dates = {}
    for event in calendar.walk("VEVENT"):
        start = event.decoded("DTSTART")
        if "RRULE" not in event:
            dates[str(event["SUMMARY"])] = {start} if first <= start <= last else set()
            continue
        rule = rrule.rrulestr(event["RRULE"].to_ical().decode(),
                              dtstart=datetime.datetime.combine(start, datetime.time()))
        dates[str(event["SUMMARY"])] = {d.date() for d in rule.between(
            datetime.datetime.combine(first, datetime.time()),
            datetime.datetime.combine(last, datetime.time()), inc=True)}
    return dates


def calcurse_reader(directory):
    """calcurse reads the export as icalendar and dateutil do, except that it
    ignores BYSETPOS, so the 29th and the 30th (which need it) show on more
    days there; the 31st, BYMONTHDAY=-1, falls once a month."""
    with open(os.path.join(directory, "start.dat"), "wb") as f:
        f.write(data_file(RECORDS))
    exported = kalendrix(directory, EXPORTED_ON.isoformat(), "--file", "start.dat",
                         "--export-ics")
    check(exported.returncode == 0, "export: %r" % exported.stderr)
    first, days = EXPORTED_ON, 1113
    last = first + datetime.timedelta(days=days - 1)
    theirs = calcurse_dates(directory, exported.stdout, first, days)
    ours = reader_occurrences(icalendar.Calendar.from_ical(exported.stdout), first, last)
    positioned = [str(e["SUMMARY"]) for e in icalendar.Calendar.from_ical(exported.stdout).walk(
        "VEVENT") if "BYSETPOS" in e.get("RRULE", {})]
    check(sorted(positioned) == ["Half year on the 30th", "Rent on the 29th", "Rent on the 30th"],
          "BYSETPOS only for the 29th and the 30th: %s" % positioned)
    for event, dates in ours.items():
        shown = theirs.get(event, set())
        if event in positioned:
            check(dates < shown, "%s: calcurse shows more days, and all of ours" % event)
        else:
            check(shown == dates, "%s: calcurse %s, the export's rule %s" % (
                event, sorted(shown ^ dates)[:4], sorted(dates)[:4]))
    rent = sorted(theirs["Rent on the 31st"])
    check(len(rent) == len({(d.year, d.month) for d in rent}) == 37 and
          all((d + datetime.timedelta(days=1)).day == 1 for d in rent),
          "the 31st once a month, on its last day: %s" % rent[:5])
    print("calcurse agrees with icalendar + dateutil on %d of %d reminders over %d days; the "
          "31st once a month" % (len(ours) - len(positioned), len(ours), days))


CALCURSE_APTS = """\
03/10/2025 [1] {1W} Trash
03/17/2025 [1] {2W} Yard
03/31/2025 [1] {1M} Rent
03/15/2025 [1] {1Y} Pay taxes
01/06/2025 [1] {1D} Pills
03/20/2025 @ 10:00 -> 03/20/2025 @ 11:00|Dentist
02/01/2025 [1] Passed party
04/01/2025 [1] {1W -> 06/30/2025} Course
03/12/2025 [1] {1W !03/19/2025} Choir
"""


def calcurse_export(directory):
    home = os.path.join(directory, "cc")
    os.makedirs(home)
    with open(os.path.join(home, "apts"), "w") as f:
        f.write(CALCURSE_APTS)
    with open(os.path.join(home, "todo"), "w") as f:
        f.write("[0] Buy milk\n")
    result = subprocess.run(["calcurse", "-D", home, "--export"], capture_output=True,
                            env=dict(os.environ, HOME=directory), timeout=30)
    check(result.returncode == 0, "calcurse --export: %r" % result.stderr)
    check(b"\r\n" not in result.stdout and b"UID" not in result.stdout,
          "calcurse writes LF line ends and no UID, as its manual says")
    return result.stdout


def imports_as(directory, what, text, notes, reports, records):
    """Imports text on 2025-03-01 into a fresh file: status 1, exactly these
    notes and reports on standard error, exactly these records."""
    result = kalendrix(directory, "2025-03-01", "--file", "in.dat", "--import-ics", "-",
                       stdin=text)
    check(result.returncode == 1, "%s: status %d %r" % (what, result.returncode, result.stderr))
    got = result.stderr.decode()
    check(got == "".join("kalendrix: imported %s\n" % n for n in notes) +
          "".join("kalendrix: skipped %s\n" % r for r in reports),
          "%s reports:\n%s" % (what, got))
    with open(os.path.join(directory, "in.dat"), "rb") as f:
        data = f.read()
    check(data == data_file(records), "%s reminders: %r" % (what, data))
    print("%s: %d reminders, %d reports, status 1" % (what, len(records), len(reports)))


def from_calcurse(directory):
    # calcurse's monthly rule on the 31st skips the shorter months; the M type
    # falls on their last day instead.
    imports_as(directory, "calcurse --export", calcurse_export(directory), [
        '"Dentist" (2025-03-20) without its time of day (10:00)',
    ], [
        '"Choir" (2025-03-12): it has exceptions (EXDATE or EXRULE)',
        '"Rent" (2025-03-31): no reminder type repeats exactly as its rule does (FREQ=MONTHLY)',
        '"Course" (2025-04-01): its rule ends on a date (UNTIL)',
        '"Passed party" (2025-02-01): it happened once and has passed',
        'to-do "Buy milk": only events become reminders',
    ], ["20250301PillsD000", "20250310TrashW000", "20250315Pay taxesA000", "20250317YardB000",
        "20250320DentistO000"])


# In the shape of a calendar service's export: its own time zone blocks,
# lines folded inside words and inside UTF-8 characters, alarms of several
# kinds, a series with a moved date, and events no reminder type follows.
SERVICE_CALENDAR = """\
BEGIN:VCALENDAR
PRODID:-//Example Corp//Example Calendar 70.9054//EN
VERSION:2.0
CALSCALE:GREGORIAN
METHOD:PUBLISH
X-WR-CALNAME:Family
X-WR-TIMEZONE:Europe/Berlin
BEGIN:VTIMEZONE
TZID:Europe/Berlin
X-LIC-LOCATION:Europe/Berlin
BEGIN:DAYLIGHT
TZOFFSETFROM:+0100
TZOFFSETTO:+0200
TZNAME:CEST
DTSTART:19700329T020000
RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU
END:DAYLIGHT
BEGIN:STANDARD
TZOFFSETFROM:+0200
TZOFFSETTO:+0100
TZNAME:CET
DTSTART:19701025T030000
RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU
END:STANDARD
END:VTIMEZONE
BEGIN:VEVENT
DTSTART;TZID=Europe/Berlin:20250305T003000
DTEND;TZID=Europe/Berlin:20250305T013000
DTSTAMP:20250220T120000Z
UID:late-night@example.com
CREATED:20250101T000000Z
DESCRIPTION:A description long enough to be folded by the service that wrote
  this file\\, as services do.
LAST-MODIFIED:20250101T000000Z
SEQUENCE:0
STATUS:CONFIRMED
SUMMARY:Late call to Tokyo
TRANSP:OPAQUE
BEGIN:VALARM
ACTION:EMAIL
DESCRIPTION:This is an event reminder
SUMMARY:Alarm notification
ATTENDEE:mailto:someone@example.com
TRIGGER:-P3D
END:VALARM
BEGIN:VALARM
ACTION:DISPLAY
DESCRIPTION:This is an event reminder
TRIGGER:-P0DT0H30M0S
END:VALARM
END:VEVENT
BEGIN:VEVENT
DTSTART;VALUE=DATE:20250503
DTEND;VALUE=DATE:20250504
RRULE:FREQ=YEARLY
DTSTAMP:20250220T120000Z
UID:birthday@example.com
SUMMARY:Großmutters Geburtstag – Kuchen bestellen und Blumen
  mitbringen… nicht vergessen
BEGIN:VALARM
ACTION:DISPLAY
TRIGGER;VALUE=DATE-TIME:20250426T080000Z
DESCRIPTION:Reminder
END:VALARM
END:VEVENT
BEGIN:VEVENT
DTSTART;TZID=Europe/Berlin:20250304T190000
DTEND;TZID=Europe/Berlin:20250304T210000
RRULE:FREQ=WEEKLY;BYDAY=TU
DTSTAMP:20250220T120000Z
UID:choir@example.com
SUMMARY:Choir
BEGIN:VALARM
ACTION:AUDIO
TRIGGER:-PT15H
END:VALARM
END:VEVENT
BEGIN:VEVENT
DTSTART:20250311T180000Z
DTEND:20250311T190000Z
RRULE:FREQ=MONTHLY;BYDAY=2TU
DTSTAMP:20250220T120000Z
UID:club@example.com
SUMMARY:Book club
END:VEVENT
BEGIN:VEVENT
DTSTART;TZID=Europe/Berlin:20250303T090000
DTEND;TZID=Europe/Berlin:20250303T093000
RRULE:FREQ=WEEKLY;BYDAY=MO
DTSTAMP:20250220T120000Z
UID:standup@example.com
SUMMARY:Standup
END:VEVENT
BEGIN:VEVENT
DTSTART;TZID=Europe/Berlin:20250318T090000
DTEND;TZID=Europe/Berlin:20250318T093000
RECURRENCE-ID;TZID=Europe/Berlin:20250317T090000
DTSTAMP:20250220T120000Z
UID:standup@example.com
SUMMARY:Standup
END:VEVENT
BEGIN:VEVENT
DTSTART;VALUE=DATE:20250310
RRULE:FREQ=DAILY;COUNT=5
DTSTAMP:20250220T120000Z
UID:course@example.com
SUMMARY:Course
END:VEVENT
BEGIN:VEVENT
DTSTART;VALUE=DATE:20250115
DTSTAMP:20250220T120000Z
UID:old@example.com
SUMMARY:New Year's party photos
END:VEVENT
BEGIN:VEVENT
DTSTART;VALUE=DATE:20250401
DTSTAMP:20250220T120000Z
UID:cancelled@example.com
STATUS:CANCELLED
SUMMARY:Cancelled trip
END:VEVENT
END:VCALENDAR
"""


def from_service(directory):
    # CRLF line ends, and one fold inside the three octets of "…".
    text = SERVICE_CALENDAR.encode().replace(b"\n", b"\r\n")
    text = text.replace("mitbringen…".encode(), b"mitbringen\xe2\r\n \x80\xa6")
    # 00:30 in Berlin is the evening before in UTC, the zone of this test.
    imports_as(directory, "a calendar service's shape", text, [
        '"Late call to Tokyo" (2025-03-04) without its time of day (23:30)',
        '"Choir" (2025-03-04) without its time of day (18:00)',
    ], [
        '"Book club" (2025-03-11): it repeats on weekdays no reminder type follows '
        '(FREQ=MONTHLY;BYDAY=2TU)',
        '"Standup" (2025-03-03): one of its dates was changed or moved (RECURRENCE-ID)',
        '"Standup" (2025-03-18): it changes one date of a repeating event',
        '"Course" (2025-03-10): its rule ends after 5 times',
        '"New Year\'s party photos" (2025-01-15): it happened once and has passed',
        '"Cancelled trip": it is cancelled',
    ], ["20250304Late call to TokyoO001", "20250304ChoirW001",
        "20250503Großmutters Geburtstag - Kuchen bestelleA007"])


class IcsReadersTest(harness.ProgramTest):
    def test_independent_reader(self):
        independent_reader(self.dir)

    def test_calcurse_reader(self):
        calcurse_reader(self.dir)

    def test_from_calcurse(self):
        from_calcurse(self.dir)

    def test_from_service(self):
        from_service(self.dir)


if __name__ == "__main__":
    harness.main()
