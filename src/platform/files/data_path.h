// Whether a data file can live at a path, asked before anything is opened
// or created there.
#pragma once

#include <string>

namespace platform {

// Plain words for why not (a directory, a missing directory); empty when it
// can. Links are followed to the file they finally name.
std::string dataPathProblem(const std::string& path);

// The absolute path of an existing file with every link resolved
// (realpath). Throws FileError with the system's reason.
std::string resolvedAbsolutePath(const std::string& path);

}  // namespace platform
