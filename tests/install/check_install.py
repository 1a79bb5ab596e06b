#!/usr/bin/env python3
"""make install and make uninstall, staged with DESTDIR: install puts the
program's files under PREFIX and runs no package installer; uninstall then
removes exactly those files, kalendrix's own doc folder and the folders the
install made, leaving another program's files in the same folders, a
folder that was there before (empty or not) and one that another program
put a file into since; a second uninstall finds nothing to do; after an
install over an install, uninstall still removes the doc folder whole.

    check_install.py SOURCE_DIR PROGRAM_BUILD
PROGRAM_BUILD: the program alone, built by make program.
"""

import os
import shutil
import subprocess
import sys
import tempfile

SOURCE = os.path.abspath(sys.argv[1])
BUILD = os.path.abspath(sys.argv[2])
PREFIX = "/usr/local"
INSTALLED = {
    "bin/kalendrix",
    "share/man/man1/kalendrix.1.gz",
    "share/bash-completion/completions/kalendrix",
    "share/zsh/site-functions/_kalendrix",
    "lib/systemd/user/kalendrix-notify.service",
    "lib/systemd/user/kalendrix-notify.timer",
    "lib/systemd/user/kalendrix-sync.service",
    "lib/systemd/user/kalendrix-sync.timer",
    "share/doc/kalendrix/README.md",
    "share/doc/kalendrix/docs/guide.md",
    "share/doc/kalendrix/docs/sync.md",
    "share/doc/kalendrix/examples/vdirsyncer.config",
    "share/doc/kalendrix/copyright",
}
# Another program's files in the folders kalendrix shares.
OTHERS = {"bin/other", "share/man/man1/other.1.gz", "share/doc/other/README"}
# An empty folder there before the install, and a file another program puts
# into a folder the install made.
EMPTY_BEFORE = "share/bash-completion/completions"
LATER = "share/zsh/site-functions/_other"


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def make(target, destdir):
    result = subprocess.run(["make", "-C", SOURCE, target, "PROGRAM_BUILD=" + BUILD,
                             "DESTDIR=" + destdir, "PREFIX=" + PREFIX],
                            capture_output=True, text=True, timeout=600)
    check(result.returncode == 0, "make %s: %s%s" % (target, result.stdout, result.stderr))
    return result.stdout + result.stderr


def files_under(root):
    return {os.path.relpath(os.path.join(folder, name), root)
            for folder, _, names in os.walk(root) for name in names}


def folders_under(root):
    return {os.path.relpath(os.path.join(folder, name), root)
            for folder, names, _ in os.walk(root) for name in names}


def folders_of(paths):
    """Every folder that holds one of the paths, up to the prefix."""
    found = set()
    for path in paths:
        while "/" in path:
            path = os.path.dirname(path)
            found.add(path)
    return found


def main():
    scratch = tempfile.mkdtemp(prefix="kalendrix-install-")
    try:
        prefix = scratch + PREFIX
        for name in OTHERS:
            os.makedirs(os.path.dirname(os.path.join(prefix, name)), exist_ok=True)
            open(os.path.join(prefix, name), "w").close()
        os.makedirs(os.path.join(prefix, EMPTY_BEFORE))
        said = make("install", scratch)
        check("install-deps" not in said and "apt-get" not in said,
              "make install ran the package installer:\n" + said)
        check(files_under(prefix) == INSTALLED | OTHERS,
              "installed: %s" % sorted(files_under(prefix) - OTHERS))
        check(os.access(os.path.join(prefix, "bin/kalendrix"), os.X_OK), "the program")
        open(os.path.join(prefix, LATER), "w").close()
        make("uninstall", scratch)
        check(files_under(prefix) == OTHERS | {LATER},
              "left after uninstall: %s" % sorted(files_under(prefix)))
        check(not os.path.exists(os.path.join(prefix, "share/doc/kalendrix")),
              "the doc folder stayed")
        kept = folders_of(OTHERS | {LATER, EMPTY_BEFORE + "/x"})
        check(folders_under(prefix) == kept,
              "folders after uninstall: %s, expected %s" % (sorted(folders_under(prefix)),
                                                           sorted(kept)))
        again = make("uninstall", scratch)
        check("Nothing to uninstall" in again, "a second uninstall: " + again)
        # An install over an earlier one makes no folder, yet the doc folder
        # and the folders in it are kalendrix's and go with its files.
        make("install", scratch)
        make("install", scratch)
        make("uninstall", scratch)
        check(not os.path.exists(os.path.join(prefix, "share/doc/kalendrix")),
              "the doc folder stayed after an install over an install")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("make install put %d files under DESTDIR%s; make uninstall removed just those" % (
        len(INSTALLED), PREFIX))


if __name__ == "__main__":
    main()
