"""--add, --edit, --delete, --list, --agenda and --json of the real binary,
with today set by faketime. Tables of command lines give the status,
standard output and error, and the data file afterwards: each field
edited, deletes, a REMINDER that names several or none, UTF-8 in and out,
each date form across month ends and 29 February. An edit then --sync
keeps the item's UID and file; --undo takes an edit and a delete back. The agenda of every type, across
month ends and 29 February, is held against the days on which the check
list itself (--due --days 0, run on each of those days) shows a reminder as
due today. Each --json output is parsed with Python's json module and
compared field by field with the tab-separated lines of the same command.

Run as: python3 test_shell_commands.py path/to/kalendrix [-k NAME]
"""

import datetime
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Terminal, check, data_file  # noqa: E402

TODAY = "2024-02-27"  # a Tuesday in a leap year, two days before 29 February
SAME = "unchanged"
BAD = r"^kalendrix: --add: %s; nothing was added\n$"


def run(args, directory, today=TODAY):
    result = harness.run(["-f", "r.dat"] + args, directory, today=today + " 10:00:00",
                         env={"KALENDRIX_SOUND": "off"})
    return result.returncode, result.stdout.decode(), result.stderr.decode()


def put(directory, records):
    path = os.path.join(directory, "r.dat")
    if records is None:
        if os.path.exists(path):
            os.unlink(path)
        return
    with open(path, "wb") as f:
        f.write(data_file(records))


def on_file(directory):
    path = os.path.join(directory, "r.dat")
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def type_case(t):
    return (["--add", "2024-03-05", "Of type " + t, "--type", t], [], 0,
            "2024-03-05\t%s\t30\tOf type %s\n" % (t, t), "", ["20240305Of type %s%s030" % (t, t)])


BEFORE = ["20240301FirstO000", "20240310LastA005"]
FULL = ["20240301Slot %03dO000" % i for i in range(1000)]

