// Ending the program: the terminal put back, then the message and the status.
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/real/terminal.h"

namespace platform {

void endProgram(int status, std::string_view message) {
  if (real::terminalStarted()) {
    real::drawNow();
    real::leaveTerminal(status == 0);
  }
  if (!message.empty())
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  std::exit(status);
}

}  // namespace platform
