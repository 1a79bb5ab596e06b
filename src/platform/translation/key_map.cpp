/*
 * Independent lookups turn characters, curses codes, capability names and escape sequences into
 * the program's key strings. Escape sequences take two steps: the bytes after the ESC go to
 * scanEscapeSequence again as each one arrives, and once it answers complete, the same bytes go to
 * keyFromEscapeSequence for their name. The scanner only finds where a sequence ends, so one that
 * no table entry matches is still swallowed whole and comes out as a single unknown key.
 */
#include "platform/translation/key_map.h"

#include <array>
#include <utility>

namespace platform {

namespace {

// F1 to F10 are counted up from keys::f1, so n = 3 gives f1.code + 2; F11 and F12 are not derived
// that way.
Key functionKey(int n) {
  if (n >= 1 && n <= 10) return {keys::f1.code + n - 1, true};
  if (n == 11) return keys::f11;
  if (n == 12) return keys::f12;
  return keys::unknownExtended;
}

}  // namespace

std::string keyFromCharacter(char32_t ch) {
  switch (ch) {
    case 0: return keys::unknownExtended;  // a lone zero byte would read as half a key
    // Terminals differ in which of the two their Backspace key sends.
    case 8:
    case 127: return keys::backspace;
    case 10:
    case 13: return keys::enter;
    default: break;
  }
  // Must come before the cast, which would cut a wider character down to an unrelated byte: U+0141
  // would turn into 'A'.
  if (ch > 127) return keys::refusedCharacter;
  return std::string(1, static_cast<char>(ch));
}

std::string keyFromCursesCode(int code) {
  namespace k = curses_key;
  // f0 itself is left out: 0411 gives n = 1 and 0424 gives n = 12. Codes for F13 and up match no
  // case below and end as unknown.
  if (code > k::f0 && code <= k::f(12)) return functionKey(code - k::f0);
  switch (code) {
    case k::home:
    case k::a1:
    case k::find: return keys::home;
    case k::end:
    case k::c1:
    case k::select: return keys::end;
    case k::up: return keys::up;
    case k::down: return keys::down;
    case k::left: return keys::left;
    case k::right: return keys::right;
    case k::ppage:
    case k::a3: return keys::pageUp;
    case k::npage:
    case k::c3: return keys::pageDown;
    case k::ic: return keys::insert;
    case k::dc: return keys::del;
    case k::btab: return keys::shiftTab;
    case k::backspace: return keys::backspace;
    case k::enter: return keys::enter;
    case k::mouse: return {};
    default: return keys::unknownExtended;
  }
}

std::string keyFromCapabilityName(std::string_view name) {
  static const std::array<std::pair<std::string_view, Key>, 23> table{{
      {"kcbt", keys::shiftTab}, {"khome", keys::home},   {"kend", keys::end},
      {"kcuu1", keys::up},      {"kcud1", keys::down},   {"kcub1", keys::left},
      {"kcuf1", keys::right},   {"kich1", keys::insert}, {"kdch1", keys::del},
      {"kpp", keys::pageUp},    {"knp", keys::pageDown}, {"kf1", keys::f1},
      {"kf2", keys::f2},        {"kf3", keys::f3},       {"kf4", keys::f4},
      {"kf5", keys::f5},        {"kf6", keys::f6},       {"kf7", keys::f7},
      {"kf8", keys::f8},        {"kf9", keys::f9},       {"kf10", keys::f10},
      {"kf11", keys::f11},      {"kf12", keys::f12},
  }};
  auto lookUp = [&](std::string_view n) -> const std::pair<std::string_view, Key>* {
    for (const auto& entry : table)
      if (entry.first == n) return &entry;
    return nullptr;
  };
  // The exact name goes first, so kf2 is found as F2 before the digit rule could strip it to kf.
  auto entry = lookUp(name);
  // A second definition of a key carries a digit: kcbt2 is another kcbt
  // (but kf13 is no kf1).
  auto isLetter = [](char c) { return c >= 'a' && c <= 'z'; };
  if (!entry && name.size() > 2 && name.back() >= '2' && name.back() <= '9' &&
      isLetter(name[name.size() - 2]))
    entry = lookUp(name.substr(0, name.size() - 1));
  return (entry ? entry->second : keys::unknownExtended).text();
}

namespace {

// ESC P (DCS), ESC ] (OSC), ESC X (SOS), ESC ^ (PM) and ESC _ (APC) open a
// string that runs to BEL or to ESC and one more byte (ESC \ ends it).
bool opensControlString(char c) {
  return std::string_view("P]X^_").find(c) != std::string_view::npos;
}

// Needs a non-empty s. An ESC does not end the string by itself: it stays incomplete until one
// more byte, whatever that is, has followed.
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
    if (first == keys::escape.code) return EscapeScan::loneEscape;
    bool opens = first == '[' || first == 'O' || opensControlString(first);
    // Any other first byte is a whole sequence already, such as the letter of an Alt combination.
    return opens ? EscapeScan::incomplete : EscapeScan::complete;
  }
  if (first == 'O') return EscapeScan::complete;
  if (opensControlString(first)) return scanControlString(s);
  // Must come before the final-byte test, which would take the second '[' for the end and leave
  // the letter to be read as a key of its own.
  if (s == "[[") return EscapeScan::incomplete;  // Linux console F1-F5: ESC [ [ A..E
  // An X10 mouse report: three bytes of any value follow ESC [ M.
  if (s.starts_with("[M")) return s.size() < 5 ? EscapeScan::incomplete : EscapeScan::complete;
  auto last = static_cast<unsigned char>(s.back());
  // Bytes in this range continue the sequence and any other ends it: in "[15~" the 1 and the 5 ask
  // for more, and '~' (0x7E) completes it.
  bool parameterOrIntermediate = last >= 0x20 && last <= 0x3F;
  return parameterOrIntermediate ? EscapeScan::incomplete : EscapeScan::complete;
}