# (arguments, records before (None: no file), status, standard output,
# standard error pattern, records afterwards or SAME)
ADD_CASES = [type_case(t) for t in "OXDWBMQSA"] + [
    (["--add", "2024-02-27", "Today"], None, 0, "2024-02-27\tO\t30\tToday\n", "",
     ["20240227TodayO030"]),
    (["--add", "2024-03-05", "  Between  ", "--lead", "7"], BEFORE, 0,
     "2024-03-05\tO\t7\tBetween\n", "", ["20240301FirstO000", "20240305BetweenO007",
                                          "20240310LastA005"]),
    (["--add=2024-03-05", "--type=x", "--lead=0", "x"], [], 0, "2024-03-05\tX\t0\tx\n", "",
     ["20240305xX000"]),
    (["--add", "1960-03-15", "Dad's birthday", "--type", "A"], [], 0,
     "2024-03-15\tA\t30\tDad's birthday\n", "", ["20240315Dad's birthdayA030"]),
    (["--add", "2024-02-13", "Gym", "--type", "W"], [], 0, "2024-02-27\tW\t30\tGym\n", "",
     ["20240227GymW030"]),
    (["--add", "2024-02-06", "Pay", "--type", "B"], [], 0, "2024-03-05\tB\t30\tPay\n", "",
     ["20240305PayB030"]),
    (["--add", "2001-01-01", "Pills", "--type", "d"], [], 0, "2024-02-27\tD\t30\tPills\n", "",
     ["20240227PillsD030"]),
    (["--add", "2024-01-31", "Rent", "--type", "M"], [], 0, "2024-02-29\tM\t30\tRent\n", "",
     ["20240231RentM030"]),
    (["--add", "2023-11-30", "Tax", "--type", "Q"], [], 0, "2024-02-29\tQ\t30\tTax\n", "",
     ["20240230TaxQ030"]),
    (["--add", "2023-02-26", "Check", "--type", "S"], [], 0, "2024-08-26\tS\t30\tCheck\n", "",
     ["20240826CheckS030"]),
    (["--add", "2020-02-29", "Leap", "--type", "A"], [], 0, "2024-02-29\tA\t30\tLeap\n", "",
     ["20240229LeapA030"]),
    (["--add", "2024-02-29", "Leap day"], [], 0, "2024-02-29\tO\t30\tLeap day\n", "",
     ["20240229Leap dayO030"]),
    (["--add", "2024-03-31", "End", "--type", "M"], [], 0, "2024-03-31\tM\t30\tEnd\n", "",
     ["20240331EndM030"]),
    (["--add", "2024-02-26", "Yesterday"], BEFORE, 2, "",
     BAD % "the date 2024-02-26 is refused: Date Has Already Past", SAME),
    (["--add", "1960-03-15", "Gone", "--type", "X"], None, 2, "", "Date Has Already Past", None),
    (["--add", "2023-02-29", "x", "--type", "A"], BEFORE, 2, "",
     BAD % "the date 2023-02-29 is refused: Invalid Leap Year", SAME),
    (["--add", "2024-02-30", "x"], BEFORE, 2, "", "Invalid Leap Year", SAME),
    (["--add", "2024-04-31", "x"], BEFORE, 2, "",
     BAD % "the date 2024-04-31 is refused: Invalid Day of Month", SAME),
    (["--add", "2024-13-01", "x"], BEFORE, 2, "", "Invalid Month", SAME),
    (["--add", "2076-01-01", "x"], BEFORE, 2, "",
     re.escape("Year Out of Range  (Valid Dates = 1901-2075)"), SAME),
    (["--add", "24-03-01", "x"], BEFORE, 2, "",
     BAD % re.escape("the date must be YYYY-MM-DD, MM/DD/YYYY, today, tomorrow, +N (days from "
                     "today) or a weekday (the next one), not '24-03-01'"), SAME),
    (["--add", "yesterday", "x"], BEFORE, 2, "", r"not 'yesterday'; nothing was added", SAME),
    (["--add", "2024-03-0\x1b[2J", "x"], BEFORE, 2, "", r"not '2024-03-0\\x1b\[2J'", SAME),
    (["--add", "2024-03-05", "x", "--type", "Y"], BEFORE, 2, "",
     BAD % "--type takes one of O X D W B M Q S A, not 'Y'", SAME),
    (["--add", "2024-03-05", "x", "--lead", "1000"], BEFORE, 2, "",
     BAD % "--lead takes a whole number of days from 0 to 999, not '1000'", SAME),
    (["--add", "2024-03-05", " "], BEFORE, 2, "", BAD % "the event is empty", SAME),
    (["--add", "2024-03-05", "x" * 41], BEFORE, 2, "",
     BAD % "the event has 41 characters; 40 fit", SAME),
    (["--add", "2024-03-05", 'a "b"'], BEFORE, 2, "",
     BAD % re.escape("the event's character 3 ('\"', U+0022) cannot be stored: a record holds "
                     "no double quote"), SAME),
    (["--add", "2024-03-05", "Zahn\u00e4rztin \u00bd \u2592"], BEFORE, 0,
     "2024-03-05\tO\t30\tZahn\u00e4rztin \u00bd \u2592\n", "",
     ["20240301FirstO000", "20240305Zahn\u00e4rztin \u00bd \u2592O030", "20240310LastA005"]),
    (["--add", "2024-03-05", "\u00e9" * 40], [], 0, "2024-03-05\tO\t30\t%s\n" % ("\u00e9" * 40),
     "", ["20240305%sO030" % ("\u00e9" * 40)]),
    (["--add", "2024-03-05", "\u00e9" * 41], BEFORE, 2, "",
     BAD % "the event has 41 characters; 40 fit", SAME),
    (["--add", "2024-03-05", "\u0141\u00f3d\u017a"], BEFORE, 2, "",
     BAD % re.escape("the event's character 1 ('\u0141', U+0141) cannot be stored: code page "
                     "437, the data file's, has no such character"), SAME),
    (["--add", "2024-03-05", "Rent \u20ac"], BEFORE, 2, "", r"character 6 \('\u20ac', U\+20AC\)",
     SAME),
    (["--add", "2024-03-05", "ab\udcff"], BEFORE, 2, "",
     BAD % re.escape("the event's character 3 (\\xff) cannot be stored: it is no UTF-8"), SAME),
    (["--add", "2024-03-05", "a\x1b]0;planted\x07"], BEFORE, 2, "",
     BAD % re.escape("the event's character 2 (\\x1b) cannot be stored: it is a control "
                     "character"), SAME),
    (["--add", "2024-03-05"], BEFORE, 2, "", r"--add DATE needs an EVENT", SAME),
    (["--add", "2024-03-05", "Buy", "goose"], BEFORE, 2, "", r"unexpected argument 'goose'",
     SAME),
    (["--list", "--type", "A"], BEFORE, 2, "", r"--type goes with --add", SAME),
    (["--add", "2024-03-05", "One more"], FULL[:999], 0, "2024-03-05\tO\t30\tOne more\n", "",
     FULL[:999] + ["20240305One moreO030"]),
    (["--add", "2024-03-05", "Too many"], FULL, 1, "",
     r"^kalendrix: r.dat holds 1000 reminders, as many as it can; delete one first; nothing "
     r"was added\n$", SAME),
]


