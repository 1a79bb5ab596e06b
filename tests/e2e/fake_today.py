"""Today's date for the real binary through libfaketime itself.

The faketime wrapper keeps a semaphore and a shared-memory file per run in
/dev/shm and leaves them behind when it is killed (tmux kill-server, a
SIGKILL), and a later wrapper that happens to get the same process id then
refuses to start. Preloading the library with FAKETIME needs neither.
"""

import glob

_LIBRARIES = sorted(glob.glob("/usr/lib/*/faketime/libfaketime.so.1") +
                    glob.glob("/usr/lib/faketime/libfaketime.so.1"))


def today_env(when="1997-03-01 10:00:00"):
    """Environment variables that start the program's clock at `when`."""
    if not _LIBRARIES:
        raise RuntimeError("libfaketime is not installed (Debian package faketime)")
    return {"LD_PRELOAD": _LIBRARIES[0], "FAKETIME": "@" + when}
