// What a file's new version keeps of the one it replaces, so that a save
// neither widens nor narrows who may use the file.
#pragma once

#include <sys/stat.h>

#include <string>

namespace platform {

// Gives the open file fd the owner (where this user may give it away),
// group, permission bits, POSIX access ACL and extended attributes of the
// file at from, whose stat is old. Throws FileError in plain words when
// the group, the ACL or an attribute cannot be kept.
void copyFileMetadata(int fd, const std::string& from, const struct stat& old);

}  // namespace platform