def add_cases(directory):
    for args, before, status, out, err, after in ADD_CASES:
        put(directory, before)
        was = on_file(directory)
        got = run(args, directory)
        what = "%r: %r" % (args, got)
        check(got[0] == status and got[1] == out and re.search(err, got[2]) and
              (err or not got[2]), what)
        now = on_file(directory)
        expected = was if after == SAME else (None if after is None else data_file(after))
        check(now == expected, "%s\nfile %r, expected %r" % (what, now, expected))


# (today, the date as typed, the stored date or the refusal's words)
DATE_CASES = [
    ("2024-02-28", "today", "20240228"),
    ("2024-02-28", "tomorrow", "20240229"),
    ("2024-02-28", "Thursday", "20240229"),
    ("2024-02-28", "wed", "20240306"),
    ("2024-02-28", "+2", "20240301"),
    ("2024-02-28", "2024-02-29", "20240229"),
    ("2024-02-28", "02/29/2024", "20240229"),
    ("2024-02-28", "3/1/2024", "20240301"),
    ("2024-02-28", "02/27/2024", "the date '02/27/2024' (2024-02-27) is refused: Date Has "
                                 "Already Past"),
    ("2024-02-28", "+20000", "the date '+20000' (2078-12-01) is refused: Year Out of Range  "
                             "(Valid Dates = 1901-2075)"),
    ("2024-02-29", "TOMORROW", "20240301"),
    ("2024-02-29", "+365", "20250228"),
    ("2024-02-29", "thu", "20240307"),
    ("2023-02-28", "tomorrow", "20230301"),
    ("2023-02-28", "2/29/2023", "the date '2/29/2023' (2023-02-29) is refused: Invalid Leap "
                                "Year"),
    ("2024-01-31", "+29", "20240229"),
    ("2024-01-31", "+30", "20240301"),
    ("2024-04-30", "Tomorrow", "20240501"),
    ("2024-12-31", "tomorrow", "20250101"),
    ("2024-12-31", "Tuesday", "20250107"),
    ("2024-12-31", "sun", "20250105"),
    ("2024-12-31", "+366", "20260101"),
    ("2075-12-31", "tomorrow", "the date 'tomorrow' (2076-01-01) is refused: Year Out of Range  "
                               "(Valid Dates = 1901-2075)"),
    ("2024-02-28", "next friday", "the date must be YYYY-MM-DD, MM/DD/YYYY, today, tomorrow, +N "
                                  "(days from today) or a weekday (the next one), not 'next "
                                  "friday'"),
]


def date_forms(directory):
    for today, typed, wanted in DATE_CASES:
        put(directory, [])
        got = run(["--add", typed, "On " + typed], directory, today=today)
        what = "%s, %r: %r" % (today, typed, got)
        if wanted.isdigit():
            line = "%s-%s-%s\tO\t30\tOn %s\n" % (wanted[:4], wanted[4:6], wanted[6:], typed)
            check(got == (0, line, ""), what)
            check(on_file(directory) == data_file([wanted + "On %sO030" % typed]), what)
        else:
            check(got == (2, "", "kalendrix: --add: %s; nothing was added\n" % wanted), what)
            check(on_file(directory) == data_file([]), what)


