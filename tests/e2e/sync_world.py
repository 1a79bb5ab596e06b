"""Real components for the tests of --sync, on loopback only: a Radicale
CalDAV server started on 127.0.0.1 at a free port with no authentication
and its storage in a temporary folder; the real vdirsyncer with the sample
configuration the program ships (docs/examples/vdirsyncer.config), its
status in the world's folder; python3-caldav as the phone; khal reading
the same vdir. Run with Debian's /usr/bin/python3, whose modules these are.
"""

import datetime
import os
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import time
import unittest

import caldav
import icalendar
import requests

from harness import check, data_file

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
SAMPLE_CONFIG = os.path.join(SOURCE, "docs", "examples", "vdirsyncer.config")
USER = "kx"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Radicale:
    """The server; its log names every request, so uploads can be counted."""

    def __init__(self, folder):
        self.dir = folder
        self.port = free_port()
        self.log = os.path.join(folder, "radicale.log")
        config = os.path.join(folder, "radicale.conf")
        os.makedirs(os.path.join(folder, "storage"))
        with open(config, "w") as f:
            f.write("[server]\nhosts = 127.0.0.1:%d\n[auth]\ntype = none\n"
                    "[storage]\nfilesystem_folder = %s\n[logging]\nlevel = info\n" % (
                        self.port, os.path.join(folder, "storage")))
        self.process = subprocess.Popen(
            ["/usr/bin/python3", "-m", "radicale", "--config", config],
            stdout=open(self.log, "w"), stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 30
        while True:
            check(self.process.poll() is None, "radicale ended:\n" + self.log_text())
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                break
            except OSError:
                check(time.monotonic() < deadline, "radicale never listened")
                time.sleep(0.05)

    def url(self, calendar=""):
        return "http://127.0.0.1:%d/%s/%s" % (self.port, USER, calendar + "/" if calendar else "")

    def log_text(self):
        with open(self.log) as f:
            return f.read()

    def requests(self, method, calendar):
        """How many requests of the method for the calendar's items the log holds."""
        pattern = r"\] %s request for '/%s/%s/[^']+' " % (method, USER, re.escape(calendar))
        return len(re.findall(pattern, self.log_text()))

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


class ServerTest(unittest.TestCase):
    """Cases that share one Radicale server (self.server), started for
    them all and stopped after the last; each calendar on it its own."""

    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="kalendrix-sync-server-")
        try:
            cls.server = Radicale(cls.scratch)
        except BaseException:
            shutil.rmtree(cls.scratch, ignore_errors=True)
            raise

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()
        shutil.rmtree(cls.scratch, ignore_errors=True)


