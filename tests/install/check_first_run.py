#!/usr/bin/env python3
"""The lighter first run: `make program`, the build that `make run` starts,
configures and builds the program alone in a clean folder, reading only
files of the packages that `scripts/install-deps run` installs (with what
they depend on and what every Debian system has); then the program it
built starts in a terminal and shows its main menu.

The packages are not removed to prove it on this shared machine: strace
lists every program the build runs and every file it opens, and dpkg says
which package each belongs to.

    check_first_run.py SOURCE_DIR BUILD_DIR
BUILD_DIR is made afresh.
"""

import collections
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(sys.argv[1])
BUILD = os.path.abspath(sys.argv[2])
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(SOURCE, "tests", "e2e"))
from debian_packages import closure, owners  # noqa: E402
from harness import Terminal  # noqa: E402

TRACE_LINE = re.compile(r'(\d+)\s+(execve|openat)\((?:AT_FDCWD, )?"([^"]+)"')
# ar and ranlib load every linker plugin they find (LLVM's among them),
# whether the archive needs one or not.
PLUGIN_SCANNERS = ("/ar", "/ranlib")


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def run_packages():
    out = subprocess.run([os.path.join(SOURCE, "scripts", "install-deps"), "--list", "run"],
                         capture_output=True, text=True, check=True).stdout
    return out.split()


def traced_build(trace):
    """make program in a clean BUILD_DIR under strace; the files it used."""
    shutil.rmtree(BUILD, ignore_errors=True)
    jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "4")
    result = subprocess.run(
        ["strace", "-f", "-qq", "-e", "trace=execve,openat", "-e", "status=successful",
         "-o", trace, "make", "-C", SOURCE, "program", "PROGRAM_BUILD=" + BUILD, "JOBS=" + jobs],
        capture_output=True, text=True, timeout=1200)
    check(result.returncode == 0, "make program: %s%s" % (result.stdout[-3000:], result.stderr))
    check(os.access(os.path.join(BUILD, "kalendrix"), os.X_OK), "no program was built")
    cache = open(os.path.join(BUILD, "CMakeCache.txt")).read()
    for option in ("KALENDRIX_TESTS", "KALENDRIX_BENCH", "KALENDRIX_FUZZ"):
        check(re.search("^%s:BOOL=OFF$" % option, cache, re.M), option + " is not off")
    check(not os.path.exists(os.path.join(BUILD, "tests")), "the tests were configured")
    programs = {}
    used = set()
    with open(trace) as f:
        for line in f:
            m = TRACE_LINE.match(line)
            if not m:
                continue
            pid, call, path = m.groups()
            if call == "execve":
                programs[pid] = path
            elif programs.get(pid, "").endswith(PLUGIN_SCANNERS):
                continue
            if path.startswith("/"):
                used.add(path)
    return used


def check_packages(used):
    wanted = run_packages()
    allowed = closure(wanted)
    outside = collections.defaultdict(list)
    for path, package in sorted(owners(used).items()):
        # What /etc holds is read where it is there and done without where not.
        if package not in allowed and not path.startswith("/etc/"):
            outside[package].append(path)
    check(not outside, "the build uses packages that `install-deps run` does not bring:\n" +
          "\n".join("  %s: %s" % (p, ", ".join(paths[:3])) for p, paths in outside.items()))
    return wanted


def check_start():
    """The program shows its main menu and quits on Q with status 0."""
    home = os.path.join(BUILD, "first-start")
    os.makedirs(home, exist_ok=True)
    with Terminal([os.path.join(BUILD, "kalendrix")], home) as term:
        term.start()
        term.wait_for("K A L E N D R I X")
        term.send("q")
        status = term.wait_exit()
    check(status == 0, "the program ended with status %s" % status)


def main():
    trace = BUILD + ".trace"
    try:
        used = traced_build(trace)
    finally:
        if os.path.exists(trace):
            os.remove(trace)
    wanted = check_packages(used)
    check_start()
    print("first run: the program alone, built with %s, shows its menu" % " ".join(wanted))


if __name__ == "__main__":
    main()
