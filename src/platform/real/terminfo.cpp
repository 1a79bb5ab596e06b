#include "platform/real/terminfo.h"

#include <term.h>

#include <cstdio>

#include "platform/real/curses_api.h"

namespace platform::real {

namespace {
int putToTerminal(int ch) { return std::putc(ch, stdout); }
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

void emitCapability(const std::string& text) {
  if (text.empty()) return;
  tputs(text.c_str(), 1, putToTerminal);
  std::fflush(stdout);
}

}  // namespace platform::real
