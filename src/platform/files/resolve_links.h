// Following the symbolic links of a data file's path, as far as another
// user's links may be trusted.
#pragma once

#include <string>

namespace platform {

// A path with its links resolved: every component of it a directory or file
// that is no link, but for a descriptor's link in /proc (what /dev/stdout
// and /dev/fd/N lead to), whose text ("pipe:[123]") names nothing and which
// only the system can follow: leftToSystem says so. When that link is one
// of this process's own descriptors, descriptor is its number: opening the
// link would open its file anew, at its start and without O_APPEND.
struct ResolvedPath {
  std::string path;
  bool leftToSystem = false;
  int descriptor = -1;
};

// Follows the symbolic links of every component of path, in turn, to the
// file it finally names (which need not exist yet); a path without links
// comes back unchanged, but for "." and doubled slashes. A link in a sticky
// world-writable directory is followed only when it belongs to the user or
// to the directory's owner, as the kernel's fs.protected_symlinks has it,
// whether or not that is on. Throws FileError.
ResolvedPath resolvePath(const std::string& path);
// resolvePath(path).path.
std::string resolveLinks(const std::string& path);

// True when directory is sticky and world-writable, and owner is neither
// this user nor the directory's owner: a file there that someone else can
// rename away or replace at will.
bool plantedByAnotherUser(const std::string& directory, unsigned owner);

// open(2) of the file path finally names (resolvePath), with O_NOFOLLOW
// unless the system is left to follow the last link: a link planted since
// the check fails the open (ELOOP). -1 with errno set when the open fails;
// throws FileError when a link may not be followed.
int openResolved(const ResolvedPath& target, int flags, unsigned mode = 0);

}  // namespace platform