def beside_a_menu_and_undo(directory):
    put(directory, BEFORE)
    with Terminal([harness.PROGRAM, "-f", "r.dat"], directory, today=TODAY + " 10:00:00",
                  env={"KALENDRIX_SOUND": "off"}) as menu:
        menu.start()
        menu.wait_for("K A L E N D R I X")
        status, out, err = run(["--add", "2024-03-05", "x"], directory)
        check(status == 4 and out == "" and
              re.search(r"^kalendrix: r.dat is in use by another kalendrix, process \d+; "
                        r"nothing was added\n$", err), "beside a menu: %r" % ((status, out,
                                                                               err),))
        check(on_file(directory) == data_file(BEFORE), "beside a menu: the file is as it was")
        menu.send("q")
        check(menu.wait_exit() == 0, "the menu quits")
    check(run(["--add", "2024-03-05", "Undone"], directory)[0] == 0, "the add")
    check(run(["--undo"], directory)[0] == 0, "--undo after --add")
    check(on_file(directory) == data_file(BEFORE), "--undo takes the added reminder back")


# A reminder of every type, on month ends and 29 February; a passed X one
# and a blank type besides.
EVERY_TYPE = ["20231231Old one-timeO000", "20240131Month endM001", "20240131Quarter endQ002",
              "20230831Half-year endS003", "20240229Leap dayA004", "20240226MondaysW005",
              "20240220Every other TuesdayB006", "20240227PillsD007", "20240301Once kept O008",
              "20240302Once goneX009", "20240120Passed goneX010", "20240305Blank type 011",
              "20240315Caf\u00e9 \\ <b>A012"]
SPANS = [("2024-01-25", 70), ("2025-02-20", 20), ("2027-12-25", 70), ("2024-02-27", 0)]


def day_after(iso, n):
    return (datetime.date.fromisoformat(iso) + datetime.timedelta(days=n)).isoformat()


def check_list_today(directory, day):
    """The (date, event) of each reminder the check list shows due that day."""
    status, out, _ = run(["--due", "--days", "0"], directory, today=day)
    return [(f[0], f[2]) for f in (line.split("\t") for line in out.splitlines())
            if f[1] == "Today"]


def agenda_against_the_check_list(directory):
    put(directory, EVERY_TYPE)
    for start, days in SPANS:
        status, out, err = run(["--agenda", "--days", str(days)], directory, today=start)
        lines = [line.split("\t") for line in out.splitlines()]
        check(status == (0 if lines else 1) and err == "" and out.endswith("\n"),
              "agenda from %s: %r" % (start, (status, out, err)))
        expected = []
        for n in range(days + 1):
            expected += check_list_today(directory, day_after(start, n))
        check([(f[0], f[2]) for f in lines] == expected,
              "agenda from %s for %d days:\n%s\nthe check list's days:\n%s" % (
                  start, days, out, expected))
        for date, occurs, _ in lines:
            n = (datetime.date.fromisoformat(date) - datetime.date.fromisoformat(start)).days
            words = {0: "Today", 1: "Tomorrow"}.get(n, "%s days" % format(n, ","))
            check(occurs == words, "agenda from %s: %s is %r" % (start, date, occurs))
    check(on_file(directory) == data_file(EVERY_TYPE), "the agenda only reads")


FIELDS = ["date", "days_until", "occurs", "event", "type", "lead_days", "uid"]
# The tab-separated fields of each command, by the JSON names they carry.
LINE_FIELDS = {"--due": ["date", "occurs", "event"], "--agenda": ["date", "occurs", "event"],
               "--list": ["date", "type", "lead_days", "event"]}


def exported_uids(directory):
    """Each event's UID in --export-ics, by its SUMMARY."""
    ics = run(["--export-ics"], directory)[1].replace("\r\n ", "")
    uids = {}
    for event in ics.split("BEGIN:VEVENT")[1:]:
        fields = dict(line.split(":", 1) for line in event.splitlines() if ":" in line)
        uids[fields["SUMMARY"].replace("\\\\", "\\")] = fields["UID"]
    return uids


