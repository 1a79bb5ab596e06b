// ncursesw with its wide-character calls and without its function-like
// macros (clear(), erase(), move() ... would clash with ordinary names).
#pragma once

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#define NCURSES_NOMACROS
#include <curses.h>
