// Writes into the grid; the terminal session draws it when time passes.
#include "platform/platform.h"
#include "platform/real/terminal.h"

namespace platform {

void setColours(int foreground, int background) {
  real::grid().foreground = foreground;
  real::grid().background = background;
}

void writeText(int row, int column, std::string_view cp437) {
  real::startTerminal();
  real::grid().write(row, column, cp437);
  real::drawIfDue();
}

void clearScreen() {
  real::startTerminal();
  real::grid().clear();
  real::drawIfDue();
}

void showCursor(int row, int column, CursorShape shape) {
  real::startTerminal();
  real::grid().cursor = CursorState{true, row, column, shape};
}

void hideCursor() {
  real::startTerminal();
  real::grid().cursor.visible = false;
}

}  // namespace platform