class Phone:
    """A calendar client on the server's calendar, as a phone would be."""

    def __init__(self, server, calendar):
        client = caldav.DAVClient(server.url(), auth=requests.auth.HTTPBasicAuth(USER, "x"))
        self.calendar = client.principal().make_calendar(name=calendar, cal_id=calendar)

    def add(self, uid, summary, start, rule=None, alarm_days=None, extra=""):
        lines = ["BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Phone//EN", "BEGIN:VEVENT",
                 "UID:" + uid, "DTSTAMP:20260101T000000Z"]
        if isinstance(start, datetime.datetime):
            lines.append("DTSTART:" + start.strftime("%Y%m%dT%H%M%S"))
        else:
            lines += ["DTSTART;VALUE=DATE:" + start.strftime("%Y%m%d"),
                      "DTEND;VALUE=DATE:" + (start + datetime.timedelta(1)).strftime("%Y%m%d")]
        lines.append("SUMMARY:" + summary)
        if rule:
            lines.append("RRULE:" + rule)
        lines += [l for l in extra.split("\n") if l]
        if alarm_days is not None:
            lines += ["BEGIN:VALARM", "ACTION:DISPLAY", "DESCRIPTION:" + summary,
                      "TRIGGER:-P%dD" % alarm_days, "END:VALARM"]
        lines += ["END:VEVENT", "END:VCALENDAR", ""]
        self.calendar.save_event("\r\n".join(lines))

    def add_text(self, text):
        self.calendar.save_event(text)

    def add_todo(self, uid, summary):
        self.calendar.save_todo("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\n"
                                "BEGIN:VTODO\r\nUID:%s\r\nDTSTAMP:20260101T000000Z\r\n"
                                "SUMMARY:%s\r\nEND:VTODO\r\nEND:VCALENDAR\r\n" % (uid, summary))

    def items(self):
        """uid -> the item's VEVENT or VTODO, for every item on the server."""
        out = {}
        for obj in self.calendar.events() + self.calendar.todos(include_completed=True):
            for comp in obj.icalendar_instance.walk():
                if comp.name in ("VEVENT", "VTODO"):
                    out[str(comp["UID"])] = comp
        return out

    def events(self):
        """uid -> (start date, summary) of every event."""
        return {uid: (c.decoded("DTSTART"), str(c["SUMMARY"]))
                for uid, c in self.items().items() if c.name == "VEVENT"}

    def _event(self, uid):
        for e in self.calendar.events():
            if str(e.icalendar_instance.walk("VEVENT")[0]["UID"]) == uid:
                return e
        raise AssertionError("the phone has no event " + uid)

    def edit(self, uid, summary=None, start=None):
        e = self._event(uid)
        event = e.icalendar_instance.walk("VEVENT")[0]
        if summary is not None:
            event["SUMMARY"] = icalendar.vText(summary)
        if start is not None:
            for name, day in (("DTSTART", start), ("DTEND", start + datetime.timedelta(1))):
                if name in event:
                    del event[name]
                event.add(name, day)
        e.save()

    def delete(self, uid):
        self._event(uid).delete()