def json_against_the_lines(directory):
    put(directory, EVERY_TYPE)
    # No identity on file yet: the one each record makes, which the
    # first save keeps.
    unsaved = {o["event"]: o["uid"] for o in json.loads(run(["--list", "--json"],
                                                             directory)[1])}
    check(run(["--add", "2024-03-20", "Saved"], directory)[0] == 0, "the save")
    saved = {o["event"]: o["uid"] for o in json.loads(run(["--list", "--json"], directory)[1])}
    check(all(saved[e] == u for e, u in unsaved.items() if e in saved) and
          re.fullmatch(r"[0-9a-f]{32}@kalendrix", saved["Saved"]),
          "the first save keeps them: %r, were %r" % (saved, unsaved))
    uids = exported_uids(directory)
    for command, extra in (("--due", []), ("--due", ["--days", "30"]), ("--list", []),
                           ("--agenda", []), ("--agenda", ["--days", "40"])):
        text = run([command] + extra, directory)
        as_json = run([command, "--json"] + extra, directory)
        what = "%s %s:\n%s\n%s" % (command, extra, text[1], as_json[1])
        check(as_json[0] == text[0] and as_json[2] == "" and as_json[1].endswith("]\n"), what)
        objects = json.loads(as_json[1])
        lines = [line.split("\t") for line in text[1].splitlines()]
        check(isinstance(objects, list) and len(objects) == len(lines) > 0, what)
        for obj, line in zip(objects, lines):
            check(list(obj) == FIELDS, what + "\nfields %s" % list(obj))
            check(isinstance(obj["days_until"], int) and isinstance(obj["lead_days"], int),
                  what)
            check([str(obj[name]) for name in LINE_FIELDS[command]] == line, what)
            n = (datetime.date.fromisoformat(obj["date"]) -
                 datetime.date.fromisoformat(TODAY)).days
            check(obj["days_until"] == n, what)
            # A new one, or the one the record made before the file kept any.
            check(re.fullmatch(r"[0-9a-f]{32}@kalendrix|[0-9a-f]{16}-[0-9]+@kalendrix",
                               obj["uid"]) and
                  obj["uid"] == uids[obj["event"]], what + "\nthe calendar's %r" % uids)
    listed = json.loads(run(["--list", "--json"], directory)[1])
    check(len({o["uid"] for o in listed}) == len(listed), "one identity each")
    check(any(o["event"] == "Caf\u00e9 \\ <b>" for o in listed),
          "the event decoded from code page 437")
    put(directory, [])
    for command in ("--due", "--list", "--agenda"):
        status, out, err = run([command, "--json"], directory)
        check(out == "[]\n" and status == (0 if command == "--list" else 1) and err == "",
              "%s --json of no reminders: %r" % (command, (status, out, err)))
    put(directory, None)
    status, out, err = run(["--list", "--json"], directory)
    check((status, out) == (0, "[]\n") and err.startswith("kalendrix: no reminders: /") and
          err.endswith("r.dat does not exist (--file or KALENDRIX_FILE names the data "
                       "file)\n"), "a missing file: %r" % ((status, out, err),))
    check(on_file(directory) is None, "nothing is created")


# Every reminder with its identity on file: an add and a delete of another
# one save them all.
def with_identities(directory, records):
    put(directory, records)
    check(run(["--add", "2075-12-31", "Setup"], directory)[0] == 0, "the setup's add")
    check(run(["--delete", "2075-12-31", "Setup"], directory)[0] == 0, "the setup's delete")
    check(on_file(directory) == data_file(records), "the setup leaves the records")
    return {o["uid"]: o for o in json.loads(run(["--list", "--json"], directory)[1])}


def uids_by_record(directory):
    """Each record on file with its uid, from --list --json and the file."""
    objects = json.loads(run(["--list", "--json"], directory)[1])
    records = data_file_records(on_file(directory))
    return {r: o["uid"] for r, o in zip(records, objects)}


