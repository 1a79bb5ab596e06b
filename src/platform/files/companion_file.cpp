/*
 * Keeps small files belonging to a data file, either beside it or, when the name there is refused,
 * in a private state directory. Writing and extending both ask companionPlace first, which
 * resolves links and judges what stands beside the target. Writing then replaces the file whole,
 * while extending cuts and appends in place, with the opened descriptor checked again. An empty
 * path in the result means that neither place is available.
 */
#include "platform/files/companion_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/digest.h"
#include "platform/files/atomic_file.h"
#include "platform/files/data_path.h"
#include "platform/files/file_steps.h"
#include "platform/files/private_directory.h"
#include "platform/files/resolve_links.h"

namespace platform {

namespace {

bool isAbsolute(const char* path) { return path && path[0] == '/'; }

// Empty when neither variable gives an absolute path.
std::string stateDirectory() {
  // A relative value counts as unset, so the search goes on to HOME.
  if (const char* state = std::getenv("XDG_STATE_HOME"); isAbsolute(state))
    return std::string(state) + "/kalendrix";
  if (const char* home = std::getenv("HOME"); isAbsolute(home))
    return std::string(home) + "/.local/state/kalendrix";
  return {};
}

// Named after the data file's absolute path, so two data files of one
// name in different places keep apart.
std::string privateCopy(const std::string& target, std::string_view suffix) {
  const std::string directory = stateDirectory();
  if (directory.empty()) return {};
  std::string absolute = target;
  try {
    // Only the directory is resolved, because realpath needs an existing file and the data file
    // may not be there yet.
    absolute = resolvedAbsolutePath(directoryOf(target)) + "/" + baseOf(target);
  } catch (const FileError&) {
  }  // named by the path as given
  return directory + "/" + baseOf(target) + "-" + digestOf(absolute) + std::string(suffix);
}

bool ownedHere(const struct stat& st, const std::string& target) {
  // The owner is compared only after stat succeeds; the zeroed st_uid would otherwise pass for
  // root's.
  struct stat data {};
  return st.st_uid == ::geteuid() ||
         (::stat(target.c_str(), &data) == 0 && data.st_uid == st.st_uid);
}

// Why the name beside the data file is not for the program; empty when it
// is (nothing there yet, or the user's or the data file's owner's file).
std::string besideProblem(const std::string& beside, const std::string& target) {
  struct stat st {};
  // lstat judges the name itself, so a link is refused whatever it points to.
  if (::lstat(beside.c_str(), &st) != 0)
    return errno == ENOENT ? std::string() : std::string(std::strerror(errno));
  if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  return ownedHere(st, target) ? std::string() : "it is another user's file";
}

class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// A short write goes on where it stopped: if 4 of 10 bytes land at offset 100, the other 6 go to
// 104.
void writeAllAt(int fd, std::string_view bytes, off_t at) {
  while (!bytes.empty()) {
    const ssize_t n =
        fileStep("write", [&] { return ::pwrite(fd, bytes.data(), bytes.size(), at); });
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failWith(errno);
    bytes.remove_prefix(static_cast<std::size_t>(n));
    at += n;
  }
}

bool exists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

CompanionFile companionPlace(const std::string& dataFile, std::string_view suffix, bool reading) {
  const std::string target = resolveLinks(dataFile);
  const std::string beside = target + std::string(suffix);
  const std::string problem = besideProblem(beside, target);
  if (!problem.empty())
    return {privateCopy(target, suffix), beside + " cannot be used: " + problem};
  // The file beside wins whenever it exists; with neither there, the path beside is returned.
  if (reading && !exists(beside))
    if (std::string copy = privateCopy(target, suffix); exists(copy)) return {copy, {}};
  return {beside, {}};
}

CompanionFile writeCompanion(const std::string& dataFile, std::string_view suffix,
                             std::string_view bytes, Flush flush) {
  const CompanionFile place = companionPlace(dataFile, suffix, false);
  if (place.path.empty()) return place;
  if (!place.besideRefused.empty()) {
    makePrivateDirectoryAt(directoryOf(place.path));
    // A caller's later sync of the data file's directory would not cover this one, so anything but
    // Flush::none becomes Flush::all.
    replaceFileAtomically(place.path, bytes, false, {}, flush == Flush::none ? flush : Flush::all);
    return place;
  }
  replaceFileAtomically(place.path, bytes, false, dataFile, flush);
  // Removed only after the replace succeeded, since a failed one throws first; a copy left here
  // could later be read as current if the file beside went missing.
  if (const std::string copy = privateCopy(resolveLinks(dataFile), suffix); exists(copy))
    ::unlink(copy.c_str());
  return place;
}

// Opened without following a link, and checked again once open: the name
// may have changed since it was read.
bool extendCompanion(const std::string& dataFile, std::string_view suffix, std::size_t keep,
                     std::string_view bytes) {
  const CompanionFile place = companionPlace(dataFile, suffix, true);
  if (place.path.empty()) return false;
  const OpenFile file(fileStep("open", [&] {
    return ::open(place.path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  }));
  if (file.fd() < 0) {
    if (errno == ENOENT || errno == ELOOP) return false;
    failWith(errno);
  }
  struct stat st {};
  if (::fstat(file.fd(), &st) != 0) failWith(errno);
  // A file shorter than keep is refused, as writing at keep would leave a gap of zeros.
  if (!S_ISREG(st.st_mode) || !ownedHere(st, resolveLinks(dataFile)) ||
      static_cast<std::size_t>(st.st_size) < keep)
    return false;
  const auto at = static_cast<off_t>(keep);
  // Cut before writing: with 120 bytes, keep 100 and 5 new ones, the file ends at 105 instead of
  // trailing 15 old bytes.
  if (static_cast<std::size_t>(st.st_size) > keep &&
      fileStep("truncate", [&] { return ::ftruncate(file.fd(), at); }) != 0)
    failWith(errno);
  writeAllAt(file.fd(), bytes, at);
  if (fileStep("fsync", [&] { return ::fsync(file.fd()); }) != 0) failWith(errno);
  return true;
}

}  // namespace platform
