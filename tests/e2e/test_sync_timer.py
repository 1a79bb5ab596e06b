#!/usr/bin/python3
"""The sync's timer from a fresh account, as docs/sync.md sets it up: its set-up
block run line by line in a home directory of its own (the package's lines
pointed at the source tree, each `editor` line doing what the user is told
to write, `systemctl` left to the service run below), then the service run
as systemd runs kalendrix-sync.service: the environment the user manager
gives (systemd's own environment.d generator reading the account's
files), the unit's Environment, WorkingDirectory and ExecStart lines in
order, each one after the one before ended with a status the unit counts
as success. A Radicale server on 127.0.0.1 and python3-caldav stand for
the calendar server and the phone.

The service finds the data file the shell uses; a menu holding the
reminders lets the unit succeed with the last upload run; an item left
alone is told of once, then counted with status 0; where the data file is
missing, the sync says it made it.

Run as: /usr/bin/python3 test_sync_timer.py path/to/kalendrix [-k NAME]
"""

import datetime
import fcntl
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import check, data_file  # noqa: E402
from sync_world import SOURCE, USER, Phone, ServerTest  # noqa: E402

GUIDE = os.path.join(SOURCE, "docs", "sync.md")
UNIT = os.path.join(SOURCE, "systemd", "kalendrix-sync.service.in")
GENERATOR = "/usr/lib/systemd/user-environment-generators/30-systemd-environment-d-generator"
SOON = datetime.date.today() + datetime.timedelta(30)


def setup_lines():
    """The commands of the guide's set-up block, in order."""
    with open(GUIDE) as f:
        text = f.read()
    at = text.index("Once, to set it up")
    block = text[text.index("```\n", at) + 4:]
    return [l for l in block[:block.index("```")].splitlines() if l.strip()]


class Account:
    """A user's home directory, their shell's environment and the server's calendar."""

    def __init__(self, server, calendar, shell_env):
        self.home = tempfile.mkdtemp(prefix="kalendrix-timer-")
        self.server = server
        self.calendar = calendar
        self.shell = dict(HOME=self.home, PATH=os.environ["PATH"], LANG="C.UTF-8", TZ="UTC",
                          KALENDRIX_SOUND="off", **shell_env)
        self.phone = Phone(server, calendar)
        self.told = []

    def path(self, *parts):
        return os.path.join(self.home, *parts)

    def bash(self, line, answer=""):
        result = subprocess.run(["bash", "-c", line], cwd=self.home, env=self.shell, input=answer,
                                capture_output=True, text=True, timeout=120)
        check(result.returncode == 0, "%r: %s%s" % (line, result.stdout, result.stderr))

    def edit(self, path):
        """What the guide's comment on the line says to write there."""
        if path.endswith("/password"):
            with open(path, "w") as f:
                f.write("x\n")
            return
        with open(path) as f:
            text = f.read()
        text = re.sub(r'^url = .*$', 'url = "%s"' % self.server.url(self.calendar), text,
                      flags=re.M)
        text = re.sub(r'^username = .*$', 'username = "%s"' % USER, text, flags=re.M)
        with open(path, "w") as f:
            f.write(text)

    def set_up(self):
        for line in setup_lines():
            words = line.split()
            if words[0] == "sudo" or words[0] == "systemctl":
                self.told.append(line)  # the package is there; the service is run below
            elif words[0] == "editor":
                self.edit(words[1].replace("~", self.home, 1))
            elif words[:2] == ["vdirsyncer", "discover"]:
                self.bash(line, answer="y\n")
            else:
                self.bash(line.replace("/usr/share/doc/kalendrix/examples/",
                                       os.path.join(SOURCE, "docs", "examples") + "/"))

    def service_environment(self, unit):
        generated = subprocess.run([GENERATOR], env=dict(HOME=self.home, PATH=os.environ["PATH"]),
                                   capture_output=True, text=True, timeout=60)
        check(generated.returncode == 0, "environment.d: " + generated.stderr)
        env = dict(HOME=self.home, PATH=os.environ["PATH"], LANG="C.UTF-8", TZ="UTC",
                   KALENDRIX_SOUND="off")
        env.update(l.split("=", 1) for l in generated.stdout.splitlines() if "=" in l)
        for value in re.findall(r"^Environment=(.*)$", unit, re.M):
            name, _, v = value.partition("=")
            env[name] = v.replace("%h", self.home)
        return env

    def service(self):
        """The unit's run: [(status, stdout, stderr)] of each ExecStart that ran, and
        whether the unit succeeded."""
        with open(UNIT) as f:
            unit = f.read().replace("@KALENDRIX_BINARY@", harness.PROGRAM)
        check(re.search(r"^WorkingDirectory=~$", unit, re.M), "the unit runs in the home directory")
        success = {0} | {int(n) for n in re.search(r"^SuccessExitStatus=(.*)$", unit,
                                                     re.M).group(1).split()}
        env = self.service_environment(unit)
        ran = []
        for command in re.findall(r"^ExecStart=(.*)$", unit, re.M):
            command = re.sub(r"\$\{(\w+)\}", lambda m: env[m.group(1)], command)
            result = subprocess.run(command.split(), cwd=self.home, env=env, capture_output=True,
                                    text=True, timeout=120)
            ran.append((result.returncode, result.stdout, result.stderr))
            if result.returncode not in success:
                return ran, False
        return ran, True

    def close(self):
        shutil.rmtree(self.home, ignore_errors=True)


