#include "platform/translation/terminal_colours.h"

#include <array>

namespace platform {

namespace {
// PC palette order (black, blue, green, cyan, red, magenta, brown, grey) to ANSI.
constexpr std::array<int, 8> ansiOfPc{0, 4, 2, 6, 1, 5, 3, 7};
// The 256-colour indexes nearest the PC's own colours (00, AA and 55, FF
// levels; brown is AA5500), where the ANSI ones would take the terminal's
// theme: dark yellow for brown, and a bright red that is no light red.
constexpr std::array<int, 16> paletteIndexOfPc{16,  19, 34, 37, 124, 127, 130, 248,
                                               240, 63, 83, 87, 203, 207, 227, 231};
}  // namespace

TerminalLook terminalLook(int foreground, int background, int colours) {
  bool blink = (foreground & 16) != 0;
  int fg = foreground & 15;
  int bg = background & 7;
  bool bright = fg >= 8;
  if (colours < 8) return {-1, -1, bright, blink};
  if (fg == 7 && bg == 0) return {-1, -1, false, blink};
  if (colours >= 256) return {paletteIndexOfPc[fg], paletteIndexOfPc[bg], false, blink};
  int ansiFg = ansiOfPc[fg & 7];
  if (colours >= 16) return {bright ? ansiFg + 8 : ansiFg, ansiOfPc[bg], false, blink};
  return {ansiFg, ansiOfPc[bg], bright, blink};
}

}  // namespace platform
