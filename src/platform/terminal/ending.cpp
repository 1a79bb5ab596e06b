// Ending the program: the terminal put back, then the message and the status.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_state.h"

namespace platform {

void tellOnce(std::string_view line) {
  auto& lines = terminal::state().told;
  for (const auto& told : lines)
    if (told == line) return;
  lines.emplace_back(line);
}

void endProgram(int status, std::string_view message) {
  if (terminal::terminalStarted()) {
    terminal::drawNow();
    terminal::leaveTerminal(status == 0);
  }
  for (const auto& line : terminal::state().told) std::fprintf(stderr, "%s\n", line.c_str());
  if (!message.empty())
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  std::exit(status);
}

}  // namespace platform
