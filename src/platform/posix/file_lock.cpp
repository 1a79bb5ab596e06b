#include "platform/posix/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace platform {

namespace {

int lockFd = -1;

std::string contentsOf(int fd) {
  std::string text;
  char buffer[64];
  ssize_t n;
  while ((n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0)
    text.append(buffer, static_cast<std::size_t>(n));
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// The id only names the holder in messages: the lock is good without it.
bool writeOwnId(int fd) {
  const std::string id = std::to_string(::getpid()) + "\n";
  return ::ftruncate(fd, 0) == 0 &&
         ::pwrite(fd, id.data(), id.size(), 0) == static_cast<ssize_t>(id.size());
}

}  // namespace

LockResult lockFile(const std::string& lockPath, std::string& holder) {
  if (lockFd >= 0) return LockResult::taken;
  // Close-on-exec, so no child (a print spooler) keeps the lock alive.
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return LockResult::unavailable;
  int result;
  do result = ::flock(fd, LOCK_EX | LOCK_NB);
  while (result != 0 && errno == EINTR);
  if (result != 0) {
    const bool busy = errno == EWOULDBLOCK;
    if (busy) holder = contentsOf(fd);
    ::close(fd);
    return busy ? LockResult::heldElsewhere : LockResult::unavailable;
  }
  writeOwnId(fd);
  lockFd = fd;
  return LockResult::taken;
}

void unlockFile() {
  if (lockFd < 0) return;
  ::close(lockFd);  // closing the only descriptor releases the flock
  lockFd = -1;
}

}  // namespace platform
