// The data file through the POSIX helpers.
#include "platform/platform.h"
#include "platform/posix/atomic_file.h"
#include "platform/posix/file_bytes.h"
#include "platform/posix/file_lock.h"

namespace platform {

bool fileExists(const std::string& name) { return pathExists(name); }
std::string readWholeFile(const std::string& name) { return readFileBytes(name); }
void replaceWholeFile(const std::string& name, std::string_view bytes) {
  replaceFileAtomically(name, bytes);
}
void removeStaleTemporaryFiles(const std::string& name) { removeReplaceLeftovers(name); }

// The lock sits beside the file itself, so links to one file share one lock.
bool lockDataFile(const std::string& name, std::string& holder) {
  std::string target = name;
  try {
    target = resolveLinks(name);
  } catch (const FileError&) {
  }
  return lockFile(target + ".lock", holder) != LockResult::heldElsewhere;
}
void unlockDataFile() { unlockFile(); }

}  // namespace platform
