#include "platform/files/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/files/file_metadata.h"
#include "platform/files/file_steps.h"
#include "platform/files/files_state.h"
#include "platform/files/new_file_owner.h"
#include "platform/files/resolve_links.h"
#include "platform/files/temporary_file.h"
#include "platform/platform.h"

namespace platform {

namespace {

void shapeNewFile(int fd, const std::string& directory) {
  if (giveNewFileOwner(fd, directory, nullptr) != 0) failWith(errno);
  if (fileStep("chmod", [&] { return ::fchmod(fd, modeForNewFile()); }) != 0) failWith(errno);
}

// A write by anyone without CAP_FSETID (every user but root) clears the
// set-user-id and set-group-id bits: they are set again once the bytes are
// in.
void restoreSetIdBits(int fd, const struct stat& old) {
  if (!(old.st_mode & (S_ISUID | S_ISGID))) return;
  if (fileStep("chmod", [&] { return ::fchmod(fd, old.st_mode & 07777); }) != 0) failWith(errno);
}

std::string previousOf(const std::string& target) { return target + ".prev"; }

// A second name for the file's current version, under a temporary name;
// empty where the file system has no hard links.
std::string linkUnderTemporaryName(const std::string& target) {
  std::random_device random;
  std::uniform_int_distribution<std::size_t> letter(0, nameLetters.size() - 1);
  for (int tries = 0; tries < 100; ++tries) {
    std::string name = temporaryPrefix(target);
    for (std::size_t i = 0; i < suffixLength; ++i) name += nameLetters[letter(random)];
    if (fileStep("link", [&] { return ::link(target.c_str(), name.c_str()); }) == 0) return name;
    if (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK) return {};
    if (errno != EEXIST) failWith(errno);
  }
  failWith(EEXIST);
}

void renameOrFail(const std::string& from, const std::string& to, std::string_view step) {
  if (fileStep(step, [&] { return ::rename(from.c_str(), to.c_str()); }) != 0) failWith(errno);
}

void copyBytes(const std::string& from, int to) {
  const int fd = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) failWith(errno);
  char buffer[65536];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = errno;
      ::close(fd);
      failWith(error);
    }
    writeAll(to, std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  ::close(fd);
}

// Without hard links the previous version is a copy, given the same owner,
// mode and ACL as a new version would be.
void copyToPrevious(const std::string& target, const struct stat& old) {
  TemporaryFile copy(target);
  copyFileMetadata(copy.fd(), target, old);
  copyBytes(target, copy.fd());
  restoreSetIdBits(copy.fd(), old);
  if (fileStep("fsync", [&] { return ::fsync(copy.fd()); }) != 0) failWith(errno);
  copy.close();
  renameOrFail(copy.path(), previousOf(target), "rename previous");
  copy.renamedAway();
}

// A save cut short between keeping the previous version and its rename
// leaves NAME.prev a second name of the file itself: that is the version
// about to be replaced already, and rename(2) between two names of one
// file does nothing.
bool isTheFileItself(const std::string& previous, const struct stat& old) {
  struct stat st {};
  return ::lstat(previous.c_str(), &st) == 0 && st.st_ino == old.st_ino && st.st_dev == old.st_dev;
}

// Why NAME.prev is not for a save to replace: another user's file or link
// (in a shared directory, planted to stop every save), or a directory.
std::string previousProblem(const std::string& previous, const struct stat& old) {
  struct stat st {};
  if (::lstat(previous.c_str(), &st) != 0) return {};
  if (S_ISDIR(st.st_mode)) return baseOf(previous) + " is a directory";
  if (st.st_uid != ::geteuid() && st.st_uid != old.st_uid)
    return baseOf(previous) + " is another user's " + (S_ISLNK(st.st_mode) ? "link" : "file");
  return {};
}

// The version about to be replaced becomes NAME.prev: the same file under
// a second name, so it keeps its bytes, owner, mode and ACL exactly, and
// the rename replaces the older NAME.prev whole.
std::string keepAsPrevious(const std::string& target, const struct stat& old) {
  const std::string previous = previousOf(target);
  if (isTheFileItself(previous, old)) return {};
  if (std::string problem = previousProblem(previous, old); !problem.empty()) return problem;
  std::string name;
  try {
    name = linkUnderTemporaryName(target);
    if (name.empty()) {
      copyToPrevious(target, old);
      return {};
    }
    renameOrFail(name, previous, "rename previous");
    ::unlink(name.c_str());  // still there only when the rename found one file
  } catch (const FileError& e) {
    if (!name.empty()) ::unlink(name.c_str());
    throw FileError("the version it replaces cannot be kept as " + baseOf(previous) + " (" +
                    e.what() + "); the file was left as it is");
  }
  return {};
}

// The rename would replace a file the user may not write; refuse as writing
// it in place would, so a read-only file keeps its bytes.
void requireWritable(const std::string& target) {
  if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) failWith(errno);
}

}  // namespace

int injectedFileFault(std::string_view step) {
  const FileFaultHook& hook = files::state().faultHook;
  return hook ? hook(step) : 0;
}

void setFileFaultHook(FileFaultHook hook) { files::state().faultHook = std::move(hook); }

std::string previousVersionPath(const std::string& path) { return previousOf(resolveLinks(path)); }

std::string replaceFileAtomically(const std::string& path, std::string_view bytes,
                                  bool keepPrevious, const std::string& likeFile, Flush flush) {
  if (fileStep("resolve", [] { return 0; }) != 0) failWith(errno);
  const std::string target = resolveLinks(path);
  struct stat old {};
  const bool replacing = fileStep("stat", [&] { return ::stat(target.c_str(), &old); }) == 0;
  if (!replacing && errno != ENOENT) failWith(errno);
  const std::string model = likeFile.empty() ? target : resolveLinks(likeFile);
  // A companion goes with its model: refused while that may not be written.
  requireWritable(model);
  struct stat modelled = old;
  const bool copying = likeFile.empty() ? replacing : ::stat(model.c_str(), &modelled) == 0;
  TemporaryFile temporary(target);
  // Before any byte is in it, so nobody the old file kept out reads them.
  if (copying)
    copyFileMetadata(temporary.fd(), model, modelled);
  else
    shapeNewFile(temporary.fd(), directoryOf(target));
  writeAll(temporary.fd(), bytes);
  if (copying) restoreSetIdBits(temporary.fd(), modelled);
  if (flush != Flush::none && fileStep("fsync", [&] { return ::fsync(temporary.fd()); }) != 0)
    failWith(errno);
  temporary.close();
  const std::string notKept = replacing && keepPrevious ? keepAsPrevious(target, old) : "";
  renameOrFail(temporary.path(), target, "rename");
  temporary.renamedAway();
  if (flush == Flush::all) syncDirectory(directoryOf(target));
  return notKept;
}

void removeReplaceLeftovers(const std::string& path) {
  std::string target;
  try {
    target = resolveLinks(path);
  } catch (const FileError&) {
    return;  // nothing to tidy where nothing can be reached, or where a link may not lead
  }
  const std::string directory = directoryOf(target), base = baseOf(target);
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    if (!isTemporaryName(entry->d_name, base)) continue;
    const std::string full = directory + "/" + entry->d_name;
    struct stat st {};
    if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
      ::unlink(full.c_str());
  }
  ::closedir(dir);
}

void failWith(int error) { throw FileError(std::strerror(error)); }

std::string directoryOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace platform