class World:
    """One calendar on the server, its vdir and vdirsyncer's pair, a data
    file, and khal: all in one temporary folder."""

    def __init__(self, server, binary, name, today):
        self.server = server
        self.binary = binary
        self.name = name
        self.today = today  # "YYYY-MM-DD HH:MM:SS" for faketime; None: the real clock
        self.dir = tempfile.mkdtemp(prefix="kalendrix-sync-%s-" % name)
        self.vdir = os.path.join(self.dir, "calendar")
        self.state = os.path.join(self.dir, "state")
        self.data = os.path.join(self.dir, "reminder.dat")
        for d in (self.vdir, self.state, os.path.join(self.dir, "vdirsyncer")):
            os.makedirs(d)
        self.phone = Phone(server, name)
        self.vdirsyncer_config = self._vdirsyncer_config()
        self.vdirsyncer("discover", "kalendrix", answer="y\n")

    def _vdirsyncer_config(self):
        with open(SAMPLE_CONFIG) as f:
            text = f.read()
        text = text.replace('"~/.local/share/vdirsyncer/status/"',
                            '"%s/"' % os.path.join(self.dir, "vdirsyncer"))
        text = text.replace('"~/.local/share/kalendrix/calendar/"', '"%s/"' % self.vdir)
        text = re.sub(r'^url = .*$', 'url = "%s"' % self.server.url(self.name), text, flags=re.M)
        text = re.sub(r'^username = .*$', 'username = "%s"' % USER, text, flags=re.M)
        text = re.sub(r'^password\.fetch = .*$', 'password = "x"', text, flags=re.M)
        path = os.path.join(self.dir, "vdirsyncer.config")
        with open(path, "w") as f:
            f.write(text)
        return path

    def env(self, **more):
        # faketime would shift the times stat() gives by each run's own
        # offset from the real clock, so that no file's stamp stayed the same.
        env = dict(os.environ, XDG_STATE_HOME=self.state, LANG="C.UTF-8", TZ="UTC",
                   KALENDRIX_SOUND="off", NO_FAKE_STAT="1")
        env.pop("KALENDRIX_FILE", None)
        env.update(more)
        return env

    def vdirsyncer(self, *args, answer=""):
        result = subprocess.run(["vdirsyncer", "-c", self.vdirsyncer_config] + list(args),
                                input=answer, capture_output=True, text=True, timeout=120,
                                env=self.env())
        check(result.returncode == 0, "vdirsyncer %s: %s%s" % (args, result.stdout, result.stderr))
        return result

    def kalendrix(self, *args, today=None, prefix=(), data=None, stdin=b""):
        """(status, standard output, standard error) of the program."""
        today = today or self.today
        command = list(prefix) + (["faketime", today] if today else []) + [
            self.binary, "--file", data or self.data] + list(args)
        result = subprocess.run(command, capture_output=True, timeout=120, env=self.env(),
                                input=stdin)
        return result.returncode, result.stdout.decode(), result.stderr.decode()

    def scratch_file(self):
        """A data file apart from the world's, made afresh."""
        path = os.path.join(self.dir, "scratch.dat")
        for suffix in ("", ".uids", ".prev", ".lock"):
            if os.path.exists(path + suffix):
                os.remove(path + suffix)
        return path

    def sync(self, *more, today=None, prefix=()):
        return self.kalendrix("--sync", self.vdir, *more, today=today, prefix=prefix)

    def round(self, today=None):
        """What the sync service does: vdirsyncer, kalendrix --sync, vdirsyncer."""
        self.vdirsyncer("sync", "kalendrix")
        outcome = self.sync(today=today)
        self.vdirsyncer("sync", "kalendrix")
        return outcome

    def write_records(self, records):
        with open(self.data, "wb") as f:
            f.write(data_file(records))

    def records(self, data=None):
        """The data file's records, as its bytes hold them (code page 437)."""
        with open(data or self.data, "rb") as f:
            lines = f.read().split(b"\r\n")
        count = int(lines[0])
        return [line[1:-1].decode("cp437") for line in lines[1:1 + count]]

    def exported_uids(self):
        """event text -> UID, as --export-ics gives them (each reminder's identity)."""
        status, out, err = self.kalendrix("--export-ics")
        check(status == 0, "export: %s" % err)
        cal = icalendar.Calendar.from_ical(out)
        return {str(e["SUMMARY"]): str(e["UID"]) for e in cal.walk("VEVENT")}

    def vdir_files(self):
        """name -> (inode, mtime, bytes) of every file in the vdir."""
        out = {}
        for name in sorted(os.listdir(self.vdir)):
            path = os.path.join(self.vdir, name)
            st = os.stat(path)
            with open(path, "rb") as f:
                out[name] = (st.st_ino, st.st_mtime_ns, f.read())
        return out

    def khal(self, start, days):
        """(date, title) of every occurrence khal lists from start on."""
        config = os.path.join(self.dir, "khal.conf")
        with open(config, "w") as f:
            f.write("[calendars]\n[[reminders]]\npath = %s\n[locale]\ndateformat = %%Y-%%m-%%d\n"
                    "longdateformat = %%Y-%%m-%%d\ndatetimeformat = %%Y-%%m-%%d %%H:%%M\n"
                    "longdatetimeformat = %%Y-%%m-%%d %%H:%%M\ntimeformat = %%H:%%M\n"
                    "[sqlite]\npath = %s\n" % (self.vdir, os.path.join(self.dir, "khal.db")))
        result = subprocess.run(["khal", "-c", config, "list", "--day-format", "",
                                 "--format", "{start-date}\t{title}", start, "%dd" % days],
                                capture_output=True, text=True, timeout=120, env=self.env())
        check(result.returncode == 0, "khal: " + result.stderr)
        return [tuple(line.split("\t", 1)) for line in result.stdout.splitlines() if "\t" in line]

    def close(self):
        shutil.rmtree(self.dir, ignore_errors=True)

