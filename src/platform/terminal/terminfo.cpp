/*
 * Looks up terminfo strings through curses, fills in their parameters and expands them with tputs,
 * into a caller's string or straight to the terminal. An absent capability becomes an empty
 * string, which passes through these steps as nothing.
 */
#include "platform/terminal/terminfo.h"

#include <unistd.h>

#include "platform/terminal/curses_library.h"
#include "platform/terminal/terminal_output.h"
#include "platform/terminal/terminal_state.h"

namespace platform::terminal {

namespace {
int collect(int ch) {
  state().collected->push_back(static_cast<char>(ch));
  return ch;
}
// tigetstr returns null for an absent capability and (char*)-1 for a name that is no string
// capability.
bool present(const char* s) { return s != nullptr && s != reinterpret_cast<char*>(-1); }
}  // namespace

std::string capability(const char* name) {
  const char* s = curses().tigetstr(name);
  return present(s) ? std::string(s) : std::string();
}

std::string withParameters(const std::string& text, int first, int second) {
  if (text.empty()) return {};
  const char* result = curses().tiparm(text.c_str(), first, second);
  return result ? std::string(result) : std::string();
}

std::string capabilityWith(const char* name, int parameter) {
  return withParameters(capability(name), parameter);
}

bool hasFlag(const char* name) { return curses().tigetflag(name) > 0; }

void appendCapability(std::string& out, const std::string& text) {
  if (text.empty()) return;
  // collect dereferences this pointer unchecked, so it must be set before tputs runs and holds
  // only for that call.
  state().collected = &out;
  curses().tputs(text.c_str(), 1, collect);
  state().collected = nullptr;
}

void emitCapability(const std::string& text) {
  std::string bytes;
  appendCapability(bytes, text);
  writeAllToTerminal(STDOUT_FILENO, bytes.data(), bytes.size());
}

}  // namespace platform::terminal
