#include "cli/options.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/platform.h"
#include "store/record_table.h"

#ifndef KALENDRIX_VERSION
#define KALENDRIX_VERSION "unknown"
#endif

namespace cli {

namespace {

enum OptionId { helpOption, versionOption, fileOption, dueOption, daysOption };

struct OptionHelp {
  platform::OptionSpec spec;
  const char* valueName;  // shown after "=" in the usage; null for a flag
  const char* help;
};

// The one list of options: the parser, the usage text and the checks below
// all read it.
constexpr std::array<OptionHelp, 5> optionTable = {{
    {{"file", 'f', true, fileOption},
     "PATH",
     "the data file (default: $KALENDRIX_FILE, else\nreminder.dat in the current directory)"},
    {{"due", 0, false, dueOption}, nullptr, "print the due reminders, one per line, and exit"},
    {{"days", 0, true, daysOption},
     "N",
     "with --due: every reminder due within N days (0 to\n999), in place of each one's own lead "
     "days"},
    {{"help", 'h', false, helpOption}, nullptr, "show this help and exit"},
    {{"version", 'V', false, versionOption}, nullptr, "show the version and exit"},
}};

std::array<platform::OptionSpec, optionTable.size()> specs() {
  std::array<platform::OptionSpec, optionTable.size()> out{};
  for (std::size_t i = 0; i < optionTable.size(); ++i) out[i] = optionTable[i].spec;
  return out;
}

Options refused(std::string why) {
  Options o;
  o.command = Command::usageError;
  o.error = std::move(why);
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

// Applies one parsed option; an error text when it cannot be taken.
std::string take(Options& o, int id, const std::string& value, bool& help, bool& version) {
  switch (id) {
    case helpOption: help = true; break;
    case versionOption: version = true; break;
    case fileOption: o.dataFile = value; break;
    case dueOption: o.command = Command::due; break;
    case daysOption:
      o.days = dayCount(value);
      if (!o.days) return "--days takes a whole number of days from 0 to 999, not '" + value + "'";
      break;
  }
  return {};
}

}  // namespace

Options parseOptions(int argc, char** argv) {
  const auto table = specs();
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
  else if (o.days && o.command != Command::due)
    return refused("--days goes with --due");
  else if (o.command == Command::due && !parsed.words.empty())
    return refused("unexpected argument '" + parsed.words.front() + "' after --due");
  o.words = joined(parsed.words);
  return o;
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
      "\n"
      "Options:\n";
  for (const auto& o : optionTable) {
    std::string left =
        o.spec.shortName ? std::string("  -") + o.spec.shortName + ", --" : std::string("      --");
    left += o.spec.name;
    if (o.valueName) left += std::string("=") + o.valueName;
    left.resize(std::max<std::size_t>(left.size() + 2, 22), ' ');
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
      "\n"
      "Exit status:\n"
      "  0  done; with --due, at least one reminder is due\n"
      "  1  with --due, no reminder is due; the terminal (TERM) is unknown\n"
      "  2  an unknown option; a damaged data file; the menu without a terminal\n"
      "  3  the data file cannot be created, read or written\n"
      "  4  another kalendrix has the reminders open\n"
      "  128+N  ended by signal N\n";
  return text;
}

std::string versionText() { return "kalendrix " KALENDRIX_VERSION "\n"; }

}  // namespace cli
