#!/usr/bin/env python3
"""Shell completion as installed: for the prefixes /usr and /usr/local the
bash and zsh files land where bash-completion and zsh look for them; then
bash (through bash-completion's own loader) and an interactive zsh (Tab in
a pseudo-terminal) complete a table of command lines: partial options,
every option --help lists, the word CHECK, and file names after the options
that take a file.

    check_completion.py path/to/build/kalendrix
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from help_options import help_options  # noqa: E402

BINARY = os.path.abspath(sys.argv[1])
BUILD = os.path.dirname(BINARY)
FILES = ("a.dat", "b.ics", "sub/")
ALL_FILES = {"a.dat", "b.ics", "sub"}
ALL_OPTIONS = help_options(BINARY)

# (command line, the words offered): None stands for every option of --help.
CASES = [
    ("kalendrix --d", {"--due", "--days", "--delete", "--date"}),
    ("kalendrix --fo", {"--force"}),
    ("kalendrix -", None),
    ("kalendrix --he", {"--help"}),
    ("kalendrix c", {"CHECK"}),
    ("kalendrix Ch", {"CHECK"}),
    ("kalendrix --file ", ALL_FILES),
    ("kalendrix --file=b", {"b.ics"}),
    ("kalendrix -f s", {"sub"}),
    ("kalendrix -f a.dat ", {"CHECK"}),
    ("kalendrix --file=a.dat ", {"CHECK"}),
    ("kalendrix CHECK C", set()),
    ("kalendrix c C", set()),
    ("kalendrix -f a.dat check c", set()),
    ("kalendrix --import-ics ", ALL_FILES),
    ("kalendrix --import-ics=b", {"b.ics"}),
    ("kalendrix --export-ics b", {"b.ics"}),
    ("kalendrix --ex", {"--export-ics"}),
    ("kalendrix --due --days ", set()),
    ("kalendrix --a", {"--agenda", "--add"}),
    ("kalendrix --l", {"--list", "--lead"}),
    ("kalendrix --agenda --j", {"--json"}),
    ("kalendrix --add 2026-12-24 --ty", {"--type"}),
    ("kalendrix --add 2026-12-24 x --type ", {"O", "X", "D", "W", "B", "M", "Q", "S", "A"}),
    ("kalendrix --add 2026-12-24 x --type=W", {"W"}),
    ("kalendrix --list C", set()),
    ("kalendrix --agenda c", set()),
    ("kalendrix --add 2026-12-24 C", set()),
    ("kalendrix --sy", {"--sync"}),
    ("kalendrix --sync ", {"sub"}),
    ("kalendrix --sync=s", {"sub"}),
    ("kalendrix --sync sub --f", {"--file", "--force"}),
    ("kalendrix --ed", {"--edit"}),
    ("kalendrix --de", {"--delete"}),
    ("kalendrix --ev", {"--event"}),
    ("kalendrix --add to", {"today", "tomorrow"}),
    ("kalendrix --add=f", {"friday"}),
    ("kalendrix --edit u@k --date s", {"saturday", "sunday"}),
    ("kalendrix --edit u@k --type ", {"O", "X", "D", "W", "B", "M", "Q", "S", "A"}),
    ("kalendrix --edit u@k --event ", set()),
    ("kalendrix --edit u@k C", set()),
    ("kalendrix --delete 2026-12-24 x C", set()),
    ("kalendrix --delete ", set()),
]


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=60, **kwargs)


def install(prefix, scratch):
    destdir = os.path.join(scratch, "root" + prefix.replace("/", "-"))
    result = run(["cmake", "--install", BUILD, "--prefix", prefix],
                 env=dict(os.environ, DESTDIR=destdir))
    check(result.returncode == 0, "install to %s: %s%s" % (prefix, result.stdout, result.stderr))
    return destdir


def placed(destdir, name, besides=()):
    """The folder, as the installed system sees it, that holds the file name
    (other than the folders besides)."""
    found = [root[len(destdir):] for root, _, names in os.walk(destdir) if name in names]
    found = [folder for folder in found if folder not in besides]
    check(len(found) == 1, "%s once under %s: %s" % (name, destdir, found))
    return found[0]


def check_places(scratch):
    zsh_path = run(["zsh", "-fc", "print -l $fpath"]).stdout.split()
    for prefix in ("/usr", "/usr/local"):
        destdir = install(prefix, scratch)
        bash_dir = placed(destdir, "kalendrix", besides=[prefix + "/bin"])
        check(bash_dir == prefix + "/share/bash-completion/completions",
              "%s: bash completion in %s" % (prefix, bash_dir))
        zsh_dir = placed(destdir, "_kalendrix")
        check(zsh_dir.startswith(prefix + "/") and zsh_dir in zsh_path,
              "%s: zsh completion in %s, not on zsh's fpath %s" % (prefix, zsh_dir, zsh_path))
    return os.path.join(scratch, "root-usr")


def readline_words(line):
    """The words readline hands to bash: blanks and "=" separate them."""
    words = re.findall(r"=|[^\s=]+", line)
    return words + [""] if line.endswith(" ") else words


def complete_bash(line, root, cwd):
    env = dict(os.environ, XDG_DATA_DIRS=os.path.join(root, "usr/share"),
               BASH_COMPLETION_USER_DIR=os.path.join(cwd, "none"))
    result = run(["bash", "--norc", "--noprofile", os.path.join(HERE, "complete.bash"), line] +
                 readline_words(line), cwd=cwd, env=env)
    check(result.returncode == 0 and not result.stderr, "bash on %r: %s" % (line, result.stderr))
    return {w.rstrip("/") for w in result.stdout.splitlines() if w}


def complete_zsh(line, root, cwd, serial):
    out = os.path.join(cwd, "..", "zsh-%d" % serial)
    result = run(["zsh", "-f", os.path.join(HERE, "complete.zsh"),
                  os.path.join(root, "usr/share/zsh/vendor-completions"), cwd, out, line],
                 env=dict(os.environ, TERM="dumb"))
    check(result.returncode == 0, "zsh on %r: %s" % (line, result.stderr))
    with open(out) as f:
        return {w.rstrip("/") for w in f.read().splitlines() if w}


def main():
    scratch = tempfile.mkdtemp(prefix="kalendrix-completion-")
    try:
        root = check_places(scratch)
        cwd = os.path.join(scratch, "cwd")
        for name in FILES:
            path = os.path.join(cwd, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            if not name.endswith("/"):
                open(path, "w").close()
        failures = []
        for serial, (line, expected) in enumerate(CASES):
            expected = ALL_OPTIONS if expected is None else expected
            for shell, got in (("bash", complete_bash(line, root, cwd)),
                               ("zsh", complete_zsh(line, root, cwd, serial))):
                if got != expected:
                    failures.append("%s %r: offered %s, expected %s" % (
                        shell, line, sorted(got), sorted(expected)))
        check(not failures, "\n".join(failures))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("completion: %d command lines in bash and zsh, options as --help lists them: %s" % (
        len(CASES), " ".join(sorted(ALL_OPTIONS))))


if __name__ == "__main__":
    main()
