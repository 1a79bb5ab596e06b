// ncursesw (with tinfo, which it pulls in), loaded when the full screen
// starts rather than by the dynamic loader at every start: the runs without
// a terminal (check mode into a pipe, --due, --version) never map or bind it.
#pragma once

#include "platform/terminal/curses_api.h"

namespace platform::terminal {

// The functions the terminal session calls, under their own names, and the
// library's variables that it reads.
struct CursesLibrary {
// clang-format off: one function a line, which the formatter cannot keep.
#define KALENDRIX_CURSES_FUNCTIONS(X) \
  X(newterm)                          \
  X(endwin)                           \
  X(cbreak)                           \
  X(noecho)                           \
  X(nonl)                             \
  X(intrflush)                        \
  X(keypad)                           \
  X(scrollok)                         \
  X(idlok)                            \
  X(leaveok)                          \
  X(set_escdelay)                     \
  X(def_prog_mode)                    \
  X(has_colors)                       \
  X(start_color)                      \
  X(assume_default_colors)            \
  X(wtimeout)                         \
  X(wget_wch)                         \
  X(keyname)                          \
  X(beep)                             \
  X(werase)                           \
  X(clearok)                          \
  X(wnoutrefresh)                     \
  X(doupdate)                         \
  X(wtouchln)                         \
  X(delay_output)                     \
  X(resize_term)                      \
  X(tigetstr)                         \
  X(tigetflag)                        \
  X(tiparm)
// clang-format on
#define KALENDRIX_CURSES_MEMBER(name) decltype(&::name) name = nullptr;
  KALENDRIX_CURSES_FUNCTIONS(KALENDRIX_CURSES_MEMBER)
#undef KALENDRIX_CURSES_MEMBER
  // Declared in <term.h>, which makes a macro of every capability name.
  int (*tputs)(const char* text, int affected, int (*put)(int)) = nullptr;
  WINDOW** standardScreen = nullptr;  // stdscr
  WINDOW** currentScreen = nullptr;   // curscr: what curses believes the terminal shows
  int* lines = nullptr;               // LINES and COLS: the terminal's size
  int* columns = nullptr;
  int* colours = nullptr;    // COLORS, once colours have started
  chtype* acsMap = nullptr;  // acs_map: a line-drawing letter as the terminal takes it
};

// Loads the library on the first call; nullptr, with the loader's reason in
// *why, when it is not installed or lacks a name.
const CursesLibrary* cursesLibrary(const char** why);
// The library once cursesLibrary has loaded it.
const CursesLibrary& curses();

}  // namespace platform::terminal
