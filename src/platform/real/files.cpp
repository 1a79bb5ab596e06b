// The data file through the POSIX helpers.
#include "platform/platform.h"
#include "platform/posix/atomic_file.h"
#include "platform/posix/file_bytes.h"

namespace platform {

bool fileExists(const std::string& name) { return pathExists(name); }
std::string readWholeFile(const std::string& name) { return readFileBytes(name); }
void replaceWholeFile(const std::string& name, std::string_view bytes) {
  replaceFileAtomically(name, bytes);
}
void removeStaleTemporaryFiles(const std::string& name) { removeReplaceLeftovers(name); }

}  // namespace platform
