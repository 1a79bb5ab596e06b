#include "platform/posix/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace platform {

namespace {

FileFaultHook& faultHook() {
  static FileFaultHook hook;
  return hook;
}

[[noreturn]] void fail(int error) { throw FileError(std::strerror(error)); }

// Runs one system call, unless the test hook makes it fail first; returns
// the call's result, or -1 with errno set.
template <class Call>
auto step(std::string_view name, Call call) -> decltype(call()) {
  if (faultHook()) {
    if (int error = faultHook()(name)) {
      errno = error;
      return -1;
    }
  }
  return call();
}

std::string directoryOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string temporaryPrefix(const std::string& target) {
  return directoryOf(target) + "/." + baseOf(target) + ".";
}

mode_t modeForNewFile() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0644 & ~mask;
}

// Permission bits the replacement gets: the old file's, or a new file's.
mode_t modeToKeep(const std::string& target) {
  struct stat st {};
  if (step("stat", [&] { return ::stat(target.c_str(), &st); }) == 0) return st.st_mode & 07777;
  if (errno == ENOENT) return modeForNewFile();
  fail(errno);
}

// The temporary file; removed on every way out unless it was renamed.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target) : path_(temporaryPrefix(target) + "XXXXXX") {
    fd_ = step("create", [&] { return ::mkostemp(path_.data(), O_CLOEXEC); });
    if (fd_ < 0) {
      int error = errno;
      path_.clear();
      fail(error);
    }
  }
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  void close() {
    int result = ::close(fd_);  // always, so an injected failure leaks nothing
    int error = errno;
    fd_ = -1;
    if (step("close", [&] { return errno = error, result; }) != 0) fail(errno);
  }
  void renamedAway() { path_.clear(); }

 private:
  std::string path_;
  int fd_ = -1;
};

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t piece = std::min(bytes.size(), replaceChunkBytes);
    ssize_t n = step("write", [&] { return ::write(fd, bytes.data(), piece); });
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(errno);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Makes the rename itself durable. Some file systems cannot sync a
// directory (EINVAL); the rename has happened there all the same.
void syncDirectory(const std::string& directory) {
  int fd = step("open directory",
                [&] { return ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (fd < 0) fail(errno);
  int result = step("fsync directory", [&] { return ::fsync(fd); });
  int error = errno;
  ::close(fd);
  if (result != 0 && error != EINVAL) fail(error);
}

}  // namespace

void setFileFaultHook(FileFaultHook hook) { faultHook() = std::move(hook); }

std::string resolveLinks(const std::string& path) {
  if (step("resolve", [] { return 0; }) != 0) fail(errno);
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    char target[PATH_MAX];
    ssize_t n = ::readlink(current.c_str(), target, sizeof target);
    if (n < 0) {
      if (errno == EINVAL || errno == ENOENT) return current;  // no link, or not there yet
      fail(errno);
    }
    std::string next(target, static_cast<std::size_t>(n));
    current = next.front() == '/' ? next : directoryOf(current) + "/" + next;
  }
  fail(ELOOP);
}

// The rename would replace a file the user may not write; refuse as writing
// it in place would, so a read-only file keeps its bytes.
void requireWritable(const std::string& target) {
  if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) fail(errno);
}

void replaceFileAtomically(const std::string& path, std::string_view bytes) {
  const std::string target = resolveLinks(path);
  const mode_t mode = modeToKeep(target);
  requireWritable(target);
  TemporaryFile temporary(target);
  if (step("chmod", [&] { return ::fchmod(temporary.fd(), mode); }) != 0) fail(errno);
  writeAll(temporary.fd(), bytes);
  if (step("fsync", [&] { return ::fsync(temporary.fd()); }) != 0) fail(errno);
  temporary.close();
  if (step("rename", [&] { return ::rename(temporary.path().c_str(), target.c_str()); }) != 0)
    fail(errno);
  temporary.renamedAway();
  syncDirectory(directoryOf(target));
}

void removeReplaceLeftovers(const std::string& path) {
  std::string target;
  try {
    target = resolveLinks(path);
  } catch (const FileError&) {
    return;  // nothing to tidy where nothing can be reached
  }
  const std::string directory = directoryOf(target);
  const std::string prefix = "." + baseOf(target) + ".";
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
    std::string full = directory + "/" + std::string(name);
    struct stat st {};
    if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(full.c_str());
  }
  ::closedir(dir);
}

}  // namespace platform
