/*
 * Creates a directory with its missing parents and then checks what stands at the path, so one
 * that already existed must meet the same conditions as a new one. The directory itself and its
 * immediate parent are checked, in that order, and the first failure is thrown as a FileError that
 * starts with the path concerned.
 */
#include "platform/files/private_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/platform.h"

namespace platform {

namespace {

[[noreturn]] void refuse(const std::string& path, const std::string& why) {
  throw FileError(path + ": " + why);
}

// "/a/b/" gives "/a", "a" gives "." and "/" gives itself.
std::string parentOf(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void makeWithParents(const std::string& path) {
  // EEXIST is accepted whatever stands there, even a file or a link; checkOwnDirectory judges the
  // final path afterwards.
  if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) return;
  if (errno != ENOENT) refuse(path, std::strerror(errno));
  const std::string parent = parentOf(path);
  // "/" and "." are their own parents, so this ends the recursion.
  if (parent == path) refuse(path, std::strerror(ENOENT));
  makeWithParents(parent);
  // Another process may have made the directory since the first try, so EEXIST is no failure here
  // either.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) refuse(path, std::strerror(errno));
}

struct stat statusOf(const std::string& path) {
  struct stat st {};
  // lstat reports a link itself, which checkOwnDirectory needs in order to refuse it.
  if (::lstat(path.c_str(), &st) != 0) refuse(path, std::strerror(errno));
  return st;
}

bool othersMayWrite(const struct stat& st) { return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

void checkOwnDirectory(const std::string& path) {
  const struct stat st = statusOf(path);
  if (S_ISLNK(st.st_mode)) refuse(path, "it is a symbolic link, not a directory");
  if (!S_ISDIR(st.st_mode)) refuse(path, "it is not a directory");
  if (st.st_uid != ::geteuid()) refuse(path, "it belongs to another user");
  if (othersMayWrite(st)) refuse(path, "others may write in it");
}

// Whoever may rename entries of the parent could swap the directory for
// one of theirs between the check and the write.
void checkParent(const std::string& path) {
  const std::string parent = parentOf(path);
  struct stat st {};
  if (::stat(parent.c_str(), &st) != 0) refuse(parent, std::strerror(errno));
  if (st.st_uid != ::geteuid() && st.st_uid != 0) refuse(parent, "it belongs to another user");
  // In a sticky directory, users can rename only what they own, unless they own the directory or
  // are root. Mode 1777 therefore passes and 0777 does not.
  if (othersMayWrite(st) && !(st.st_mode & S_ISVTX)) refuse(parent, "others may write in it");
}

}  // namespace

void makePrivateDirectoryAt(const std::string& path) {
  if (path.empty()) refuse(path, "the directory's name is empty");
  makeWithParents(path);
  checkOwnDirectory(path);
  checkParent(path);
}

}  // namespace platform
