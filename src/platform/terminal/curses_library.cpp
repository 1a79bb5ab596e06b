#include "platform/terminal/curses_library.h"

#include "platform/libraries/shared_library.h"
#include "platform/terminal/terminal_state.h"

namespace platform::terminal {

namespace {

constexpr const char* libraryName = "libncursesw.so.6";

template <typename Variable>
bool variable(void* handle, const char* name, Variable*& slot) {
  slot = static_cast<Variable*>(functionIn(handle, name));
  return slot != nullptr;
}

bool load(CursesLibrary& library) {
  void* handle = openLibrary(libraryName);
  if (!handle) return false;
#define KALENDRIX_CURSES_LOOKUP(name) &&resolve(handle, #name, library.name)
  return true KALENDRIX_CURSES_FUNCTIONS(KALENDRIX_CURSES_LOOKUP) &&
         resolve(handle, "tputs", library.tputs) &&
         variable(handle, "stdscr", library.standardScreen) &&
         variable(handle, "curscr", library.currentScreen) &&
         variable(handle, "LINES", library.lines) && variable(handle, "COLS", library.columns) &&
         variable(handle, "COLORS", library.colours) && variable(handle, "acs_map", library.acsMap);
#undef KALENDRIX_CURSES_LOOKUP
}

}  // namespace

const CursesLibrary* cursesLibrary(const char** why) {
  auto& terminal = state();
  if (!terminal.cursesLoaded) terminal.cursesLoaded = load(terminal.curses);
  if (terminal.cursesLoaded) return &terminal.curses;
  const char* reason = loadFailure();
  *why = reason ? reason : libraryName;
  return nullptr;
}

const CursesLibrary& curses() { return state().curses; }

}  // namespace platform::terminal
