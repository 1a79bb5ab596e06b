#!/usr/bin/env python3
"""The Debian package that `make deb` builds with CPack: its files and
their modes (dpkg-deb -c), its control fields (dpkg-deb -I), Depends as
the binary's libraries and the ones it cannot run without give it and
Recommends covering what else the program loads itself, lintian without an
error, and the program from the unpacked package (dpkg-deb -x) binding the
C library alone, showing its version and the due reminders of a sample
file, and passing the end-to-end tests of its frames and of its key wait.

    check_package.py SOURCE_DIR BUILD_DIR
BUILD_DIR, made afresh, is make deb's build folder.
"""

import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(sys.argv[1])
BUILD = os.path.abspath(sys.argv[2])
sys.path.insert(0, HERE)
from debian_packages import owners  # noqa: E402

DOC = "usr/share/doc/kalendrix/"
# Every file of the package, with its mode.
FILES = {
    "usr/bin/kalendrix": "-rwxr-xr-x",
    "usr/share/man/man1/kalendrix.1.gz": "-rw-r--r--",
    "usr/share/bash-completion/completions/kalendrix": "-rw-r--r--",
    "usr/share/zsh/vendor-completions/_kalendrix": "-rw-r--r--",
    "usr/lib/systemd/user/kalendrix-notify.service": "-rw-r--r--",
    "usr/lib/systemd/user/kalendrix-notify.timer": "-rw-r--r--",
    "usr/lib/systemd/user/kalendrix-sync.service": "-rw-r--r--",
    "usr/lib/systemd/user/kalendrix-sync.timer": "-rw-r--r--",
    DOC + "README.md": "-rw-r--r--",
    DOC + "docs/guide.md": "-rw-r--r--",
    DOC + "docs/sync.md": "-rw-r--r--",
    DOC + "examples/vdirsyncer.config": "-rw-r--r--",
    DOC + "copyright": "-rw-r--r--",
    DOC + "changelog.Debian.gz": "-rw-r--r--",
}
SAMPLE = b'2\r\n"19970301Pay rentO000"\r\n"19970320Car serviceO005"\r\n'
TODAY = "1997-03-01 10:00:00"
# Loaded by the program itself, yet needed for its work: curses for the full
# screen, libacl for every save. dpkg-shlibdeps sees no dlopen, so the
# package names them (and what they bind) in Depends.
LOADED_AND_REQUIRED = {"libncursesw.so.6", "libacl.so.1"}
# The end-to-end tests that run on the packaged program as well.
E2E_ON_PACKAGE = ["test_frame_writes.py", "test_idle.py"]


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, text=True, timeout=300, **kwargs)


def build_package():
    shutil.rmtree(BUILD, ignore_errors=True)
    jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "4")
    result = subprocess.run(["make", "-C", SOURCE, "deb", "DEB_BUILD=" + BUILD, "JOBS=" + jobs],
                            capture_output=True, text=True, timeout=1200)
    check(result.returncode == 0, "make deb: %s%s" % (result.stdout[-3000:], result.stderr))
    debs = [name for name in os.listdir(BUILD) if name.endswith(".deb")]
    check(len(debs) == 1, "one package from make deb: %s" % debs)
    return os.path.join(BUILD, debs[0])


def check_contents(deb):
    listing = run(["dpkg-deb", "-c", deb]).stdout.splitlines()
    files = {}
    for line in listing:
        mode, owner, _size, _date, _time, path = line.split(None, 5)
        check(owner == "root/root", "owned by root: " + line)
        path = path[2:] if path.startswith("./") else path
        if mode.startswith("d"):
            check(mode == "drwxr-xr-x", "folder mode: " + line)
        else:
            files[path] = mode
    check(files == FILES, "files of the package:\n  %s\nexpected:\n  %s" % (
        "\n  ".join("%s %s" % (m, p) for p, m in sorted(files.items())),
        "\n  ".join("%s %s" % (m, p) for p, m in sorted(FILES.items()))))


def control_fields(deb):
    text = run(["dpkg-deb", "-I", deb, "control"]).stdout
    fields = {}
    for line in text.splitlines():
        if not line.strip():
            continue
        if line[:1] in (" ", "\t"):
            fields[name] += "\n" + line.strip()
        else:
            name, value = line.split(":", 1)
            fields[name] = value.strip()
    return fields


