#!/usr/bin/env python3
"""Writes cmake/script_paths.ld: the functions that the runs without a
terminal execute, for the linker to place together at the front of the
program's code.

usage: bench/order_script_paths.py [BUILD] [--output FILE] [--check]

BUILD (build-program by default) is a build of the program with the
project's flags (its objects compiled with -ffunction-sections). Every
read-only mode of bench/whole_process.py, and --version, runs once under
valgrind's callgrind on each of its sets of reminders; each function of the
program that any of them executed is looked up in the objects the program
is linked from (the build's libraries and main's object, the static C++
run time, the C run time's start files) and named by its input section.
The script holds one line per section, in a stable order, for `INSERT
BEFORE .text`: a start then touches a few pages of the program's code
instead of one in every 64 KiB of it.

Run it again after the code of those paths has changed (a function renamed
or added there is otherwise placed with the rest, a page fault more at each
start); with --check it writes nothing and names the sections the file
lacks, failing when there are any. `make bench` runs the check.
"""
import argparse
import glob
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import whole_process  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
# The C run time's start files: their code holds _start and the calls of
# the static constructors and destructors.
START_FILES = ("Scrt1.o", "crti.o", "crtbeginS.o", "crtendS.o", "crtn.o")
RUN_TIME = ("libstdc++.a", "libgcc.a", "libgcc_eh.a", "libc_nonshared.a")


def executed_functions(binary, places):
    """Names (mangled) of the binary's own functions that the runs executed:
    those of CHECK and --version, then those only the other modes execute."""
    first, rest = set(), set()
    runs = [(first, ["--version"])] + [(first if mode == "CHECK" else rest, arguments)
                                       for mode, arguments in whole_process.READ_ONLY_MODES]
    with tempfile.TemporaryDirectory() as scratch:
        out = os.path.join(scratch, "callgrind.out")
        for place in places:
            for names, arguments in runs:
                subprocess.run(["valgrind", "--tool=callgrind", "--demangle=no",
                                "--callgrind-out-file=" + out, binary] + arguments,
                               cwd=place, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, check=True)
                names |= functions_of_object(out, os.path.realpath(binary))
    return first, rest - first


def functions_of_object(profile, binary):
    """The functions callgrind's profile gives costs of in the object binary:
    every function executed has some of its own. Names are compressed: the
    first mention of a number, in an fn= or cfn= line, names it. A name
    that no object of the program's holds is left out later."""
    objects, functions, names = {}, {}, set()
    current = None
    with open(profile) as f:
        for line in f:
            found = re.match(r"(c?ob|c?fn)=\((\d+)\)(?: (.*))?$", line.rstrip("\n"))
            if not found:
                continue
            kind, number, text = found.groups()
            table = objects if kind.endswith("ob") else functions
            if text:
                table[number] = text
            if kind == "ob":
                # Valgrind names no object for code outside a section named
                # .text, as the program's ordered code is.
                name = objects[number]
                current = binary if name == "???" else os.path.realpath(name)
            elif kind == "fn" and current == binary:
                names.add(functions[number].split("'")[0])  # callgrind's 'N marks a duplicate
    return names


def compiler_file(name):
    return subprocess.run(["c++", "-print-file-name=" + name], capture_output=True, text=True,
                          check=True).stdout.strip()


def linked_objects(build):
    """The files the program is linked from: archives and plain objects."""
    files = sorted(glob.glob(os.path.join(build, "libkalendrix_*.a")))
    files += glob.glob(os.path.join(build, "CMakeFiles", "kalendrix.dir", "src", "shell", "*.o"))
    return files + [compiler_file(name) for name in RUN_TIME + START_FILES]


def sections_of(files):
    """{function name: [(file, member, section)]} from objdump's symbol tables."""
    where = {}
    for path in files:
        if not os.path.isfile(path):
            continue
        listing = subprocess.run(["objdump", "-t", path], capture_output=True, text=True).stdout
        member = ""
        for line in listing.splitlines():
            found = re.match(r"^(\S+):\s+file format", line)
            if found:
                member = os.path.basename(found.group(1)) if path.endswith(".a") else ""
                continue
            fields = line.split()
            # value, flags..., section, size, name; F marks a function.
            if len(fields) >= 5 and "F" in fields[1:-3] and fields[-3].startswith(".text"):
                where.setdefault(fields[-1], []).append((path, member, fields[-3]))
    return where


def input_section(path, member, section):
    """A linker script's input section description for one section."""
    if section != ".text":
        return "*(%s)" % section  # a section of one function: its name is its own
    name = os.path.basename(path)
    return "*%s:%s(.text)" % (name, member) if member else "*%s(.text)" % name


def script(descriptions):
    lines = ["/* Written by bench/order_script_paths.py: the functions that the runs",
             "   without a terminal execute, placed together before the rest of the",
             "   program's code. */",
             "SECTIONS",
             "{",
             "  .text.script_paths :",
             "  {"]
    lines += ["    %s" % d for d in descriptions]
    lines += ["  }", "}", "INSERT BEFORE .text;", ""]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build-program"))
    parser.add_argument("--output", default=os.path.join(ROOT, "cmake", "script_paths.ld"))
    parser.add_argument("--check", action="store_true",
                        help="write nothing; fail when the file lacks a section of the paths")
    options = parser.parse_args()
    binary = os.path.abspath(os.path.join(options.build, "kalendrix"))
    with tempfile.TemporaryDirectory() as root:
        places = whole_process.make_sets(root).values()
        first, rest = executed_functions(binary, places)
    where = sections_of(linked_objects(os.path.abspath(options.build)))

    def descriptions_of(names):
        return sorted({input_section(*w) for name in names for w in where.get(name, [])})

    # _start and the calls of the constructors and destructors, which
    # callgrind names by address, then CHECK's path (the goal's), then the
    # rest, each in a stable order.
    descriptions = ["*%s(.text)" % name for name in START_FILES]
    # _fini, run at every exit, whose two halves must stay together: at the
    # end of the code it would cost a page fault of its own.
    descriptions += ["*crti.o(.fini)", "*crtn.o(.fini)"]
    for d in descriptions_of(first) + descriptions_of(rest):
        if d not in descriptions:
            descriptions.append(d)
    names = first | rest
    if not names:
        raise SystemExit("callgrind named no function of %s" % binary)
    missing = sorted(name for name in names if name not in where and not name.startswith("0x"))
    if options.check:
        with open(options.output) as f:
            held = {line.strip() for line in f}
        lacking = [d for d in descriptions if d not in held]
        for d in lacking:
            print("not in %s: %s" % (options.output, d))
        print("%d of the %d sections of the paths are in %s" % (
            len(descriptions) - len(lacking), len(descriptions), options.output))
        return 1 if lacking else 0
    with open(options.output, "w") as f:
        f.write(script(descriptions))
    print("%d functions, %d sections written to %s; not found in the objects: %s"
          % (len(names), len(descriptions), options.output, ", ".join(missing) or "none"))


if __name__ == "__main__":
    sys.exit(main())
