// Ending the program: the terminal put back, then the message and the status.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/terminal/terminal.h"

namespace platform {

namespace {

// Held until the end: while the full screen is up, standard error is the
// screen.
std::vector<std::string>& toldLines() {
  static std::vector<std::string> lines;
  return lines;
}

}  // namespace

void tellOnce(std::string_view line) {
  auto& lines = toldLines();
  for (const auto& told : lines)
    if (told == line) return;
  lines.emplace_back(line);
}

void endProgram(int status, std::string_view message) {
  if (real::terminalStarted()) {
    real::drawNow();
    real::leaveTerminal(status == 0);
  }
  for (const auto& line : toldLines()) std::fprintf(stderr, "%s\n", line.c_str());
  if (!message.empty())
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  std::exit(status);
}

}  // namespace platform
