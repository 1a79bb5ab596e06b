#include "shell/startup.h"

#include "dates/calendar.h"
#include "dates/recurrence.h"
#include "lists/show_list.h"
#include "platform/platform.h"
#include "screens/screen_kit.h"
#include "shell/main_menu.h"
#include "store/data_file.h"
#include "store/record_table.h"

namespace shell {

bool isCheckMode(std::string_view commandLine) {
  std::size_t start = commandLine.find_first_not_of(' ');
  std::string normal;
  if (start != std::string_view::npos)
    for (char c : commandLine.substr(start)) normal += (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  return normal == "CHECK" || normal == "C";
}

void runProgram(std::string_view commandLine) {
  screens::initColourScheme();
  dates::fillCalendarTables();
  store::ensureDataFile();
  store::loadRecords();
  // Written back at once so memory and file agree; an unchanged table leaves
  // the file untouched.
  if (dates::runStartupUpdate()) store::saveRecords();
  if (isCheckMode(commandLine)) {
    lists::listMode = "CHECK";
    lists::showList();
    shutdown();
  }
  store::recordCapacity = store::maxRecords;
  runMainMenu();
}

void shutdown() {
  platform::setColours(7, 0);
  platform::clearScreen();
  platform::endProgram(0);
}

}  // namespace shell
