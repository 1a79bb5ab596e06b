#!/usr/bin/env python3
"""Every shell example of README.md, docs/*.md and the manual page runs,
as on 24 December 2026 at 10:00 (faketime), with the program as built, and
what a document shows of its output is what it prints.

The examples are found by their marks, wherever they stand:

- Markdown: a fenced block marked `console` is a session: each line that
  begins with "$ " is a command, and the lines up to the next command are
  what it prints (standard output and error, as a terminal shows them). A
  block marked `sh` is commands whose output is not shown: the block runs
  as one script, and fails at the first command that ends with status 2
  or more (1 is kalendrix's "nothing due", "events left out"). A block whose
  first line is "# ~/PATH" is a file the document's examples find there.
- The manual page: a comment line `.\\" example: sh` or `.\\" example:
  console` before the `.EX` of a block marks it the same way.
- A command of an example that types a date of 2000 or later fails the
  test: it would go stale; words (tomorrow, +14, friday) do not.
- A block of either kind that holds a kalendrix command line and bears no
  mark fails the test, so no new example escapes it; one that cannot run
  here (the menu needs a terminal, a calendar server) is marked `text`
  (`.\\" example: text`) with the reason beside it.

Each block runs in a home folder of its own, as the current directory,
with the files of tests/docs/examples/ and the document's file blocks in
it, no KALENDRIX_FILE, no session bus and no sound. Where a document shows
output, the home folder reads as /home/ann, and each random identity
(32 hexadecimal digits and @kalendrix) as the one shown in its place, the
same one each time it comes back.

    check_examples.py BINARY SOURCE_DIR
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

BINARY = os.path.abspath(sys.argv[1])
SOURCE = os.path.abspath(sys.argv[2])
FIXTURES = os.path.join(SOURCE, "tests", "docs", "examples")
TODAY = "2026-12-24 10:00:00"  # a Thursday
SHOWN_HOME = "/home/ann"
RANDOM_UID = re.compile(r"[0-9a-f]{32}@kalendrix")
# A line that runs the program: after a prompt, assignments or a pipe.
COMMAND = re.compile(r"^(\$ )?([A-Za-z_][A-Za-z0-9_]*=\S* )*kalendrix( |$)")
SEPARATOR = "\x1e"
# A date written out: YYYY-MM-DD or MM/DD/YYYY.
WRITTEN_DATE = re.compile(r"\b(\d{4})-\d\d-\d\d\b|\b\d\d?/\d\d?/(\d{4})\b")


class Block:
    def __init__(self, where, kind, lines):
        self.where, self.kind, self.lines = where, kind, lines


def markdown_blocks(path):
    """(kind, lines) of every fenced block; kind is its info string."""
    name = os.path.relpath(path, SOURCE)
    blocks, kind, lines, start = [], None, [], 0
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f.read().split("\n"), 1):
            if kind is None and line.startswith("```"):
                kind, lines, start = line[3:].strip(), [], number
            elif kind is not None and line.startswith("```"):
                blocks.append(Block("%s:%d" % (name, start), kind, lines))
                kind = None
            elif kind is not None:
                lines.append(line)
    return blocks


ROFF = [(r"\-", "-"), (r"\(dq", '"'), (r"\(aq", "'"), (r"\(ti", "~"), (r"\(ha", "^"),
        (r"\(rs", "\\"), (r"\&", ""), (r"\e", "\\")]


def unroff(line):
    for escape, text in ROFF:
        line = line.replace(escape, text)
    return line


def man_blocks(path):
    name = os.path.relpath(path, SOURCE)
    blocks, kind, lines, mark, start = [], None, [], "", 0
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f.read().split("\n"), 1):
            if line.startswith('.\\" example:'):
                mark = re.match(r'\.\\" example: (\w+)', line).group(1)
            elif line == ".EX":
                kind, lines, start = mark, [], number
            elif line == ".EE" and kind is not None:
                blocks.append(Block("%s:%d" % (name, start), kind, lines))
                kind, mark = None, ""
            elif kind is not None:
                lines.append(unroff(line))
            elif line not in (".RS", ".PP"):
                mark = ""
    return blocks


def documents():
    paths = [os.path.join(SOURCE, "README.md")] + sorted(
        glob.glob(os.path.join(SOURCE, "docs", "*.md")))
    found = [(p, markdown_blocks(p)) for p in paths]
    return found + [(p, man_blocks(p)) for p in [os.path.join(SOURCE, "docs", "kalendrix.1.in")]]


def file_blocks(blocks):
    """{path under the home folder: text} of the blocks that are files."""
    files = {}
    for b in blocks:
        if b.lines and re.fullmatch(r"# ~/\S+", b.lines[0]):
            files[b.lines[0][4:]] = "\n".join(b.lines) + "\n"
    return files


def home_for(files):
    home = tempfile.mkdtemp(prefix="kalendrix-example-")
    os.mkdir(os.path.join(home, ".bin"))
    os.symlink(BINARY, os.path.join(home, ".bin", "kalendrix"))
    for name in os.listdir(FIXTURES):
        shutil.copy(os.path.join(FIXTURES, name), home)
    for path, text in files.items():
        target = os.path.join(home, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "w", encoding="utf-8") as f:
            f.write(text)
    return home


def environment(home):
    env = {"HOME": home, "PATH": os.path.join(home, ".bin") + ":/usr/bin:/bin", "LANG": "C.UTF-8",
           "TZ": "UTC", "KALENDRIX_SOUND": "off", "TERM": "dumb", "USER": "ann"}
    return env


def run_script(script, home):
    result = subprocess.run(["faketime", TODAY, "bash", "-c", script], cwd=home,
                            env=environment(home), stdin=subprocess.DEVNULL,
                            capture_output=True, timeout=120)
    return result.returncode, result.stdout.decode(errors="replace"), \
        result.stderr.decode(errors="replace")


def session(lines):
    """[(command, the output shown)] of a console block."""
    steps = []
    for line in lines:
        if line.startswith("$ "):
            steps.append([line[2:], []])
        elif steps:
            steps[-1][1].append(line)
        else:
            raise AssertionError("output before the first command: %r" % line)
    return [(c, "".join(o + "\n" for o in out)) for c, out in steps]


def as_shown(text, home, shown_uids):
    """The output with the home folder as the documents write it, and each
    random identity as the one the document shows in its place."""
    text = text.replace(home, SHOWN_HOME)
    seen = []
    for uid in RANDOM_UID.findall(text):
        if uid not in seen:
            seen.append(uid)
    for n, uid in enumerate(seen):
        text = text.replace(uid, shown_uids[n] if n < len(shown_uids) else "<uid %d>" % n)
    return text


def run_console(block, files):
    steps = session(block.lines)
    script = "exec 2>&1\n" + "".join("printf '%s'\n%s\n" % (SEPARATOR, c) for c, _ in steps)
    home = home_for(files)
    try:
        _, out, _ = run_script(script, home)
    finally:
        shutil.rmtree(home, ignore_errors=True)
    shown = "".join(o for _, o in steps)
    shown_uids = []
    for uid in RANDOM_UID.findall(shown):
        if uid not in shown_uids:
            shown_uids.append(uid)
    printed = as_shown(out, home, shown_uids).split(SEPARATOR)[1:]
    problems = []
    for (command, wanted), got in zip(steps, printed):
        if got != wanted:
            problems.append("%s: $ %s\nprints:\n%s\nthe document shows:\n%s" % (
                block.where, command, got, wanted))
    return problems


def run_sh(block, files):
    home = home_for(files)
    try:
        script = "trap 's=$?; [ $s -lt 2 ] || exit $s' ERR\n" + "\n".join(block.lines) + "\nexit 0\n"
        status, out, err = run_script(script, home)
    finally:
        shutil.rmtree(home, ignore_errors=True)
    if status != 0:
        return ["%s: the block ends with status %d:\n%s\n%s%s" % (
            block.where, status, "\n".join(block.lines), out, err)]
    return []


def stale_dates(block):
    """A date an example types goes stale once it has passed; only one long
    past, which a repeating reminder brings forward, never does."""
    commands = [l[2:] for l in block.lines if l.startswith("$ ")] if block.kind == "console" \
        else block.lines
    found = []
    for command in commands:
        for m in WRITTEN_DATE.finditer(command.split("#")[0]):
            if int(m.group(1) or m.group(2)) >= 2000:
                found.append("%s: %r types the date %s, which goes stale: a word does not "
                             "(today, tomorrow, +N, a weekday)" % (block.where, command, m.group(0)))
    return found


def main():
    problems, counts = [], {"console": 0, "sh": 0, "text": 0}
    for path, blocks in documents():
        files = file_blocks(blocks)
        for block in blocks:
            if block.kind in ("console", "sh"):
                problems += stale_dates(block)
            if block.kind == "console":
                problems += run_console(block, files)
            elif block.kind == "sh":
                problems += run_sh(block, files)
            elif block.kind not in ("text",) and any(COMMAND.match(l) for l in block.lines):
                problems.append("%s: a kalendrix example without a mark (console, sh or text):\n"
                                "%s" % (block.where, "\n".join(block.lines)))
                continue
            if block.kind in counts:
                counts[block.kind] += 1
    for p in problems:
        print("FAIL:", p)
    print("examples: %d sessions and %d scripts run, %d blocks marked as not run: %s" % (
        counts["console"], counts["sh"], counts["text"], "FAILED" if problems else "all passed"))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
