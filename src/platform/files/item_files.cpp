#include "platform/files/item_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/file_bytes.h"
#include "platform/files/file_steps.h"
#include "platform/files/new_file_owner.h"
#include "platform/files/resolve_links.h"
#include "platform/files/temporary_file.h"

namespace platform {

namespace {

FileStamp stampOf(const struct stat& st) {
  return {static_cast<long long>(st.st_size),
          static_cast<long long>(st.st_mtim.tv_sec) * 1'000'000'000LL + st.st_mtim.tv_nsec,
          static_cast<long long>(st.st_ino)};
}

// The directory with the links of its path followed as far as they may be
// trusted; the name must be a plain name in it.
std::string itemPath(const std::string& directory, const std::string& name) {
  if (fileStep("resolve", [] { return 0; }) != 0) failWith(errno);
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
    throw FileError("'" + name + "' is no file name");
  const std::string resolved = resolveLinks(directory);
  return (resolved == "/" ? "" : resolved) + "/" + name;
}

// Every look at a file's stamp is the same call, fstatat, as the listing's:
// a stamp is only ever compared with another, and a tool that stands in
// for some of the stat calls (faketime's) must not make one version two.
int statAt(const std::string& path, struct stat& st) {
  return ::fstatat(AT_FDCWD, path.c_str(), &st, AT_SYMLINK_NOFOLLOW);
}
int statOf(int fd, struct stat& st) { return ::fstatat(fd, "", &st, AT_EMPTY_PATH); }

struct Closing {
  int fd;
  ~Closing() { ::close(fd); }
};

struct DirectoryStream {
  DIR* dir;
  ~DirectoryStream() { ::closedir(dir); }
};

// The version at path now; nullopt when nothing or no regular file is there.
std::optional<FileStamp> presentVersion(const std::string& path) {
  struct stat st {};
  if (fileStep("stat", [&] { return statAt(path, st); }) != 0) {
    if (errno == ENOENT) return std::nullopt;
    failWith(errno);
  }
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  return stampOf(st);
}

// Writes the bytes into the temporary file and makes them last: the stamp
// they will have under the file's own name. The owner is like's (the file
// replaced), or for a new file the directory's where root writes it.
FileStamp writeTemporary(TemporaryFile& temporary, const std::string& path, std::string_view bytes,
                         const struct stat* like) {
  if (giveNewFileOwner(temporary.fd(), directoryOf(path), like) != 0) failWith(errno);
  const mode_t mode = like ? like->st_mode & 07777 : 0600;
  if (fileStep("chmod", [&] { return ::fchmod(temporary.fd(), mode); }) != 0) failWith(errno);
  writeAll(temporary.fd(), bytes);
  if (fileStep("fsync", [&] { return ::fsync(temporary.fd()); }) != 0) failWith(errno);
  struct stat st {};
  if (statOf(temporary.fd(), st) != 0) failWith(errno);
  temporary.close();
  return stampOf(st);
}

// A second name that must be free: a hard link, as vdirsyncer's own
// storage makes it, or where the file system has none a rename that
// replaces nothing. False when the name is taken.
bool linkIfFree(const std::string& from, const std::string& to) {
  if (fileStep("link", [&] { return ::link(from.c_str(), to.c_str()); }) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) failWith(errno);
  if (fileStep("rename", [&] {
        return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
      }) == 0)
    return true;
  if (errno == EEXIST) return false;
  failWith(errno);
}

// Gives from's file the name to and to's the name from, in one step; false
// where the file system cannot.
bool exchanged(const std::string& from, const std::string& to) {
  if (fileStep("rename", [&] {
        return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE);
      }) == 0)
    return true;
  if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) return false;
  failWith(errno);
}

// Where the file system cannot exchange: looked at again at the last
// moment, so that only a write in the moment before the rename is lost.
std::optional<FileStamp> replaceLooking(TemporaryFile& temporary, const std::string& path,
                                        const FileStamp& expected, const FileStamp& stamp) {
  if (presentVersion(path) != expected) return std::nullopt;
  if (fileStep("rename", [&] { return ::rename(temporary.path().c_str(), path.c_str()); }) != 0)
    failWith(errno);
  temporary.renamedAway();
  syncDirectory(directoryOf(path));
  return stamp;
}

bool isVersion(const std::string& path, const FileStamp& stamp) {
  struct stat st {};
  return statAt(path, st) == 0 && S_ISREG(st.st_mode) && stampOf(st) == stamp;
}

// After an exchange that swapped out another version than the one read:
// that version back under its name, and the new one (ours) left to go
// with the temporary name. Should a third have landed in the moment
// between, it is the newest and takes the name.
void putBack(TemporaryFile& temporary, const std::string& path, const FileStamp& ours) {
  if (::renameat2(AT_FDCWD, temporary.path().c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) != 0)
    return;  // ours stays in place; the next sync sees it
  if (isVersion(temporary.path(), ours)) return;
  if (::rename(temporary.path().c_str(), path.c_str()) == 0) temporary.renamedAway();
}

