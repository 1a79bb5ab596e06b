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

// Whether a terminal could take the bytes for a command: a C0 control or
// DEL, a C1 control in UTF-8, or a byte UTF-8 never holds.
bool holdsControls(std::string_view word) {
  for (std::size_t i = 0; i < word.size(); ++i) {
    const auto b = static_cast<unsigned char>(word[i]);
    const bool c1 = b == 0xC2 && i + 1 < word.size() &&
                    static_cast<unsigned char>(word[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(word[i + 1]) <= 0x9F;
    if (b < 0x20 || b == 0x7F || b == 0xC0 || b == 0xC1 || b >= 0xF5 || c1) return true;
  }
  return false;
}

// bash's and zsh's $'...', every byte outside printable ASCII as \xHH: the
// same bytes back, and nothing a terminal acts on.
std::string escapedWord(std::string_view word) {
  std::string out = "$'";
  for (const char c : word) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\\' || c == '\'') {
      out += '\\';
      out += c;
    } else if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      constexpr char hex[] = "0123456789abcdef";
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 15];
    }
  }
  return out + "'";
}

// As a shell reads it back: bare when it holds only plain characters,
// otherwise in quotes; never taken for an option.
std::string shellWord(std::string word) {
  if (word.starts_with('-')) word = "./" + word;
  constexpr std::string_view plain =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_+-.,/:@%=";
  if (word.find_first_not_of(plain) == std::string::npos) return word;
  if (holdsControls(word)) return escapedWord(word);
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string dataPathProblem(const std::string& path) {
  if (path.empty()) return "the data file's name is empty";
  struct stat st {};
  // A bare name that is there and no link names its own file: one look,
  // where every start of the usual data file would make two.
  if (path.find('/') == std::string::npos && ::lstat(path.c_str(), &st) == 0 &&
      !S_ISLNK(st.st_mode))
    return S_ISDIR(st.st_mode) ? "it is a directory" : "";
  std::string target;
  try {
    target = resolveLinks(path);
  } catch (const FileError& e) {
    return e.what();
  }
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