def records(path):
    with open(path, "rb") as f:
        lines = f.read().split(b"\r\n")
    return sorted(line[1:-1].decode("cp437") for line in lines[1:1 + int(lines[0])])


def the_shells_data_file(server):
    """An account whose shell keeps its reminders elsewhere than ~/reminder.dat."""
    a = Account(server, "mine", {"KALENDRIX_FILE": "/will/be/replaced"})
    try:
        data = a.path("notes", "reminders.dat")
        a.shell["KALENDRIX_FILE"] = data
        os.makedirs(os.path.dirname(data))
        with open(data, "wb") as f:
            f.write(data_file([SOON.strftime("%Y%m%d") + "Dentist" + "O003"]))
        a.set_up()
        check(stat.S_IMODE(os.stat(a.path(".config", "vdirsyncer", "password")).st_mode) == 0o600,
              "the password file is the user's alone")
        check(any("enable --now kalendrix-sync.timer" in l for l in a.told), "the timer is enabled")
        a.phone.add("choir@phone", "Choir", SOON + datetime.timedelta(1))
        ran, ok = a.service()
        check(ok and [r[0] for r in ran] == [0, 0, 0], "the first run: %r" % ran)
        check(records(data) == sorted([SOON.strftime("%Y%m%d") + "DentistO003",
                                       (SOON + datetime.timedelta(1)).strftime("%Y%m%d") +
                                       "ChoirO000"]), "the shell's data file: %r" % records(data))
        check(not os.path.exists(a.path("reminder.dat")), "no second data file in the home")
        check(sorted(s for _, s in a.phone.events().values()) == ["Choir", "Dentist"],
              "the phone has both: %r" % a.phone.events())

        a.phone.add_todo("milk@phone", "Buy milk")
        ran, ok = a.service()
        check(ok and ran[1][0] == 1 and "left alone" in ran[1][2], "told of: %r" % (ran,))
        ran, ok = a.service()
        check(ok and ran[1][0] == 0 and ran[1][2] == "" and ran[1][1].endswith("1 skipped\n"),
              "then only counted: %r" % (ran,))

        # A menu holds the reminders: it locks NAME.lock as the program does.
        with open(data + ".lock", "a+") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            ran, ok = a.service()
        check(ok and [r[0] for r in ran] == [0, 4, 0],
              "the unit succeeds and the last upload runs: %r" % (ran,))
    finally:
        a.close()


def a_fresh_account(server):
    """No KALENDRIX_FILE anywhere and no data file yet: the sync makes one and says so."""
    a = Account(server, "fresh", {})
    try:
        a.set_up()
        a.phone.add("choir@phone", "Choir", SOON)
        ran, ok = a.service()
        check(ok and ran[1][0] == 0, "%r" % (ran,))
        made = a.path("reminder.dat")
        check("made %s, which was not there" % made in ran[1][2], "said: %r" % ran[1][2])
        check(records(made) == [SOON.strftime("%Y%m%d") + "ChoirO000"], "%r" % records(made))
    finally:
        a.close()


class SyncTimerTest(ServerTest):
    """Each account on a calendar of its own, on the one server."""

    def test_the_service_finds_the_shells_data_file_tells_once_and_gets_past_a_menu(self):
        the_shells_data_file(self.server)

    def test_a_fresh_account_the_sync_makes_the_data_file_and_says_so(self):
        a_fresh_account(self.server)


if __name__ == "__main__":
    harness.main()