def data_file_records(data):
    return [line[1:-1] for line in data.decode("cp437").split("\r\n")[1:] if line]


EDITED = ["20240229Leap dayA004", "20240301Pay rentM000", "20240305DentistO007",
          "20240305DentistO001", "20240320Caf\u00e9 au laitW002"]
AMBIGUOUS = ("^kalendrix: --edit: 2 reminders are 2024-03-05 'Dentist'; nothing was changed; name "
             "one by its uid:\n  2024-03-05\tO\t7\tDentist\t{20240305DentistO007}\n  2024-03-05"
             "\tO\t1\tDentist\t{20240305DentistO001}\n$")

# (arguments, {RECORD} standing for its uid; status, standard output,
# standard error (exact, {RECORD} as above), records afterwards or SAME)
EDIT_CASES = [
    (["--edit", "{20240301Pay rentM000}", "--lead", "5"], 0, "2024-03-01\tM\t5\tPay rent\n", "",
     ["20240229Leap dayA004", "20240301Pay rentM005", "20240305DentistO007",
      "20240305DentistO001", "20240320Caf\u00e9 au laitW002"]),
    # The form's sort, a Shell sort, need not keep ties in their order.
    (["--edit", "2024-03-01", "Pay rent", "--date", "2024-03-31"], 0,
     "2024-03-31\tM\t0\tPay rent\n", "",
     ["20240229Leap dayA004", "20240305DentistO001", "20240305DentistO007",
      "20240320Caf\u00e9 au laitW002", "20240331Pay rentM000"]),
    (["--edit", "{20240301Pay rentM000}", "--event", " Miete f\u00fcr M\u00e4rz \u00bd "], 0,
     "2024-03-01\tM\t0\tMiete f\u00fcr M\u00e4rz \u00bd\n", "",
     ["20240229Leap dayA004", "20240301Miete f\u00fcr M\u00e4rz \u00bdM000",
      "20240305DentistO007", "20240305DentistO001", "20240320Caf\u00e9 au laitW002"]),
    (["--edit", "{20240301Pay rentM000}", "--type", "q"], 0, "2024-03-01\tQ\t0\tPay rent\n", "",
     ["20240229Leap dayA004", "20240301Pay rentQ000", "20240305DentistO007",
      "20240305DentistO001", "20240320Caf\u00e9 au laitW002"]),
    (["--edit", "2024-02-29", "Leap day", "--date", "tomorrow"], 0,
     "2024-02-28\tA\t4\tLeap day\n", "",
     ["20240228Leap dayA004", "20240301Pay rentM000", "20240305DentistO007",
      "20240305DentistO001", "20240320Caf\u00e9 au laitW002"]),
    (["--edit", "{20240229Leap dayA004}", "--date", "02/20/2024"], 0,
     "2025-02-20\tA\t4\tLeap day\n", "",
     ["20240301Pay rentM000", "20240305DentistO001", "20240305DentistO007",
      "20240320Caf\u00e9 au laitW002", "20250220Leap dayA004"]),
    (["--edit", "{20240320Caf\u00e9 au laitW002}", "--type", "O", "--date", "2024-02-01"], 0,
     "2024-02-01\tO\t2\tCaf\u00e9 au lait\n", "",
     ["20240201Caf\u00e9 au laitO002", "20240229Leap dayA004", "20240301Pay rentM000",
      "20240305DentistO001", "20240305DentistO007"]),
    (["--edit", "{20240305DentistO001}", "--date", "+0", "--event", "Dentist at 9", "--type",
      "x", "--lead", "0"], 0, "2024-02-27\tX\t0\tDentist at 9\n", "",
     ["20240227Dentist at 9X000", "20240229Leap dayA004", "20240301Pay rentM000",
      "20240305DentistO007", "20240320Caf\u00e9 au laitW002"]),
    (["--edit", "{20240301Pay rentM000}", "--lead", "0"], 0, "2024-03-01\tM\t0\tPay rent\n", "",
     SAME),
    (["--edit", "2024-03-05", "Dentist", "--lead", "3"], 2, "", AMBIGUOUS, SAME),
    (["--edit", "nonesuch@x", "--lead", "1"], 2, "",
     "^kalendrix: --edit: no reminder has the uid 'nonesuch@x' (--list --json gives each one's, "
     "or name it by its date and event); nothing was changed\n$", SAME),
    (["--delete", "friday", "Dentist"], 2, "",
     "^kalendrix: --delete: no reminder is 2024-03-01 'Dentist'; nothing was deleted; those on "
     "that date or with that event:\n  2024-03-01\tM\t0\tPay rent\t{20240301Pay rentM000}\n"
     "  2024-03-05\tO\t7\tDentist\t{20240305DentistO007}\n  2024-03-05\tO\t1\tDentist\t"
     "{20240305DentistO001}\n$", SAME),
    (["--edit", "{20240301Pay rentM000}", "--event", "\u0141\u00f3d\u017a"], 2, "",
     "^kalendrix: --edit: the event's character 1 ('\u0141', U+0141) cannot be stored: code page "
     "437, the data file's, has no such character; nothing was changed\n$", SAME),
    (["--edit", "{20240301Pay rentM000}", "--date", "02/30/2024"], 2, "",
     "^kalendrix: --edit: the date '02/30/2024' (2024-02-30) is refused: Invalid Leap Year; "
     "nothing was changed\n$", SAME),
    (["--edit", "{20240301Pay rentM000}"], 2, "",
     "^kalendrix: --edit REMINDER needs --date, --event, --type or --lead; 'kalendrix --help' "
     "lists the options\n$", SAME),
    (["--delete", "{20240301Pay rentM000}"], 0, "2024-03-01\tM\t0\tPay rent\n", "",
     ["20240229Leap dayA004", "20240305DentistO007", "20240305DentistO001",
      "20240320Caf\u00e9 au laitW002"]),
    (["--delete", "2024-03-20", "Caf\u00e9 au lait"], 0, "2024-03-20\tW\t2\tCaf\u00e9 au lait\n",
     "", ["20240229Leap dayA004", "20240301Pay rentM000", "20240305DentistO007",
          "20240305DentistO001"]),
    (["--delete", "2024-02-29", "Leap day", "--json"], 0,
     '[\n{"date":"2024-02-29","days_until":2,"occurs":"2 days","event":"Leap day","type":"A",'
     '"lead_days":4,"uid":"{20240229Leap dayA004}"}\n]\n', "",
     ["20240301Pay rentM000", "20240305DentistO007", "20240305DentistO001",
      "20240320Caf\u00e9 au laitW002"]),
]


