// A directory for the user's own state files (the notification stamps),
// which must be the user's alone even when its path leads through a shared
// place such as /tmp.
#pragma once

#include <string>

namespace platform {

// Creates path and its missing parents with mode 0700, then checks it: a
// real directory (no link), the user's, writable by no one else, in a
// parent that no one else may change (the user's or root's, not writable
// by others unless sticky). Throws FileError naming what is wrong.
void makePrivateDirectoryAt(const std::string& path);

}  // namespace platform
