#include "platform/files/user_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/platform.h"

namespace platform {

namespace {

// Closes what it opened on every way out; standard input stays open.
struct Input {
  int fd;
  bool owned;
  ~Input() {
    if (owned) ::close(fd);
  }
};

std::string tooLarge(std::size_t limit) {
  return "it is larger than " + std::to_string(limit / (1024 * 1024)) + " MiB";
}

}  // namespace

std::string readBytesUpTo(const std::string& path, std::size_t limit) {
  const bool standardInput = path == "-";
  const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw FileError(std::strerror(errno));
  Input input{fd, !standardInput};
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw FileError(std::strerror(errno));
    if (n == 0) return bytes;
    if (bytes.size() + static_cast<std::size_t>(n) > limit) throw FileError(tooLarge(limit));
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace platform
