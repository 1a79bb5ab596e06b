#include "shell/startup.h"

#include <string>

#include "cli/commands.h"
#include "cli/current_reminders.h"
#include "cli/due_list.h"
#include "cli/notification.h"
#include "cli/printing.h"
#include "cli/undo.h"
#include "dates/rules.h"
#include "icalendar/calendar_commands.h"
#include "kit/screen_kit.h"
#include "lists/print_list.h"
#include "lists/show_list.h"
#include "platform/platform.h"
#include "shell/exit_status.h"
#include "shell/failures.h"
#include "shell/main_menu.h"
#include "shell/usage.h"
#include "store/change.h"
#include "store/data_file.h"
#include "store/errors.h"
#include "store/reminders.h"
#include "sync/sync_command.h"
#include "text/printable.h"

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
bool takeReminders(const std::string& dataFile, bool checkMode) {
  const std::string refusal = store::claimDataFile(dataFile);
  if (refusal.empty()) return true;
  if (!checkMode) throw store::InUse(refusal);
  return false;
}

void loadReminders(store::Reminders& reminders, bool mayWrite) {
  if (!mayWrite) return cli::loadCurrentReminders(reminders);
  store::ensureDataFile(reminders);
  // Written back at once so memory and file agree; an unchanged table leaves
  // the file untouched.
  store::changeReminders(reminders, dates::calendarRules,
                         {.cause = store::SaveCause::startupUpdate, .held = store::Held::lock},
                         [](store::Changing&) { return store::Made::noChange; });
}

Exit writeText(const std::string& text) {
  cli::printForCaller(text);
  return Exit::normal;
}

// Without a terminal the check list goes to standard output as text, and
// like every output for scripts it only reads.
Exit writeCheckListAsText(const std::string& dataFile) {
  const cli::CurrentRecords current(dataFile);
  return writeText(lists::listAsText(current.records(), lists::ListMode::check));
}

Exit runCheckMode(const store::Reminders& reminders, bool locked) {
  // The list only reads: an interactive run may start while it shows.
  if (locked) platform::unlockDataFile();
  lists::showList(reminders.table, lists::ListMode::check);
  clearForShutdown();
  return Exit::normal;
}

// Nothing is read or created before the path is known to be usable.
void checkDataFilePath(const std::string& path) {
  const std::string problem = platform::dataFilePathProblem(path);
  if (!problem.empty())
    throw store::FileFailure("kalendrix: cannot use " + text::shownName(path) + ": " +
                             text::shownName(problem));
}

Exit runFullScreen(store::Reminders& reminders, std::string_view commandLine) {
  const bool checkMode = isCheckMode(commandLine);
  if (!platform::hasTerminal()) {
    if (checkMode) return writeCheckListAsText(reminders.path);
    endProgram(Exit::noTerminal,
               "kalendrix: the reminder menu needs a terminal; "
               "\"kalendrix CHECK\" writes the check list without one");
  }
  const bool locked = takeReminders(reminders.path, checkMode);
  loadReminders(reminders, locked);
  if (checkMode) return runCheckMode(reminders, locked);
  runMainMenu(reminders);
  clearForShutdown();
  return Exit::normal;
}

Exit dueOutcome(bool anyDue) { return anyDue ? Exit::normal : Exit::nothingDue; }

Exit syncOutcome(syncing::SyncOutcome outcome) {
  switch (outcome) {
    case syncing::SyncOutcome::inStep: return Exit::normal;
    case syncing::SyncOutcome::itemsLeftAlone: return Exit::itemsLeftAlone;
    case syncing::SyncOutcome::itemPastLimits: return Exit::itemPastLimits;
  }
  return Exit::normal;
}

// What the command line asked for, once the data file's path is usable.
Exit runOnReminders(const cli::Options& options, store::Reminders& reminders) {
  using cli::Command;
  switch (options.command) {
    case Command::due: return dueOutcome(cli::runDueList(reminders, options.days, options.json));
    case Command::list: cli::runList(reminders, options.json); return Exit::normal;
    case Command::agenda: return dueOutcome(cli::runAgenda(reminders, options.days, options.json));
    case Command::add: cli::runAdd(reminders, options.add, options.json); return Exit::normal;
    case Command::edit: cli::runEdit(reminders, options.edit, options.json); return Exit::normal;
    case Command::remove:
      cli::runDelete(reminders, options.edit.reminder, options.json);
      return Exit::normal;
    case Command::notify: return dueOutcome(cli::runNotify(reminders, options.days, options.force));
    case Command::undo: cli::runUndo(reminders); return Exit::normal;
    case Command::redo: cli::runRedo(reminders); return Exit::normal;
    case Command::history: cli::runHistory(reminders); return Exit::normal;
    case Command::exportIcs: icalendar::runExport(reminders, options.calendar); return Exit::normal;
    case Command::importIcs:
      return icalendar::runImport(reminders, options.calendar) ? Exit::normal : Exit::eventsSkipped;
    case Command::sync:
      return syncOutcome(syncing::runSync(reminders, options.vdir, options.force));
    case Command::fullScreen: return runFullScreen(reminders, options.words);
    case Command::help:
    case Command::version:
    case Command::usageError: break;  // answered before any file is looked at
  }
  return Exit::normal;
}

Exit runCommand(const cli::Options& options) {
  switch (options.command) {
    case cli::Command::help: return writeText(usageText());
    case cli::Command::version: return writeText(cli::versionText());
    case cli::Command::usageError:
      endProgram(Exit::unknownOption,
                 "kalendrix: " + options.error + "; 'kalendrix --help' lists the options");
    default: break;
  }
  store::Reminders reminders(cli::chosenDataFile(options));
  checkDataFilePath(reminders.path);
  return runOnReminders(options, reminders);
}

}  // namespace

void runProgram(const cli::Options& options) {
  Exit outcome = Exit::normal;
  endOnFailure([&] { outcome = runCommand(options); });
  endProgram(outcome);
}

void clearForShutdown() {
  platform::setColours(7, 0);
  platform::clearScreen();
}

}  // namespace shell
