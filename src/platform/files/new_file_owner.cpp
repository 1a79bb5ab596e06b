/*
 * Works out the mode of new files and hands them to the right owner and group through the open
 * descriptor.
 */
#include "platform/files/new_file_owner.h"

#include <unistd.h>

#include "platform/files/file_steps.h"

namespace platform {

mode_t modeForNewFile() {
  // The mask can be read only by setting it, hence the second call that restores it. A mask of 077
  // gives 0600.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0644 & ~mask;
}

int giveNewFileOwner(int fd, const std::string& directory, const struct stat* like) {
  struct stat dir {};
  const bool root = ::geteuid() == 0;
  if (!like && !root) return 0;
  if (!like && ::stat(directory.c_str(), &dir) != 0) return -1;
  if (!like && dir.st_uid == 0) return 0;  // root's own place
  const struct stat& model = like ? *like : dir;
  // An owner of -1 tells fchown to leave the owner unchanged.
  const uid_t owner = root ? model.st_uid : static_cast<uid_t>(-1);
  return fileStep("chown", [&] { return ::fchown(fd, owner, model.st_gid); });
}

}  // namespace platform
