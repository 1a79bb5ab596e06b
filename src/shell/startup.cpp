#include "shell/startup.h"

#include <string>

#include "dates/calendar.h"
#include "dates/recurrence.h"
#include "lists/print_list.h"
#include "lists/show_list.h"
#include "platform/exit_status.h"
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

namespace {

// Only the run holding the reminders' lock may write them. The interactive
// run cannot go on without it; check mode reads without it and writes nothing.
bool takeReminders(bool checkMode) {
  std::string holder;
  if (platform::lockDataFile(store::dataFileName, holder)) {
    // Safe now: no other run can be in the middle of a save.
    platform::removeStaleTemporaryFiles(store::dataFileName);
    return true;
  }
  if (!checkMode)
    platform::endProgram(platform::Exit::inUse, std::string("kalendrix: ") + store::dataFileName +
                                                    " is in use by another kalendrix, process " +
                                                    (holder.empty() ? "unknown" : holder));
  return false;
}

void loadReminders(bool mayWrite) {
  if (mayWrite)
    store::ensureDataFile();
  else if (!platform::fileExists(store::dataFileName))
    return;  // the holder's file is gone: an empty list, and nothing created
  store::loadRecords();
  // Written back at once so memory and file agree; an unchanged table leaves
  // the file untouched.
  if (dates::runStartupUpdate() && mayWrite) store::saveRecords();
}

// Without a terminal the check list goes to standard output as the printout.
[[noreturn]] void writeCheckListAsText() {
  std::string text;
  lists::writePrintout([&text](std::string_view piece) { text += piece; });
  try {
    platform::writeStandardOutput(text);
  } catch (const platform::FileError& e) {
    platform::endProgram(platform::Exit::fileFailure,
                         std::string("kalendrix: cannot write the check list: ") + e.what());
  }
  platform::endProgram(platform::Exit::normal);
}

[[noreturn]] void runCheckMode(bool locked) {
  // The list only reads: an interactive run may start while it shows.
  if (locked) platform::unlockDataFile();
  lists::listMode = "CHECK";
  if (!platform::hasTerminal()) writeCheckListAsText();
  lists::showList();
  shutdown();
}

}  // namespace

void runProgram(std::string_view commandLine) {
  const bool checkMode = isCheckMode(commandLine);
  if (!checkMode && !platform::hasTerminal())
    platform::endProgram(platform::Exit::noTerminal,
                         "kalendrix: the reminder menu needs a terminal; "
                         "\"kalendrix CHECK\" writes the check list without one");
  screens::initColourScheme();
  dates::fillCalendarTables();
  const bool locked = takeReminders(checkMode);
  loadReminders(locked);
  if (checkMode) runCheckMode(locked);
  store::recordCapacity = store::maxRecords;
  runMainMenu();
}

void shutdown() {
  platform::setColours(7, 0);
  platform::clearScreen();
  platform::endProgram(platform::Exit::normal);
}

}  // namespace shell
