#include "platform/posix/key_map.h"

#include <array>
#include <utility>

namespace platform {

namespace {

std::string ext(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

constexpr int scanF1 = 59, scanF11 = 133, scanF12 = 134, scanHome = 71, scanUp = 72,
              scanPageUp = 73, scanLeft = 75, scanRight = 77, scanEnd = 79, scanDown = 80,
              scanPageDown = 81, scanInsert = 82, scanDelete = 83, scanShiftTab = 15;

int functionKeyScan(int n) {
  if (n >= 1 && n <= 10) return scanF1 + n - 1;
  if (n == 11) return scanF11;
  if (n == 12) return scanF12;
  return 0;
}

}  // namespace

std::string keyFromCharacter(char32_t ch) {
  switch (ch) {
    case 0: return unknownExtendedKey;  // a lone zero byte would read as half a key
    case 8:
    case 127: return "\b";
    case 10:
    case 13: return "\r";
    default: break;
  }
  if (ch > 127) return refusedCharacter;
  return std::string(1, static_cast<char>(ch));
}

std::string keyFromCursesCode(int code) {
  namespace k = curses_key;
  if (code > k::f0 && code <= k::f(12)) return ext(functionKeyScan(code - k::f0));
  switch (code) {
    case k::home:
    case k::a1:
    case k::find: return ext(scanHome);
    case k::end:
    case k::c1:
    case k::select: return ext(scanEnd);
    case k::up: return ext(scanUp);
    case k::down: return ext(scanDown);
    case k::left: return ext(scanLeft);
    case k::right: return ext(scanRight);
    case k::ppage:
    case k::a3: return ext(scanPageUp);
    case k::npage:
    case k::c3: return ext(scanPageDown);
    case k::ic: return ext(scanInsert);
    case k::dc: return ext(scanDelete);
    case k::btab: return ext(scanShiftTab);
    case k::backspace: return "\b";
    case k::enter: return "\r";
    case k::mouse: return {};
    default: return unknownExtendedKey;
  }
}

std::string keyFromCapabilityName(std::string_view name) {
  static const std::array<std::pair<std::string_view, int>, 23> table{{
      {"kcbt", scanShiftTab},
      {"khome", scanHome},
      {"kend", scanEnd},
      {"kcuu1", scanUp},
      {"kcud1", scanDown},
      {"kcub1", scanLeft},
      {"kcuf1", scanRight},
      {"kich1", scanInsert},
      {"kdch1", scanDelete},
      {"kpp", scanPageUp},
      {"knp", scanPageDown},
      {"kf1", 59},
      {"kf2", 60},
      {"kf3", 61},
      {"kf4", 62},
      {"kf5", 63},
      {"kf6", 64},
      {"kf7", 65},
      {"kf8", 66},
      {"kf9", 67},
      {"kf10", 68},
      {"kf11", scanF11},
      {"kf12", scanF12},
  }};
  auto lookUp = [&](std::string_view n) -> const std::pair<std::string_view, int>* {
    for (const auto& entry : table)
      if (entry.first == n) return &entry;
    return nullptr;
  };
  auto entry = lookUp(name);
  // A second definition of a key carries a digit: kcbt2 is another kcbt
  // (but kf13 is no kf1).
  auto isLetter = [](char c) { return c >= 'a' && c <= 'z'; };
  if (!entry && name.size() > 2 && name.back() >= '2' && name.back() <= '9' &&
      isLetter(name[name.size() - 2]))
    entry = lookUp(name.substr(0, name.size() - 1));
  return entry ? ext(entry->second) : unknownExtendedKey;
}

namespace {

// ESC P (DCS), ESC ] (OSC), ESC X (SOS), ESC ^ (PM) and ESC _ (APC) open a
// string that runs to BEL or to ESC and one more byte (ESC \ ends it).
bool opensControlString(char c) {
  return std::string_view("P]X^_").find(c) != std::string_view::npos;
}

EscapeScan scanControlString(std::string_view s) {
  if (s.back() == '\x07' || (s.size() >= 3 && s[s.size() - 2] == '\x1b'))
    return EscapeScan::complete;
  return EscapeScan::incomplete;
}

}  // namespace

EscapeScan scanEscapeSequence(std::string_view s) {
  if (s.empty()) return EscapeScan::incomplete;
  char first = s[0];
  if (s.size() == 1) {
    if (first == '\x1b') return EscapeScan::loneEscape;
    bool opens = first == '[' || first == 'O' || opensControlString(first);
    return opens ? EscapeScan::incomplete : EscapeScan::complete;
  }
  if (first == 'O') return EscapeScan::complete;
  if (opensControlString(first)) return scanControlString(s);
  if (s == "[[") return EscapeScan::incomplete;  // Linux console F1-F5: ESC [ [ A..E
  // An X10 mouse report: three bytes of any value follow ESC [ M.
  if (s.starts_with("[M")) return s.size() < 5 ? EscapeScan::incomplete : EscapeScan::complete;
  auto last = static_cast<unsigned char>(s.back());
  bool parameterOrIntermediate = last >= 0x20 && last <= 0x3F;
  return parameterOrIntermediate ? EscapeScan::incomplete : EscapeScan::complete;
}

std::string keyFromEscapeSequence(std::string_view s) {
  static const std::array<std::pair<std::string_view, int>, 42> table{{
      {"[A", scanUp},       {"OA", scanUp},      {"[B", scanDown},    {"OB", scanDown},
      {"[C", scanRight},    {"OC", scanRight},   {"[D", scanLeft},    {"OD", scanLeft},
      {"[H", scanHome},     {"OH", scanHome},    {"[1~", scanHome},   {"[7~", scanHome},
      {"[F", scanEnd},      {"OF", scanEnd},     {"[4~", scanEnd},    {"[8~", scanEnd},
      {"[2~", scanInsert},  {"[3~", scanDelete}, {"[5~", scanPageUp}, {"[6~", scanPageDown},
      {"[Z", scanShiftTab}, {"OP", 59},          {"OQ", 60},          {"OR", 61},
      {"OS", 62},           {"[11~", 59},        {"[12~", 60},        {"[13~", 61},
      {"[14~", 62},         {"[15~", 63},        {"[17~", 64},        {"[18~", 65},
      {"[19~", 66},         {"[20~", 67},        {"[21~", 68},        {"[23~", scanF11},
      {"[24~", scanF12},    {"[[A", 59},         {"[[B", 60},         {"[[C", 61},
      {"[[D", 62},          {"[[E", 63},
  }};
  if (s == "OM") return "\r";  // keypad Enter in application mode
  for (const auto& [sequence, scan] : table)
    if (sequence == s) return ext(scan);
  return unknownExtendedKey;
}

}  // namespace platform
