"""Printing on real printers: the real binary in tmux prints the view list
through a private CUPS server, on a raw socket queue whose bytes the test
receives, on a PDF queue that is the default destination, and through the
failures that open the printer-not-ready dialogue.

Run as: python3 test_printing.py path/to/kalendrix [-k NAME]
"""

import datetime
import fcntl
import os
import subprocess
import sys
import tempfile
import time
import shutil
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cups_server import CupsServer, RawListener  # noqa: E402
import harness  # noqa: E402
from harness import Terminal  # noqa: E402

TODAY = datetime.date(1997, 3, 1)
FAKE_NOW = "1997-03-01 10:00:00"
LONG_DATE = "Saturday, March 1, 1997"
HINT = "Press ƒ1 for Help or ƒ9 to Send List to Printer"
NOT_READY = " ***  PRINTER NOT READY -- Check Printer and Retry  *** "
RECORDS = 104

# Nothing from the caller's environment may choose a printer.
for _name in ("KALENDRIX_PRINTER", "LPDEST", "PRINTER", "CUPS_SERVER"):
    os.environ.pop(_name, None)


# ---- the list and its printout, worked out independently -------------------

def record_fields(i):
    """Record i falls i - 1 days from today."""
    return TODAY + datetime.timedelta(days=i - 1), f"Reminder {i:03d} of the list", "O", (i * 7) % 1000


def record(i):
    day, event, kind, lead = record_fields(i)
    return f"{day:%Y%m%d}{event}{kind}{lead:03d}"


def data_file(count):
    return harness.data_file([record(i) for i in range(1, count + 1)])


def occurs(days):
    return {-1: "   Yesterday", 0: "       Today", 1: "    Tomorrow"}.get(days, f"{days:7,} days")


def printout(count):
    crlf, rule = "\r\n", " " * 4 + "=" * 74
    header = " " * 4 + "   Date        Occurs                    Event                   Type Days"
    out = (" " + crlf * 3 + " " * 28 + "R E M I N D E R    L I S T" + crlf +
           " " * 29 + LONG_DATE + crlf + crlf + rule + crlf + header + crlf + rule + crlf)
    page = 2
    for i in range(1, count + 1):
        if i >= 52 and (i - 52) % 52 == 0:
            out += (rule + "\f" + crlf * 3 + f"    {LONG_DATE}".ljust(56) +
                    f"Reminder List - Page {page}" + crlf + crlf +
                    rule + crlf + header + crlf + rule + crlf)
            page += 1
        day, event, kind, lead = record_fields(i)
        out += (f"    {day:%m/%d/%Y} {occurs((day - TODAY).days)}  {event:<40}  {kind}   "
                f"{lead:3d}" + crlf)
    return (out + rule + "\f").encode("ascii")


# ---- the program ------------------------------------------------------------

class Program:
    """The real binary in tmux on a data file of RECORDS reminders, showing
    page 3 of the view list."""

    def __init__(self, cups, **env):
        self.dir = tempfile.mkdtemp(prefix="kalendrix-print-")
        with open(os.path.join(self.dir, "reminder.dat"), "wb") as f:
            f.write(data_file(RECORDS))
        env = dict(CUPS_SERVER=cups.socket, HOME=cups.dir, KALENDRIX_SOUND="off", **env)
        self.term = Terminal([harness.PROGRAM], self.dir, today=FAKE_NOW, env=env).start()

    def open_page_3(self):
        self.term.wait_for("Reminders on File")
        self.term.type("4")
        self.term.wait_for("Reminder 018 of the list")
        self.term.send("Enter")
        self.term.wait_for("Reminder 019 of the list")
        self.term.send("Enter")
        return self.term.wait_for(lambda s: "Reminder 037 of the list" in s.text(4))

    def row23(self):
        return self.term.capture().text(23)

    def wait_hint(self):
        """The list once its first hint line is back on row 23, in highlight colours."""
        screen = self.term.wait_for(lambda s: s.text(23, 17, 63) == HINT and
                                    s.text(23, 4, 16).strip() == "", timeout=60)
        cell = screen.cell(23, 17)
        assert (cell.pc_fg, cell.pc_bg) == (14, 1), (cell.pc_fg, cell.pc_bg)
        return screen

    def wait_not_ready(self):
        screen = self.term.wait_for(lambda s: s.text(23, 13, 68) == NOT_READY, timeout=60)
        cell = screen.cell(23, 14)
        assert (cell.pc_fg, cell.pc_bg, cell.blink) == (15, 4, True), vars(cell)
        return screen

    def close(self):
        self.term.close()
        shutil.rmtree(self.dir, ignore_errors=True)


class PrintingTest(unittest.TestCase):
    def program(self, cups, **env):
        p = Program(cups, **env)
        self.addCleanup(p.close)
        return p

    def print_from_page_3(self, p):
        before = p.open_page_3()
        p.term.send("F9")
        return before


