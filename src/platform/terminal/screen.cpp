// Writes into the grid; the terminal session draws it when time passes.
#include "platform/platform.h"
#include "platform/terminal/terminal.h"

namespace platform {

namespace {
DatedRow datedRow;
}  // namespace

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

void drawDatedRow(int row, std::function<void()> draw) {
  datedRow.start(real::grid(), row, std::move(draw), todayText());
}

void showCursor(int row, int column, CursorShape shape) {
  real::startTerminal();
  real::grid().cursor = CursorState{true, row, column, shape};
}

void hideCursor() {
  real::startTerminal();
  real::grid().cursor.visible = false;
}

namespace real {

void keepDateCurrent() { datedRow.refresh(grid(), todayText()); }

}  // namespace real

}  // namespace platform
