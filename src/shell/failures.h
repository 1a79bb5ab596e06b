// Where a failure reported by a lower layer becomes the end of the
// program: each typed error has its exit status, and its report goes to
// standard error once the terminal is restored.
#pragma once

#include <functional>

namespace shell {

// Runs work; a typed error (store, icalendar, cli) ends the program with its
// status and report. Any other exception passes through.
void endOnFailure(const std::function<void()>& work);

}  // namespace shell
