"""The end-to-end tests' common ground: the runner, the program run with
and without a terminal, and the data file's bytes.

Each script is a unittest module that ends with harness.main(), so its
cases are listed and picked by name:

    python3 test_x.py path/to/kalendrix             every case
    python3 test_x.py path/to/kalendrix -k undo     the cases whose name has "undo"
    python3 test_x.py path/to/kalendrix UndoTest.test_steps_back
    python3 test_x.py --list                        their names, running none

Each Terminal has its own tmux server on a private socket (-L), so other
tmux servers on the machine are never touched, and kills only that server.
The screen is read with capture-pane -e and parsed into cells with their
colours, so tests can assert exact glyphs and colours.

Python standard library only.
"""

import itertools
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from dataclasses import dataclass

_serial = itertools.count()

# The binary under test, from the command line (main()).
PROGRAM = None


def _stopped(number, _frame):
    raise KeyboardInterrupt("stopped by signal %d" % number)


# bounded_run.py stops a test past its time with SIGTERM: the with blocks
# and finally clauses then still end the tmux servers and remove the files,
# before it kills whatever is left.
signal.signal(signal.SIGTERM, _stopped)

# ANSI colour number -> PC palette number (PC 1 blue is ANSI 4, and so on).
_PC_OF_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]
# PC palette number -> the 256-colour index the program gives it on a
# terminal with 256 colours (tmux's own has them).
_INDEX_OF_PC = [16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231]


def ansi_of_pc(pc, colours=256):
    """The colour number the program sends for a PC colour 0-15 on a
    terminal of that many colours (16 or more)."""
    if colours >= 256:
        return _INDEX_OF_PC[pc]
    base = _PC_OF_ANSI.index(pc & 7)
    return base + 8 if pc >= 8 else base


@dataclass
class Cell:
    ch: str = " "
    fg: int = None  # ANSI colour 0-255; None is the terminal's default
    bg: int = None
    bold: bool = False
    blink: bool = False

    @property
    def pc_fg(self):
        """The PC foreground (0-15) this cell shows; the default counts as 7."""
        if self.fg is None:
            return 15 if self.bold else 7
        if self.fg < 8:
            return _PC_OF_ANSI[self.fg] + (8 if self.bold else 0)
        if self.fg < 16:
            return _PC_OF_ANSI[self.fg - 8] + 8
        return _INDEX_OF_PC.index(self.fg) if self.fg in _INDEX_OF_PC else None

    @property
    def pc_bg(self):
        """The PC background (0-7); the default counts as 0."""
        if self.bg is None:
            return 0
        if self.bg < 16:
            return _PC_OF_ANSI[self.bg & 7]
        pc = _INDEX_OF_PC.index(self.bg) if self.bg in _INDEX_OF_PC else None
        return pc if pc is not None and pc < 8 else None


_SGR = re.compile(r"\x1b\[([0-9;:]*)m")
_OTHER_ESCAPE = re.compile(r"\x1b(\[[0-9;:?]*[ -/]*[@-~]|\][^\x07\x1b]*(\x07|\x1b\\)|.)")


class _Pen:
    def __init__(self):
        self.reset()

    def reset(self):
        self.fg = self.bg = None
        self.bold = self.blink = False

    def apply(self, params):
        codes = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
        i = 0
        while i < len(codes):
            c = codes[i]
            if c == 0:
                self.reset()
            elif c == 1:
                self.bold = True
            elif c == 22:
                self.bold = False
            elif c in (5, 6):
                self.blink = True
            elif c == 25:
                self.blink = False
            elif 30 <= c <= 37:
                self.fg = c - 30
            elif c == 39:
                self.fg = None
            elif 40 <= c <= 47:
                self.bg = c - 40
            elif c == 49:
                self.bg = None
            elif 90 <= c <= 97:
                self.fg = c - 90 + 8
            elif 100 <= c <= 107:
                self.bg = c - 100 + 8
            elif c in (38, 48) and i + 1 < len(codes):
                if codes[i + 1] == 5 and i + 2 < len(codes):
                    value, i = codes[i + 2], i + 2
                elif codes[i + 1] == 2 and i + 4 < len(codes):
                    value, i = tuple(codes[i + 2:i + 5]), i + 4
                else:
                    value = None
                if c == 38:
                    self.fg = value
                else:
                    self.bg = value
            i += 1

    def cell(self, ch):
        return Cell(ch, self.fg, self.bg, self.bold, self.blink)


