#!/usr/bin/python3
"""--sync of a hostile vdir: ten hard links to one 64 MiB calendar, run
twice, the first run meeting the files and the second finding them
unchanged. The figures: wall time (spawn to exit) and the largest
resident size, of each run, for each calendar:

- 9,980 lines of 700 `EXDATE` values in one event, past an import's
  limits;
- 53 events of 190 lines of 100 `CATEGORIES` values each, within them,
  read whole by libical (and left alone for holding more than one event).

--baseline runs an older binary on the same files in the same way.

usage: /usr/bin/python3 bench/hostile_vdir.py build/kalendrix [--baseline OLD]
"""
import argparse
import datetime
import os
import shutil
import subprocess
import tempfile


def exdates():
    head = ["BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Hostile//EN", "BEGIN:VEVENT",
            "UID:hostile@example", "DTSTAMP:20260101T000000Z", "DTSTART;VALUE=DATE:20260301",
            "SUMMARY:Many values", "RRULE:FREQ=DAILY"]
    first = datetime.date(2030, 1, 1)
    values = ",".join((first + datetime.timedelta(i)).strftime("%Y%m%d") for i in range(700))
    body = ["EXDATE;VALUE=DATE:" + values] * 9980
    return "\r\n".join(head + body + ["END:VEVENT", "END:VCALENDAR", ""])


def categories():
    out = ["BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Hostile//EN"]
    values = ",".join("c%062d" % i for i in range(100))
    lines = events = 0
    while lines < 9980:
        events += 1
        out += ["BEGIN:VEVENT", "UID:h%d@example" % events, "DTSTAMP:20260101T000000Z",
                "DTSTART;VALUE=DATE:20300301", "SUMMARY:Many values %d" % events]
        for _ in range(min(190, 9980 - lines)):
            out.append("CATEGORIES:" + values)
            lines += 1
        out.append("END:VEVENT")
    return "\r\n".join(out + ["END:VCALENDAR", ""])


CALENDARS = [("9,980 EXDATE lines of 700 values, past the limits", exdates),
             ("53 events of 190 CATEGORIES lines of 100 values", categories)]


def run(binary, folder):
    """(wall seconds, largest resident MiB, status), measured by GNU time: a child of this
    process would count the memory this process holds at the fork as its own."""
    env = dict(os.environ, XDG_STATE_HOME=os.path.join(folder, "state"), TZ="UTC",
               LANG="C.UTF-8")
    result = subprocess.run(["/usr/bin/time", "-f", "%e %M %x", binary, "--file",
                             os.path.join(folder, "r.dat"), "--sync", os.path.join(folder, "vdir")],
                            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    wall, kib, status = result.stderr.split("\n")[-2].split()[-3:]
    return float(wall), int(kib) / 1024, int(status)


def measure(binary, make):
    folder = tempfile.mkdtemp(prefix="kalendrix-hostile-")
    try:
        os.makedirs(os.path.join(folder, "vdir"))
        with open(os.path.join(folder, "r.dat"), "wb") as f:
            f.write(b"0\r\n")
        first = os.path.join(folder, "vdir", "big0.ics")
        with open(first, "w", newline="") as f:
            f.write(make())
        for n in range(1, 10):
            os.link(first, os.path.join(folder, "vdir", "big%d.ics" % n))
        return run(binary, folder), run(binary, folder)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--baseline")
    args = parser.parse_args()
    print("| Calendar (ten hard links, 64 MiB) | Binary | First sync | Second sync |")
    print("|---|---|---|---|")
    for name, make in CALENDARS:
        for label, binary in [("kalendrix", args.binary)] + (
                [("baseline", args.baseline)] if args.baseline else []):
            runs = measure(os.path.abspath(binary), make)
            print("| %s | %s | %s |" % (name, label, " | ".join(
                "%.2f s, %.1f MiB, status %d" % r for r in runs)))


if __name__ == "__main__":
    main()
