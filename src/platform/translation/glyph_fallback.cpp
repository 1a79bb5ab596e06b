#include "platform/translation/glyph_fallback.h"

namespace platform {

// Double and mixed lines fold into the single-line letter: 0xC9 (╔) and 0xDA (┌) both give 'l', so
// the frame styles look alike.
char acsLetterFor(unsigned char c) {
  switch (c) {
    case 0xC4:
    case 0xCD: return 'q';  // ─ ═
    case 0xB3:
    case 0xBA: return 'x';  // │ ║
    case 0xDA:
    case 0xC9:
    case 0xD5:
    case 0xD6: return 'l';  // ┌ ╔ ╒ ╓
    case 0xBF:
    case 0xBB:
    case 0xB8:
    case 0xB7: return 'k';  // ┐ ╗ ╕ ╖
    case 0xC0:
    case 0xC8:
    case 0xD4:
    case 0xD3: return 'm';  // └ ╚ ╘ ╙
    case 0xD9:
    case 0xBC:
    case 0xBE:
    case 0xBD: return 'j';  // ┘ ╝ ╛ ╜
    case 0xC3:
    case 0xCC:
    case 0xC6:
    case 0xC7: return 't';  // ├ ╠ ╞ ╟
    case 0xB4:
    case 0xB9:
    case 0xB5:
    case 0xB6: return 'u';  // ┤ ╣ ╡ ╢
    case 0xC2:
    case 0xCB:
    case 0xD1:
    case 0xD2: return 'w';  // ┬ ╦ ╤ ╥
    case 0xC1:
    case 0xCA:
    case 0xCF:
    case 0xD0: return 'v';  // ┴ ╩ ╧ ╨
    case 0xC5:
    case 0xCE:
    case 0xD7:
    case 0xD8: return 'n';  // ┼ ╬ ╫ ╪
    case 0xB0:
    case 0xB1:
    case 0xB2: return 'a';  // ░ ▒ ▓
    case 0xDB:
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF: return '0';  // █ ▄ ▌ ▐ ▀
    case 0xF8: return 'f';  // °
    case 0xF1: return 'g';  // ±
    case 0xF3: return 'y';  // ≤
    case 0xF2: return 'z';  // ≥
    case 0xE3: return '{';  // π
    case 0xF9:
    case 0xFA:
    case 0x07: return '~';  // ∙ · •
    default: return 0;
  }
}

char asciiFor(unsigned char c) {
  if (c >= 32 && c < 127) return static_cast<char>(c);
  // Both bytes are blank glyphs in code page 437, so they become a space and not '?'.
  if (c == 0 || c == 0xFF) return ' ';
  switch (c) {
    case 0x9F: return 'f';  // ƒ, the F of the function keys
    case 0x10: return '>';  // ► ◄ ↑ ↓, the arrows of the help
    case 0x11: return '<';
    case 0x18: return '^';
    case 0x19: return 'v';
    default: return '?';
  }
}

}  // namespace platform
