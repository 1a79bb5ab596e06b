"""`kalendrix --notify` of the real binary against real components: a private
D-Bus session bus (dbus-daemon), a notification server of the test's own
that records every call (notification_server.py), and the real notify-send
and dbus-send between them. Today is set with faketime; the stamps live in
a scratch XDG_STATE_HOME.

Shows: the summary, body and urgency for a table of due lists; once a day
per list (the second run sends nothing, and says so on a terminal; the next
day, a changed list and --force send again); an event full of shell and markup characters arrives
as plain text; without a bus, a server or notify-send the due list goes to
standard output with --due's status; a server that never answers does not
hold the program.

Run as: python3 test_notify.py path/to/kalendrix [-k NAME]
"""

import json
import os
import select
import shutil
import subprocess
import sys
from xml.sax.saxutils import unescape

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Terminal, check, data_file, snapshot  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(HERE, "notification_server.py")
CRITICAL, NORMAL = 2, 1

# (today, records, extra arguments, summary, body, urgency)
DUE_LISTS = [
    ("1997-03-01", ["19970301Pay rentO000"], [], "1 reminder due today: Pay rent",
     "Today: Pay rent", CRITICAL),
    ("1997-03-01", ["19970302Call mumW001", "19970315TaxesA014"], [],
     "2 reminders due, the nearest tomorrow: Call mum",
     "Tomorrow: Call mum\nIn 14 days (1997-03-15): Taxes", NORMAL),
    ("1997-03-01", ["19970220Old billO000", "19970305DentistO000"], ["--days", "4"],
     "2 reminders due, the nearest in 4 days: Dentist",
     "9 days ago (1997-02-20): Old bill\nIn 4 days (1997-03-05): Dentist", NORMAL),
    ("1997-03-01", ["19970301Caf\u00e9 cr\u00e8meO000", "19970301\u00dcbungO000"], [],
     "2 reminders due, the nearest today: Caf\u00e9 cr\u00e8me",
     "Today: Caf\u00e9 cr\u00e8me\nToday: \u00dcbung", CRITICAL),
    ("1997-03-01", ["199703%02dDay %dO030" % (d, d) for d in range(2, 12)], [],
     "10 reminders due, the nearest tomorrow: Day 2",
     "Tomorrow: Day 2\n" + "".join("In %d days (1997-03-%02d): Day %d\n" % (d - 1, d, d)
                                   for d in range(3, 9)) + "and 3 more", NORMAL),
]

# 40 characters, as long as an event may be.
HOSTILE = "<b>$(touch PWNED)</b>&amp; `id`|*'\\n\\101"


def due_text(records, today, directory):
    """What --due prints for the records: the fallback's standard output."""
    path = os.path.join(directory, "due-copy.dat")
    with open(path, "wb") as f:
        f.write(data_file(records))
    result = harness.run(["--due", "-f", path], directory, today=today + " 10:00:00")
    os.unlink(path)
    return result.stdout


