// The bytes that bring the terminal from what it shows to what the grid
// holds: the changed cells, each in its colours, and the cursor. The whole
// frame is composed here from the terminal's terminfo strings and leaves in
// one write, so the terminal never shows half of it, and a typed character
// costs the character alone when its colours are those last sent.
//
// Curses keeps the terminal's modes, reads the keys and puts everything back
// at the end; its own screen update is not used for frames, because it
// flushes whenever its buffer (smaller than a frame of box glyphs) fills and
// puts the default colours back after every update. Before curses writes
// again (leaving, resuming), the colours are put back to its belief: the
// terminal's defaults.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/grid.h"

namespace platform::terminal {

class FrameWriter {
 public:
  // Reads the terminal's capabilities; call once curses has started.
  void setUp(bool unicode, int colours, bool defaultColours);
  // What the terminal shows is unknown: the next frame clears it and sends
  // every cell.
  void forget();
  // From what the terminal shows to the grid; empty when nothing changed.
  const std::string& frame(const Grid& grid, int lines, int columns);
  // The message for a terminal smaller than the grid, in words wrapped to
  // its width.
  const std::string& sizeMessage(std::string_view message, int lines, int columns);
  // The terminal as curses and the shell expect it: the default colours
  // and attributes, the cursor's shape reset, the cursor visible.
  const std::string& leaving();

 private:
  // How the terminal writes: attributes and colour numbers (-1: its default).
  struct Pen {
    bool bold = false, blink = false, lineDrawing = false;
    int foreground = -1, background = -1;
    bool operator==(const Pen&) const = default;
  };

  void setUpGlyphs(bool unicode);
  void readCapabilities();
  void put(const std::string& capability);
  void usePen(const Pen& want);
  void putColours(const Pen& want);
  void clearScreen();
  void moveTo(int row, int column);
  void putCell(int row, int column, const Cell& cell);
  void hideCursor();
  void showCursor(const CursorState& want);

  std::string out_;
  Grid shown_;  // what the terminal holds, valid when shownValid_
  bool shownValid_ = false;
  bool clearFirst_ = true;
  Pen pen_;  // the terminal's, valid when penKnown_
  bool penKnown_ = false;
  int row_ = -1, column_ = -1;  // where the cursor stands (0-based); -1 unknown
  int lines_ = 0, columns_ = 0;
  CursorState cursor_;  // the cursor as last sent, valid when cursorValid_
  bool cursorValid_ = false;
  bool shapeSent_ = false;
  int colours_ = 0;
  bool defaultColours_ = false;
  struct Glyph {
    std::string bytes;
    bool lineDrawing = false;  // sent in the terminal's line-drawing set
  };
  std::array<Glyph, 256> glyphs_;
  struct Capabilities {
    std::string address, column, right, right1, left1;              // cup hpa cuf cuf1 cub1
    std::string hide, normal, veryVisible;                          // civis cnorm cvvis
    std::string underline, block, shapeReset;                       // Ss 4, Ss 2, Se
    std::string plain, bold, blink, lineDrawingOn, lineDrawingOff;  // sgr0 bold blink smacs rmacs
    std::string foreground, background, defaultColours;             // setaf setab op (or setf setb)
    bool swappedColours = false;                     // setf/setb: blue and red trade places
    std::string marginsOff, marginsOn, clear;        // rmam smam clear
    bool autoMargin = false, newlineGlitch = false;  // am xenl
  } caps_;
};

}  // namespace platform::terminal
