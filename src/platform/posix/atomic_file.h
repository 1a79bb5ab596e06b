// Replacing a file whole and atomically: a temporary file beside the real
// one is written, flushed to disk and renamed over it, so a crash or a full
// disk leaves either the old bytes or the new ones, never a mix.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Follows symbolic links to the file they finally name (which need not exist
// yet); a path that is no link comes back unchanged. Throws FileError.
std::string resolveLinks(const std::string& path);

// Writes bytes to a temporary ".NAME.XXXXXX" in the directory of the file
// path finally names, fsyncs it, gives it the old file's permission bits
// (0644 less the umask for a new file), renames it over the file and fsyncs
// the directory. A link stays a link. A file the user may not write is
// refused (EACCES), though the rename alone could replace it. Throws
// FileError with the system's reason; until the rename, a failure leaves
// the old file as it was and removes the temporary file.
void replaceFileAtomically(const std::string& path, std::string_view bytes);

// Removes temporary files that an interrupted replace of path left behind.
void removeReplaceLeftovers(const std::string& path);

// Tests: called with the name of each step, in this order: "resolve",
// "stat", "create", "chmod", "write" (once per chunk), "fsync", "close",
// "rename", "open directory", "fsync directory". A non-zero errno makes that
// step fail as if the system had refused it. An empty hook restores normal
// work.
using FileFaultHook = std::function<int(std::string_view step)>;
void setFileFaultHook(FileFaultHook hook);

// Largest piece handed to one write call.
inline constexpr std::size_t replaceChunkBytes = 64 * 1024;

}  // namespace platform
