#include "platform/posix/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/posix/file_steps.h"
#include "platform/posix/resolve_links.h"

namespace platform {

namespace {

int lockFd = -1;

// Only a process id goes into a message: a planted lock file may hold
// anything, escape sequences for the user's terminal included.
std::string holderId(int fd) {
  char buffer[16];
  const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
  std::string_view text(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  const bool valid = !text.empty() && text.size() <= 10 &&
                     text.find_first_not_of("0123456789") == std::string_view::npos;
  return valid ? std::string(text) : std::string();
}

// The id only names the holder in messages: the lock is good without it.
bool writeOwnId(int fd) {
  const std::string id = std::to_string(::getpid()) + "\n";
  return ::ftruncate(fd, 0) == 0 &&
         ::pwrite(fd, id.data(), id.size(), 0) == static_cast<ssize_t>(id.size());
}

LockResult cannotOpen(const std::string& lockPath, int error, std::string& detail) {
  struct stat st {};
  const bool missing = ::lstat(lockPath.c_str(), &st) != 0 && errno == ENOENT;
  if (error == EROFS || (missing && (error == EACCES || error == EPERM)))
    return LockResult::nowhere;
  detail = error == ELOOP && S_ISLNK(st.st_mode) ? "it is a symbolic link, which is not followed"
                                                 : std::strerror(error);
  return LockResult::unavailable;
}

// Plain words for why an open lock file cannot serve; empty when it can.
std::string unusable(int fd, const std::string& lockPath) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  try {
    if (plantedByAnotherUser(directoryOf(lockPath), st.st_uid))
      return "it belongs to another user of a shared directory, who could remove it";
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

}  // namespace

LockResult lockFile(const std::string& lockPath, std::string& detail) {
  if (lockFd >= 0) return LockResult::taken;
  // Close-on-exec, so no child (a print spooler) keeps the lock alive;
  // non-blocking, so a FIFO planted in its place cannot hang the open.
  const int fd = ::open(lockPath.c_str(),
                        O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd < 0) return cannotOpen(lockPath, errno, detail);
  if (std::string why = unusable(fd, lockPath); !why.empty()) {
    ::close(fd);
    detail = why;
    return LockResult::unavailable;
  }
  int result;
  do result = ::flock(fd, LOCK_EX | LOCK_NB);
  while (result != 0 && errno == EINTR);
  if (result != 0) {
    const bool busy = errno == EWOULDBLOCK;
    detail = busy ? holderId(fd) : std::strerror(errno);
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
