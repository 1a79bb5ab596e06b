// The command line: options for scripts and the words that choose between
// check mode and the main menu.
#pragma once

#include <optional>
#include <string>

#include "cli/add.h"
#include "cli/edit.h"

namespace cli {

enum class Command {
  fullScreen,
  help,
  version,
  due,
  notify,
  list,
  agenda,
  add,
  edit,
  remove,  // --delete
  undo,
  redo,
  history,
  exportIcs,
  importIcs,
  sync,
  usageError
};

struct Options {
  Command command = Command::fullScreen;
  // The words that are no options, joined by blanks: "CHECK" or "C" selects
  // check mode, anything else the menu.
  std::string words;
  std::optional<std::string> dataFile;  // --file
  std::optional<int> days;              // --days
  bool force = false;                   // --force
  bool json = false;                    // --json
  AddRequest add;                       // --add DATE EVENT, --type, --lead
  EditRequest edit;      // --edit or --delete REMINDER, --date, --event, --type, --lead
  std::string calendar;  // --export-ics, --import-ics: the file, "-" or ""
  std::string vdir;      // --sync: the directory of calendar items
  std::string error;     // for usageError: what was wrong
};

Options parseOptions(int argc, char** argv);

// The data file: --file, else KALENDRIX_FILE, else reminder.dat here.
std::string chosenDataFile(const Options& options);

// The usage: commands, options and environment variables (the shell adds
// the exit statuses).
std::string usageText();
std::string versionText();

}  // namespace cli
