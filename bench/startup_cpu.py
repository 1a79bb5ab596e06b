#!/usr/bin/env python3
"""CPU time of starting kalendrix on a 1,000-record file up to its first full
frame (the main menu), through a pseudo-terminal; mean of many runs.

usage: bench/startup_cpu.py build/kalendrix [runs]
The figure includes quitting with Q, so it is an upper bound.
"""
import os
import pty
import select
import statistics
import sys
import tempfile
import time


def data_file():
    lines = ["1000"]
    for i in range(1000):
        lines.append('"2090%02d15Reminder number %d, with some textO030"' % (i % 12 + 1, i))
    return ("\r\n".join(lines) + "\r\n").encode()


def one_run(binary, directory):
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(directory)
        os.environ.update(TERM="xterm-256color", LANG="C.UTF-8", KALENDRIX_SOUND="off",
                          LINES="25", COLUMNS="80")
        os.execv(binary, [binary])
    import fcntl, struct, termios
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    seen = b""
    deadline = time.time() + 10
    while b"Selection" not in seen and time.time() < deadline:
        r, _, _ = select.select([fd], [], [], 0.5)
        if r:
            try:
                seen += os.read(fd, 65536)
            except OSError:
                break
    os.write(fd, b"q")
    while True:
        try:
            if not os.read(fd, 65536):
                break
        except OSError:
            break
    _, status, usage = os.wait4(pid, 0)
    os.close(fd)
    if b"Selection" not in seen:
        raise SystemExit("the menu never appeared")
    return (usage.ru_utime + usage.ru_stime) * 1000, usage.ru_maxrss, usage.ru_utime * 1000


def main():
    binary = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    with tempfile.TemporaryDirectory() as d:
        with open(os.path.join(d, "reminder.dat"), "wb") as f:
            f.write(data_file())
        results = [one_run(binary, d) for _ in range(runs)]
    # The kernel charges CPU time in whole ticks, so one run's figure is
    # coarse; the mean over many runs is not.
    cpu = statistics.mean(r[0] for r in results)
    rss = max(r[1] for r in results)
    user = statistics.mean(r[2] for r in results)
    print("start-up to the first frame, 1,000 records: mean CPU %.2f ms over %d runs "
          "(user %.2f ms), peak RSS %d KiB" % (cpu, runs, user, rss))


if __name__ == "__main__":
    main()
