#!/usr/bin/env python3
"""Fails when a layer's library defines a variable that lives for the whole
run and can change: an object in .bss or .data, however it is spelt in the
source (a namespace-scope variable, a static member, a function's static).

    check_globals.py OBJDUMP LIBRARY... [--allow SYMBOL...]

Values the run owns are passed down instead; what is allowed (a library
loaded once, a device's state in the platform) is named with --allow, as it
demangles, or by the start of its name; the guard of an allowed static goes
with it.
"""
import argparse
import subprocess
import sys

def mutable_objects(objdump, library):
    """Names of the objects in .bss and .data ("address flags O section<TAB>size name")."""
    listing = subprocess.run([objdump, "-t", "-C", library], check=True,
                             capture_output=True, text=True).stdout
    for line in listing.splitlines():
        if "\t" not in line or " O " not in line:
            continue
        left, right = line.split("\t", 1)
        section = left.split()[-1]
        if not (section in (".bss", ".data") or section.startswith((".bss.", ".data."))):
            continue
        # Read-only after relocation, and the unwinder's own references.
        if section.startswith(".data.rel.ro") or "DW.ref." in section:
            continue
        name = right.split(None, 1)[1]
        yield name.removeprefix(".hidden ")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("objdump")
    parser.add_argument("libraries", nargs="+")
    parser.add_argument("--allow", nargs="*", default=[])
    args = parser.parse_args()
    found = []
    for library in args.libraries:
        for name in mutable_objects(args.objdump, library):
            # What guards a static's first use goes with the static.
            variable = name.removeprefix("guard variable for ")
            if not any(variable.startswith(a) for a in args.allow):
                found.append(f"{library}: {name}")
    for line in sorted(found):
        print(line)
    if found:
        print(f"{len(found)} mutable variable(s) that live for the whole run", file=sys.stderr)
        return 1
    print("no mutable variable lives for the whole run")
    return 0


if __name__ == "__main__":
    sys.exit(main())
