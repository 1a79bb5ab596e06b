// The files of a directory of calendar items (a vdir), written as
// vdirsyncer's own storage writes them: whole, through a temporary file
// that is renamed or linked into place, and only over the version that was
// read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace platform {

std::vector<DirectoryEntry> listItemDirectory(const std::string& directory);
FileVersion readItemFile(const std::string& directory, const std::string& name,
                         std::size_t maxBytes);
// Tests may fail each step through setFileFaultHook: "resolve", "create",
// "write", "fsync", "close", then "link" and "unlink" for a new file,
// "rename" (the exchange of the two versions) and "stat" (the look at the
// version swapped out) for a replaced one, then "open directory" and
// "fsync directory"; a removal is "resolve", "stat", "create" and "close"
// (its temporary name), "rename" (the file moved there), "stat", "unlink",
// "open directory", "fsync directory".
std::optional<FileStamp> createItemFile(const std::string& directory, const std::string& name,
                                        std::string_view bytes);
std::optional<FileStamp> replaceItemFile(const std::string& directory, const std::string& name,
                                         std::string_view bytes, const FileStamp& expected);
bool removeItemFile(const std::string& directory, const std::string& name,
                    const FileStamp& expected);
void removeItemLeftovers(const std::string& directory);

}  // namespace platform
