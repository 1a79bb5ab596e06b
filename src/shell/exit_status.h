// Every way the program ends, with its exit status and what it means: the
// program's policy, kept in the layer that alone ends it. The shell ends
// through these names; --help and the manual page's EXIT STATUS section
// are written from this same table, so the three agree.
#pragma once

#include <array>
#include <string_view>

namespace shell {

enum class Exit {
  normal,
  nothingDue,
  eventsSkipped,
  tableFull,
  itemsLeftAlone,
  unknownTerminal,
  damagedFile,
  noTerminal,
  unknownOption,
  notICalendar,
  calendarTooLarge,
  itemPastLimits,
  fileFailure,
  inUse,
  syncRefused,
  signal,
};

struct ExitStatus {
  Exit name;
  int status;
  // A few words for --help, and the whole meaning for the manual page;
  // rows of one status are read as one list.
  std::string_view brief;
  std::string_view meaning;
  bool plusSignal = false;  // the status is this plus the signal's number
};

// In the order of their statuses, as the manual page lists them.
inline constexpr std::array<ExitStatus, 16> exitStatuses{{
    {Exit::normal, 0, "done; with --due, --notify or --agenda, something is due",
     "normal end: quit from the menu, the end of check mode, help or version shown; --due "
     "printed at least one reminder; --notify found at least one due (shown, printed, or shown "
     "already today); --agenda found a day a reminder falls on; --list listed the reminders; "
     "--add added one, --edit changed one, --delete deleted one; --sync left both sides in "
     "step (and only counted the items left alone that it told of before)"},
    {Exit::nothingDue, 1, "nothing is due",
     "--due or --notify found no reminder due, --agenda no day a reminder falls on"},
    {Exit::eventsSkipped, 1, "events left out of an import",
     "--import-ics skipped some of the file's events, or found no room for them all (then it "
     "added none)"},
    {Exit::tableFull, 1, "no room for another reminder",
     "--add found 1,000 reminders in the data file already, and added none"},
    {Exit::itemsLeftAlone, 1, "items a sync left alone, told of the first time",
     "--sync left items of the directory alone that it had not told of before (no reminders, "
     "or new versions of them: the message names each and why, once), and kept the rest in "
     "step"},
    {Exit::unknownTerminal, 1, "an unknown terminal", "the terminal named by TERM is unknown"},
    {Exit::damagedFile, 2, "a damaged data file",
     "the data file is damaged (the message names the line and what is wrong)"},
    {Exit::noTerminal, 2, "the menu without a terminal", "the menu was started without a terminal"},
    {Exit::unknownOption, 2, "an unknown option or a bad value",
     "an unknown option or a bad value (for --add and --edit: a date, event, type or lead days "
     "the reminder form would not take; the message names it), or a REMINDER of --edit or "
     "--delete that names no reminder or several (the message lists them)"},
    {Exit::notICalendar, 2, "no iCalendar file",
     "the file given to --import-ics is not iCalendar at all, or is incomplete"},
    {Exit::calendarTooLarge, 2, "a calendar past an import's limits",
     "the file given to --import-ics passes a limit of an import (the message names it): a "
     "content line of more than 8 MiB, components nested more than 10 deep, more than 200,000 "
     "components or one of more than 10,000 lines, time zones of more than 1,000 rules or "
     "100,000 changes up to 2037 or with a rule no time zone has, or more than 10,000,000 "
     "steps of checking repeating rules"},
    {Exit::itemPastLimits, 2, "a sync's new item past an import's limits",
     "--sync found an item of the directory past those limits, new or changed since it last "
     "told of it; it was left alone, and the rest kept in step"},
    {Exit::fileFailure, 3, "a file that cannot be used, read or written",
     "the data file, the file given to --export-ics or --import-ics, or the directory given to "
     "--sync or a file in it, could not be read, created or written (the message gives the "
     "system's reason); the data file is no regular "
     "file, is larger than 1,000 reminders make it, or is reached "
     "through another user's link in a shared directory; --undo found no earlier version, "
     "--redo no undone change"},
    {Exit::inUse, 4, "another kalendrix has the reminders",
     "another kalendrix is already running on the same reminders, or their lock file cannot "
     "be used (the message says why); the sync's service counts this as success, and the "
     "next run syncs"},
    {Exit::syncRefused, 5, "a sync refused whole",
     "--sync would delete more than half of the reminders of the data file or of the directory "
     "(an emptied or wrong directory, a server that answered with nothing, an emptied data "
     "file: the message says which side; --force does it), or would make more than 1,000 "
     "reminders: nothing was changed"},
    {Exit::signal, 128, "ended by signal N",
     "ended by signal N (SIGINT, SIGTERM, SIGHUP, SIGQUIT); the terminal is restored and the "
     "file is not touched. The end of keyboard input ends the program the same way as a "
     "hang-up (129)",
     true},
}};

constexpr int exitStatus(Exit name) {
  for (const auto& e : exitStatuses)
    if (e.name == name) return e.status;
  throw "every Exit has a row";  // fails the compile where it is constant
}

static_assert([] {
  for (int i = 0; i <= static_cast<int>(Exit::signal); ++i) exitStatus(static_cast<Exit>(i));
  return true;
}());

// Restores the terminal, prints message (if any) on standard error and
// ends the program with the status of name.
[[noreturn]] void endProgram(Exit name, std::string_view message = {});

}  // namespace shell
