"""What the installed Debian packages hold and need, read from dpkg's own
records (dpkg-query and /var/lib/dpkg/info): which package a file belongs
to, and every package that a set of packages brings with it.
"""

import glob
import os
import re
import subprocess

INFO = "/var/lib/dpkg/info"


def _name(package):
    """libc6:amd64 -> libc6"""
    return package.split(":")[0]


def owners(paths):
    """{real path: package} for those of paths that an installed package holds.

    dpkg records the paths a package was unpacked to (/lib/...), which a
    merged /usr reaches by a link: both sides are compared as real paths.
    """
    wanted = {os.path.realpath(p) for p in paths}
    names = {os.path.basename(p) for p in wanted}
    found = {}
    for listing in glob.glob(os.path.join(INFO, "*.list")):
        package = _name(os.path.basename(listing)[:-len(".list")])
        with open(listing, encoding="utf-8", errors="replace") as f:
            for line in f:
                path = line.rstrip("\n")
                if os.path.basename(path) in names:
                    real = os.path.realpath(path)
                    if real in wanted and os.path.isfile(real):
                        found[real] = package
    return found


def _relations(field):
    """The package names of a Depends field, every alternative included."""
    names = []
    for part in re.split(r"[,|]", field):
        part = re.sub(r"\(.*?\)|\[.*?\]|<.*?>", "", part).strip()
        if part:
            names.append(_name(part))
    return names


def _installed():
    out = subprocess.run(
        ["dpkg-query", "-W", "-f",
         "${Package}\t${db:Status-Abbrev}\t${Essential}\t${Priority}\t${Depends}, "
         "${Pre-Depends}\t${Provides}\n"],
        capture_output=True, text=True, check=True).stdout
    packages = {}
    providers = {}
    for line in out.splitlines():
        name, status, essential, priority, depends, provides = line.split("\t")
        if not status.startswith("ii"):
            continue
        packages[name] = (essential == "yes" or priority == "required", _relations(depends))
        for virtual in _relations(provides):
            providers.setdefault(virtual, []).append(name)
    return packages, providers


def closure(roots):
    """The installed packages that roots bring, with those every Debian
    system has (Essential, or of priority required), and all they depend
    on: installed alternatives and providers of virtual packages count."""
    packages, providers = _installed()
    todo = [p for p in roots] + [p for p, (base, _) in packages.items() if base]
    seen = set()
    while todo:
        name = todo.pop()
        if name in seen:
            continue
        seen.add(name)
        if name in packages:
            todo.extend(packages[name][1])
        todo.extend(providers.get(name, []))
    return seen
