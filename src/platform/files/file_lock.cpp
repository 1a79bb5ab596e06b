#include "platform/files/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/files/file_steps.h"
#include "platform/files/files_state.h"
#include "platform/files/new_file_owner.h"
#include "platform/files/resolve_links.h"

namespace platform {

namespace {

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
// Written over the last holder's and cut to its length, which is most
// often that length already: emptying the file first costs every locked
// run a release and a new allocation of its block.
bool writeOwnId(int fd) {
  const std::string id = std::to_string(::getpid()) + "\n";
  return ::pwrite(fd, id.data(), id.size(), 0) == static_cast<ssize_t>(id.size()) &&
         ::ftruncate(fd, static_cast<off_t>(id.size())) == 0;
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
// The data file's owner could spoil the file itself: their lock file
// guards it as well as the user's own.
std::string unusable(int fd, const std::string& lockPath, const struct stat* dataFile) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  if (dataFile && st.st_uid == dataFile->st_uid) return {};
  try {
    if (plantedByAnotherUser(directoryOf(lockPath), st.st_uid))
      return "it belongs to another user of a shared directory, who could remove it";
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

// Whoever may use the data file may take its lock: the group's members of
// a shared file, and its owner after root's run.
void shareLikeDataFile(int fd, const std::string& lockPath, const struct stat* dataFile) {
  giveNewFileOwner(fd, directoryOf(lockPath), dataFile);
  const mode_t groupBits = dataFile ? dataFile->st_mode & (S_IRGRP | S_IWGRP) : 0;
  ::fchmod(fd, modeForNewFile() | groupBits);
}

// Close-on-exec, so no child (a print spooler) keeps the lock alive;
// non-blocking, so a FIFO planted in its place cannot hang the open. A
// lock file made here is shaped before another user can open it.
int openLockFile(const std::string& lockPath, const struct stat* dataFile) {
  constexpr int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  for (int tries = 0; tries < 3; ++tries) {
    const int made = ::open(lockPath.c_str(), flags | O_CREAT | O_EXCL, 0600);
    if (made >= 0) {
      shareLikeDataFile(made, lockPath, dataFile);
      return made;
    }
    if (errno != EEXIST) return -1;
    const int fd = ::open(lockPath.c_str(), flags);
    if (fd >= 0 || errno != ENOENT) return fd;  // ENOENT: removed in between
  }
  return -1;
}

}  // namespace

LockResult lockFile(const std::string& lockPath, std::string& detail, const struct stat* dataFile) {
  int& lockFd = files::state().lockFd;
  if (lockFd >= 0) return LockResult::taken;
  const int fd = openLockFile(lockPath, dataFile);
  if (fd < 0) return cannotOpen(lockPath, errno, detail);
  if (std::string why = unusable(fd, lockPath, dataFile); !why.empty()) {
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
  int& lockFd = files::state().lockFd;
  if (lockFd < 0) return;
  ::close(lockFd);  // closing the only descriptor releases the flock
  lockFd = -1;
}

}  // namespace platform
