#include "platform/terminal/frame.h"

#include <algorithm>

#include "platform/terminal/curses_library.h"
#include "platform/terminal/terminfo.h"
#include "platform/translation/glyph_fallback.h"
#include "platform/translation/terminal_colours.h"
#include "text/cp437.h"

namespace platform::terminal {

namespace {

// setf and setb number the colours blue-green-red, setaf and setab red-green-blue.
int swapped(int colour) {
  static constexpr std::array<int, 8> table{0, 4, 2, 6, 1, 5, 3, 7};
  return colour >= 0 && colour < 16 ? table[colour & 7] + (colour & 8) : colour;
}

}  // namespace

void FrameWriter::setUp(bool unicode, int colours, bool defaultColours) {
  colours_ = colours;
  defaultColours_ = defaultColours;
  setUpGlyphs(unicode);
  readCapabilities();
}

void FrameWriter::setUpGlyphs(bool unicode) {
  for (int ch = 0; ch < 256; ++ch) {
    const auto byte = static_cast<unsigned char>(ch);
    Glyph& glyph = glyphs_[byte];
    if (unicode) {
      glyph.bytes = text::cp437ToUtf8(std::string_view(reinterpret_cast<const char*>(&byte), 1));
      continue;
    }
    // Curses' own table says how the terminal takes a line-drawing letter,
    // and gives an ASCII stand-in where it has none.
    glyph.bytes = std::string(1, asciiFor(byte));
    if (const char letter = acsLetterFor(byte)) {
      const chtype mapped = curses().acsMap[static_cast<unsigned char>(letter)];
      if (const auto shown = static_cast<char>(mapped & A_CHARTEXT)) {
        glyph.bytes = std::string(1, shown);
        glyph.lineDrawing = (mapped & A_ALTCHARSET) != 0;
      }
    }
  }
}

void FrameWriter::readCapabilities() {
  Capabilities& c = caps_;
  static constexpr std::pair<std::string Capabilities::*, const char*> strings[] = {
      {&Capabilities::address, "cup"},         {&Capabilities::column, "hpa"},
      {&Capabilities::right, "cuf"},           {&Capabilities::right1, "cuf1"},
      {&Capabilities::left1, "cub1"},          {&Capabilities::hide, "civis"},
      {&Capabilities::normal, "cnorm"},        {&Capabilities::veryVisible, "cvvis"},
      {&Capabilities::shapeReset, "Se"},       {&Capabilities::plain, "sgr0"},
      {&Capabilities::bold, "bold"},           {&Capabilities::blink, "blink"},
      {&Capabilities::lineDrawingOn, "smacs"}, {&Capabilities::lineDrawingOff, "rmacs"},
      {&Capabilities::foreground, "setaf"},    {&Capabilities::background, "setab"},
      {&Capabilities::defaultColours, "op"},   {&Capabilities::marginsOff, "rmam"},
      {&Capabilities::marginsOn, "smam"},      {&Capabilities::clear, "clear"}};
  for (const auto& [member, name] : strings) c.*member = capability(name);
  c.underline = capabilityWith("Ss", 4);  // steady underline
  c.block = capabilityWith("Ss", 2);      // steady block
  if (c.shapeReset.empty()) c.shapeReset = capabilityWith("Ss", 0);
  if (c.foreground.empty() && c.background.empty()) {
    c.foreground = capability("setf");
    c.background = capability("setb");
    c.swappedColours = true;
  }
  c.autoMargin = hasFlag("am");
  c.newlineGlitch = hasFlag("xenl");
}

void FrameWriter::forget() {
  clearFirst_ = true;
  shownValid_ = false;
  cursorValid_ = false;
  penKnown_ = false;
  row_ = column_ = -1;
}

void FrameWriter::put(const std::string& capability) { appendCapability(out_, capability); }

// The attributes that go off need sgr0, which takes the colours back to
// the terminal's defaults too (curses counts on the same).
void FrameWriter::usePen(const Pen& want) {
  if (penKnown_ && pen_ == want) return;
  Pen now = pen_;
  if (!penKnown_ || (now.bold && !want.bold) || (now.blink && !want.blink)) {
    if (penKnown_ && now.lineDrawing) put(caps_.lineDrawingOff);
    put(caps_.plain);
    if (!penKnown_ && colours_ >= 8) put(caps_.defaultColours);
    now = Pen{};
  }
  if (want.lineDrawing != now.lineDrawing)
    put(want.lineDrawing ? caps_.lineDrawingOn : caps_.lineDrawingOff);
  if (want.bold && !now.bold) put(caps_.bold);
  if (want.blink && !now.blink) put(caps_.blink);
  if (colours_ >= 8) {
    if ((want.foreground < 0 && now.foreground >= 0) ||
        (want.background < 0 && now.background >= 0)) {
      put(caps_.defaultColours);
      now.foreground = now.background = -1;
    }
    auto number = [this](int colour) { return caps_.swappedColours ? swapped(colour) : colour; };
    if (want.foreground >= 0 && want.foreground != now.foreground)
      put(withParameters(caps_.foreground, number(want.foreground)));
    if (want.background >= 0 && want.background != now.background)
      put(withParameters(caps_.background, number(want.background)));
  }
  pen_ = want;
  penKnown_ = true;
}

void FrameWriter::clearScreen() {
  usePen(Pen{});
  put(caps_.clear);
  row_ = column_ = 0;
  clearFirst_ = false;
}

void FrameWriter::moveTo(int row, int column) {
  if (row == row_ && column == column_) return;
  std::string best = withParameters(caps_.address, row, column);
  auto consider = [&best](std::string candidate) {
    if (!candidate.empty() && candidate.size() < best.size()) best = std::move(candidate);
  };
  if (row == row_ && column_ >= 0) {
    consider(withParameters(caps_.column, column));
    if (column == column_ - 1) consider(caps_.left1);
    if (column == column_ + 1) consider(caps_.right1);
    if (column > column_) consider(withParameters(caps_.right, column - column_));
  }
  put(best);
  row_ = row;
  column_ = column;
}

void FrameWriter::putCell(int row, int column, const Cell& cell) {
  const bool lastCell = row == lines_ - 1 && column == columns_ - 1;
  const bool marginsOff = lastCell && caps_.autoMargin;
  // Where writing the bottom-right cell would scroll the screen and margins
  // cannot be turned off, the cell stays as it is.
  if (marginsOff && (caps_.marginsOff.empty() || caps_.marginsOn.empty()) && !caps_.newlineGlitch)
    return;
  const TerminalLook look = terminalLook(cell.foreground, cell.background, colours_);
  const Glyph& glyph = glyphs_[cell.ch];
  Pen pen{look.bold, look.blink, glyph.lineDrawing};
  // Curses' pair 0 for the default look; without default colours the
  // default of one side is white on black.
  if (colours_ >= 8 && (look.foreground >= 0 || look.background >= 0)) {
    pen.foreground = look.foreground < 0 && !defaultColours_ ? COLOR_WHITE : look.foreground;
    pen.background = look.background < 0 && !defaultColours_ ? COLOR_BLACK : look.background;
  }
  moveTo(row, column);
  usePen(pen);
  if (marginsOff) put(caps_.marginsOff);
  out_ += glyph.bytes;
  if (marginsOff) put(caps_.marginsOn);
  // Past the last column the terminal's cursor waits to wrap: send a move.
  if (++column_ >= columns_) row_ = column_ = -1;
}

void FrameWriter::hideCursor() {
  if (cursorValid_ && !cursor_.visible) return;
  put(caps_.hide);
  cursor_.visible = false;
  cursorValid_ = true;
}

void FrameWriter::showCursor(const CursorState& want) {
  moveTo(want.row - 1, want.column - 1);
  const bool changed = !cursorValid_ || !cursor_.visible || cursor_.shape != want.shape;
  cursor_ = want;
  cursorValid_ = true;
  if (!changed) return;
  const bool block = want.shape == CursorShape::block;
  if (!caps_.underline.empty()) {
    put(block ? caps_.block : caps_.underline);
    shapeSent_ = true;
    put(caps_.normal);
  } else {
    // Without DECSCUSR "very visible" stands for the block.
    put(block && !caps_.veryVisible.empty() ? caps_.veryVisible : caps_.normal);
  }
}

const std::string& FrameWriter::frame(const Grid& grid, int lines, int columns) {
  out_.clear();
  lines_ = lines;
  columns_ = columns;
  if (clearFirst_) clearScreen();
  if (!grid.cursor.visible) hideCursor();
  for (int row = 1; row <= screenRows; ++row)
    for (int column = 1; column <= screenColumns; ++column) {
      const Cell& cell = grid.at(row, column);
      if (shownValid_ && shown_.at(row, column) == cell) continue;
      putCell(row - 1, column - 1, cell);
      shown_.at(row, column) = cell;
    }
  shownValid_ = true;
  if (grid.cursor.visible) showCursor(grid.cursor);
  return out_;
}

const std::string& FrameWriter::sizeMessage(std::string_view message, int lines, int columns) {
  out_.clear();
  lines_ = lines;
  columns_ = columns;
  clearScreen();
  int row = 0, column = 0;
  for (std::size_t start = 0; start < message.size();) {
    const std::size_t end = std::min(message.find(' ', start), message.size());
    std::string piece(message.substr(start, end - start));
    start = end + 1;
    if (column > 0 && column + 1 + static_cast<int>(piece.size()) > columns) ++row, column = 0;
    if (row >= lines) break;
    if (column > 0) piece.insert(0, 1, ' ');
    moveTo(row, column);
    piece.resize(std::min<std::size_t>(piece.size(), static_cast<std::size_t>(columns - column)));
    out_ += piece;
    column += static_cast<int>(piece.size());
    if (column < columns)
      column_ = column;
    else
      row_ = column_ = -1;
  }
  hideCursor();
  shownValid_ = false;
  clearFirst_ = true;  // the message goes before the next frame
  return out_;
}

const std::string& FrameWriter::leaving() {
  out_.clear();
  if (penKnown_) usePen(Pen{});
  if (shapeSent_) put(caps_.shapeReset);
  shapeSent_ = false;
  put(caps_.normal);
  cursorValid_ = false;
  return out_;
}

}  // namespace platform::terminal
