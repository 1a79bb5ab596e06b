// Reading a file whole, and whether one exists.
#pragma once

#include <string>

namespace platform {

// True when path names something that exists (a link is followed).
bool pathExists(const std::string& path);
// All bytes of the file. Throws FileError with the system's reason.
std::string readFileBytes(const std::string& path);

}  // namespace platform
