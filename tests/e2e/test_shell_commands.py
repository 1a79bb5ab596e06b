"""--add, --list, --agenda and --json of the real binary, with today set by
faketime. Tables of command lines give the status, standard output and
error, and the data file afterwards. The agenda of every type, across
month ends and 29 February, is held against the days on which the check
list itself (--due --days 0, run on each of those days) shows a reminder as
due today. Each --json output is parsed with Python's json module and
compared field by field with the tab-separated lines of the same command.

Run as: python3 test_shell_commands.py path/to/kalendrix
"""

import datetime
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import Terminal  # noqa: E402

BINARY = os.path.abspath(sys.argv[1])
TODAY = "2024-02-27"  # a Tuesday in a leap year, two days before 29 February
SAME = "unchanged"
BAD = r"^kalendrix: --add: %s; nothing was added\n$"


def data_file(records):
    return ("%d\r\n" % len(records) + "".join('"%s"\r\n' % r for r in records)).encode("cp437")


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def run(args, directory, today=TODAY):
    result = subprocess.run(["faketime", today + " 10:00:00", BINARY, "-f", "r.dat"] + args,
                            cwd=directory, stdin=subprocess.DEVNULL, capture_output=True,
                            timeout=30, env=dict(os.environ, KALENDRIX_SOUND="off"))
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


def add_cases():
    directory = tempfile.mkdtemp(prefix="kalendrix-add-")
    try:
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
    finally:
        shutil.rmtree(directory, ignore_errors=True)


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


def date_forms():
    directory = tempfile.mkdtemp(prefix="kalendrix-dates-")
    try:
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
    finally:
        shutil.rmtree(directory, ignore_errors=True)


def beside_a_menu_and_undo():
    directory = tempfile.mkdtemp(prefix="kalendrix-add-menu-")
    try:
        put(directory, BEFORE)
        with Terminal([BINARY, "-f", "r.dat"], directory, today=TODAY + " 10:00:00",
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
    finally:
        shutil.rmtree(directory, ignore_errors=True)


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


def agenda_against_the_check_list():
    directory = tempfile.mkdtemp(prefix="kalendrix-agenda-")
    try:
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
    finally:
        shutil.rmtree(directory, ignore_errors=True)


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


def json_against_the_lines():
    directory = tempfile.mkdtemp(prefix="kalendrix-json-")
    try:
        put(directory, EVERY_TYPE)
        check(all(o["uid"] is None for o in json.loads(run(["--list", "--json"], directory)[1])),
              "no identity on file yet: null")
        # A save gives every reminder its identity.
        check(run(["--add", "2024-03-20", "Saved"], directory)[0] == 0, "the save")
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
    finally:
        shutil.rmtree(directory, ignore_errors=True)


def main():
    add_cases()
    date_forms()
    beside_a_menu_and_undo()
    agenda_against_the_check_list()
    json_against_the_lines()
    print("shell commands: %d --add cases, %d date forms, beside a menu and undone, the agenda of every type "
          "over %d spans against the check list, --json against the lines: all passed" % (
              len(ADD_CASES), len(DATE_CASES), len(SPANS)))


if __name__ == "__main__":
    main()
