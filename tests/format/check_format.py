#!/usr/bin/env python3
"""Fails when a C++ source of the project does not follow .clang-format.

    check_format.py CLANG_FORMAT PROJECT_DIR

Every .cpp and .h file under src/, tests/ (but the layer fixtures, which
are written wrong on purpose), bench/ and docs/ is checked; the files that
drifted are named with clang-format's own report.
"""
import pathlib
import subprocess
import sys

FOLDERS = ("src", "tests", "bench", "docs")
LEFT_ALONE = ("tests/layers/fixture/dates", "tests/layers/fixture/store",
              "tests/layers/fixture/text", "tests/layers/fixture/kit",
              "tests/layers/fixture/platform")


def sources(root):
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            relative = path.relative_to(root).as_posix()
            if path.suffix in (".cpp", ".h") and not relative.startswith(LEFT_ALONE):
                yield path


def main():
    clang_format, root = sys.argv[1], pathlib.Path(sys.argv[2])
    files = [str(p) for p in sources(root)]
    result = subprocess.run([clang_format, "--dry-run", "--Werror", *files],
                            capture_output=True, text=True)
    if result.returncode != 0:
        sys.stderr.write(result.stderr)
        drifted = sorted({line.split(":", 1)[0] for line in result.stderr.splitlines()
                          if ": error:" in line})
        print(f"{len(drifted)} file(s) drift from .clang-format: " + " ".join(drifted) +
              "; clang-format -i fixes them")
        return 1
    print(f"{len(files)} files follow .clang-format")
    return 0


if __name__ == "__main__":
    sys.exit(main())
