#include "platform/posix/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/platform.h"
#include "platform/posix/file_steps.h"
#include "platform/posix/resolve_links.h"

namespace platform {

namespace {

class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() { ::close(fd_); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

[[noreturn]] void tooLarge(std::size_t limit) {
  throw FileError("it is larger than " + std::to_string(limit) +
                  " bytes, more than such a file can hold");
}

// A FIFO, a device or a directory is no file to read whole.
void requireRegularFile(int fd, std::size_t limit) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) failWith(errno);
  if (S_ISDIR(st.st_mode)) failWith(EISDIR);
  if (!S_ISREG(st.st_mode)) throw FileError("it is not a regular file");
  if (static_cast<unsigned long long>(st.st_size) > limit) tooLarge(limit);
}

}  // namespace

bool pathExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

std::string readFileBytes(const std::string& path, std::size_t limit) {
  // Past the links resolveLinks let through, none is followed: one planted
  // since fails the open.
  const int fd =
      ::open(resolveLinks(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) failWith(errno);
  OpenFile file(fd);
  requireRegularFile(fd, limit);
  std::string bytes;
  char buffer[65536];
  while (bytes.size() <= limit) {
    const std::size_t room = std::min(sizeof buffer, limit + 1 - bytes.size());
    const ssize_t n = ::read(fd, buffer, room);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failWith(errno);
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  tooLarge(limit);  // it grew after the check
}

}  // namespace platform
