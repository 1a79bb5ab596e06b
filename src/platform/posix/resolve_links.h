// Following the symbolic links of a data file's path, as far as another
// user's links may be trusted.
#pragma once

#include <string>

namespace platform {

// Follows symbolic links to the file they finally name (which need not
// exist yet); a path that is no link comes back unchanged. A link in a
// sticky world-writable directory is followed only when it belongs to the
// user or to the directory's owner, as the kernel's fs.protected_symlinks
// has it, whether or not that is on. Throws FileError.
std::string resolveLinks(const std::string& path);

// True when directory is sticky and world-writable, and owner is neither
// this user nor the directory's owner: a file there that someone else can
// rename away or replace at will.
bool plantedByAnotherUser(const std::string& directory, unsigned owner);

}  // namespace platform