def with_uids(text, uids):
    for record, uid in uids.items():
        text = text.replace("{%s}" % record, uid)
    return text


def edit_cases(directory):
    for args, status, out, err, after in EDIT_CASES:
        with_identities(directory, EDITED)
        uids = uids_by_record(directory)
        args = [with_uids(a, uids) for a in args]
        got = run(args, directory)
        what = "%r: %r" % (args, got)
        wanted = (status, with_uids(out, uids))
        check(got[:2] == wanted, what)
        check(re.fullmatch(re.escape(with_uids(err, uids)).replace("\\^", "^").replace(
            "\\$", "$"), got[2]) if err else got[2] == "", what)
        expected = data_file(EDITED if after == SAME else after)
        check(on_file(directory) == expected, "%s\nfile %r" % (what, on_file(directory)))
        if status == 0 and args[0] == "--edit":
            kept = uids_by_record(directory)
            check(sorted(kept.values()) == sorted(uids.values()), "%s: the identities kept: "
                  "%r, were %r" % (what, kept, uids))


def utf8_in_and_out(directory):
    """An event typed in UTF-8 is stored as code page 437 and comes back
    the same through --list and --json, as the import's would."""
    event = "Zahn\u00e4rztin \u2192 \u00bd \u00b0C \u03b1\u03c0\u03a3 \u2592\u00a3"
    with_identities(directory, ["20240301Pay rentM000"])
    got = run(["--edit", "2024-03-01", "Pay rent", "--event", event], directory)
    check(got[0] == 2 and "character 12 ('\u2192', U+2192)" in got[2], "an arrow: %r" % (got,))
    event = event.replace(" \u2192", "")
    check(run(["--edit", "2024-03-01", "Pay rent", "--event", event], directory)[0] == 0,
          "the edit")
    check(on_file(directory) == data_file(["20240301%sM000" % event]), "stored as code page 437")
    check(run(["--list"], directory)[1] == "2024-03-01\tM\t0\t%s\n" % event, "--list")
    check(json.loads(run(["--list", "--json"], directory)[1])[0]["event"] == event, "--json")
    check(run(["--delete", "2024-03-01", event], directory)[0] == 0, "named by its UTF-8")


