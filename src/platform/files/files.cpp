// The data file, and the files the program writes, through the POSIX
// helpers.
#include <sys/stat.h>

#include <csignal>

#include "platform/files/atomic_file.h"
#include "platform/files/companion_file.h"
#include "platform/files/data_path.h"
#include "platform/files/file_bytes.h"
#include "platform/files/file_lock.h"
#include "platform/files/file_steps.h"
#include "platform/files/files_state.h"
#include "platform/files/item_files.h"
#include "platform/files/private_directory.h"
#include "platform/files/user_input.h"
#include "platform/files/user_output.h"
#include "platform/platform.h"

namespace platform {

bool fileExists(const std::string& name) { return pathExists(name); }
std::string readWholeFile(const std::string& name, std::size_t maxBytes) {
  return readFileBytes(name, maxBytes);
}
std::optional<std::size_t> readWholeFileInto(const std::string& name, std::span<char> buffer) {
  return readFileBytesInto(name, buffer);
}
namespace {

// Under a file-size limit a write must fail with EFBIG and be reported, not
// kill the program before it can restore the terminal.
void ignoreFileSizeSignal() {
  // The flag sits in the shared state, so the signal is set aside at the first write of a run, and
  // calls that only read leave it alone.
  bool& ignored = files::state().fileSizeSignalIgnored;
  if (ignored) return;
  // The setting holds for the whole process, and an ignored signal stays ignored across exec, so
  // programs started later inherit it.
  std::signal(SIGXFSZ, SIG_IGN);
  ignored = true;
}

}  // namespace

std::string replaceWholeFile(const std::string& name, std::string_view bytes, bool keepPrevious) {
  ignoreFileSizeSignal();
  return replaceFileAtomically(name, bytes, keepPrevious);
}
std::string readUserInput(const std::string& path, std::size_t limit) {
  return readBytesUpTo(path, limit);
}
void writeUserOutput(const std::string& path, std::string_view bytes) {
  ignoreFileSizeSignal();
  writeBytesTo(path, bytes);
}
std::string previousVersionName(const std::string& name) { return previousVersionPath(name); }
void removeStaleTemporaryFiles(const std::string& name) { removeReplaceLeftovers(name); }
CompanionFile companionToRead(const std::string& dataFile, std::string_view suffix) {
  return companionPlace(dataFile, suffix, true);
}
CompanionFile replaceCompanionFile(const std::string& dataFile, std::string_view suffix,
                                   std::string_view bytes, Flush flush) {
  ignoreFileSizeSignal();
  return writeCompanion(dataFile, suffix, bytes, flush);
}
bool extendCompanionFile(const std::string& dataFile, std::string_view suffix, std::size_t keep,
                         std::string_view bytes) {
  ignoreFileSizeSignal();
  return extendCompanion(dataFile, suffix, keep, bytes);
}
std::string dataFilePathProblem(const std::string& name) { return dataPathProblem(name); }
std::string absolutePath(const std::string& name) { return resolvedAbsolutePath(name); }
// Only the directory goes through resolvedAbsolutePath; the last component is put back as given,
// whereas absolutePath passes the whole name. A name without a slash has "." as its directory.
std::string absoluteName(const std::string& name) {
  const std::string directory = resolvedAbsolutePath(directoryOf(name));
  // The root's own slash is dropped, so that "/" and "a" give "/a" rather than "//a".
  return (directory == "/" ? "" : directory) + "/" + baseOf(name);
}
void makePrivateDirectory(const std::string& path) { makePrivateDirectoryAt(path); }

std::vector<DirectoryEntry> listDirectory(const std::string& directory) {
  return listItemDirectory(directory);
}
// The stamp is taken from the open file before its bytes are read. A write during the read that
// changes size or time therefore leaves the caller with an outdated stamp, which replaceFileIn and
// removeFileIn then turn down.
FileVersion readFileIn(const std::string& directory, const std::string& name,
                       std::size_t maxBytes) {
  return readItemFile(directory, name, maxBytes);
}
// Returns nullopt when the name is already taken; the file there is left as it is.
std::optional<FileStamp> createFileIn(const std::string& directory, const std::string& name,
                                      std::string_view bytes) {
  ignoreFileSizeSignal();
  return createItemFile(directory, name, bytes);
}
// Returns nullopt when the file is no longer the expected version, whether that shows before the
// write or only after the two files have changed names.
std::optional<FileStamp> replaceFileIn(const std::string& directory, const std::string& name,
                                       std::string_view bytes, const FileStamp& expected) {
  ignoreFileSizeSignal();
  return replaceItemFile(directory, name, bytes, expected);
}
// False means that the file is gone or is another version than expected; system failures are
// thrown as FileError.
bool removeFileIn(const std::string& directory, const std::string& name,
                  const FileStamp& expected) {
  return removeItemFile(directory, name, expected);
}
// Does nothing when the directory cannot be listed, and removes only regular files with a
// temporary name that belong to the effective user.
void removeStaleTemporaryFilesIn(const std::string& directory) { removeItemLeftovers(directory); }

// The lock sits beside the file itself, so links to one file share one lock.
DataLock lockDataFile(const std::string& name, std::string& detail) {
  std::string target;
  try {
    target = resolveLinks(name);
  } catch (const FileError& e) {
    detail = e.what();
    return DataLock::unavailable;
  }
  const std::string lockPath = target + ".lock";
  struct stat dataFile {};
  // A data file that cannot be looked at is passed on as a null pointer, so lockFile does not
  // mistake the zeroed struct for real metadata.
  const bool exists = ::stat(target.c_str(), &dataFile) == 0;
  switch (lockFile(lockPath, detail, exists ? &dataFile : nullptr)) {
    case LockResult::taken:
    // A lock that has nowhere to live counts as taken, so this result lets the caller go on but
    // does not prove that a lock file is held.
    case LockResult::nowhere: return DataLock::taken;
    case LockResult::heldElsewhere: return DataLock::heldElsewhere;
    case LockResult::unavailable: break;
  }
  // Only the unavailable case gets here. The reason that lockFile left in detail is kept as the
  // end of the longer message.
  detail = "its lock file " + baseOf(lockPath) + " cannot be used: " + detail;
  return DataLock::unavailable;
}
// Takes no name because the state has room for one lock descriptor.
void unlockDataFile() { unlockFile(); }

}  // namespace platform
