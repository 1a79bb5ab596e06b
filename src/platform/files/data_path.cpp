#include "platform/files/data_path.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/files/atomic_file.h"
#include "platform/files/file_steps.h"
#include "platform/platform.h"

namespace platform {

namespace {

// As a shell reads it back: bare when it holds only plain characters,
// otherwise in single quotes; never taken for an option.
std::string shellWord(std::string word) {
  if (word.starts_with('-')) word = "./" + word;
  constexpr std::string_view plain =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_+-.,/:@%=";
  if (word.find_first_not_of(plain) == std::string::npos) return word;
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string dataPathProblem(const std::string& path) {
  if (path.empty()) return "the data file's name is empty";
  std::string target;
  try {
    target = resolveLinks(path);
  } catch (const FileError& e) {
    return e.what();
  }
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? "it is a directory" : "";
  if (errno != ENOENT) return std::strerror(errno);
  const std::string directory = directoryOf(target);
  if (::stat(directory.c_str(), &st) != 0)
    return "its directory " + directory + " does not exist; mkdir -p " + shellWord(directory) +
           " makes it";
  if (!S_ISDIR(st.st_mode)) return directory + " is not a directory";
  return {};
}

std::string resolvedAbsolutePath(const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                             &std::free);
  if (!resolved) throw FileError(std::strerror(errno));
  return resolved.get();
}

}  // namespace platform
