// Running a helper program: an argument vector searched on PATH, never a
// shell; its output captured rather than reaching the terminal; its time
// bounded.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/translation/child_outcome.h"

namespace platform {

// Of each of the child's standard output and error, what is kept.
inline constexpr std::size_t capturedBytes = 64 * 1024;

// Runs argv[0] with standard input from /dev/null and every signal at its
// default, in a process group of its own. Past the limit the group is
// killed (SIGKILL), and so is everything the child started, in a session
// of its own too (this process is their subreaper meanwhile): all of them
// reaped. Returns
// once the child has ended, even when a program it started still holds its
// output open.
ChildOutcome runChild(const std::vector<std::string>& argv, std::chrono::milliseconds limit);

}  // namespace platform
