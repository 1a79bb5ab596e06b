// Files the user names, standard error, and the libraries loaded on demand,
// through the POSIX helpers.
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"
#include "platform/posix/shared_library.h"
#include "platform/posix/user_input.h"

namespace platform {

std::string readUserInput(const std::string& path, std::size_t limit) {
  return readBytesUpTo(path, limit);
}

void writeStandardError(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(STDERR_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nowhere left to report to
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void* libraryFunction(const char* soname, const char* name) {
  return loadLibraryFunction(soname, name);
}

}  // namespace platform
