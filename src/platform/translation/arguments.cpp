// The command line through getopt_long, quietly: the program words its own
// messages.
#include <getopt.h>

#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {

namespace {

const OptionDefinition* findById(std::span<const OptionDefinition> options, int id) {
  for (const auto& o : options)
    if (o.id == id) return &o;
  return nullptr;
}

const OptionDefinition* findByShort(std::span<const OptionDefinition> options, int c) {
  for (const auto& o : options)
    if (o.shortName != 0 && o.shortName == c) return &o;
  return nullptr;
}

// Long options report their id plus a base no short option can take.
constexpr int longBase = 1000;

std::string shortOptionString(std::span<const OptionDefinition> options) {
  std::string s = ":";  // a missing value comes back as ':', not '?'
  for (const auto& o : options)
    if (o.shortName != 0) {
      s += o.shortName;
      if (o.takesValue) s += ':';
    }
  return s;
}

int argumentKind(const OptionDefinition& o) {
  if (o.takesValue) return required_argument;
  return o.valueOptional ? optional_argument : no_argument;
}

std::vector<option> longOptionTable(std::span<const OptionDefinition> options) {
  std::vector<option> table;
  for (const auto& o : options)
    table.push_back({o.name, argumentKind(o), nullptr, longBase + o.id});
  table.push_back({nullptr, 0, nullptr, 0});
  return table;
}

// What getopt refused, in plain words. code is getopt's optopt: a long
// option's id, a short option's letter, or 0 for an unknown long option.
std::string refusal(char** argv, int result, int code, std::span<const OptionDefinition> options) {
  if (code >= longBase) {
    const std::string name = std::string("--") + findById(options, code - longBase)->name;
    return "option '" + name + (result == ':' ? "' needs a value" : "' takes no value");
  }
  std::string name = std::string("-") + static_cast<char>(code);
  if (code == 0) {
    const std::string word = argv[optind - 1];
    name = word.substr(0, word.find('='));
  }
  return result == ':' ? "option '" + name + "' needs a value" : "unknown option '" + name + "'";
}

// Whether any argument is one getopt_long reads as an option: "-" alone
// is a word, as is everything of a command line of words only.
bool holdsOptions(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] == '-' && argv[i][1] != '\0') return true;
  return false;
}

}  // namespace

ParsedArguments parseArguments(int argc, char** argv, std::span<const OptionDefinition> options) {
  ParsedArguments parsed;
  // "kalendrix CHECK" from a login script: nothing for getopt_long to do.
  if (!holdsOptions(argc, argv)) {
    for (int i = 1; i < argc; ++i) parsed.words.emplace_back(argv[i]);
    return parsed;
  }
  const std::string shorts = shortOptionString(options);
  const std::vector<option> longs = longOptionTable(options);
  opterr = 0;
  optind = 0;  // a fresh scan, also when called again (tests)
  for (int c; (c = getopt_long(argc, argv, shorts.c_str(), longs.data(), nullptr)) != -1;) {
    if (c == '?' || c == ':') {
      parsed.error = refusal(argv, c, optopt, options);
      return parsed;
    }
    const OptionDefinition* definition =
        c >= longBase ? findById(options, c - longBase) : findByShort(options, c);
    if (!definition) continue;
    parsed.options.emplace_back(
        definition->id,
        (definition->takesValue || definition->valueOptional) && optarg ? optarg : "");
  }
  for (int i = optind; i < argc; ++i) parsed.words.emplace_back(argv[i]);
  return parsed;
}

}  // namespace platform
