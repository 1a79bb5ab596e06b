"""What `kalendrix --help` lists: its options, short and long, each entry's
value, the environment variables and the exit statuses."""

import re
import subprocess

# An option as --help and the manual page write it: -x, --name, --name=VALUE.
OPTION = re.compile(r"(?<![\w-])(--?[A-Za-z][\w-]*)(=?)")


def help_text(binary):
    return subprocess.run([binary, "--help"], capture_output=True, text=True, check=True).stdout


def help_section(text, title):
    """The lines of one section of --help, from its title to the blank line."""
    section = re.search(r"^%s:\n(.*?)(?:\n\n|\Z)" % re.escape(title), text, re.M | re.S)
    if not section:
        raise AssertionError("--help has no %s section:\n%s" % (title, text))
    return section.group(1).splitlines()


def entry_of(left):
    """The options an entry's tag names together (-f, --file=PATH) and the
    shape of the value they take: (values needed, values that may follow)."""
    options, needed, optional = set(), 0, 0
    for word in left.replace(",", " ").split():
        m = OPTION.match(word)
        if m:
            options.add(m.group(1))
            needed += bool(m.group(2))
        elif word.startswith("["):
            optional += 1
        else:
            needed += 1
    return frozenset(options), (needed, optional)


def help_entries(text):
    """Each entry of the Options section: (its options, its value's shape)."""
    entries = []
    for line in help_section(text, "Options"):
        # A tag starts within the first columns; deeper lines go on the text.
        if re.match(r"^ {1,8}-", line):
            entries.append(entry_of(re.split(r"\s{2,}", line.strip())[0]))
    if not entries:
        raise AssertionError("no options in --help:\n" + text)
    return entries


def help_options(binary):
    """Every -x and --name in the left column of the Options section."""
    return set().union(*(options for options, _ in help_entries(help_text(binary))))


def help_environment(text):
    """The variables the Environment section names."""
    return [line.split()[0] for line in help_section(text, "Environment")
            if re.match(r"^  [A-Z][A-Z0-9_]+\s", line)]


def help_statuses(text):
    """The statuses the Exit status section lists (0, 1, ..., 128+N)."""
    return [line.split()[0] for line in help_section(text, "Exit status")
            if re.match(r"^  \d", line)]
