#!/usr/bin/env python3
"""Fails when a source of a lower folder includes a header of a higher one.

    check_includes.py SRC --lower store dates text --higher screens lists help shell

Reads every .h and .cpp file under SRC/<lower>/ and looks at each #include,
both as a path from SRC (the include roots) and as a path from the file's own
folder ("../screens/x.h"), in quotes or angle brackets.
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def folders_reached(src, source, included):
    """The first folder under src that each reading of the include names."""
    here = os.path.dirname(source)
    for path in (os.path.normpath(included),
                 os.path.relpath(os.path.normpath(os.path.join(here, included)), src)):
        yield path.split(os.sep)[0]


def violations(src, lower, higher):
    for folder in lower:
        for root, _, files in os.walk(os.path.join(src, folder)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                source = os.path.join(root, name)
                with open(source, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        reached = set(folders_reached(src, source, match.group(1))) & higher
                        if reached:
                            yield (f"{os.path.relpath(source, src)}:{number} includes "
                                   f"{match.group(1)}, a header of {', '.join(sorted(reached))}/")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("src")
    parser.add_argument("--lower", nargs="+", required=True)
    parser.add_argument("--higher", nargs="+", required=True)
    args = parser.parse_args()
    found = list(violations(args.src, args.lower, set(args.higher)))
    for v in found:
        print(v)
    if found:
        print(f"{len(found)} include(s) against the layers' direction", file=sys.stderr)
        return 1
    print(f"no file in {', '.join(args.lower)} includes a header of {', '.join(args.higher)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
