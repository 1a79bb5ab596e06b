#include "cli/options.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "cli/reminder_fields.h"
#include "platform/platform.h"
#include "store/record_table.h"
#include "text/printable.h"

#ifndef KALENDRIX_VERSION
#define KALENDRIX_VERSION "unknown"
#endif

namespace cli {

namespace {

enum OptionId {
  helpOption,
  versionOption,
  fileOption,
  dueOption,
  daysOption,
  notifyOption,
  forceOption,
  undoOption,
  redoOption,
  historyOption,
  exportOption,
  importOption,
  listOption,
  agendaOption,
  jsonOption,
  addOption,
  typeOption,
  leadOption,
  editOption,
  deleteOption,
  dateOption,
  eventOption,
  syncOption
};

struct OptionHelp {
  platform::OptionDefinition definition;
  const char* valueName;  // shown after the name in the usage; null for a flag
  const char* help;
};

// The one list of options: the parser, the usage text and the checks below
// all read it.
constexpr std::array<OptionHelp, 23> optionTable = {{
    {{"file", 'f', true, fileOption},
     "=PATH",
     "the data file (default: $KALENDRIX_FILE, else\nreminder.dat in the current directory)"},
    {{"due", 0, false, dueOption}, nullptr, "print the due reminders, one per line, and exit"},
    {{"notify", 0, false, notifyOption},
     nullptr,
     "show the due reminders as one desktop notification\n(the same list once a day); without a "
     "notification\nservice, print them as --due does"},
    {{"list", 0, false, listOption},
     nullptr,
     "print every reminder, one per line: the date, type,\nlead days and event, tab-separated"},
    {{"agenda", 0, false, agendaOption},
     nullptr,
     "print every day from today to 7 days on (--days)\nthat a reminder falls on, one per "
     "line, as --due"},
    {{"days", 0, true, daysOption},
     "=N",
     "with --due or --notify: every reminder due within N\ndays (0 to 999), in place of each one's "
     "own lead days;\nwith --agenda: the days it covers after today"},
    {{"json", 0, false, jsonOption},
     nullptr,
     "with --due, --list, --agenda, --add, --edit or\n--delete: one JSON array of objects "
     "(date,\ndays_until, occurs, event, type, lead_days, uid)\ninstead of the lines"},
    {{"force", 0, false, forceOption},
     nullptr,
     "with --notify: show it even when shown today; with\n--sync: remove more than half of a "
     "side's reminders"},
    {{"add", 0, true, addOption},
     " DATE EVENT",
     "add a reminder on DATE, as the add form does, and\nprint it as --list does"},
    {{"edit", 0, true, editOption},
     " REMINDER",
     "change the reminder REMINDER names (its uid, or\nits date and event) as the edit form "
     "does, and\nprint it as --list does"},
    {{"delete", 0, true, deleteOption},
     " REMINDER",
     "delete the reminder REMINDER names, and print it\nas --list does"},
    {{"date", 0, true, dateOption}, "=DATE", "with --edit: the new date"},
    {{"event", 0, true, eventOption}, "=EVENT", "with --edit: the new event"},
    {{"type", 0, true, typeOption},
     "=T",
     "with --add or --edit: the type, one of O X D W B M\nQ S A (--add: default O; a past "
     "date of a repeating\ntype comes forward to its next occurrence)"},
    {{"lead", 0, true, leadOption},
     "=N",
     "with --add or --edit: the days of advance notice,\n0 to 999 (--add: default 30)"},
    {{"undo", 0, false, undoOption},
     nullptr,
     "put back the data file as it was before the last\n"
     "change you made (passing over the start-up\n"
     "updates); again, to step further back"},
    {{"redo", 0, false, redoOption}, nullptr, "bring back what the last --undo took away"},
    {{"history", 0, false, historyOption},
     nullptr,
     "list the last versions kept (FILE.history), newest\n"
     "first: when, what made it and what changed"},
    {{"export-ics", 0, false, exportOption, true},
     " [FILE]",
     "write the reminders as an iCalendar file (standard\noutput without FILE or with -) and exit"},
    {{"import-ics", 0, true, importOption},
     " FILE",
     "add the events of an iCalendar file (- for standard\ninput) to the reminders and exit"},
    {{"sync", 0, true, syncOption},
     " DIR",
     "keep the reminders and the vdir DIR (one .ics file\nper event, as vdirsyncer and khal keep "
     "them) in step\nboth ways, and exit"},
    {{"help", 'h', false, helpOption}, nullptr, "show this help and exit"},
    {{"version", 'V', false, versionOption}, nullptr, "show the version and exit"},
}};

std::array<platform::OptionDefinition, optionTable.size()> definitions() {
  std::array<platform::OptionDefinition, optionTable.size()> out{};
  for (std::size_t i = 0; i < optionTable.size(); ++i) out[i] = optionTable[i].definition;
  return out;
}

// The message quotes the words it refuses, which the terminal would obey.
Options refused(const std::string& why) {
  Options o;
  o.command = Command::usageError;
  o.error = text::shownName(why);
  return o;
}

std::optional<int> dayCount(const std::string& text) {
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::stoi(text);
}

// As the command line after the program's name reads: words between blanks.
std::string joined(const std::vector<std::string>& words) {
  std::string line;
  for (std::size_t i = 0; i < words.size(); ++i) line += (i > 0 ? " " : "") + words[i];
  return line;
}

// The output for scripts that an option asks for; one at a time.
std::string choose(Options& o, Command command) {
  if (o.command != Command::fullScreen && o.command != command)
    return "--due, --notify, --list, --agenda, --add, --edit, --delete, --undo, --redo, "
           "--history, --export-ics, --import-ics and --sync go one at a time";
  o.command = command;
  return {};
}

bool takesDays(Command c) {
  return c == Command::due || c == Command::notify || c == Command::agenda;
}
bool takesJson(Command c) {
  return c == Command::due || c == Command::list || c == Command::agenda || c == Command::add ||
         c == Command::edit || c == Command::remove;
}

const char* optionOf(Command c) {
  switch (c) {
    case Command::due: return "--due";
    case Command::notify: return "--notify";
    case Command::list: return "--list";
    case Command::agenda: return "--agenda";
    case Command::redo: return "--redo";
    case Command::history: return "--history";
    default: return "--undo";
  }
}

// Applies one parsed option; an error text when it cannot be taken.
std::string take(Options& o, int id, const std::string& value, bool& help, bool& version) {
  switch (id) {
    case helpOption: help = true; break;
    case versionOption: version = true; break;
    case fileOption: o.dataFile = value; break;
    case dueOption: return choose(o, Command::due);
    case notifyOption: return choose(o, Command::notify);
    case forceOption: o.force = true; break;
    case undoOption: return choose(o, Command::undo);
    case redoOption: return choose(o, Command::redo);
    case historyOption: return choose(o, Command::history);
    case exportOption: o.calendar = value; return choose(o, Command::exportIcs);
    case importOption: o.calendar = value; return choose(o, Command::importIcs);
    case listOption: return choose(o, Command::list);
    case agendaOption: return choose(o, Command::agenda);
    case jsonOption: o.json = true; break;
    case addOption: o.add.date = value; return choose(o, Command::add);
    case typeOption: o.add.type = value; break;
    case leadOption: o.add.leadDays = value; break;
    case editOption: o.edit.reminder.uidOrDate = value; return choose(o, Command::edit);
    case deleteOption: o.edit.reminder.uidOrDate = value; return choose(o, Command::remove);
    case dateOption: o.edit.date = value; break;
    case eventOption: o.edit.event = value; break;
    case syncOption: o.vdir = value; return choose(o, Command::sync);
    case daysOption:
      o.days = dayCount(value);
      if (!o.days) return "--days takes a whole number of days from 0 to 999, not '" + value + "'";
      break;
  }
  return {};
}

// "--export-ics FILE" as well as "--export-ics=FILE", and --add's event;
// the other commands for scripts take no words.
bool isCalendarCommand(Command c) {
  return c == Command::exportIcs || c == Command::importIcs || c == Command::sync;
}
bool takesWords(Command c) {
  return isCalendarCommand(c) || c == Command::add || c == Command::edit || c == Command::remove ||
         c == Command::fullScreen;
}

Options withEvent(Options o, const std::vector<std::string>& words) {
  if (words.empty()) return refused("--add DATE needs an EVENT after it");
  if (words.size() > 1)
    return refused("unexpected argument '" + words[1] +
                   "' after --add DATE EVENT (an event of several words goes in quotes)");
  o.add.event = words.front();
  return o;
}

// REMINDER is one word, a uid, or two, a date and an event.
Options withReminder(Options o, const std::vector<std::string>& words) {
  const char* option = o.command == Command::edit ? "--edit" : "--delete";
  if (words.size() > 1)
    return refused("unexpected argument " + quoted(words[1]) + " after " + option +
                   " DATE EVENT (an event of several words goes in quotes)");
  if (!words.empty()) o.edit.reminder.event = words.front();
  if (o.command == Command::edit) {
    o.edit.type = o.add.type;
    o.edit.leadDays = o.add.leadDays;
    if (!o.edit.date && !o.edit.event && !o.edit.type && !o.edit.leadDays)
      return refused("--edit REMINDER needs --date, --event, --type or --lead");
  }
  return o;
}

Options withWords(Options o, std::vector<std::string> words) {
  if (o.command == Command::add) return withEvent(std::move(o), words);
  if (o.command == Command::edit || o.command == Command::remove)
    return withReminder(std::move(o), words);
  if (o.command == Command::exportIcs && o.calendar.empty() && words.size() == 1) {
    o.calendar = words.front();
    words.clear();
  }
  if (isCalendarCommand(o.command) && !words.empty())
    return refused("unexpected argument '" + words.front() + "' after --" +
                   (o.command == Command::exportIcs   ? "export-ics FILE"
                    : o.command == Command::importIcs ? "import-ics FILE"
                                                      : "sync DIR"));
  o.words = joined(words);
  return o;
}

}  // namespace

Options parseOptions(int argc, char** argv) {
  const auto table = definitions();
  const platform::ParsedArguments parsed = platform::parseArguments(argc, argv, table);
  if (!parsed.error.empty()) return refused(parsed.error);
  Options o;
  bool help = false, version = false;
  std::string problem;
  for (const auto& [id, value] : parsed.options)
    if (auto why = take(o, id, value, help, version); !why.empty() && problem.empty())
      problem = why;
  if (help)
    o.command = Command::help;
  else if (version)
    o.command = Command::version;
  else if (!problem.empty())
    return refused(problem);
  else if (o.days && !takesDays(o.command))
    return refused("--days goes with --due, --notify or --agenda");
  else if (o.force && o.command != Command::notify && o.command != Command::sync)
    return refused("--force goes with --notify or --sync");
  else if (o.json && !takesJson(o.command))
    return refused("--json goes with --due, --list, --agenda, --add, --edit or --delete");
  else if ((o.add.type || o.add.leadDays) && o.command != Command::add &&
           o.command != Command::edit)
    return refused(std::string(o.add.type ? "--type" : "--lead") + " goes with --add or --edit");
  else if ((o.edit.date || o.edit.event) && o.command != Command::edit)
    return refused(std::string(o.edit.date ? "--date" : "--event") + " goes with --edit");
  else if (!takesWords(o.command) && !parsed.words.empty())
    return refused("unexpected argument '" + parsed.words.front() + "' after " +
                   optionOf(o.command));
  return withWords(std::move(o), parsed.words);
}

std::string chosenDataFile(const Options& options) {
  if (options.dataFile) return *options.dataFile;
  std::string fromEnvironment = platform::environmentValue("KALENDRIX_FILE");
  return fromEnvironment.empty() ? store::defaultDataFileName : fromEnvironment;
}

std::string usageText() {
  std::string text =
      "Usage: kalendrix [OPTION]... [CHECK]\n"
      "Keeps dated reminders and shows those that are due.\n"
      "\n"
      "  kalendrix            the main menu (needs a terminal)\n"
      "  kalendrix CHECK      the due reminders (also C, in any case): on a terminal\n"
      "                       the full-screen check list, otherwise the list as text\n"
      "  kalendrix --due      one line per due reminder, for scripts: the date\n"
      "                       (YYYY-MM-DD), when (Today, Tomorrow, N days) and the\n"
      "                       event, separated by tabs (cut -f3, awk -F'\\t')\n"
      "  kalendrix --notify   the same as one desktop notification, for a daily timer\n"
      "                       or cron job (see the manual page)\n"
      "  kalendrix --list     every reminder, one per line: the date, type, lead days\n"
      "                       and event, separated by tabs\n"
      "  kalendrix --agenda   every day a reminder falls on in the next 7 days (or\n"
      "                       --days N), one per line as --due prints them\n"
      "  kalendrix --add DATE EVENT [--type T] [--lead N]\n"
      "                       one reminder, as the add form takes it; the EVENT in\n"
      "                       UTF-8, DATE as YYYY-MM-DD, MM/DD/YYYY, today, tomorrow,\n"
      "                       +N (days from today) or a weekday (the next one)\n"
      "  kalendrix --edit REMINDER [--date D] [--event E] [--type T] [--lead N]\n"
      "                       the reminder REMINDER names changed, as the edit form\n"
      "                       takes it; REMINDER is its uid (as --json and --sync's\n"
      "                       vdir give it) or its date and event\n"
      "  kalendrix --delete REMINDER\n"
      "                       the reminder REMINDER names deleted\n"
      "  kalendrix --undo     the data file as it was before the last change you made;\n"
      "                       --redo brings it back, --history lists the versions\n"
      "  kalendrix --export-ics [FILE]\n"
      "                       the reminders as iCalendar, for a phone or a shared\n"
      "                       calendar (Google, Apple, Outlook, Thunderbird)\n"
      "  kalendrix --import-ics FILE\n"
      "                       the events of an iCalendar file as reminders; each\n"
      "                       event that cannot be kept exactly is named on\n"
      "                       standard error and left out\n"
      "  kalendrix --sync DIR\n"
      "                       two-way sync with the vdir DIR, which vdirsyncer keeps\n"
      "                       in step with a calendar server (CalDAV); where both\n"
      "                       sides changed a reminder, both versions are kept\n"
      "\n"
      "Options:\n";
  for (const auto& o : optionTable) {
    std::string left = o.definition.shortName ? std::string("  -") + o.definition.shortName + ", --"
                                              : std::string("      --");
    left += o.definition.name;
    if (o.valueName) left += o.valueName;
    // A long option starts its help on the next line.
    left += left.size() + 2 > 22 ? "\n" + std::string(22, ' ') : std::string(22 - left.size(), ' ');
    text += left;
    for (char c : std::string_view(o.help))
      text += c == '\n' ? "\n" + std::string(22, ' ') : std::string(1, c);
    text += "\n";
  }
  text +=
      "\n"
      "Environment:\n"
      "  KALENDRIX_FILE      the data file when --file is not given\n"
      "  KALENDRIX_PRINTER   where F9 prints: a CUPS queue, or a file or device path\n"
      "  KALENDRIX_SOUND     tones, bell or off\n"
      "  XDG_STATE_HOME      --notify notes there what it showed today, --sync what\n"
      "                      it left in step (default ~/.local/state)\n"
      "\n";
  return text;
}

std::string versionText() { return "kalendrix " KALENDRIX_VERSION "\n"; }

}  // namespace cli