def names(relation):
    return {re.sub(r"\(.*?\)", "", part).strip() for part in relation.split(",") if part.strip()}


def library_path(soname):
    """Where ldconfig finds the library of this name."""
    cache = run(["ldconfig", "-p"]).stdout
    found = re.findall(r"^\s*%s \(libc6,x86-64\) => (\S+)$" % re.escape(soname), cache, re.M)
    found = found or re.findall(r"^\s*%s \(.*?\) => (\S+)$" % re.escape(soname), cache, re.M)
    check(found, "ldconfig does not know " + soname)
    return found[0]


def library_packages(sonames):
    """The packages that hold the libraries of these names."""
    return set(owners([library_path(soname) for soname in sonames]).values())


def needed_libraries(path):
    dynamic = run(["objdump", "-p", path]).stdout
    return set(re.findall(r"^\s*NEEDED\s+(\S+)$", dynamic, re.M))


def check_relations(fields, binary):
    needed = needed_libraries(binary)
    # The loader itself is mapped into every program in any case.
    interpreter = re.search(r"program interpreter: (\S+?)\]", run(["readelf", "-l", binary]).stdout)
    check(needed - {os.path.basename(interpreter.group(1))} == {"libc.so.6"},
          "the program binds more than the C library: %s" % sorted(needed))
    with open(binary, "rb") as f:
        strings = set(re.findall(rb"lib[A-Za-z0-9_+-]+\.so\.\d+", f.read()))
    check(LOADED_AND_REQUIRED <= {s.decode() for s in strings},
          "the program no longer loads %s" % sorted(LOADED_AND_REQUIRED))
    required = needed | LOADED_AND_REQUIRED
    for soname in LOADED_AND_REQUIRED:
        required |= needed_libraries(library_path(soname))
    check(names(fields.get("Depends", "")) == library_packages(required),
          "Depends %r is not the packages of the libraries %s" % (
              fields.get("Depends"), sorted(required)))
    loaded = {s.decode() for s in strings} - required
    wanted = library_packages(loaded)
    notify_send = shutil.which("notify-send")
    check(notify_send, "notify-send is not installed")
    wanted |= set(owners([notify_send]).values())
    recommended = names(fields.get("Recommends", "")) | names(fields.get("Depends", ""))
    check(wanted <= recommended, "loaded when needed %s, but Recommends is %r" % (
        sorted(wanted), fields.get("Recommends")))
    check("vdirsyncer" in names(fields.get("Suggests", "")),
          "--sync's engine is not suggested: Suggests is %r" % fields.get("Suggests"))
    return required, wanted


def check_fields(fields, version):
    arch = run(["dpkg", "--print-architecture"]).stdout.strip()
    check(fields.get("Package") == "kalendrix", "Package: %r" % fields.get("Package"))
    check(fields.get("Architecture") == arch, "Architecture: %r" % fields.get("Architecture"))
    check(re.fullmatch(re.escape(version) + r"-\d+", fields.get("Version", "")),
          "Version %r is not the program's %s with a Debian revision" % (
              fields.get("Version"), version))
    for name in ("Maintainer", "Section", "Priority", "Description"):
        check(fields.get(name), "no %s field" % name)
    check("\n" in fields["Description"], "Description has no long text")