class SuccessfulPrints(PrintingTest):
    @classmethod
    def setUpClass(cls):
        cls.listener = RawListener()
        cls.cups = CupsServer()
        cls.cups.start()
        cls.cups.run("lpadmin", "-p", "RAW", "-v", f"socket://127.0.0.1:{cls.listener.port}", "-E")
        cls.pdf = cls.cups.path("printout.pdf")
        cls.cups.run("lpadmin", "-p", "PDF", "-v", "file:" + cls.pdf, "-E", "-P",
                     "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd")
        cls.cups.run("lpadmin", "-d", "PDF")

    @classmethod
    def tearDownClass(cls):
        cls.cups.close()
        cls.listener.close()

    def test_raw_queue_receives_exactly_the_printout_from_record_one(self):
        p = self.program(self.cups, KALENDRIX_PRINTER="RAW")
        page3 = self.print_from_page_3(p)
        received = self.listener.wait_closed(1)
        self.assertEqual(len(received), 1)
        expected = printout(RECORDS)
        self.assertEqual(received[0].count(b"\f"), 3)
        self.assertEqual(received[0], expected)
        after = p.wait_hint()
        self.assertEqual(after.lines()[:22] + after.lines()[23:], page3.lines()[:22] + page3.lines()[23:],
                         "only row 23 was used")
        self.cups.wait_until_idle()

    def test_default_pdf_queue_gives_three_pages_of_at_most_61_lines(self):
        p = self.program(self.cups)
        self.print_from_page_3(p)
        p.wait_hint()
        self.cups.wait_until_idle()
        info = self.finished_pdf_info()
        pages = [line.split()[-1] for line in info.stdout.splitlines() if line.startswith("Pages:")]
        self.assertEqual(pages, ["3"])
        text = subprocess.run(["pdftotext", "-layout", self.pdf, "-"], capture_output=True,
                              text=True, check=True).stdout
        lines = [page.count("\n") for page in text.split("\f") if page.strip()]
        self.assertEqual(len(lines), 3, lines)
        self.assertTrue(all(n <= 61 for n in lines), lines)
        self.assertGreater(min(lines[:2]), 50, lines)

    def finished_pdf_info(self, timeout=30):
        """pdfinfo of the printout once the file device has written it whole:
        the queue can report itself idle a moment before the PDF is closed."""
        deadline = time.monotonic() + timeout
        while True:
            info = subprocess.run(["pdfinfo", self.pdf], capture_output=True, text=True)
            if info.returncode == 0 or time.monotonic() > deadline:
                info.check_returncode()
                return info
            time.sleep(0.1)

    def test_a_path_in_kalendrix_printer_is_appended_to(self):
        out = os.path.join(self.cups.dir, "lp0")
        with open(out, "wb") as f:
            f.write(b"earlier\f")
        p = self.program(self.cups, KALENDRIX_PRINTER=out)
        self.print_from_page_3(p)
        p.wait_hint()
        with open(out, "rb") as f:
            self.assertEqual(f.read(), b"earlier\f" + printout(RECORDS))


class FailedPrints(PrintingTest):
    def setUp(self):
        self.listener = RawListener()
        self.addCleanup(self.listener.close)
        self.cups = CupsServer()
        self.addCleanup(self.cups.close)
        self.cups.start()
        self.cups.run("lpadmin", "-p", "RAW", "-v", f"socket://127.0.0.1:{self.listener.port}",
                      "-E")

    def test_rejecting_queue_then_stopped_service_then_retry_prints_once(self):
        p = self.program(self.cups, KALENDRIX_PRINTER="RAW")
        self.cups.run("cupsreject", "RAW")
        self.print_from_page_3(p)
        p.wait_not_ready()
        p.term.send("Escape")
        p.wait_hint()

        self.cups.stop()
        p.term.send("F9")
        p.wait_not_ready()
        p.term.send("Escape")
        p.wait_hint()

        p.term.send("F9")
        p.wait_not_ready()
        self.cups.start()
        self.cups.run("cupsaccept", "RAW")
        p.term.send("Enter")
        p.wait_hint()
        self.cups.wait_until_idle()
        self.assertEqual(self.listener.wait_closed(1), [printout(RECORDS)])

    def test_unknown_queue_and_unwritable_path_open_the_dialogue(self):
        # FIFOs: one nobody reads (it held the open for good), and one whose
        # reader takes nothing, with room for less than the printout.
        unread, undrained = self.cups.path("unread-fifo"), self.cups.path("undrained-fifo")
        os.mkfifo(unread)
        os.mkfifo(undrained)
        reader = os.open(undrained, os.O_RDONLY | os.O_NONBLOCK)
        self.addCleanup(os.close, reader)
        fcntl.fcntl(reader, fcntl.F_SETPIPE_SZ, 4096)
        for printer in ("NO_SUCH_QUEUE", os.path.join(self.cups.dir, "missing", "lp0"), unread,
                        undrained):
            with self.subTest(printer=printer):
                p = self.program(self.cups, KALENDRIX_PRINTER=printer)
                self.print_from_page_3(p)
                p.wait_not_ready()
                p.term.send("Escape")
                p.wait_hint()
                p.term.send("Escape")
                p.term.wait_for("Reminders on File")
        self.assertEqual(self.listener.received(), [])


if __name__ == "__main__":
    harness.main()
