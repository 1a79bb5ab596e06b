#!/usr/bin/env python3
"""The built manual page: groff (-ww) and mandoc (-T lint) find nothing to
warn about, no template line is left, the sections a user looks for are
there, and it holds all that `kalendrix --help` lists: SYNOPSIS names every
option; OPTIONS gives each entry of --help an entry of its own, with the
same short and long names together and a value where --help has one (as
many, optional where it is optional); ENVIRONMENT names every variable and
EXIT STATUS every status.

    check_man_page.py PAGE BINARY
"""
import os
import re
import shlex
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "install"))
from help_options import (entry_of, help_entries, help_environment, help_statuses,  # noqa: E402
                          help_text)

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


def tags(page, title="OPTIONS"):
    """The text of each .TP tag of a section of the page's source, its font
    changes gone: .BR \\-f ", " \\-\\-file =\\fIpath\\fR is -f, --file=path."""
    with open(page, encoding="utf-8") as f:
        lines = f.read().split("\n")
    found, inside = [], False
    for before, line in zip(lines, lines[1:]):
        if before.startswith(".SH"):
            inside = before.split(None, 1)[1:] == [title]
        if inside and before.startswith(".TP"):
            plain = re.sub(r"\\f[BIRP]", "", line).replace("\\-", "-")
            macro, _, rest = plain.partition(" ")
            found.append("".join(shlex.split(rest)) if macro.startswith(".") else plain)
    return found


def option_problems(page, help):
    """Each entry of --help that OPTIONS lacks, splits or gives another value."""
    found = []
    entries = [entry_of(tag) for tag in tags(page) if tag.startswith("-")]
    for options, shape in help_entries(help):
        names = ", ".join(sorted(options, key=len))
        alike = [(o, s) for o, s in entries if o & options]
        if not alike:
            found.append("OPTIONS has no entry for " + names)
        elif not any(o == options for o, _ in alike):
            found.append("OPTIONS does not give %s in one entry" % names)
        elif not any(o == options and s == shape for o, s in alike):
            given = [s for o, s in alike if o == options][0]
            found.append("OPTIONS gives %s %d values (%d optional), --help %d (%d optional)"
                         % (names, sum(given), given[1], sum(shape), shape[1]))
    return found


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
    help = help_text(binary)
    found += ["EXIT STATUS does not list %s" % s for s in help_statuses(help)
              if s not in statuses]
    environment = section(text, "ENVIRONMENT")
    found += ["ENVIRONMENT does not name " + v for v in help_environment(help)
              if not re.search(r"(?<!\w)%s(?!\w)" % v, environment)]
    # Hyphens as groff renders them: a minus sign in the page's source.
    synopsis = section(text, "SYNOPSIS").replace("\u2212", "-")
    for option in sorted(set().union(*(o for o, _ in help_entries(help)))):
        if not re.search(r"(?<![\w-])%s(?![\w-])" % re.escape(option), synopsis):
            found.append("SYNOPSIS does not name " + option)
    found += option_problems(page, help)
    if found:
        print("\n".join(found))
        return 1
    print("manual page: no warning; EXIT STATUS lists " + ", ".join(statuses) +
          "; SYNOPSIS names every option of --help, OPTIONS gives each of its entries with "
          "its value, ENVIRONMENT names its variables")
    return 0


if __name__ == "__main__":
    sys.exit(main())