def check_documents(root, package_version):
    with gzip.open(os.path.join(root, DOC, "changelog.Debian.gz"), "rt") as f:
        newest = re.match(r"kalendrix \(([^)]+)\)", f.readline())
    check(newest and newest.group(1) == package_version,
          "the newest changelog.Debian entry is not %s" % package_version)
    with open(os.path.join(root, DOC, "copyright")) as f:
        check(f.readline().startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"),
            "copyright is not in the machine-readable format")
    for name in ("README.md", "docs/guide.md", "docs/sync.md"):
        with open(os.path.join(root, DOC, name), "rb") as f, \
                open(os.path.join(SOURCE, name), "rb") as g:
            check(f.read() == g.read(), name + " differs from the source's")
    page = os.path.join(root, "usr/share/man/man1/kalendrix.1.gz")
    with open(page, "rb") as f:
        head = f.read(10)
    # gzip -n: no file name (flag 8) and no time stamp.
    check(head[3] & 0x08 == 0 and head[4:8] == b"\0\0\0\0", "the manual page keeps a name or time")
    with gzip.open(page, "rb") as f, open(os.path.join(BUILD, "docs", "kalendrix.1"), "rb") as g:
        check(f.read() == g.read(), "the packaged manual page is not the built one")
    with open(os.path.join(root, "usr/lib/systemd/user/kalendrix-notify.service")) as f:
        check(re.search(r"^ExecStart=/usr/bin/kalendrix --notify$", f.read(), re.M),
              "the service does not run /usr/bin/kalendrix")
    with open(os.path.join(root, "usr/lib/systemd/user/kalendrix-sync.service")) as f:
        check(re.search(r"^ExecStart=/usr/bin/kalendrix --sync ", f.read(), re.M),
              "the sync service does not run /usr/bin/kalendrix")
    with open(os.path.join(root, DOC, "examples/vdirsyncer.config"), "rb") as f, \
            open(os.path.join(SOURCE, "docs/examples/vdirsyncer.config"), "rb") as g:
        check(f.read() == g.read(), "the sample vdirsyncer configuration differs from the source's")


def check_lintian(deb):
    """No error, and the binary built with Debian's hardening flags; the
    warnings and notes that remain."""
    result = run(["lintian", "--display-info", "--tag-display-limit", "0", deb])
    tags = [line for line in result.stdout.splitlines() if re.match(r"[EWIPX]: ", line)]
    errors = [line for line in tags if line.startswith("E: ")]
    check(result.returncode == 0 and not errors, "lintian:\n" + result.stdout + result.stderr)
    unhardened = [t for t in tags if re.search(r"hardening-no-(fortify|relro|pie)", t)]
    check(not unhardened, "built without Debian's flags:\n" + "\n".join(unhardened))
    return [line for line in tags if not line.startswith("N: ")]


def check_program(root):
    binary = os.path.join(root, "usr/bin/kalendrix")
    version = run([binary, "--version"])
    check(version.returncode == 0 and re.fullmatch(r"kalendrix (\S+)\n", version.stdout),
          "--version: %r %r" % (version.stdout, version.stderr))
    sample = os.path.join(root, "sample.dat")
    with open(sample, "wb") as f:
        f.write(SAMPLE)
    listed = subprocess.run(["faketime", TODAY, binary, "--file", sample, "CHECK"],
                            stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    check(listed.returncode == 0 and b"03/01/1997        Today  Pay rent" in listed.stdout
          and b"Car service" not in listed.stdout and not listed.stderr,
          "CHECK on the sample: %d %r %r" % (listed.returncode, listed.stdout, listed.stderr))
    return version.stdout.split()[1]


def check_end_to_end(root):
    binary = os.path.join(root, "usr/bin/kalendrix")
    for script in E2E_ON_PACKAGE:
        result = run([sys.executable, os.path.join(SOURCE, "tests", "e2e", script), binary])
        check(result.returncode == 0, "%s on the packaged program:\n%s%s" % (
            script, result.stdout, result.stderr))


def main():
    scratch = tempfile.mkdtemp(prefix="kalendrix-package-")
    try:
        deb = build_package()
        check_contents(deb)
        root = os.path.join(scratch, "root")
        result = run(["dpkg-deb", "-x", deb, root])
        check(result.returncode == 0, "dpkg-deb -x: " + result.stderr)
        version = check_program(root)
        fields = control_fields(deb)
        check_fields(fields, version)
        needed, loaded = check_relations(fields, os.path.join(root, "usr/bin/kalendrix"))
        check_end_to_end(root)
        check_documents(root, fields["Version"])
        warnings = check_lintian(deb)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("package %s %s: Depends %s (for %s); Recommends %s (for %s)" % (
        os.path.basename(deb), fields["Version"], fields.get("Depends"), " ".join(sorted(needed)),
        fields.get("Recommends"), " ".join(sorted(loaded))))
    print("lintian: no error; warnings and notes:\n  " + ("\n  ".join(warnings) or "none"))


if __name__ == "__main__":
    main()
