#!/usr/bin/env python3
"""Fails when a source of a lower folder includes a header it must not see.

    check_includes.py SRC --lower store dates text --higher screens lists help shell
    check_includes.py SRC --lower kit --higher platform/terminal --system unistd.h sys/

Reads every .h and .cpp file under SRC/<lower>/ and looks at each #include,
in quotes or angle brackets. --higher names folders of SRC (a folder of a
folder too, "platform/files") whose headers are refused, each include read
both as a path from SRC (the include roots) and as a path from the file's
own folder ("../screens/x.h"). --system names headers of the system that
are refused: a name, or the start of one when it ends in "/" ("sys/").
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def readings(src, source, included):
    """The paths from src that the include may name."""
    here = os.path.dirname(source)
    yield os.path.normpath(included)
    yield os.path.relpath(os.path.normpath(os.path.join(here, included)), src)


def inside(path, folder):
    return path == folder or path.startswith(folder + os.sep)


def folders_reached(src, source, included, higher):
    return {folder for path in readings(src, source, included) for folder in higher
            if inside(path, folder)}


def is_system(included, system):
    return any(included == name or (name.endswith("/") and included.startswith(name))
               for name in system)


def includes(src, lower):
    """(source, line number, bracket, included) for each include of the lower folders."""
    for folder in lower:
        for root, _, files in os.walk(os.path.join(src, folder)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                source = os.path.join(root, name)
                with open(source, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        if match := INCLUDE.match(line):
                            yield source, number, match.group(1), match.group(2)


def violations(src, lower, higher, system):
    for source, number, bracket, included in includes(src, lower):
        where = f"{os.path.relpath(source, src)}:{number} includes "
        if reached := folders_reached(src, source, included, higher):
            yield where + f"{included}, a header of {', '.join(sorted(reached))}/"
        elif is_system(included, system):
            shown = f"<{included}>" if bracket == "<" else f'"{included}"'
            yield where + f"{shown}, which talks to the system"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("src")
    parser.add_argument("--lower", nargs="+", required=True)
    parser.add_argument("--higher", nargs="*", default=[])
    parser.add_argument("--system", nargs="*", default=[])
    args = parser.parse_args()
    higher = [os.path.normpath(h) for h in args.higher]
    found = list(violations(args.src, args.lower, higher, args.system))
    for v in found:
        print(v)
    if found:
        print(f"{len(found)} include(s) against the layers' direction", file=sys.stderr)
        return 1
    refused = ", ".join(args.higher + (["the system's headers"] if args.system else []))
    print(f"no file in {', '.join(args.lower)} includes a header of {refused}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