# The terminal's line-drawing set (ACS), which capture-pane shows as its
# letters between SO and SI, as the glyphs they draw.
_ACS = dict(zip("qxlkmjtuwvna0fgyz{~", "─│┌┐└┘├┤┬┴┼▒█°±≤≥π·"))


def parse_capture(text, width, height):
    """Cells (rows of Cell) from `capture-pane -p -e -N` output."""
    pen = _Pen()
    rows = []
    acs = False
    for line in text.split("\n")[:height]:
        row = []
        pos = 0
        while pos < len(line):
            if line[pos] == "\x1b":
                m = _SGR.match(line, pos)
                if m:
                    pen.apply(m.group(1))
                    pos = m.end()
                    continue
                m = _OTHER_ESCAPE.match(line, pos)
                pos = m.end() if m else pos + 1
                continue
            if line[pos] in "\x0e\x0f":
                acs = line[pos] == "\x0e"
                pos += 1
                continue
            row.append(pen.cell(_ACS.get(line[pos], line[pos]) if acs else line[pos]))
            pos += 1
        row += [Cell() for _ in range(width - len(row))]
        rows.append(row[:width])
    rows += [[Cell() for _ in range(width)] for _ in range(height - len(rows))]
    return rows


class Screen:
    """One capture of the terminal: rows and columns count from 1."""

    def __init__(self, cells, cursor):
        self.cells = cells
        self.cursor = cursor  # (visible, row, column)

    def cell(self, row, column):
        return self.cells[row - 1][column - 1]

    def text(self, row, start=1, end=None):
        cells = self.cells[row - 1]
        return "".join(c.ch for c in cells[start - 1:end if end else len(cells)])

    def lines(self):
        return [self.text(r) for r in range(1, len(self.cells) + 1)]

    def dump(self):
        return "\n".join(self.lines())

    def find(self, needle):
        """(row, column) of the first occurrence of needle, or None."""
        for r, line in enumerate(self.lines(), 1):
            c = line.find(needle)
            if c >= 0:
                return r, c + 1
        return None

    def __eq__(self, other):
        return isinstance(other, Screen) and self.cells == other.cells and self.cursor == other.cursor


