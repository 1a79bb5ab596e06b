// Stand-ins for code page 437 glyphs where the terminal's locale cannot
// show Unicode: the terminal's own line-drawing set (ACS), or plain ASCII.
#pragma once

namespace platform {

// The ACS letter (as in terminfo acsc: 'q' horizontal line, 'l' upper left
// corner, 'a' checker board, '0' block ...) that stands for the glyph, or 0.
char acsLetterFor(unsigned char cp437);
// A printable ASCII character that stands for the glyph ('f' for the ƒ of
// "ƒ1", '?' where nothing is close).
char asciiFor(unsigned char cp437);

}  // namespace platform
