#include "platform/real/terminfo.h"

#include <term.h>
#include <unistd.h>

#include <cstdio>

#include "platform/real/curses_api.h"
#include "platform/real/terminal_output.h"

namespace platform::real {

namespace {
std::string* collected = nullptr;  // where tputs puts the bytes of emitCapability
int collect(int ch) {
  collected->push_back(static_cast<char>(ch));
  return ch;
}
bool present(const char* s) { return s != nullptr && s != reinterpret_cast<char*>(-1); }
}  // namespace

std::string capability(const char* name) {
  const char* s = tigetstr(name);
  return present(s) ? std::string(s) : std::string();
}

std::string capabilityWith(const char* name, int parameter) {
  const char* s = tigetstr(name);
  if (!present(s)) return {};
  const char* filled = tiparm(s, parameter);
  return filled ? std::string(filled) : std::string();
}

// Through write() like curses' own output, so a frame's hold keeps it too.
void emitCapability(const std::string& text) {
  if (text.empty()) return;
  std::string bytes;
  collected = &bytes;
  tputs(text.c_str(), 1, collect);
  collected = nullptr;
  std::fflush(stdout);
  writeAllToTerminal(STDOUT_FILENO, bytes.data(), bytes.size());
}

}  // namespace platform::real
