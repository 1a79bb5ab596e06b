"""The systemd user units of the daily notification and of the sync, as
`make install` puts them: installed with DESTDIR for the prefixes
/usr/local and /usr, each lands in a directory that systemd searches for
user units, its ExecStart names that prefix's binary (the sync's between
two runs of vdirsyncer), and every unit passes `systemd-analyze verify`
(with ExecStart pointed at the DESTDIR copy, which exists, and the manual
page looked up there too).

Run as: python3 test_systemd_units.py path/to/build/kalendrix [-k NAME]
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import check  # noqa: E402

UNITS = ("kalendrix-notify.service", "kalendrix-notify.timer", "kalendrix-sync.service",
         "kalendrix-sync.timer")


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=120, **kwargs)


def user_unit_paths(scratch):
    runtime = os.path.join(scratch, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    result = run(["systemd-analyze", "--user", "unit-paths"],
                 env=dict(os.environ, XDG_RUNTIME_DIR=runtime))
    check(result.returncode == 0, "unit-paths: %s" % result.stderr)
    return [os.path.normpath(p) for p in result.stdout.split()]


def install(prefix, destdir):
    build = os.path.dirname(harness.PROGRAM)
    result = run(["cmake", "--install", build, "--prefix", prefix],
                 env=dict(os.environ, DESTDIR=destdir))
    check(result.returncode == 0, "install to %s: %s %s" % (prefix, result.stdout, result.stderr))
    return result.stdout


def verify(prefix, destdir, unit_dir, scratch):
    """systemd-analyze verify on copies whose ExecStart names the DESTDIR binary."""
    copies = os.path.join(scratch, "verify" + prefix.replace("/", "-"))
    os.makedirs(copies)
    for unit in UNITS:
        with open(os.path.join(destdir + unit_dir, unit)) as f:
            text = f.read()
        with open(os.path.join(copies, unit), "w") as f:
            f.write(text.replace("ExecStart=" + prefix, "ExecStart=" + destdir + prefix))
    runtime = os.path.join(scratch, "runtime")
    # The trailing colon keeps the system's pages too, for vdirsyncer(1).
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime,
               MANPATH=os.path.join(destdir + prefix, "share", "man") + ":")
    result = run(["systemd-analyze", "--user", "verify"] +
                 [os.path.join(copies, u) for u in UNITS], env=env)
    check(result.returncode == 0 and result.stdout + result.stderr == "",
          "verify for %s: status %d\n%s%s" % (prefix, result.returncode, result.stdout,
                                             result.stderr))


def check_sync_units(prefix, unit_dir):
    with open(os.path.join(unit_dir, "kalendrix-sync.service")) as f:
        service = f.read()
    exec_start = re.findall(r"^ExecStart=(.*)$", service, re.M)
    check(exec_start == ["vdirsyncer sync kalendrix", prefix + "/bin/kalendrix --sync ${KALENDRIX_VDIR}",
                         "vdirsyncer sync kalendrix"], "%s: sync %s" % (prefix, exec_start))
    for line in ("Type=oneshot", "WorkingDirectory=~", "SuccessExitStatus=1 4",
                 "Environment=KALENDRIX_VDIR=%h/.local/share/kalendrix/calendar"):
        check(re.search("^" + re.escape(line) + "$", service, re.M), "sync service: " + line)
    with open(os.path.join(unit_dir, "kalendrix-sync.timer")) as f:
        timer = f.read()
    for pattern in (r"OnStartupSec=\S+", r"OnUnitInactiveSec=\S+", r"WantedBy=timers\.target"):
        check(re.search("^" + pattern + "$", timer, re.M), "sync timer: " + pattern)


def one_prefix(prefix, scratch, searched):
    destdir = os.path.join(scratch, "root" + prefix.replace("/", "-"))
    install(prefix, destdir)
    unit_dirs = {os.path.dirname(os.path.join(root, name))[len(destdir):]
                 for root, _, names in os.walk(destdir) for name in names if name in UNITS}
    check(len(unit_dirs) == 1, "%s: both units in one directory: %s" % (prefix, unit_dirs))
    unit_dir = unit_dirs.pop()
    check(unit_dir in searched, "%s: %s is not among systemd's user unit paths %s" % (
        prefix, unit_dir, searched))
    with open(os.path.join(destdir + unit_dir, "kalendrix-notify.service")) as f:
        service = f.read()
    exec_start = re.findall(r"^ExecStart=(.*)$", service, re.M)
    check(exec_start == [prefix + "/bin/kalendrix --notify"], "%s: %s" % (prefix, exec_start))
    check(os.access(destdir + prefix + "/bin/kalendrix", os.X_OK), "the binary it names")
    check(re.search(r"^Type=oneshot$", service, re.M) and
          re.search(r"^WorkingDirectory=~$", service, re.M), "%s: %r" % (prefix, service))
    with open(os.path.join(destdir + unit_dir, "kalendrix-notify.timer")) as f:
        timer = f.read()
    for line in ("OnCalendar=*-*-* 09:00:00", "Persistent=true", "WantedBy=timers.target"):
        check(re.search("^" + re.escape(line) + "$", timer, re.M), "timer: " + line)
    check(re.search(r"^OnStartupSec=", timer, re.M), "timer: a run shortly after login")
    check_sync_units(prefix, destdir + unit_dir)
    verify(prefix, destdir, unit_dir, scratch)
    return unit_dir


class SystemdUnitsTest(harness.ProgramTest):
    def test_installed_units_for_each_prefix(self):
        searched = user_unit_paths(self.dir)
        for prefix in ("/usr/local", "/usr"):
            with self.subTest(prefix=prefix):
                print("%s: installed to %s, verified" % (prefix,
                                                        one_prefix(prefix, self.dir, searched)))


if __name__ == "__main__":
    harness.main()