def vdir_items(vdir):
    items = {}
    for name in sorted(os.listdir(vdir)):
        with open(os.path.join(vdir, name), encoding="utf-8") as f:
            text = f.read().replace("\r\n ", "")
        fields = dict(line.split(":", 1) for line in text.splitlines() if ":" in line)
        items[name] = (fields["UID"], fields["SUMMARY"])
    return items


def an_edit_syncs_as_an_edit(directory):
    vdir = os.path.join(directory, "vdir")
    os.mkdir(vdir)
    put(directory, ["20240301Pay rentM000", "20240305DentistO007"])
    check(run(["--sync", "vdir"], directory)[0] == 0, "the first sync")
    before = vdir_items(vdir)
    uid = uids_by_record(directory)["20240305DentistO007"]
    check(run(["--edit", uid, "--event", "Dentist at 9", "--date", "+7"], directory)[0] == 0,
          "the edit")
    status, out, err = run(["--sync", "vdir"], directory)
    check(status == 0 and "vdir 0 added, 1 changed, 0 deleted" in out, "%r" % ((out, err),))
    after = vdir_items(vdir)
    check(set(after) == set(before), "the same files: %r, were %r" % (after, before))
    changed = {name for name in after if after[name] != before[name]}
    check(len(changed) == 1 and after[changed.pop()] == (uid, "Dentist at 9"),
          "the item's UID and file kept: %r, were %r" % (after, before))
    check(uids_by_record(directory)["20240305Dentist at 9O007"] == uid, "the same identity")


def undo_an_edit_and_a_delete(directory):
    with_identities(directory, EDITED)
    uids = uids_by_record(directory)
    steps = [["--edit", uids["20240301Pay rentM000"], "--lead", "9"],
             ["--delete", "2024-02-29", "Leap day"]]
    for step in steps:
        check(run(step, directory)[0] == 0, "%r" % step)
    history = run(["--history"], directory)[1].splitlines()
    check(history[0].split("\t")[1:] == ["--delete", "deleted: 2024-02-29 Leap day"] and
          history[1].split("\t")[1] == "--edit", "the history: %r" % history)
    check(run(["--undo"], directory)[0] == 0, "--undo of the delete")
    check(uids_by_record(directory)["20240229Leap dayA004"] == uids["20240229Leap dayA004"],
          "the delete undone, with its identity")
    check(run(["--undo"], directory)[0] == 0, "--undo of the edit")
    check(uids_by_record(directory) == uids, "both undone: %r" % uids_by_record(directory))
    check(on_file(directory) == data_file(EDITED), "the file as it was")


class ShellCommandsTest(harness.ProgramTest):
    def test_add_cases(self):
        add_cases(self.dir)

    def test_edit_cases(self):
        edit_cases(self.dir)

    def test_utf8_in_and_out(self):
        utf8_in_and_out(self.dir)

    def test_an_edit_syncs_as_an_edit(self):
        an_edit_syncs_as_an_edit(self.dir)

    def test_undo_an_edit_and_a_delete(self):
        undo_an_edit_and_a_delete(self.dir)

    def test_date_forms(self):
        date_forms(self.dir)

    def test_beside_a_menu_and_undo(self):
        beside_a_menu_and_undo(self.dir)

    def test_agenda_against_the_check_list(self):
        agenda_against_the_check_list(self.dir)

    def test_json_against_the_lines(self):
        json_against_the_lines(self.dir)


if __name__ == "__main__":
    harness.main()
