// One exclusive advisory lock per process, on a lock file that names its
// holder. flock is tied to the open file, so the system drops the lock when
// the process ends by any means, a SIGKILL included: a stale lock file never
// blocks.
#pragma once

#include <sys/stat.h>

#include <string>

namespace platform {

enum class LockResult {
  taken,
  heldElsewhere,  // detail: the holder's process id, or empty when unknown
  unavailable,    // detail: plain words for why the lock file cannot serve
  // No lock file exists and the directory takes no new one: no other run
  // can save a file there either, so there is nothing to guard.
  nowhere,
};

// Locks lockPath (created when missing) without waiting and writes this
// process's id into it. A lock file it creates beside dataFile (its stat;
// null when there is none yet) takes the data file's group and group
// permissions, and as root its owner; without one, root gives it the
// directory's owner. A lock file that is no regular file, that cannot
// be opened for writing, or that another user could remove (theirs, in a
// sticky world-writable directory) is unavailable: a second run could then
// take a lock of its own.
LockResult lockFile(const std::string& lockPath, std::string& detail,
                    const struct stat* dataFile = nullptr);
// Releases the lock this process took; the lock file stays for the next run.
void unlockFile();

}  // namespace platform
