// How a helper program ended, as the process code reports it and the
// notification tools read it.
#pragma once

#include <string>

namespace platform {

struct ChildOutcome {
  enum class End { exited, signalled, timedOut, notFound, notStarted };
  End end = End::notStarted;
  // exited: the exit status; signalled: the signal; notStarted: the errno.
  int code = 0;
  std::string output;  // standard output, as much of it as was kept
  std::string errors;  // standard error, the same
};

}  // namespace platform
