"""A save as the system sees it: the real binary under strace writes its
start-up update, and the order of its system calls must make the save
durable and atomic. A dropped fsync shows nowhere else: the bytes are
right, only a crash at the wrong moment would lose them.

Run as: python3 test_save_syscalls.py path/to/kalendrix [-k NAME]
"""

import os
import re
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Terminal, check  # noqa: E402

# The passed X record makes the start-up update save, whatever today is.
BEFORE = b'2\r\n"19970220Old billX007"\r\n"20740301Pay rentO000"\r\n'
CALLS = "openat,write,fsync,fdatasync,link,linkat,rename,renameat,renameat2,close"
CALL = re.compile(r"^(?:\d+ +)?(\w+)\((.*)\) += (-?\d+)")
FD = re.compile(r"^(\d+)<([^>]*)>")


def traced_save(directory):
    """The traced calls of one run that saves: (name, arguments, result)."""
    trace = os.path.join(directory, "..", os.path.basename(directory) + ".trace")
    with open(os.path.join(directory, "reminder.dat"), "wb") as f:
        f.write(BEFORE)
    command = ["strace", "-f", "-y", "-qq", "-e", "trace=" + CALLS, "-o", trace, harness.PROGRAM]
    with Terminal(command, directory, today=None, env={"KALENDRIX_SOUND": "off"}) as t:
        t.start()
        t.wait_for("Reminders on File")
        t.send("q")
        check(t.wait_exit() == 0, "the traced run quits with status 0")
    with open(trace) as f:
        lines = f.read().splitlines()
    os.remove(trace)
    calls = []
    for line in lines:
        m = CALL.match(line)
        if m:
            calls.append((m.group(1), m.group(2), int(m.group(3))))
    return calls


def fd_path(arguments):
    m = FD.match(arguments)
    return m.group(2) if m else None


def paths_in(arguments, directory):
    """The quoted paths of a call, made absolute: the program names them
    from its working directory."""
    return [os.path.normpath(os.path.join(directory, p))
            for p in re.findall(r'"([^"]*)"', arguments)]


def renames(calls, data):
    """(index, source, target) of every successful rename."""
    out = []
    for i, (name, args, result) in enumerate(calls):
        if name.startswith("rename") and result == 0:
            paths = paths_in(args, os.path.dirname(data))
            out.append((i, paths[0], paths[-1]))
    return out


def data_rename(calls, data):
    for i, source, target in renames(calls, data):
        if target == data:
            return i, source
    raise AssertionError("no rename onto %s" % data)


def synced_before_rename(calls, data):
    at, temporary = data_rename(calls, data)
    syncs = [i for i, (name, args, _) in enumerate(calls[:at])
             if name in ("fsync", "fdatasync") and fd_path(args) == temporary]
    writes = [i for i, (name, args, _) in enumerate(calls[:at])
              if name == "write" and fd_path(args) == temporary]
    return bool(syncs) and bool(writes) and max(writes) < syncs[-1]


def directory_synced_after_rename(calls, data):
    at, _ = data_rename(calls, data)
    directory = os.path.dirname(data)
    return any(name == "fsync" and fd_path(args) == directory for name, args, _ in calls[at:])


def previous_kept_before_rename(calls, data):
    at, _ = data_rename(calls, data)
    return any(target == data + ".prev" and i < at for i, _, target in renames(calls, data))


def data_file_never_written_in_place(calls, data):
    return not any(name == "openat" and data in paths_in(args, os.path.dirname(data)) and
                   re.search(r"O_WRONLY|O_RDWR|O_TRUNC", args) for name, args, _ in calls)


# (what must hold, check)
RULES = [
    ("the new version is written whole and synced before it is renamed in", synced_before_rename),
    ("the directory is synced after the rename", directory_synced_after_rename),
    ("the version it replaces is reminder.dat.prev before the rename", previous_kept_before_rename),
    ("reminder.dat itself is never opened for writing", data_file_never_written_in_place),
]


@unittest.skipUnless(shutil.which("strace"), "no strace (scripts/install-deps installs it)")
class SaveSyscallsTest(harness.ProgramTest):
    def test_a_save_is_durable_and_atomic(self):
        directory = os.path.realpath(self.dir)
        data = os.path.join(directory, "reminder.dat")
        calls = traced_save(directory)
        for what, rule in RULES:
            with self.subTest(what):
                check(rule(calls, data), what)


if __name__ == "__main__":
    harness.main()
