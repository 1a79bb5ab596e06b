// Writing a file the user names for output (the exported calendar).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// A path that names one of this process's descriptors (/dev/stdout,
// /dev/fd/N, bash's >(...)) is written through that descriptor, at its
// offset (appending when it appends), whatever it leads to. A path that
// exists and is no regular file (a FIFO, a terminal, a device) takes the
// bytes as they come and is never renamed over: as root that would replace
// /dev/null. Anything else is replaced whole (replaceFileAtomically). The
// path's links are followed as a data file's are; a file, FIFO or device
// there that another user of a shared directory owns is refused. Opening a
// FIFO waits for its reader. Throws FileError with the system's reason or
// in plain words.
void writeBytesTo(const std::string& path, std::string_view bytes);

}  // namespace platform
