// Reading what the user hands the program: a named file or standard input.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// All bytes of path, or of standard input for "-", refusing more than limit
// (a pipe or device need never end). Throws FileError.
std::string readBytesUpTo(const std::string& path, std::size_t limit);

}  // namespace platform
