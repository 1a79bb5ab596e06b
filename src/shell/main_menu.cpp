#include "shell/main_menu.h"

#include <array>
#include <string_view>

#include "help/help_screen.h"
#include "lists/show_list.h"
#include "platform/platform.h"
#include "screens/record_chooser.h"
#include "screens/reminder_form.h"
#include "screens/screen_kit.h"
#include "shell/startup.h"

namespace shell {

namespace {

struct MenuItem {
  std::string_view hotPart;
  std::string_view rest;
};
constexpr std::array<MenuItem, 6> items = {{{"1  A", "dd Reminder"},
                                            {"2  E", "dit Reminder"},
                                            {"3  D", "elete Reminder"},
                                            {"4  V", "iew Reminders"},
                                            {"5  C", "heck Reminders"},
                                            {"6  Q", "uit Program"}}};

void writeItems(bool hotParts) {
  using namespace screens;
  const int left = roundHalfEven(boxInnerWidth / 8.0 + boxLeftColumn);
  const int right = roundHalfEven(boxInnerWidth * 5.0 / 8.0 + boxLeftColumn);
  const int offset = hotParts ? 0 : 4;
  for (int i = 0; i < 3; ++i) {
    const int row = boxTopRow + 6 + 2 * i;
    writeAt(row, left + offset, hotParts ? items[i].hotPart : items[i].rest);
    writeAt(row, right + offset, hotParts ? items[i + 3].hotPart : items[i + 3].rest);
  }
}

void showListIn(std::string_view mode) {
  lists::listMode = mode;
  lists::showList();
}

// Runs the command of a key; false when the key names none.
bool dispatch() {
  using namespace screens;
  switch (keyCode) {
    case '1':
    case 'A':
    case 'a': addReminder(); return true;
    case '2':
    case 'E':
    case 'e': editReminder(); return true;
    case '3':
    case 'D':
    case 'd': deleteReminder(); return true;
    case '4':
    case 'V':
    case 'v': showListIn("ALL"); return true;
    case '5':
    case 'C':
    case 'c': showListIn("CHECK"); return true;
    case '6':
    case platform::keys::escape.code:
    case 'Q':
    case 'q': shutdown();
    case platform::keys::extendedLead:
      keyCode = static_cast<unsigned char>(currentKey[1]);
      if (keyCode == platform::keys::f1.code) {
        help::showHelp("PROGRAM MENU");
        return true;
      }
      return false;
    default: return false;
  }
}

}  // namespace

void drawMainMenu() {
  using namespace screens;
  screenTitle = "PROGRAM MENU";
  drawBaseScreen();
  boxTopRow = 5;
  boxInnerHeight = 14;
  boxInnerWidth = 52;
  useColours(frameColours);
  drawBox();
  useColours(highlightColours);
  for (auto [row, line] : {std::pair{boxTopRow + 2, std::string_view("V O R T A N E X")},
                           std::pair{boxTopRow + 3, std::string_view("K A L E N D R I X")},
                           std::pair{boxTopRow + boxInnerHeight - 1,
                                     std::string_view("Enter NUMBER or LETTER of Selection")}})
    writeAt(row, centredColumn(line), line);
  writeItems(true);
  useColours(textColours);
  writeItems(false);
}

void runMainMenu() {
  using namespace screens;
  for (;;) {
    drawMainMenu();
    for (;;) {
      waitForKey();
      keyCode = static_cast<unsigned char>(currentKey[0]);
      if (dispatch()) break;
      playRefusalBeep();
    }
  }
}

}  // namespace shell
