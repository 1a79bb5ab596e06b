#include "platform/files/companion_file.h"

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
    absolute = resolvedAbsolutePath(directoryOf(target)) + "/" + baseOf(target);
  } catch (const FileError&) {
  }  // named by the path as given
  return directory + "/" + baseOf(target) + "-" + digestOf(absolute) + std::string(suffix);
}

// Why the name beside the data file is not for the program; empty when it
// is (nothing there yet, or the user's or the data file's owner's file).
std::string besideProblem(const std::string& beside, const std::string& target) {
  struct stat st {};
  if (::lstat(beside.c_str(), &st) != 0)
    return errno == ENOENT ? std::string() : std::string(std::strerror(errno));
  if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  struct stat data {};
  if (st.st_uid == ::geteuid() || (::stat(target.c_str(), &data) == 0 && data.st_uid == st.st_uid))
    return {};
  return "it is another user's file";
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
  if (reading && !exists(beside))
    if (std::string copy = privateCopy(target, suffix); exists(copy)) return {copy, {}};
  return {beside, {}};
}

CompanionFile writeCompanion(const std::string& dataFile, std::string_view suffix,
                             std::string_view bytes) {
  const CompanionFile place = companionPlace(dataFile, suffix, false);
  if (place.path.empty()) return place;
  if (!place.besideRefused.empty()) {
    makePrivateDirectoryAt(directoryOf(place.path));
    replaceFileAtomically(place.path, bytes);
    return place;
  }
  replaceFileAtomically(place.path, bytes, false, dataFile);
  if (const std::string copy = privateCopy(resolveLinks(dataFile), suffix); exists(copy))
    ::unlink(copy.c_str());
  return place;
}

}  // namespace platform
