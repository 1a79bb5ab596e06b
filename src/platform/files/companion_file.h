// The files kept for a data file beside it (NAME.suffix), which a shared
// directory's other users must not be able to plant, redirect or block.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace platform {

// Beside the file the data file's path finally names (resolveLinks), when
// nothing stands there or the user's own regular file (or one of the data
// file's owner) does; otherwise a copy in the private state directory
// ($XDG_STATE_HOME/kalendrix, else ~/.local/state/kalendrix) named after
// the data file's absolute path, and why. For reading, the private copy
// also stands in for a missing file beside. Throws FileError.
CompanionFile companionPlace(const std::string& dataFile, std::string_view suffix, bool reading);

// Writes the companion where companionPlace puts it, with the data file's
// metadata beside it; a write beside removes the private copy. The private
// copy is flushed whole whenever the file is. Throws FileError.
CompanionFile writeCompanion(const std::string& dataFile, std::string_view suffix,
                             std::string_view bytes, Flush flush = Flush::all);
// platform::extendCompanionFile. The "open", "truncate", "write" and
// "fsync" steps.
bool extendCompanion(const std::string& dataFile, std::string_view suffix, std::size_t keep,
                     std::string_view bytes);

}  // namespace platform