// A file moved aside that is not the version read goes back under its
// name, unless a newer one has taken it since.
void moveBack(TemporaryFile& aside, const std::string& path) {
  if (::renameat2(AT_FDCWD, aside.path().c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
    aside.renamedAway();
  else if (errno != EEXIST && ::link(aside.path().c_str(), path.c_str()) != 0 && errno != EEXIST &&
           ::access(path.c_str(), F_OK) != 0 && ::rename(aside.path().c_str(), path.c_str()) == 0)
    aside.renamedAway();  // a file system with neither that rename nor links
}

}  // namespace

std::vector<DirectoryEntry> listItemDirectory(const std::string& directory) {
  if (fileStep("resolve", [] { return 0; }) != 0) failWith(errno);
  const int fd =
      ::open(resolveLinks(directory).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) failWith(errno);
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    const int error = errno;
    ::close(fd);
    failWith(error);
  }
  DirectoryStream stream{dir};
  std::vector<DirectoryEntry> entries;
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone since
    entries.push_back({name, S_ISREG(st.st_mode), stampOf(st)});
    errno = 0;
  }
  if (errno != 0) failWith(errno);
  return entries;
}

FileVersion readItemFile(const std::string& directory, const std::string& name,
                         std::size_t maxBytes) {
  const std::string path = itemPath(directory, name);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 && errno == ELOOP) throw FileError("it is a symbolic link, which is not followed");
  if (fd < 0) failWith(errno);
  Closing file{fd};
  struct stat st {};
  if (statOf(fd, st) != 0) failWith(errno);
  FileVersion version{readOpenFile(fd, maxBytes), stampOf(st)};
  return version;
}

std::optional<FileStamp> createItemFile(const std::string& directory, const std::string& name,
                                        std::string_view bytes) {
  const std::string path = itemPath(directory, name);
  TemporaryFile temporary(path);
  const FileStamp stamp = writeTemporary(temporary, path, bytes, nullptr);
  if (!linkIfFree(temporary.path(), path)) return std::nullopt;
  if (fileStep("unlink", [&] { return ::unlink(temporary.path().c_str()); }) == 0 ||
      errno == ENOENT)
    temporary.renamedAway();
  syncDirectory(directoryOf(path));
  return stamp;
}

// The version that was read and the new one change names in one step,
// and what comes out under the temporary name is checked to be the one
// read: a version written meanwhile is put back, so that a write that
// lands between the last look and the replace is never lost.
std::optional<FileStamp> replaceItemFile(const std::string& directory, const std::string& name,
                                         std::string_view bytes, const FileStamp& expected) {
  const std::string path = itemPath(directory, name);
  struct stat old {};
  if (statAt(path, old) != 0 || !S_ISREG(old.st_mode) || stampOf(old) != expected)
    return std::nullopt;
  TemporaryFile temporary(path);
  const FileStamp stamp = writeTemporary(temporary, path, bytes, &old);
  if (!exchanged(temporary.path(), path)) return replaceLooking(temporary, path, expected, stamp);
  std::optional<FileStamp> out;
  try {
    out = presentVersion(temporary.path());  // the version swapped out
  } catch (const FileError&) {
    putBack(temporary, path, stamp);
    throw;
  }
  if (out != expected) return putBack(temporary, path, stamp), std::nullopt;
  syncDirectory(directoryOf(path));
  return stamp;  // the temporary name, holding the version read, goes with temporary
}

// The file moved to a temporary name of its own, checked to be the version
// read there, and only then removed; a version written meanwhile goes back
// under its name.
bool removeItemFile(const std::string& directory, const std::string& name,
                    const FileStamp& expected) {
  const std::string path = itemPath(directory, name);
  if (presentVersion(path) != expected) return false;
  TemporaryFile aside(path);
  aside.close();
  if (fileStep("rename", [&] { return ::rename(path.c_str(), aside.path().c_str()); }) != 0) {
    if (errno == ENOENT) return false;
    failWith(errno);
  }
  std::optional<FileStamp> moved;
  try {
    moved = presentVersion(aside.path());
  } catch (const FileError&) {
    moveBack(aside, path);
    throw;
  }
  if (moved != expected) return moveBack(aside, path), false;
  if (fileStep("unlink", [&] { return ::unlink(aside.path().c_str()); }) != 0) {
    const int error = errno;
    moveBack(aside, path);
    failWith(error);
  }
  aside.renamedAway();
  syncDirectory(directoryOf(path));
  return true;
}

void removeItemLeftovers(const std::string& directory) {
  std::vector<DirectoryEntry> entries;
  std::string resolved;
  try {
    resolved = resolveLinks(directory);
    entries = listItemDirectory(resolved);
  } catch (const FileError&) {
    return;  // nothing to tidy where nothing can be reached
  }
  for (const auto& e : entries) {
    if (!e.regular || !isTemporaryName(e.name, {})) continue;
    const std::string full = resolved + "/" + e.name;
    struct stat st {};
    if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
      ::unlink(full.c_str());
  }
}

}  // namespace platform