// Only exact matches count: "[A" is Up, while "[1;5A", an arrow with a modifier, has no entry and
// reads as unknown.
std::string keyFromEscapeSequence(std::string_view s) {
  static const std::array<std::pair<std::string_view, Key>, 42> table{{
      {"[A", keys::up},       {"OA", keys::up},    {"[B", keys::down},    {"OB", keys::down},
      {"[C", keys::right},    {"OC", keys::right}, {"[D", keys::left},    {"OD", keys::left},
      {"[H", keys::home},     {"OH", keys::home},  {"[1~", keys::home},   {"[7~", keys::home},
      {"[F", keys::end},      {"OF", keys::end},   {"[4~", keys::end},    {"[8~", keys::end},
      {"[2~", keys::insert},  {"[3~", keys::del},  {"[5~", keys::pageUp}, {"[6~", keys::pageDown},
      {"[Z", keys::shiftTab}, {"OP", keys::f1},    {"OQ", keys::f2},      {"OR", keys::f3},
      {"OS", keys::f4},       {"[11~", keys::f1},  {"[12~", keys::f2},    {"[13~", keys::f3},
      {"[14~", keys::f4},     {"[15~", keys::f5},  {"[17~", keys::f6},    {"[18~", keys::f7},
      {"[19~", keys::f8},     {"[20~", keys::f9},  {"[21~", keys::f10},   {"[23~", keys::f11},
      {"[24~", keys::f12},    {"[[A", keys::f1},   {"[[B", keys::f2},     {"[[C", keys::f3},
      {"[[D", keys::f4},      {"[[E", keys::f5},
  }};
  if (s == "OM") return keys::enter;  // keypad Enter in application mode
  for (const auto& [sequence, key] : table)
    if (sequence == s) return key;
  return keys::unknownExtended;
}

}  // namespace platform
