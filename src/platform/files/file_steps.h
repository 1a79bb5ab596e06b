// The system calls of the file operations, each of which tests may make
// fail through setFileFaultHook (atomic_file.h).
#pragma once

#include <cerrno>
#include <string>
#include <string_view>

namespace platform {

// The errno the test hook gives this step; 0 when it lets the step run.
int injectedFileFault(std::string_view step);

// Runs call unless the test hook fails the step first: call's result, or
// -1 with errno set.
template <class Call>
auto fileStep(std::string_view name, Call call) -> decltype(call()) {
  if (int error = injectedFileFault(name)) {
    errno = error;
    return -1;
  }
  return call();
}

// Throws FileError with the system's words for error.
[[noreturn]] void failWith(int error);

std::string directoryOf(const std::string& path);  // "." when path has no slash
std::string baseOf(const std::string& path);

}  // namespace platform
