// The temporary file beside a file about to be written whole, and the
// steps that make what is written there last.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// No other program names its files so, and the clean-ups remove only these:
// ".NAME.kalendrix-" and six letters or digits.
inline constexpr std::string_view temporaryTag = ".kalendrix-";
inline constexpr std::string_view nameLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
inline constexpr std::size_t suffixLength = 6;

// "DIRECTORY/.NAME.kalendrix-" for the file target.
std::string temporaryPrefix(const std::string& target);
// Whether name is a temporary file of the file base or of one of its
// companions (platform::companionSuffixes); of any file when base is empty.
bool isTemporaryName(std::string_view name, std::string_view base);

// A new temporary file for target, mode 0600; removed on every way out
// unless it was given its name. The "create" and "close" steps.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  void close();
  void renamedAway() { path_.clear(); }

 private:
  std::string path_;
  int fd_ = -1;
};

// Writes all of bytes in pieces of at most replaceChunkBytes, one "write"
// step each. Throws FileError.
void writeAll(int fd, std::string_view bytes);

// Makes a rename in the directory durable ("open directory", "fsync
// directory"). Some file systems cannot sync a directory (EINVAL); the
// rename has happened there all the same. Throws FileError.
void syncDirectory(const std::string& directory);

}  // namespace platform
