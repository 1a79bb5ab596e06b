// The data file through the POSIX helpers.
#include <csignal>

#include "platform/platform.h"
#include "platform/posix/atomic_file.h"
#include "platform/posix/data_path.h"
#include "platform/posix/file_bytes.h"
#include "platform/posix/file_lock.h"
#include "platform/posix/private_directory.h"

namespace platform {

bool fileExists(const std::string& name) { return pathExists(name); }
std::string readWholeFile(const std::string& name) { return readFileBytes(name); }
void replaceWholeFile(const std::string& name, std::string_view bytes) {
  // Under a file-size limit the write must fail with EFBIG and be reported,
  // not kill the program before it can restore the terminal.
  static const bool sizeSignalIgnored = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
  (void)sizeSignalIgnored;
  replaceFileAtomically(name, bytes);
}
void removeStaleTemporaryFiles(const std::string& name) { removeReplaceLeftovers(name); }
std::string dataFilePathProblem(const std::string& name) { return dataPathProblem(name); }
std::string absolutePath(const std::string& name) { return resolvedAbsolutePath(name); }
void makePrivateDirectory(const std::string& path) { makePrivateDirectoryAt(path); }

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
