// The 80x25 cell grid that both backends keep; the real one draws it to the
// terminal, the in-memory one lets tests read it.
#pragma once

#include <array>
#include <string_view>

#include "platform/platform.h"

namespace platform {

struct Cell {
  unsigned char ch = ' ';
  int foreground = 7;  // 0-15, +16 blinking
  int background = 0;
  bool operator==(const Cell&) const = default;
};

struct CursorState {
  bool visible = true;
  int row = 1;
  int column = 1;
  CursorShape shape = CursorShape::underline;
  bool operator==(const CursorState&) const = default;
};

struct Grid {
  std::array<Cell, screenRows * screenColumns> cells{};
  int foreground = 7;
  int background = 0;
  CursorState cursor;

  Cell& at(int row, int column) { return cells[(row - 1) * screenColumns + (column - 1)]; }
  const Cell& at(int row, int column) const {
    return cells[(row - 1) * screenColumns + (column - 1)];
  }
  void write(int row, int column, std::string_view cp437) {
    if (row < 1 || row > screenRows) return;
    for (char c : cp437) {
      if (column >= 1 && column <= screenColumns)
        at(row, column) = Cell{static_cast<unsigned char>(c), foreground, background};
      ++column;
    }
  }
  void clear() { cells.fill(Cell{' ', foreground, background}); }
};

}  // namespace platform
