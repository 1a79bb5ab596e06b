"""The options that `kalendrix --help` lists, short and long."""

import re
import subprocess


def help_options(binary):
    """Every -x and --name in the left column of the Options section."""
    text = subprocess.run([binary, "--help"], capture_output=True, text=True, check=True).stdout
    section = re.search(r"^Options:\n(.*?)\n\n", text, re.M | re.S)
    if not section:
        raise AssertionError("--help has no Options section:\n" + text)
    options = set()
    for line in section.group(1).splitlines():
        left = re.split(r"\s{2,}", line.strip())[0]
        if left.startswith("-"):
            options.update(re.findall(r"(?<![\w-])--?[A-Za-z][\w-]*", left))
    if not options:
        raise AssertionError("no options in --help:\n" + text)
    return options
