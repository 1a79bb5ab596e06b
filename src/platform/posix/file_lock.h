// One exclusive advisory lock per process, on a lock file that names its
// holder. flock is tied to the open file, so the system drops the lock when
// the process ends by any means, a SIGKILL included: a stale lock file never
// blocks.
#pragma once

#include <string>

namespace platform {

enum class LockResult { taken, heldElsewhere, unavailable };

// Locks lockPath (created when missing) without waiting and writes this
// process's id into it. heldElsewhere: holder gets the id the file holds.
// unavailable: the file cannot be made or locked here (a read-only place).
LockResult lockFile(const std::string& lockPath, std::string& holder);
// Releases the lock this process took; the lock file stays for the next run.
void unlockFile();

}  // namespace platform
