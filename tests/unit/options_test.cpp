#include "cli/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/memory/memory_platform.h"
#include "shell/usage.h"

namespace {

using cli::Command;

cli::Options parse(std::vector<std::string> args) {
  args.insert(args.begin(), "kalendrix");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return cli::parseOptions(static_cast<int>(args.size()), argv.data());
}

// The arguments as a failure names them, each in brackets.
std::string shown(const std::vector<std::string>& args) {
  std::string text;
  for (const auto& a : args) text += "[" + a + "]";
  return text;
}

struct OptionCase {
  std::vector<std::string> args;
  Command command;
  std::string words;
  std::optional<std::string> file;
  std::optional<int> days;
  std::string error;  // a part of the message, for usage errors
  bool force = false;
};

TEST(Options, ParsesEveryFormAndLeavesTheWordsForCheckMode) {
  const OptionCase cases[] = {
      {{}, Command::fullScreen, "", {}, {}, ""},
      {{"CHECK"}, Command::fullScreen, "CHECK", {}, {}, ""},
      {{"  Check"}, Command::fullScreen, "  Check", {}, {}, ""},
      {{"CHECK", "now"}, Command::fullScreen, "CHECK now", {}, {}, ""},
      {{"", "C"}, Command::fullScreen, " C", {}, {}, ""},
      {{"-", "C"}, Command::fullScreen, "- C", {}, {}, ""},  // a lone dash is a word
      {{"-", "--file", "x.dat"}, Command::fullScreen, "-", "x.dat", {}, ""},
      {{"c", "--file", "x.dat"}, Command::fullScreen, "c", "x.dat", {}, ""},
      {{"-f", "x.dat"}, Command::fullScreen, "", "x.dat", {}, ""},
      {{"-fx.dat"}, Command::fullScreen, "", "x.dat", {}, ""},
      {{"--file=x.dat", "C"}, Command::fullScreen, "C", "x.dat", {}, ""},
      {{"--file=", "C"}, Command::fullScreen, "C", "", {}, ""},
      {{"--", "-C"}, Command::fullScreen, "-C", {}, {}, ""},
      {{"--due"}, Command::due, "", {}, {}, ""},
      {{"--due", "--days", "7"}, Command::due, "", {}, 7, ""},
      {{"--days=0", "--due"}, Command::due, "", {}, 0, ""},
      {{"--due", "--days=999", "-f", "a"}, Command::due, "", "a", 999, ""},
      {{"--help"}, Command::help, "", {}, {}, ""},
      {{"-h", "--due"}, Command::help, "", {}, {}, ""},
      {{"--due", "--days", "x", "--help"}, Command::help, "", {}, {}, ""},
      {{"-V"}, Command::version, "", {}, {}, ""},
      {{"--version", "CHECK"}, Command::version, "CHECK", {}, {}, ""},
      {{"--bogus"}, Command::usageError, "", {}, {}, "unknown option '--bogus'"},
      {{"--bogus=1"}, Command::usageError, "", {}, {}, "unknown option '--bogus'"},
      {{"-x"}, Command::usageError, "", {}, {}, "unknown option '-x'"},
      {{"CHECK", "-q"}, Command::usageError, "", {}, {}, "unknown option '-q'"},
      {{"--file"}, Command::usageError, "", {}, {}, "'--file' needs a value"},
      {{"-f"}, Command::usageError, "", {}, {}, "'-f' needs a value"},
      {{"--help=yes"}, Command::usageError, "", {}, {}, "'--help' takes no value"},
      {{"--days", "3"}, Command::usageError, "", {}, {}, "--days goes with --due"},
      {{"--due", "--days", "1000"}, Command::usageError, "", {}, {}, "0 to 999"},
      {{"--due", "--days", "-1"}, Command::usageError, "", {}, {}, "0 to 999"},
      {{"--due", "--days", " 7"}, Command::usageError, "", {}, {}, "0 to 999"},
      {{"--due", "CHECK"}, Command::usageError, "", {}, {}, "'CHECK'"},
      {{"--notify"}, Command::notify, "", {}, {}, ""},
      {{"--notify", "--days=3", "--force", "-f", "a"}, Command::notify, "", "a", 3, "", true},
      {{"--force", "--notify"}, Command::notify, "", {}, {}, "", true},
      {{"--sync", "cal", "--force"}, Command::sync, "", {}, {}, "", true},
      {{"--force"}, Command::usageError, "", {}, {}, "--force goes with --notify"},
      {{"--due", "--force"}, Command::usageError, "", {}, {}, "--force goes with --notify"},
      {{"--due", "--notify"}, Command::usageError, "", {}, {}, "one at a time"},
      {{"--notify", "--due"}, Command::usageError, "", {}, {}, "one at a time"},
      {{"--notify", "C"}, Command::usageError, "", {}, {}, "'C' after --notify"},
      {{"--undo"}, Command::undo, "", {}, {}, ""},
      {{"--undo", "-f", "x.dat"}, Command::undo, "", "x.dat", {}, ""},
      {{"--undo", "CHECK"}, Command::usageError, "", {}, {}, "'CHECK' after --undo"},
      {{"--undo", "--due"}, Command::usageError, "", {}, {}, "one at a time"},
      {{"--due", "--undo"}, Command::usageError, "", {}, {}, "one at a time"},
      {{"--undo", "--days", "3"},
       Command::usageError,
       "",
       {},
       {},
       "--days goes with --due, --notify or --agenda"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(shown(c.args));
    const cli::Options o = parse(c.args);
    EXPECT_EQ(o.command, c.command);
    if (c.command == Command::usageError) {
      EXPECT_NE(o.error.find(c.error), std::string::npos) << o.error;
      continue;
    }
    EXPECT_EQ(o.words, c.words);
    EXPECT_EQ(o.dataFile, c.file);
    EXPECT_EQ(o.days, c.days);
    EXPECT_EQ(o.force, c.force);
  }
}

struct FileChoiceCase {
  std::optional<std::string> option;
  std::string environment;
  std::string chosen;
};

TEST(Options, DataFileComesFromTheOptionThenTheEnvironmentThenTheCurrentDirectory) {
  const FileChoiceCase cases[] = {
      {{}, "", "reminder.dat"},
      {{}, "/home/a/r.dat", "/home/a/r.dat"},
      {"mine.dat", "/home/a/r.dat", "mine.dat"},
      {"", "/home/a/r.dat", ""},  // named empty: refused as a path later
  };
  for (const auto& c : cases) {
    platform::mem::reset();
    if (!c.environment.empty())
      platform::mem::state().environment["KALENDRIX_FILE"] = c.environment;
    cli::Options o;
    o.dataFile = c.option;
    EXPECT_EQ(cli::chosenDataFile(o), c.chosen);
  }
}

TEST(Options, UsageNamesEveryOptionAndVersionNamesTheProgram) {
  const std::string usage = shell::usageText();
  for (const char* name :
       {"--file", "-f,", "--due", "--days", "--help", "-h,", "--version", "-V,", "--notify",
        "--force", "--undo", "XDG_STATE_HOME", "KALENDRIX_FILE", "CHECK", "Exit status"})
    EXPECT_NE(usage.find(name), std::string::npos) << name;
  for (std::size_t start = 0, end; (end = usage.find('\n', start)) != std::string::npos;
       start = end + 1)
    EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
  EXPECT_EQ(cli::versionText().rfind("kalendrix ", 0), 0u);
  EXPECT_EQ(cli::versionText().back(), '\n');
}

}  // namespace

namespace {

struct CalendarCase {
  std::vector<std::string> args;
  Command command;
  std::string calendar;
  std::string error;  // a part of the message, for usage errors
};

TEST(Options, CalendarCommandsTakeTheirFile) {
  const CalendarCase cases[] = {
      {{"--export-ics"}, Command::exportIcs, "", ""},
      {{"--export-ics", "-"}, Command::exportIcs, "-", ""},
      {{"--export-ics", "out.ics"}, Command::exportIcs, "out.ics", ""},
      {{"--export-ics=out.ics", "-f", "r.dat"}, Command::exportIcs, "out.ics", ""},
      {{"--import-ics", "in.ics"}, Command::importIcs, "in.ics", ""},
      {{"--import-ics=-"}, Command::importIcs, "-", ""},
      {{"--import-ics"}, Command::usageError, "", "'--import-ics' needs a value"},
      {{"--import-ics", "a", "b"}, Command::usageError, "", "unexpected argument 'b'"},
      {{"--export-ics", "a", "b"}, Command::usageError, "", "unexpected argument 'a'"},
      {{"--export-ics=a", "b"}, Command::usageError, "", "unexpected argument 'b'"},
      {{"--export-ics", "--due"}, Command::usageError, "", "one at a time"},
      {{"--import-ics", "a", "--export-ics"}, Command::usageError, "", "one at a time"},
      {{"--export-ics", "--days", "3"}, Command::usageError, "", "--days goes with --due"},
      {{"--sync", "cal"}, Command::sync, "", ""},
      {{"--sync=cal", "--force", "-f", "r.dat"}, Command::sync, "", ""},
      {{"--sync"}, Command::usageError, "", "'--sync' needs a value"},
      {{"--sync", "cal", "more"},
       Command::usageError,
       "",
       "unexpected argument 'more' after --sync DIR"},
      {{"--sync", "cal", "--import-ics", "a"}, Command::usageError, "", "one at a time"},
      {{"--sync", "cal", "--days", "3"}, Command::usageError, "", "--days goes with --due"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(shown(c.args));
    const cli::Options o = parse(c.args);
    EXPECT_EQ(o.command, c.command);
    if (c.command == Command::usageError)
      EXPECT_NE(o.error.find(c.error), std::string::npos) << o.error;
    else
      EXPECT_EQ(o.calendar, c.calendar);
  }
  for (const auto& [args, vdir] :
       {std::pair<std::vector<std::string>, std::string>{{"--sync", "cal"}, "cal"},
        {{"--sync=/home/a/cal dir"}, "/home/a/cal dir"}})
    EXPECT_EQ(parse(args).vdir, vdir);
  const std::string usage = cli::usageText();
  for (const char* name : {"--export-ics [FILE]", "--import-ics FILE", "--sync DIR"})
    EXPECT_NE(usage.find(name), std::string::npos) << name;
}

}  // namespace

namespace {

struct ShellCommandCase {
  std::vector<std::string> args;
  Command command;
  std::string error;  // a part of the message, for usage errors
  std::optional<int> days = {};
  bool json = false;
  cli::AddRequest add = {};
};

TEST(Options, ListAgendaJsonAndAddTakeTheirValues) {
  using Add = cli::AddRequest;
  const ShellCommandCase cases[] = {
      {{"--list"}, Command::list, ""},
      {{"--list", "--json"}, Command::list, "", {}, true},
      {{"--agenda"}, Command::agenda, ""},
      {{"--agenda", "--days", "30", "--json"}, Command::agenda, "", 30, true},
      {{"--due", "--json"}, Command::due, "", {}, true},
      {{"--add", "2026-12-24", "Buy the goose"},
       Command::add,
       "",
       {},
       false,
       Add{"2026-12-24", "Buy the goose", {}, {}}},
      {{"--add=2026-12-24", "--type", "a", "--lead=5", "Goose"},
       Command::add,
       "",
       {},
       false,
       Add{"2026-12-24", "Goose", "a", "5"}},
      {{"--add", "2026-12-24", "--", "-5 kg"},
       Command::add,
       "",
       {},
       false,
       Add{"2026-12-24", "-5 kg", {}, {}}},
      {{"--add", "2026-12-24"}, Command::usageError, "--add DATE needs an EVENT"},
      {{"--add", "2026-12-24", "Buy", "goose"},
       Command::usageError,
       "unexpected argument 'goose' after --add DATE EVENT"},
      {{"--add"}, Command::usageError, "'--add' needs a value"},
      {{"--list", "CHECK"}, Command::usageError, "unexpected argument 'CHECK' after --list"},
      {{"--agenda", "x"}, Command::usageError, "unexpected argument 'x' after --agenda"},
      {{"--list", "--agenda"}, Command::usageError, "one at a time"},
      {{"--add", "2026-12-24", "x", "--due"}, Command::usageError, "one at a time"},
      {{"--list", "--days", "3"}, Command::usageError, "--days goes with --due, --notify or"},
      {{"--notify", "--json"},
       Command::usageError,
       "--json goes with --due, --list, --agenda, --add, --edit or --delete"},
      {{"--add", "tomorrow", "x", "--json"},
       Command::add,
       "",
       {},
       true,
       Add{"tomorrow", "x", {}, {}}},
      {{"--json"}, Command::usageError, "--json goes with"},
      {{"--list", "--type", "A"}, Command::usageError, "--type goes with --add or --edit"},
      {{"--lead", "3"}, Command::usageError, "--lead goes with --add or --edit"},
      {{"--agenda", "--days", "1000"}, Command::usageError, "from 0 to 999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(shown(c.args));
    const cli::Options o = parse(c.args);
    EXPECT_EQ(o.command, c.command);
    if (c.command == Command::usageError) {
      EXPECT_NE(o.error.find(c.error), std::string::npos) << o.error;
      continue;
    }
    EXPECT_EQ(o.days, c.days);
    EXPECT_EQ(o.json, c.json);
    EXPECT_EQ(o.add.date, c.add.date);
    EXPECT_EQ(o.add.event, c.add.event);
    EXPECT_EQ(o.add.type, c.add.type);
    EXPECT_EQ(o.add.leadDays, c.add.leadDays);
  }
  const std::string usage = cli::usageText();
  for (const char* name : {"--list", "--agenda", "--json", "--add DATE EVENT", "--type", "--lead"})
    EXPECT_NE(usage.find(name), std::string::npos) << name;
}

struct EditOptionCase {
  std::vector<std::string> args;
  Command command;
  std::string error;  // a part of the message, for usage errors
  cli::EditRequest edit = {};
  bool json = false;
};

bool operator==(const cli::EditRequest& a, const cli::EditRequest& b) {
  return a.reminder.uidOrDate == b.reminder.uidOrDate && a.reminder.event == b.reminder.event &&
         a.date == b.date && a.event == b.event && a.type == b.type && a.leadDays == b.leadDays;
}

TEST(Options, EditAndDeleteNameAReminderByItsUidOrItsDateAndEvent) {
  using Edit = cli::EditRequest;
  const EditOptionCase cases[] = {
      {{"--edit", "u@k", "--lead", "3"}, Command::edit, "", Edit{{"u@k", {}}, {}, {}, {}, "3"}},
      {{"--edit=2027-01-10", "Dentist", "--date", "friday", "--event=Dentist at 9", "--type", "o",
        "--json"},
       Command::edit,
       "",
       Edit{{"2027-01-10", "Dentist"}, "friday", "Dentist at 9", "o", {}},
       true},
      {{"--delete", "u@k"}, Command::remove, "", Edit{{"u@k", {}}, {}, {}, {}, {}}},
      {{"--delete", "tomorrow", "--", "-5 kg"},
       Command::remove,
       "",
       Edit{{"tomorrow", "-5 kg"}, {}, {}, {}, {}}},
      {{"--edit", "u@k"},
       Command::usageError,
       "--edit REMINDER needs --date, --event, --type or --lead"},
      {{"--edit"}, Command::usageError, "'--edit' needs a value"},
      {{"--delete", "2027-01-10", "Dentist",
        "at\x1b"
        "9"},
       Command::usageError,
       "unexpected argument 'at\\x1b9' after --delete DATE EVENT"},
      {{"--delete", "u@k", "--lead", "3"}, Command::usageError, "--lead goes with --add or --edit"},
      {{"--add", "today", "x", "--date", "friday"}, Command::usageError, "--date goes with --edit"},
      {{"--list", "--event", "x"}, Command::usageError, "--event goes with --edit"},
      {{"--edit", "u", "--lead", "1", "--delete", "u"}, Command::usageError, "one at a time"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(shown(c.args));
    const cli::Options o = parse(c.args);
    EXPECT_EQ(o.command, c.command);
    if (c.command == Command::usageError) {
      EXPECT_NE(o.error.find(c.error), std::string::npos) << o.error;
      continue;
    }
    EXPECT_TRUE(o.edit == c.edit);
    EXPECT_EQ(o.json, c.json);
  }
  const std::string usage = cli::usageText();
  for (const char* name : {"--edit REMINDER", "--delete REMINDER", "--date", "--event"})
    EXPECT_NE(usage.find(name), std::string::npos) << name;
}

}  // namespace

// A refused word goes to the terminal inside the message: an escape in it
// would recolour the screen or retitle the window.
TEST(Options, AUsageErrorShowsTheWordsOfTheCommandLineSafely) {
  const struct {
    std::vector<std::string> args;
    const char* shown;
  } cases[] = {
      {{"--bo\x1b]0;gotcha\agus"}, "unknown option '--bo\\x1b]0;gotcha\\x07gus'"},
      {{"--bo\x1bgus=1"}, "unknown option '--bo\\x1bgus'"},
      {{"-\x1b"}, "unknown option '-\\x1b'"},
      {{"--due", "--days", "7\x1b[2J"}, "not '7\\x1b[2J'"},
      {{"--due", "--days",
        "\xc2\x9b"
        "1"},
       "not '\\xc2\\x9b1'"},
      {{"--due", "a\rb"}, "unexpected argument 'a\\x0db' after --due"},
      {{"--export-ics", "a", "\x7f"}, "unexpected argument 'a' after"},
      {{"--import-ics", "a", "\x7f"}, "unexpected argument '\\x7f' after"},
      {{"--add", "2025-03-01", "x",
        "\x9b"
        "y"},
       "unexpected argument '\\x9by' after --add"},
      {{"--list", "caf\xc3\xa9"}, "unexpected argument 'caf\xc3\xa9' after --list"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(shown(c.args));
    const cli::Options o = parse(c.args);
    EXPECT_EQ(o.command, Command::usageError);
    EXPECT_NE(o.error.find(c.shown), std::string::npos) << o.error;
  }
}
