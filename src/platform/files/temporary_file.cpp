#include "platform/files/temporary_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/files/atomic_file.h"
#include "platform/files/file_steps.h"
#include "platform/platform.h"

namespace platform {

std::string temporaryPrefix(const std::string& target) {
  return directoryOf(target) + "/." + baseOf(target) + std::string(temporaryTag);
}

namespace {

// Of the file named file; of any file when that is empty.
bool isTemporaryOf(std::string_view name, std::string_view file) {
  if (name.size() < 1 + temporaryTag.size() + suffixLength || !name.starts_with('.')) return false;
  const std::size_t tagAt = name.size() - suffixLength - temporaryTag.size();
  if (name.substr(tagAt, temporaryTag.size()) != temporaryTag) return false;
  if (!file.empty() && name.substr(1, tagAt - 1) != file) return false;
  return name.substr(name.size() - suffixLength).find_first_not_of(nameLetters) ==
         std::string_view::npos;
}

}  // namespace

bool isTemporaryName(std::string_view name, std::string_view base) {
  if (isTemporaryOf(name, base)) return true;
  for (const auto suffix : companionSuffixes)
    if (!base.empty() && isTemporaryOf(name, std::string(base) + std::string(suffix))) return true;
  return false;
}

TemporaryFile::TemporaryFile(const std::string& target)
    : path_(temporaryPrefix(target) + std::string(suffixLength, 'X')) {
  fd_ = fileStep("create", [&] { return ::mkostemp(path_.data(), O_CLOEXEC); });
  if (fd_ < 0) {
    int error = errno;
    path_.clear();
    failWith(error);
  }
}

TemporaryFile::~TemporaryFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!path_.empty()) ::unlink(path_.c_str());
}

void TemporaryFile::close() {
  int result = ::close(fd_);  // always, so an injected failure leaks nothing
  int error = errno;
  fd_ = -1;
  if (fileStep("close", [&] { return errno = error, result; }) != 0) failWith(errno);
}

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t piece = std::min(bytes.size(), replaceChunkBytes);
    ssize_t n = fileStep("write", [&] { return ::write(fd, bytes.data(), piece); });
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failWith(errno);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void syncDirectory(const std::string& directory) {
  int fd = fileStep("open directory",
                    [&] { return ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) failWith(errno);
  int result = fileStep("fsync directory", [&] { return ::fsync(fd); });
  int error = errno;
  ::close(fd);
  if (result != 0 && error != EINVAL) failWith(error);
}

}  // namespace platform
