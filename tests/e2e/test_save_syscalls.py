"""A save as the system sees it: the real binary under strace writes its
start-up update, and the order of its system calls must make the save
durable and atomic. A dropped fsync shows nowhere else: the bytes are
right, only a crash at the wrong moment would lose them. Then an --add to
a file with a full history: it adds its change to the history, flushed
before the data file is renamed in, and flushes three times in all.

Run as: python3 test_save_syscalls.py path/to/kalendrix [-k NAME]
"""

import os
import re
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Terminal, check  # noqa: E402

# The passed X record makes the start-up update save, whatever today is.
BEFORE = b'2\r\n"19970220Old billX007"\r\n"20740301Pay rentO000"\r\n'
CALLS = ("openat,write,pwrite64,ftruncate,fsync,fdatasync,link,linkat,rename,renameat,"
         "renameat2,close")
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
    return read_trace(trace)


def read_trace(trace):
    with open(trace) as f:
        lines = f.read().splitlines()
    os.remove(trace)
    calls = []
    for line in lines:
        m = CALL.match(line)
        if m:
            calls.append((m.group(1), m.group(2), int(m.group(3))))
    return calls


def traced_add(directory):
    """The calls of one --add to 300 reminders whose history is full."""
    with open(os.path.join(directory, "reminder.dat"), "wb") as f:
        f.write(("300\r\n" + "".join('"2070%02d%02dReminder %dO000"\r\n' %
                                     (i // 28 % 12 + 1, i % 28 + 1, i) for i in range(300)))
                .encode())
    for n in range(25):
        subprocess.run([harness.PROGRAM, "--add", "2071-01-%02d" % (n + 1), "Added %d" % n],
                       cwd=directory, check=True, capture_output=True, timeout=30)
    trace = os.path.join(directory, "..", os.path.basename(directory) + ".trace")
    subprocess.run(["strace", "-f", "-y", "-qq", "-e", "trace=" + CALLS, "-o", trace,
                    harness.PROGRAM, "--add", "2072-01-01", "Traced"], cwd=directory, check=True,
                   capture_output=True, timeout=30)
    return read_trace(trace)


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


def flushes(calls):
    return [i for i, (name, _, _) in enumerate(calls) if name in ("fsync", "fdatasync")]


def history_added_to_and_flushed_first(calls, data):
    history = data + ".history"
    written = [i for i, (name, args, _) in enumerate(calls)
               if name in ("write", "pwrite64") and fd_path(args) == history]
    at, _ = data_rename(calls, data)
    synced = [i for i in flushes(calls) if fd_path(calls[i][1]) == history]
    replaced = [target for _, _, target in renames(calls, data) if target == history]
    return bool(written) and not replaced and synced and max(written) < synced[0] < at


def three_flushes(calls, data):
    return len(flushes(calls)) <= 3


# (what must hold, check)
RULES = [
    ("the new version is written whole and synced before it is renamed in", synced_before_rename),
    ("the directory is synced after the rename", directory_synced_after_rename),
    ("the version it replaces is reminder.dat.prev before the rename", previous_kept_before_rename),
    ("reminder.dat itself is never opened for writing", data_file_never_written_in_place),
    ("at most three flushes", three_flushes),
]
# The same of an --add to a file with a full history, and more.
ADD_RULES = RULES + [
    ("the history is added to, and flushed before the rename", history_added_to_and_flushed_first),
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

    def test_an_add_with_a_full_history_adds_its_change_and_flushes_three_times(self):
        directory = os.path.realpath(self.dir)
        data = os.path.join(directory, "reminder.dat")
        calls = traced_add(directory)
        for what, rule in ADD_RULES:
            with self.subTest(what):
                check(rule(calls, data), what)


if __name__ == "__main__":
    harness.main()
