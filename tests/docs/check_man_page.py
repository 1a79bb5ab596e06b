#!/usr/bin/env python3
"""Renders the built manual page with groff and fails on any warning, on a
line left from the template, or on an EXIT STATUS section without statuses.

    check_man_page.py PAGE
"""
import re
import subprocess
import sys


def main():
    page = sys.argv[1]
    with open(page, encoding="utf-8") as f:
        source = f.read()
    if re.search(r"^@\w+@$", source, re.M):
        print(f"{page}: a template line was not completed")
        return 1
    run = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-P-cbou", page],
                         capture_output=True, text=True)
    if run.returncode != 0 or run.stderr:
        print(f"groff on {page}:\n{run.stderr}")
        return 1
    section = re.search(r"^EXIT STATUS\n(.*?)^\S", run.stdout, re.M | re.S)
    statuses = re.findall(r"^ {7}(\d+(?:\+N)?) ", section.group(1), re.M) if section else []
    if not statuses:
        print(f"{page}: the EXIT STATUS section lists no status:\n{run.stdout}")
        return 1
    print("EXIT STATUS lists " + ", ".join(statuses))
    return 0


if __name__ == "__main__":
    sys.exit(main())