class Terminal:
    """A program running in its own tmux server, 80x25 by default.

    command: the argument list of the program. cwd: the directory it starts
    in. today: "YYYY-MM-DD HH:MM:SS" for faketime, or None for the real
    clock. env: extra environment variables for the program. preamble:
    shell text the pane runs first (to leave output on the screen). start() runs
    the program alone; start_shell() runs an interactive shell instead, into
    which run_in_shell() types the program's command line.
    """

    def __init__(self, command, cwd, today="1997-03-01 10:00:00", width=80, height=25,
                 env=None, preamble=None):
        self.command = list(command)
        self.cwd = str(cwd)
        self.today = today
        self.width = width
        self.height = height
        self.env = dict(env or {})
        self.preamble = preamble  # shell text run in the pane before the program
        self.socket = "kalendrix-e2e-%d-%d-%d" % (os.getpid(), next(_serial), time.monotonic_ns())
        self.private = tempfile.mkdtemp(prefix="kalendrix-e2e-")
        self.status_file = os.path.join(self.private, "status")
        self.started = False

    # ---- life -----------------------------------------------------------

    def program_line(self):
        """The shell text that runs the program under faketime."""
        words = ["env", "LANG=C.UTF-8"] + ["%s=%s" % kv for kv in self.env.items()]
        if self.today:
            words += ["faketime", self.today]
        return " ".join(shlex.quote(w) for w in words + self.command)

    def start(self):
        # The pane outlives the program (sleep prints nothing), so its last
        # screen can still be read; the status lands in a private file.
        # The trap keeps the wrapper alive through a Ctrl-C meant for the
        # program, which gets the default action back at exec.
        script = "trap : INT; %s%s; echo $? > %s; exec sleep 100000" % (
            self.preamble + "; " if self.preamble else "", self.program_line(),
            shlex.quote(self.status_file))
        self._start_pane(script)
        return self

    def start_shell(self):
        """An interactive bash with job control, for Ctrl-Z and friends."""
        self._start_pane("env -i PATH=%s HOME=%s TERM=tmux-256color LANG=C.UTF-8 PS1='$ ' "
                         "bash --norc --noprofile -i" % (
                             shlex.quote(os.environ.get("PATH", "/usr/bin:/bin")),
                             shlex.quote(self.private)))
        self.wait_for(lambda s: s.text(1).startswith("$ "))
        return self

    def shell_command(self, line, done_file):
        """Types line into the shell and waits until done_file is written."""
        self.type("%s > %s" % (line, shlex.quote(done_file)))
        self.send("Enter")
        deadline = time.monotonic() + 30
        while not (os.path.exists(done_file) and os.path.getsize(done_file) > 0):
            if time.monotonic() > deadline:
                raise TimeoutError("shell never ran %r:\n%s" % (line, self.capture().dump()))
            time.sleep(0.02)
        with open(done_file) as f:
            return f.read()

    def run_in_shell(self, wrapped=True):
        """Types the program's command line into the shell.

        wrapped: as one sh -c job that writes the status to the file (so a
        stop with Ctrl-Z does not let the shell move on and record 148);
        otherwise the command alone, the shell's own child when today is
        None, its status left to the shell.
        """
        if wrapped:
            line = "%s; echo $? > %s" % (self.program_line(), shlex.quote(self.status_file))
            self.type("sh -c %s" % shlex.quote(line))
        else:
            self.type(self.program_line())
        self.send("Enter")

    def _start_pane(self, script):
        _remove_stale_faketime_files()
        self.tmux("new-session", "-d", "-s", "main", "-x", str(self.width), "-y",
                  str(self.height), "-c", self.cwd, "sh -c %s" % shlex.quote(script))
        self.started = True

    def close(self):
        if self.started:
            self._end_faketime_children()
            subprocess.run(["tmux", "-L", self.socket, "kill-server"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.started = False
        shutil.rmtree(self.private, ignore_errors=True)

    def _end_faketime_children(self):
        """Ends a program still running under faketime before the server goes.

        kill-server would hang up the faketime wrapper itself, which then
        leaves its semaphore and shared memory in /dev/shm; ended this way,
        the wrapper outlives its program and removes them.
        """
        try:
            shell = int(self.tmux("display-message", "-p", "-t", "main", "#{pane_pid}").strip())
        except (RuntimeError, ValueError):
            return
        wrappers = [pid for pid in _descendants(shell) if _comm(pid) == "faketime"]
        for wrapper in wrappers:
            for child in _descendants(wrapper):
                try:
                    os.kill(child, 15)
                except OSError:
                    pass
        deadline = time.monotonic() + 3
        while any(_comm(w) == "faketime" for w in wrappers) and time.monotonic() < deadline:
            time.sleep(0.02)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def tmux(self, *args):
        env = {k: v for k, v in os.environ.items() if k != "TMUX"}
        env["LANG"] = "C.UTF-8"  # the server draws the box glyphs only in UTF-8
        env.pop("LC_ALL", None)
        result = subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null"] + list(args),
                                env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                text=True)
        if result.returncode != 0:
            raise RuntimeError("tmux %s: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    # ---- input ----------------------------------------------------------

    def send(self, *keys):
        """Keys by tmux name: F1 Home BTab Escape Enter C-d BSpace ..."""
        self.tmux("send-keys", "-t", "main", *keys)

    def type(self, text):
        """Literal text."""
        self.tmux("send-keys", "-t", "main", "-l", text)

    def send_bytes(self, data):
        """Raw bytes, as a terminal would send them."""
        self.tmux("send-keys", "-t", "main", "-H", *("%02x" % b for b in data))

    def resize(self, width, height):
        self.tmux("resize-window", "-t", "main", "-x", str(width), "-y", str(height))

    def pid(self):
        """Process id of the program (the pane's command's descendant)."""
        shell = int(self.tmux("display-message", "-p", "-t", "main", "#{pane_pid}").strip())
        name = os.path.basename(self.command[0])
        for _ in range(200):
            for pid in _descendants(shell):
                if _comm(pid) == name[:15]:
                    return pid
            time.sleep(0.01)
        raise RuntimeError("no process named %s" % name)

    def wait_stopped(self, pid, timeout=30.0):
        """Waits until the process is stopped (job control)."""
        deadline = time.monotonic() + timeout
        while _state(pid) != "T":
            if time.monotonic() > deadline:
                raise TimeoutError("process %d never stopped" % pid)
            time.sleep(0.01)

    # ---- output ---------------------------------------------------------

    def record_output(self):
        """From now on, keeps every byte the program sends to the terminal."""
        self.output_file = os.path.join(self.private, "output")
        self.tmux("pipe-pane", "-o", "-t", "main", "cat >> %s" % shlex.quote(self.output_file))

    def recorded(self):
        """The bytes sent since record_output()."""
        try:
            with open(self.output_file, "rb") as f:
                return f.read()
        except FileNotFoundError:
            return b""

    def modes(self):
        """Terminal modes tmux sees for the pane, as a dict of 0/1 flags."""
        names = ["alternate_on", "cursor_flag", "keypad_cursor_flag", "keypad_flag",
                 "insert_flag", "wrap_flag", "mouse_any_flag"]
        values = self.tmux("display-message", "-p", "-t", "main",
                           " ".join("#{%s}" % n for n in names)).split()
        return {n: int(v or 0) for n, v in zip(names, values)}

    def capture(self):
        text = self.tmux("capture-pane", "-p", "-e", "-N", "-t", "main")
        info = self.tmux("display-message", "-p", "-t", "main",
                         "#{cursor_flag} #{cursor_y} #{cursor_x}").split()
        cursor = (info[0] == "1", int(info[1]) + 1, int(info[2]) + 1)
        return Screen(parse_capture(text, self.width, self.height), cursor)

    def wait_stable(self, quiet=0.15, timeout=30.0):
        """The screen once it has not changed for `quiet` seconds."""
        deadline = time.monotonic() + timeout
        last = self.capture()
        since = time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.02)
            now = self.capture()
            if now != last:
                last, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return now
        raise TimeoutError("screen never settled:\n" + last.dump())

    def wait_for(self, predicate, timeout=30.0):
        """The first screen for which predicate(screen) holds (a text also works)."""
        if isinstance(predicate, str):
            needle = predicate
            predicate = lambda s: s.find(needle) is not None
        deadline = time.monotonic() + timeout
        while True:
            screen = self.capture()
            if predicate(screen):
                return screen
            if time.monotonic() > deadline:
                raise TimeoutError("screen never matched:\n" + screen.dump())
            time.sleep(0.02)

    def wait_exit(self, timeout=30.0):
        """The program's exit status once it has ended."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                with open(self.status_file) as f:
                    text = f.read().strip()
                if text:
                    return int(text)
            except FileNotFoundError:
                pass
            time.sleep(0.02)
        raise TimeoutError("program still running:\n" + self.capture().dump())

    def exited(self):
        return os.path.exists(self.status_file)


def snapshot(directory):
    """The files of a directory and their bytes, to show that nothing was written there."""
    state = {}
    for name in sorted(os.listdir(directory)):
        with open(os.path.join(directory, name), "rb") as f:
            state[name] = f.read()
    return state


# ---- the tests' common ground --------------------------------------------


def main():
    """Runs the calling script's cases on the binary its first argument
    names; what follows is unittest's own (-k NAME, Class.test_name, -f).
    --list alone prints the cases' names."""
    global PROGRAM
    if sys.argv[1:] == ["--list"]:
        suite = unittest.defaultTestLoader.loadTestsFromModule(sys.modules["__main__"])
        for case in _cases(suite):
            print(case.id().split(".", 1)[1])
        return
    if len(sys.argv) < 2 or sys.argv[1].startswith("-"):
        sys.exit("usage: %s path/to/kalendrix [-k NAME] [Class.test_name ...] | --list"
                 % os.path.basename(sys.argv[0]))
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    # Each case chooses its own data file; the caller's must not reach the
    # runs that rely on the default (a terminal's among them).
    os.environ.pop("KALENDRIX_FILE", None)
    unittest.main(module="__main__", verbosity=2)


def _cases(suite):
    for test in suite:
        if isinstance(test, unittest.TestSuite):
            yield from _cases(test)
        else:
            yield test


def check(condition, what):
    """Fails the case, saying what, unless condition holds: for the helpers
    a case calls, which have no TestCase at hand."""
    if not condition:
        raise AssertionError(what)


def data_file(records):
    """The bytes of a data file of these records (their text as the program
    shows it: a character of code page 437 is written as its byte)."""
    return ("%d\r\n" % len(records) + "".join('"%s"\r\n' % r for r in records)).encode("cp437")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def run(args, cwd, today="1997-03-01 10:00:00", env=None, stdin=None, timeout=30, prefix=(),
        program=None, environment=None, **options):
    """The program without a terminal: a CompletedProcess, its output as bytes.

    today: the clock under faketime, or None for the real one. env: variables
    set over this process's own (None as a value unsets one), or over
    environment when given (another user's run starts from nothing). stdin:
    the bytes it reads, or nothing. prefix: what runs it (runuser ...);
    program: another binary than the one under test. options go to
    subprocess.run."""
    # faketime from this process's PATH: the program's may be another.
    clock = [shutil.which("faketime") or "faketime", today] if today else []
    if today:
        _remove_stale_faketime_files()
    command = list(prefix) + clock + [program or PROGRAM]
    environment = dict(os.environ if environment is None else environment)
    for name, value in (env or {}).items():
        if value is None:
            environment.pop(name, None)
        else:
            environment[name] = value
    given = {"input": stdin} if stdin is not None else {"stdin": subprocess.DEVNULL}
    return subprocess.run(command + list(args), cwd=cwd, env=environment, capture_output=True,
                          timeout=timeout, **given, **options)


class ProgramTest(unittest.TestCase):
    """A case with a directory of its own (self.dir), removed afterwards,
    and the program in tmux sessions that end with it."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="kalendrix-e2e-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def path(self, *names):
        return os.path.join(self.dir, *names)

    def write_records(self, records, name="reminder.dat"):
        write(self.path(name), data_file(records))

    def terminal(self, *args, cwd=None, **options):
        """The program with these arguments in a terminal, not yet started
        (options as Terminal's); closed when the case ends."""
        t = Terminal([PROGRAM] + list(args), cwd or self.dir, **options)
        self.addCleanup(t.close)
        return t


def _remove_stale_faketime_files(age=2):
    """Removes what killed faketime wrappers left in /dev/shm.

    A wrapper names its files after its own process id and will not start
    when they exist, so once the process id comes round again (within a
    minute while the tests run side by side) a stale pair makes a later,
    unrelated run fail. A pair is stale when its process is gone and the
    files are older than `age` seconds (a new wrapper with the same id that
    made them just now keeps them).
    """
    now = time.time()
    try:
        names = os.listdir("/dev/shm")
    except OSError:
        return
    for name in names:
        m = re.fullmatch(r"(?:sem\.faketime_sem|faketime_shm)_(\d+)", name)
        if not m or os.path.exists("/proc/%s" % m.group(1)):
            continue
        path = os.path.join("/dev/shm", name)
        try:
            if now - os.stat(path).st_mtime > age:
                os.unlink(path)
        except OSError:
            pass


def _descendants(pid):
    children = []
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            children = [int(p) for p in f.read().split()]
    except OSError:
        pass
    out = []
    for child in children:
        out.append(child)
        out += _descendants(child)
    return out


def _comm(pid):
    try:
        with open("/proc/%d/comm" % pid) as f:
            return f.read().strip()
    except OSError:
        return ""


def _state(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(") ", 1)[1][0]
    except OSError:
        return ""
