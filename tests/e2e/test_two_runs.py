"""Two runs on one reminder file, and runs without a terminal, with the real
binary: a second interactive run is turned away naming the first one's
process and touches nothing; check mode meanwhile reads the file, writes
nothing and, without a terminal, prints the check list as text; a
lock left by a killed run never blocks; the interactive run without a
terminal says so and ends with status 2.

Run as: python3 test_two_runs.py path/to/kalendrix [-k NAME]
"""

import os
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Terminal, check, data_file, read  # noqa: E402

TODAY = "1997-03-01 10:00:00"
MENU = "K A L E N D R I X"

# The passed X record makes the start-up update write the file.
RECORDS = ["19970220Old billX007", "19970301Pay rentO000", "19970303Call mumO010",
           "19970320Car serviceO005"]
RULE = " " * 4 + "=" * 74
HEADER = " " * 4 + "   Date        Occurs                    Event                   Type Days"
# The check list on 03-01-1997 as text for a pipe: the printout's head,
# the two due records and the closing rule, with LF line ends.
EXPECTED_CHECK_LIST = (
    " " * 28 + "R E M I N D E R    L I S T\n" +
    " " * 29 + "Saturday, March 1, 1997\n\n" +
    RULE + "\n" + HEADER + "\n" + RULE + "\n" +
    "    03/01/1997        Today  Pay rent" + " " * 34 + "O     0\n" +
    "    03/03/1997       2 days  Call mum" + " " * 34 + "O    10\n" +
    RULE + "\n").encode()


def run_without_terminal(directory, *args):
    return harness.run(args, directory, today=TODAY, timeout=20)


def second_runs_while_first_holds(directory, first_pid):
    data = os.path.join(directory, "reminder.dat")
    held = read(data)
    check(held == data_file(RECORDS[1:]), "the first run wrote its start-up update")
    with open(data + ".lock") as f:
        check(f.read().strip() == str(first_pid), "the lock file names the holder")

    with Terminal([harness.PROGRAM], directory, today=TODAY) as second:
        second.start()
        status = second.wait_exit()
        screen = "".join(line.rstrip() for line in second.wait_stable().lines())
        check(status == 4, "second interactive run: status %d" % status)
        check("reminder.dat is in use by another kalendrix, process %d" % first_pid in screen,
              "the second run names the holder:\n" + screen)

    with open(data, "wb") as f:  # an update check mode must not write back
        f.write(data_file(RECORDS))
    result = run_without_terminal(directory, "CHECK")
    check(result.returncode == 0, "check mode beside the holder: status %d" % result.returncode)
    check(b"Pay rent" in result.stdout, "check mode lists the file's records")
    check(read(data) == data_file(RECORDS), "check mode wrote nothing beside the holder")

    with Terminal([harness.PROGRAM, "c"], directory, today=TODAY) as look:
        look.start()
        look.wait_for("Hit RETRUN to Continue")
        look.send("Enter")
        look.wait_exit()
    check(read(data) == data_file(RECORDS), "check mode in a terminal wrote nothing either")


class TwoRunsTest(harness.ProgramTest):
    def test_two_runs_a_killed_one_and_runs_without_a_terminal(self):
        run_all(self.dir)


def run_all(directory):
    data = os.path.join(directory, "reminder.dat")
    with open(data, "wb") as f:
        f.write(data_file(RECORDS))

    with Terminal([harness.PROGRAM], directory, today=TODAY) as first:
        first.start()
        first.wait_for(MENU)
        pid = first.pid()
        second_runs_while_first_holds(directory, pid)
        os.kill(pid, signal.SIGKILL)
        # faketime outlives its killed child, tidies up, and reports status 1.
        check(first.wait_exit() != 0, "the first run was killed")

    with Terminal([harness.PROGRAM], directory, today=TODAY) as third:
        third.start()
        third.wait_for(MENU)  # the killed run's lock did not block
        third.send("q")
        check(third.wait_exit() == 0, "the run after the kill quits with status 0")
    check(read(data) == data_file(RECORDS[1:]), "the run after the kill wrote its update")

    result = run_without_terminal(directory, "CHECK")
    check(result.returncode == 0, "check mode without a terminal: status %d" % result.returncode)
    check(result.stdout == EXPECTED_CHECK_LIST,
          "check list as text:\n%r\nwanted:\n%r" % (result.stdout, EXPECTED_CHECK_LIST))

    before = read(data)
    for args in ([], ["CHECKS"]):
        result = run_without_terminal(directory, *args)
        check(result.returncode == 2, "interactive run without a terminal: status %d"
              % result.returncode)
        check(b"needs a terminal" in result.stderr, "it says why: %r" % result.stderr)
        check(result.stdout == b"", "and writes nothing to standard output")
    check(read(data) == before, "the run without a terminal left the file alone")


if __name__ == "__main__":
    harness.main()
