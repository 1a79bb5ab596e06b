#!/usr/bin/env python3
"""Whole-process figures of kalendrix on a generated 1,000-record file.

usage: bench/whole_process.py build/kalendrix [runs]

- `kalendrix CHECK` without a terminal (standard input /dev/null, standard
  output a pipe): wall time (fork to exit) and CPU time, medians over the
  runs, and the peak resident memory (through GNU time). Every record is due, so the check list is 1,000
  record lines on 20 printed pages.
- Starting the menu on the same file in a pseudo-terminal, up to its first
  full frame (and quitting with Q): the mean CPU time over the runs, since
  the kernel charges CPU in whole ticks and one run's figure is coarse.
- Bytes sent to a pseudo-terminal (80x25, TERM=xterm-256color): drawing
  the main menu from a blank terminal, drawing a full page of the view list,
  and one character typed into the event field of the reminder form (the
  first one, which clears the fresh field, and an ordinary one after it).

The records are one-time (O) reminders around the real today, so the
start-up update never rewrites the file and every run sees the same table.
"""
import datetime
import fcntl
import os
import pty
import select
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

IDLE = 0.3  # seconds without output that end a drawing


def data_file():
    today = datetime.date.today()
    lines = ["1000"]
    for i in range(1000):
        day = today + datetime.timedelta(days=i - 500)
        lines.append('"%sReminder number %d, with some textO999"' % (day.strftime("%Y%m%d"), i))
    return ("\r\n".join(lines) + "\r\n").encode()


def check_without_terminal(binary, directory):
    """(wall ms, CPU ms, bytes printed) of one CHECK run."""
    os.chdir(directory)
    read_end, write_end = os.pipe()
    start = time.perf_counter()
    pid = os.posix_spawn(binary, [binary, "CHECK"], dict(os.environ),
                         file_actions=[(os.POSIX_SPAWN_OPEN, 0, "/dev/null", os.O_RDONLY, 0),
                                       (os.POSIX_SPAWN_DUP2, write_end, 1),
                                       (os.POSIX_SPAWN_CLOSE, read_end)])
    os.close(write_end)
    output = b""
    while True:
        piece = os.read(read_end, 1 << 16)
        if not piece:
            break
        output += piece
    _, status, usage = os.wait4(pid, 0)
    wall = (time.perf_counter() - start) * 1000
    os.close(read_end)
    if status != 0:
        raise SystemExit("kalendrix CHECK ended with status %d" % status)
    return wall, (usage.ru_utime + usage.ru_stime) * 1000, len(output)


def peak_memory(binary, directory, runs=11):
    """Largest peak RSS in KiB of CHECK runs, or None without GNU time.

    A child forked from this Python process would count Python's own pages
    in its peak until exec, so GNU time, a small process, forks it instead.
    """
    if not os.path.exists("/usr/bin/time"):
        return None
    peaks = []
    for _ in range(runs):
        result = subprocess.run(["/usr/bin/time", "-f", "%M", binary, "CHECK"], cwd=directory,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True, check=True)
        peaks.append(int(result.stderr.split()[-1]))
    return max(peaks)


class PtyRun:
    """kalendrix in a pseudo-terminal, its output counted drawing by drawing."""

    def __init__(self, binary, directory):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(directory)
            os.environ.update(TERM="xterm-256color", LANG="C.UTF-8", KALENDRIX_SOUND="off")
            os.environ.pop("LINES", None)
            os.environ.pop("COLUMNS", None)
            os.execv(binary, [binary])
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

    def drawing(self, until=None, timeout=10.0):
        """Bytes sent until IDLE seconds pass with none (after `until` shows)."""
        seen = b""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.fd], [], [], IDLE)
            if not ready:
                if until is None or until in seen:
                    return seen
                continue
            try:
                piece = os.read(self.fd, 1 << 16)
            except OSError:
                break
            if not piece:
                break
            seen += piece
        raise NotShown("%r never showed" % until)

    def key(self, data, until=None):
        os.write(self.fd, data)
        return self.drawing(until)

    def drain(self):
        """Reads what the program still sends until it closes the terminal."""
        while True:
            try:
                if not os.read(self.fd, 1 << 16):
                    break
            except OSError:
                break

    def quit(self):
        """Ends the program with Q; its CPU time in ms."""
        os.write(self.fd, b"q")
        self.drain()
        _, _, usage = os.wait4(self.pid, 0)
        os.close(self.fd)
        return (usage.ru_utime + usage.ru_stime) * 1000

    def close(self):
        os.kill(self.pid, 15)
        self.drain()
        os.waitpid(self.pid, 0)
        os.close(self.fd)


class NotShown(Exception):
    pass


def menu_bytes(run):
    return {"main menu": len(run.drawing(until=b"Selection"))}


def list_page_bytes(run):
    run.drawing(until=b"Selection")
    return {"full view-list page": len(run.key(b"4", until=b"Occurs"))}


def typed_character_bytes(run):
    run.drawing(until=b"Selection")
    run.key(b"1", until=b"Add Reminder")
    for _ in range(3):  # month, day and year lie before the event field
        run.key(b"\t")
    return {"first character in a fresh field": len(run.key(b"a")),
            "one typed character": len(run.key(b"b"))}


def start_to_first_frame(binary, directory):
    """CPU ms of starting the menu and quitting it once it is drawn."""
    run = PtyRun(binary, directory)
    run.drawing(until=b"Selection")
    return run.quit()


def terminal_bytes(binary, directory, roomy_directory):
    """Each figure from a fresh run; a screen that never shows is reported.

    The form needs a table with room for one more record."""
    for measure, place in ((menu_bytes, directory), (list_page_bytes, directory),
                           (typed_character_bytes, roomy_directory)):
        run = PtyRun(binary, place)
        try:
            yield from measure(run).items()
        except NotShown as missing:
            yield measure.__name__, "not measured: %s" % missing
        finally:
            run.close()


def main():
    binary = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 101
    with tempfile.TemporaryDirectory() as directory:
        with open(os.path.join(directory, "reminder.dat"), "wb") as f:
            f.write(data_file())
        results = [check_without_terminal(binary, directory) for _ in range(runs)]
        print("kalendrix CHECK without a terminal, 1,000 due records (%d bytes printed), "
              "%d runs:" % (results[0][2], runs))
        print("  wall   median %.2f ms (min %.2f, max %.2f)" % (
            statistics.median(r[0] for r in results), min(r[0] for r in results),
            max(r[0] for r in results)))
        print("  CPU    median %.2f ms, mean %.2f ms (the kernel counts in ticks)" % (
            statistics.median(r[1] for r in results), statistics.mean(r[1] for r in results)))
        starts = [start_to_first_frame(binary, directory) for _ in range(runs)]
        print("start-up to the main menu's first full frame, %d runs: CPU mean %.2f ms" % (
            runs, statistics.mean(starts)))
        peak = peak_memory(binary, directory)
        print("  memory peak RSS %s" % ("%d KiB (GNU time)" % peak if peak else
                                        "not measured: needs GNU time (Debian package time)"))
        print("bytes sent to an 80x25 xterm-256color pseudo-terminal:")
        roomy = os.path.join(directory, "roomy")
        os.mkdir(roomy)
        with open(os.path.join(roomy, "reminder.dat"), "wb") as f:
            f.write(b"0\r\n")
        for name, count in terminal_bytes(binary, directory, roomy):
            print("  %-34s %6s" % (name, count))


if __name__ == "__main__":
    main()