# A session bus of the test's own. Unlike --session's configuration it has
# no service directories, so no notification daemon installed on the
# machine can be started on it.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%s</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class Session:
    """A private session bus, and on it, when asked, a recording server."""

    def __init__(self, scratch):
        self.scratch = scratch
        config = os.path.join(scratch, "bus.conf")
        with open(config, "w") as f:
            f.write(BUS_CONFIG % os.path.join(scratch, "bus"))
        self.bus = subprocess.Popen(
            ["dbus-daemon", "--config-file=" + config, "--nofork", "--print-address=1"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.address = self._line(self.bus.stdout, "the bus address")
        self.server = None
        self.record = os.path.join(scratch, "calls.jsonl")

    @staticmethod
    def _line(stream, what, timeout=20):
        ready, _, _ = select.select([stream], [], [], timeout)
        check(ready, "no %s within %d seconds" % (what, timeout))
        return stream.readline().strip()

    def serve(self, capabilities="body", hang=None):
        self.stop_server()
        args = ["/usr/bin/python3", SERVER, self.record, "--capabilities", capabilities]
        if hang:
            args += ["--hang", hang]
        self.server = subprocess.Popen(args, env=self.env(), stdout=subprocess.PIPE, text=True)
        check(self._line(self.server.stdout, "server") == "ready", "the server owns the name")
        return self

    def env(self, **extra):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(DBUS_SESSION_BUS_ADDRESS=self.address, LANG="C.UTF-8",
                   XDG_STATE_HOME=os.path.join(self.scratch, "state"))
        env.update(extra)
        return {k: v for k, v in env.items() if v is not None}

    def calls(self, method="Notify"):
        try:
            with open(self.record) as f:
                return [c for c in map(json.loads, f) if c["method"] == method]
        except FileNotFoundError:
            return []

    def stop_server(self):
        if self.server:
            self.server.terminate()
            self.server.wait(timeout=20)
            self.server.stdout.close()
            self.server = None

    def close(self):
        self.stop_server()
        self.bus.terminate()
        self.bus.wait(timeout=20)
        self.bus.stdout.close()


def notify(session, directory, today, *args, **env):
    return harness.run(["--notify"] + list(args), directory, today=today + " 10:00:00",
                       environment=session.env(**env), timeout=120)


def put(directory, records):
    with open(os.path.join(directory, "reminder.dat"), "wb") as f:
        f.write(data_file(records))


def shown_quietly(result, what):
    check((result.returncode, result.stdout, result.stderr) == (0, b"", b""),
          "%s: status %d, %r %r" % (what, result.returncode, result.stdout, result.stderr))


def due_lists(session, directory):
    session.serve()
    for today, records, args, summary, body, urgency in DUE_LISTS:
        put(directory, records)
        before = snapshot(directory)
        result = notify(session, directory, today, "--force", *args)
        shown_quietly(result, summary)
        call = session.calls()[-1]
        what = "%s: %r" % (summary, call)
        check(call["app_name"] == "KALENDRIX" and call["app_icon"] == "appointment-soon", what)
        check((call["summary"], call["body"], call["urgency"]) == (summary, body, urgency), what)
        check(snapshot(directory) == before, what + ": nothing written beside the data file")
    check(len(session.calls()) == len(DUE_LISTS), "one notification a run")


def once_a_day(session, directory):
    session.serve()
    rent = ["19970301Pay rentO000"]
    steps = [  # (today, records, arguments, whether a notification is sent)
        ("1997-03-01", rent, [], True),
        ("1997-03-01", rent, [], False),
        ("1997-03-02", rent, [], True),
        ("1997-03-02", rent + ["19970303Call mumO001"], [], True),
        ("1997-03-02", rent + ["19970303Call mumO001"], [], False),
        ("1997-03-02", rent + ["19970303Call mumO001"], ["--force"], True),
        ("1997-03-02", rent + ["19970303Call mumO001"], [], False),
    ]
    for i, (today, records, args, sends) in enumerate(steps, 1):
        put(directory, records)
        before = len(session.calls())
        result = notify(session, directory, today, *args)
        shown_quietly(result, "step %d" % i)
        check(len(session.calls()) == before + sends, "step %d: sent %d, expected %d" % (
            i, len(session.calls()) - before, sends))

    state = os.path.join(session.scratch, "state", "kalendrix")
    check(os.stat(state).st_mode & 0o777 == 0o700, "the stamp directory is private")
    stamps = os.listdir(state)
    check(len(stamps) == 1, "one stamp for one data file: %s" % stamps)
    with open(os.path.join(state, stamps[0])) as f:
        text = f.read()
    check("file %s\ndate 1997-03-02\n" % os.path.realpath(os.path.join(directory, "reminder.dat"))
          in text, "the stamp names the file and the day: %r" % text)

    # Another data file has its own stamp; nothing due sends nothing.
    other = os.path.join(directory, "other.dat")
    with open(other, "wb") as f:
        f.write(data_file(rent))
    before = len(session.calls())
    shown_quietly(notify(session, directory, "1997-03-02", "-f", other), "another file")
    check(len(session.calls()) == before + 1, "another file is shown")
    put(directory, ["19970310LaterO000"])
    result = notify(session, directory, "1997-03-02", "--force")
    check((result.returncode, result.stdout, result.stderr) == (1, b"", b""),
          "nothing due: status 1, silent: %r" % (result,))
    check(len(session.calls()) == before + 1, "nothing due sends nothing")


def by_hand(session, directory):
    """A second run on a terminal says why it shows nothing, and how to
    show it again; the timer's own second run stays quiet (once_a_day)."""
    session.serve()
    put(directory, ["19970301Pay rentO000"])
    shown_quietly(notify(session, directory, "1997-03-01"), "the first run")
    env = {"DBUS_SESSION_BUS_ADDRESS": session.address,
           "XDG_STATE_HOME": os.path.join(session.scratch, "state"), "KALENDRIX_SOUND": "off"}
    before = len(session.calls())
    with Terminal([harness.PROGRAM, "--notify"], directory, today="1997-03-01 11:00:00",
                  env=env) as t:
        t.start()
        status = t.wait_exit()
        screen = " ".join(line.strip() for line in t.wait_stable().lines())
    check(status == 0, "a second run by hand: status %d" % status)
    check("kalendrix: the same reminders were already shown today; --force shows them again"
          in screen, "a second run by hand says so:\n" + screen)
    check(len(session.calls()) == before, "a second run by hand sends nothing")


def plain_text(session, directory):
    records = ["19970301" + HOSTILE + "O000"]
    put(directory, records)
    for capabilities, arrives in (("body", lambda b: b), ("body,body-markup", unescape)):
        session.serve(capabilities)
        shown_quietly(notify(session, directory, "1997-03-01", "--force"), capabilities)
        call = session.calls()[-1]
        what = "%s: %r" % (capabilities, call)
        check(call["summary"] == "1 reminder due today: " + HOSTILE, what)
        check(arrives(call["body"]) == "Today: " + HOSTILE, what)
        if "body-markup" in capabilities:
            check("<" not in call["body"], what + ": no markup reaches the server")
    check(not os.path.exists(os.path.join(directory, "PWNED")), "no shell ran the text")


def fallback(session, directory):
    records = ["19970301Pay rentO000", "19970302Call mumW001"]
    put(directory, records)
    expected = due_text(records, "1997-03-01", directory)
    check(expected.count(b"\n") == 2, "two due lines: %r" % expected)
    session.stop_server()
    # faketime reads the day with date(1): the one tool on this PATH.
    tools_elsewhere = os.path.join(session.scratch, "no-tools")
    os.makedirs(tools_elsewhere, exist_ok=True)
    os.symlink(shutil.which("date"), os.path.join(tools_elsewhere, "date"))
    cases = [  # (what, environment, a part of the reason)
        ("no bus", {"DBUS_SESSION_BUS_ADDRESS": None, "XDG_RUNTIME_DIR": None},
         "dbus-send failed"),
        ("a bus that is gone",
         {"DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(session.scratch, "gone")},
         "dbus-send failed"),
        ("no server on the bus", {}, "org.freedesktop.Notifications"),
        ("no tools", {"PATH": tools_elsewhere}, "notify-send was not found on PATH"),
    ]
    for what, env, reason in cases:
        result = notify(session, directory, "1997-03-01", **env)
        err = result.stderr.decode()
        check(result.returncode == 0 and result.stdout == expected,
              "%s: status %d, %r" % (what, result.returncode, result.stdout))
        check(err.startswith("kalendrix: no desktop notification: ") and reason in err and
              err.count("\n") == 1 and err.endswith("standard output\n"), "%s: %r" % (what, err))
    check(not os.path.exists(os.path.join(session.scratch, "state", "kalendrix")) or
          not os.listdir(os.path.join(session.scratch, "state", "kalendrix")),
          "nothing shown, nothing noted")
    put(directory, ["19970310LaterO000"])
    result = notify(session, directory, "1997-03-01", DBUS_SESSION_BUS_ADDRESS=None,
                    XDG_RUNTIME_DIR=None)
    check((result.returncode, result.stdout, result.stderr) == (1, b"", b""),
          "nothing due without a bus: status 1, silent: %r" % (result,))


def silent_server(session, directory):
    records = ["19970301Pay rentO000"]
    put(directory, records)
    expected = due_text(records, "1997-03-01", directory)
    for hang, tool in (("notify", "notify-send"), ("all", "dbus-send")):
        session.serve("body", hang=hang)
        result = notify(session, directory, "1997-03-01")
        err = result.stderr.decode()
        what = "a server that never answers %s: %d %r %r" % (hang, result.returncode,
                                                              result.stdout, err)
        check(result.returncode == 0 and result.stdout == expected, what)
        check("did not answer within" in err and "(%s was stopped)" % tool in err, what)


class NotifyTest(harness.ProgramTest):
    """Each case on a private bus of its own, its data in data/."""

    def setUp(self):
        super().setUp()
        self.data = self.path("data")
        os.makedirs(self.data)
        self.session = Session(self.dir)
        self.addCleanup(self.session.close)

    def test_due_lists(self):
        due_lists(self.session, self.data)

    def test_once_a_day(self):
        once_a_day(self.session, self.data)

    def test_by_hand(self):
        by_hand(self.session, self.data)

    def test_plain_text(self):
        plain_text(self.session, self.data)

    def test_fallback(self):
        fallback(self.session, self.data)

    def test_silent_server(self):
        silent_server(self.session, self.data)


if __name__ == "__main__":
    harness.main()
