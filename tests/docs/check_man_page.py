#!/usr/bin/env python3
"""The built manual page: groff (-ww) and mandoc (-T lint) find nothing to
warn about, no template line is left, the EXIT STATUS section lists the
statuses, SYNOPSIS and OPTIONS name every option that `kalendrix --help`
lists, and the sections a user looks for are there.

    check_man_page.py PAGE BINARY
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "install"))
from help_options import help_options  # noqa: E402

SECTIONS = ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "ENVIRONMENT", "FILES",
            "EXIT STATUS", "EXAMPLES", "SEE ALSO")


def problems(page):
    """Every warning of the two formatters, and each section missing."""
    found = []
    with open(page, encoding="utf-8") as f:
        source = f.read()
    if re.search(r"^@\w+@$", source, re.M):
        found.append("a template line was not completed")
    for command in (["groff", "-man", "-ww", "-z", page], ["mandoc", "-T", "lint", page]):
        run = subprocess.run(command, capture_output=True, text=True)
        if run.returncode != 0 or run.stderr or run.stdout:
            found.append("%s:\n%s%s" % (" ".join(command), run.stdout, run.stderr))
    return found


def rendered(page):
    run = subprocess.run(["groff", "-man", "-Tutf8", "-P-cbou", page], capture_output=True,
                         text=True, env=dict(os.environ, MANWIDTH="80"))
    return run.stdout


def section(text, title):
    """The text of a section of the rendered page, up to the next heading."""
    m = re.search(r"^%s\n(.*?)(?=^\S)" % re.escape(title), text, re.M | re.S)
    return m.group(1) if m else ""


def main():
    page, binary = sys.argv[1], sys.argv[2]
    found = problems(page)
    text = rendered(page)
    for title in SECTIONS:
        if not section(text, title).strip():
            found.append("no section " + title)
    statuses = re.findall(r"^ {7}(\d+(?:\+N)?) ", section(text, "EXIT STATUS"), re.M)
    if not statuses:
        found.append("the EXIT STATUS section lists no status")
    # Hyphens as groff renders them: a minus sign in the page's source.
    synopsis = section(text, "SYNOPSIS").replace("\u2212", "-")
    options = section(text, "OPTIONS").replace("\u2212", "-")
    for option in sorted(help_options(binary)):
        for title, body in (("SYNOPSIS", synopsis), ("OPTIONS", options)):
            if not re.search(r"(?<![\w-])%s(?![\w-])" % re.escape(option), body):
                found.append("%s does not name %s" % (title, option))
    if found:
        print("\n".join(found))
        return 1
    print("manual page: no warning; EXIT STATUS lists " + ", ".join(statuses) +
          "; SYNOPSIS and OPTIONS name every option of --help")
    return 0


if __name__ == "__main__":
    sys.exit(main())
