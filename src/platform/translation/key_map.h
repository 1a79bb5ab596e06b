// Turns what the terminal delivers (characters, curses key codes, raw escape
// sequences) into keys in the program's form: one character, or "\0" and a
// PC scan code. Pure, so every mapping can be tested without a terminal.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace platform {

// ncurses key codes. They are part of its ABI; the terminal code checks them
// against <curses.h> at compile time, so tests may use them without curses.
namespace curses_key {
inline constexpr int down = 0402, up = 0403, left = 0404, right = 0405, home = 0406,
                     backspace = 0407, f0 = 0410, dc = 0512, ic = 0513, npage = 0522, ppage = 0523,
                     enter = 0527, a1 = 0534, a3 = 0535, b2 = 0536, c1 = 0537, c3 = 0540,
                     btab = 0541, end = 0550, find = 0552, select = 0601, mouse = 0631,
                     resize = 0632;
inline constexpr int f(int n) { return f0 + n; }
}  // namespace curses_key

// A character that arrived as text (ESC is handled by the escape scanner);
// one above 127 is keys::refusedCharacter.
std::string keyFromCharacter(char32_t ch);
// A curses key code; empty for events that are no key press (mouse).
std::string keyFromCursesCode(int code);

// A key curses numbers beyond its own table, by the terminfo name it came
// from (keyname()): a few terminals describe Shift-Tab or Home that way
// ("kcbt2" on the Linux console). Anything else is keys::unknownExtended.
std::string keyFromCapabilityName(std::string_view name);

// Bytes that followed an ESC, collected one at a time. However long a
// sequence runs, only its first byte, its opening and its last two bytes
// decide the answer, so a caller may drop bytes from its middle.
enum class EscapeScan {
  incomplete,  // read another byte
  complete,    // the sequence is whole: keyFromEscapeSequence names it
  loneEscape,  // the last byte starts a new key; the ESC stood alone
};
EscapeScan scanEscapeSequence(std::string_view afterEscape);
// The key of a complete sequence, or keys::unknownExtended.
std::string keyFromEscapeSequence(std::string_view afterEscape);

}  // namespace platform
