#include "platform/files/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/files/file_steps.h"
#include "platform/files/resolve_links.h"
#include "platform/platform.h"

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

// The file's length; a FIFO, a device or a directory is no file to read
// whole.
std::size_t regularFileSize(int fd, std::size_t limit) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) failWith(errno);
  if (S_ISDIR(st.st_mode)) failWith(EISDIR);
  if (!S_ISREG(st.st_mode)) throw FileError("it is not a regular file");
  if (static_cast<unsigned long long>(st.st_size) > limit) tooLarge(limit);
  return static_cast<std::size_t>(st.st_size);
}

}  // namespace

bool pathExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

namespace {

// Past the links resolvePath let through, none is followed: one planted
// since fails the open. A bare name, the data file's usual one, has only
// itself to be a link: it is opened at once, refusing a link, and only a
// link takes resolvePath's look. -1 with errno set when the open fails.
int openToRead(const std::string& path) {
  constexpr int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (!path.empty() && path.find('/') == std::string::npos) {
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW);
    if (fd >= 0 || errno != ELOOP) return fd;
  }
  return openResolved(resolvePath(path), flags);
}

}  // namespace

std::string readFileBytes(const std::string& path, std::size_t limit) {
  const int fd = openToRead(path);
  if (fd < 0) failWith(errno);
  OpenFile file(fd);
  return readOpenFile(file.fd(), limit);
}

// Asks for the file's length and one byte more, which shows its end: a
// regular file gives fewer bytes than asked only there, so one read does.
// A file that grew since its length was taken is read on, to one byte past
// the limit.
std::optional<std::size_t> readFileBytesInto(const std::string& path, std::span<char> buffer) {
  const int fd = openToRead(path);
  if (fd < 0 && errno == ENOENT) return std::nullopt;
  if (fd < 0) failWith(errno);
  OpenFile file(fd);
  const std::size_t limit = buffer.size() - 1;
  std::size_t wanted = std::min(regularFileSize(file.fd(), limit) + 1, buffer.size());
  std::size_t used = 0;
  for (;;) {
    const ssize_t n = ::read(file.fd(), buffer.data() + used, wanted - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failWith(errno);
    used += static_cast<std::size_t>(n);
    if (used > limit) tooLarge(limit);
    if (used < wanted) return used;
    wanted = buffer.size();
  }
}

// Read straight into the string, sized from the file's length (one byte
// over, so the end shows without growing); a file that grows meanwhile is
// read on, to one byte past the limit.
std::string readOpenFile(int fd, std::size_t limit) {
  const std::size_t size = regularFileSize(fd, limit);
  std::string bytes(std::min(size, limit) + 1, '\0');
  std::size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      if (used > limit) tooLarge(limit);  // it grew after the check
      bytes.resize(std::min(2 * used, limit + 1));
    }
    const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failWith(errno);
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  bytes.resize(used);
  return bytes;
}

}  // namespace platform
