#include "platform/posix/resolve_links.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"
#include "platform/posix/file_steps.h"

namespace platform {

bool plantedByAnotherUser(const std::string& directory, unsigned owner) {
  struct stat dir {};
  if (::stat(directory.c_str(), &dir) != 0) failWith(errno);
  const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
  return shared && owner != ::geteuid() && owner != dir.st_uid;
}

std::string resolveLinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0) {
      if (errno == ENOENT) return current;  // not there yet
      failWith(errno);
    }
    if (!S_ISLNK(st.st_mode)) return current;
    // Such a link could lead a save, a lock or the clean-up into the
    // user's own files, where its maker wants them.
    if (plantedByAnotherUser(directoryOf(current), st.st_uid))
      throw FileError(
          "it leads through a symbolic link that another user made in a shared directory; "
          "such links are not followed");
    char target[PATH_MAX];
    const ssize_t n = ::readlink(current.c_str(), target, sizeof target);
    if (n < 0) failWith(errno);
    const std::string next(target, static_cast<std::size_t>(n));
    current = next.front() == '/' ? next : directoryOf(current) + "/" + next;
  }
  failWith(ELOOP);
}

}  // namespace platform
