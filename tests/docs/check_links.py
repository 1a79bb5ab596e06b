#!/usr/bin/env python3
"""Every link of README.md and docs/*.md to a file of the tree leads to a
file that is there, and every link to a heading (#anchor, in the same file
or another) to a heading that is there, with the anchor GitHub makes of it:
the heading in lower case, its punctuation dropped, blanks as hyphens, a
second heading of the same text with -1 after it.

    check_links.py SOURCE_DIR
"""

import glob
import os
import re
import sys

SOURCE = os.path.abspath(sys.argv[1])
LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")


def anchor(heading):
    text = re.sub(r"[^\w\- ]", "", heading.strip().lower())
    return text.replace(" ", "-")


def prose(path):
    """The lines of a Markdown file outside its fenced blocks."""
    lines, fenced = [], False
    with open(path, encoding="utf-8") as f:
        for line in f.read().split("\n"):
            if line.startswith("```"):
                fenced = not fenced
            elif not fenced:
                lines.append(line)
    return lines


def anchors(path):
    found, seen = set(), {}
    for line in prose(path):
        m = re.match(r"#{1,6} (.*)", line)
        if m:
            a = anchor(m.group(1))
            n = seen.get(a, 0)
            seen[a] = n + 1
            found.add(a if n == 0 else "%s-%d" % (a, n))
    return found


def links(path):
    """The links of a file's prose, inline code left out."""
    text = "\n".join(prose(path))
    text = re.sub(r"`[^`\n]*`", "", text)
    return LINK.findall(text.replace("\n", " "))


def problems(path):
    name = os.path.relpath(path, SOURCE)
    found = []
    for target in links(path):
        if re.match(r"[a-z]+:", target):
            continue  # a web address
        file, _, fragment = target.partition("#")
        where = os.path.normpath(os.path.join(os.path.dirname(path), file)) if file else path
        if not os.path.exists(where):
            found.append("%s: %s leads to no file" % (name, target))
        elif fragment and (not where.endswith(".md") or fragment not in anchors(where)):
            found.append("%s: %s leads to no heading of %s" % (
                name, target, os.path.relpath(where, SOURCE)))
    return found


def main():
    paths = [os.path.join(SOURCE, "README.md")] + sorted(
        glob.glob(os.path.join(SOURCE, "docs", "*.md")))
    found, count = [], 0
    for path in paths:
        count += len(links(path))
        found += problems(path)
    for p in found:
        print("FAIL:", p)
    print("links: %d in %d files, %s" % (count, len(paths), "FAILED" if found else "all lead somewhere"))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
