// Reading a file whole, and whether one exists.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace platform {

// True when path names something that exists (a link is followed).
bool pathExists(const std::string& path);
// All bytes of the regular file path names (resolveLinks), read without
// waiting on a FIFO or device and never more than limit + 1 of them.
// Throws FileError with the system's reason, or plain words for anything
// but a regular file and for a file of more than limit bytes.
std::string readFileBytes(const std::string& path, std::size_t limit);
// The same into buffer, limit buffer.size() - 1: how many bytes it holds;
// nullopt when no file is there (its open finds none).
std::optional<std::size_t> readFileBytesInto(const std::string& path, std::span<char> buffer);
// The same of a file already open for reading, from where it stands.
std::string readOpenFile(int fd, std::size_t limit);

}  // namespace platform
