// The standard streams: input and output when they are not a terminal
// (check mode writes its list there as text), and standard error.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace platform {

// One look at all three, as every start makes it: poll marks a descriptor
// that is not open POLLNVAL, and waits for nothing with no events asked.
void openMissingStandardStreams() {
  pollfd streams[] = {{STDIN_FILENO, 0, 0}, {STDOUT_FILENO, 0, 0}, {STDERR_FILENO, 0, 0}};
  const bool looked = ::poll(streams, 3, 0) >= 0;
  for (const pollfd& stream : streams) {
    const bool closed = looked ? (stream.revents & POLLNVAL) != 0
                               : ::fcntl(stream.fd, F_GETFD) < 0 && errno == EBADF;
    // The lowest free descriptor, which is this one.
    if (closed && ::open("/dev/null", O_RDWR) != stream.fd) std::_Exit(3);
  }
}

bool hasTerminal() { return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1; }

void writeStandardOutput(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw FileError(std::strerror(n < 0 ? errno : EIO));
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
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

}  // namespace platform
