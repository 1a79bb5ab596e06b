// Replacing a file whole and atomically: a temporary file beside the real
// one is written, flushed to disk and renamed over it, so a crash or a full
// disk leaves either the old bytes or the new ones, never a mix.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/files/resolve_links.h"
#include "platform/platform.h"

namespace platform {

// Writes bytes to a temporary ".NAME.kalendrix-XXXXXX" in the directory of
// the file path finally names (resolveLinks), gives it the old file's
// owner, group, mode, ACL and extended attributes (copyFileMetadata; 0644
// less the umask for a new file, which root gives the directory's owner),
// fsyncs it, renames it over the file and
// fsyncs the directory. With keepPrevious, the version it replaces stays
// as previousVersionPath(path) just before the rename. A link stays a link.
// A file the user may not write is refused (EACCES), though the rename
// alone could replace it. With likeFile, the new version gets that file's
// owner, group, mode, ACL and attributes instead (a new file's while it is
// missing), and is refused while that file may not be written. Throws FileError with the system's
// reason; until the rename, a failure leaves the old file as it was and removes the temporary file.
// With keepPrevious, the result says why the version replaced was not kept
// as NAME.prev (another user's file stands there, or a directory); empty
// when it was.
// With flush other than Flush::all, the directory is not synced (the
// caller syncs it with a later file's), and with Flush::none the file
// neither.
std::string replaceFileAtomically(const std::string& path, std::string_view bytes,
                                  bool keepPrevious = false, const std::string& likeFile = {},
                                  Flush flush = Flush::all);

// Where replaceFileAtomically keeps the replaced version: "NAME.prev"
// beside the file path finally names. Throws FileError.
std::string previousVersionPath(const std::string& path);

// Removes the temporary files that an interrupted replace of path, or of a
// companion "NAME.suffix" of it, left behind: regular files of this user
// named as above, nothing else.
void removeReplaceLeftovers(const std::string& path);

// Tests: called with the name of each step, in this order: "resolve",
// "stat", "create", then for a file that exists "chown", "chmod", "acl",
// "xattr" (once per attribute), for a new one "chown" (root in another
// user's directory only) and "chmod"; then "write" (once
// per chunk), for a set-id file "chmod" again, "fsync", "close", with keepPrevious "link" and
// "rename previous", then "rename", "open directory", "fsync directory". A non-zero errno makes
// that step fail as if the system had refused it. An empty hook restores normal work.
using FileFaultHook = std::function<int(std::string_view step)>;
void setFileFaultHook(FileFaultHook hook);

// Largest piece handed to one write call.
inline constexpr std::size_t replaceChunkBytes = 64 * 1024;

}  // namespace platform
