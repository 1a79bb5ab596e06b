// Files the user names, standard error, and the libraries loaded on demand,
// through the POSIX helpers.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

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

namespace {

// Puts standard error back however the work ends.
struct SavedStandardError {
  int saved = ::dup(STDERR_FILENO);
  ~SavedStandardError() {
    std::fflush(stderr);
    if (saved < 0) return;
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
  }
};

}  // namespace

void withQuietStandardError(const std::function<void()>& work) {
  std::fflush(stderr);
  SavedStandardError restore;
  const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (restore.saved >= 0 && nowhere >= 0) ::dup2(nowhere, STDERR_FILENO);
  if (nowhere >= 0) ::close(nowhere);
  work();
}

void* libraryFunction(const char* soname, const char* name) {
  return loadLibraryFunction(soname, name);
}

}  // namespace platform
