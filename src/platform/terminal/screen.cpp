// Writes into the grid; the terminal session draws it when time passes.
#include "platform/platform.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_state.h"

namespace platform {

// Sets two fields of the grid and nothing more: no drawing and no entry into curses, so it may
// come before the terminal starts.
void setColours(int foreground, int background) {
  terminal::grid().foreground = foreground;
  terminal::grid().background = background;
}

void writeText(int row, int column, std::string_view cp437) {
  terminal::startTerminal();
  terminal::grid().write(row, column, cp437);
  // Sends a frame only when over 30 ms have passed since the last draw or key taken, so a burst of
  // writes shares one.
  terminal::drawIfDue();
}

void clearScreen() {
  terminal::startTerminal();
  terminal::grid().clear();
  terminal::drawIfDue();
}

void drawDatedRow(int row, std::function<void()> draw) {
  terminal::session().datedRow.start(terminal::grid(), row, std::move(draw), todayText());
}

void showCursor(int row, int column, CursorShape shape) {
  terminal::startTerminal();
  // Nothing is sent here; the cursor goes out with the next frame.
  terminal::grid().cursor = CursorState{true, row, column, shape};
}

void hideCursor() {
  terminal::startTerminal();
  terminal::grid().cursor.visible = false;
}

namespace terminal {

void keepDateCurrent() { session().datedRow.refresh(grid(), todayText()); }

}  // namespace terminal

}  // namespace platform
