#include "platform/translation/key_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace {

using platform::EscapeScan;
namespace k = platform::curses_key;

std::string ext(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

struct CodeCase {
  int code;
  std::string key;
};

TEST(KeyMap, CursesCodesBecomePcKeys) {
  const std::vector<CodeCase> cases = {
      {k::f(1), ext(59)},   {k::f(2), ext(60)},  {k::f(8), ext(66)},
      {k::f(9), ext(67)},   {k::f(10), ext(68)}, {k::f(11), ext(133)},
      {k::f(12), ext(134)}, {k::home, ext(71)},  {k::a1, ext(71)},
      {k::find, ext(71)},   {k::up, ext(72)},    {k::ppage, ext(73)},
      {k::a3, ext(73)},     {k::left, ext(75)},  {k::right, ext(77)},
      {k::end, ext(79)},    {k::c1, ext(79)},    {k::select, ext(79)},
      {k::down, ext(80)},   {k::npage, ext(81)}, {k::c3, ext(81)},
      {k::ic, ext(82)},     {k::dc, ext(83)},    {k::btab, ext(15)},
      {k::backspace, "\b"}, {k::enter, "\r"},    {k::mouse, ""},
      {k::f(13), ext(0)},   {k::f(0), ext(0)},   {k::b2, ext(0)},
      {0777, ext(0)},       {01000 + 7, ext(0)},  // extended codes curses invents
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::keyFromCursesCode(c.code), c.key) << "code " << c.code;
}

TEST(KeyMap, KeysCursesNamesByCapabilityBecomePcKeys) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"kcbt2", ext(15)}, {"kcbt", ext(15)},  {"khome2", ext(71)}, {"kend3", ext(79)},
      {"kf10", ext(68)},  {"kf12", ext(134)}, {"kcuu1", ext(72)},  {"kUP5", ext(0)},
      {"kHOM", ext(0)},   {"kf1", ext(59)},   {"kf13", ext(0)},    {"", ext(0)},
  };
  for (const auto& [name, key] : cases)
    EXPECT_EQ(platform::keyFromCapabilityName(name), key) << name;
}

struct CharacterCase {
  char32_t ch;
  std::string key;
};

TEST(KeyMap, CharactersBecomeKeys) {
  const std::vector<CharacterCase> cases = {
      {U'a', "a"},   {U'Q', "Q"},   {U'6', "6"},    {U' ', " "},    {U'~', "~"},
      {4, "\x04"},   {9, "\t"},     {8, "\b"},      {127, "\b"},    {10, "\r"},
      {13, "\r"},    {27, "\x1b"},  {1, "\x01"},    {31, "\x1f"},   {0, ext(0)},
      {128, "\xff"}, {255, "\xff"}, {U'é', "\xff"}, {U'€', "\xff"}, {U'😀', "\xff"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::keyFromCharacter(c.ch), c.key) << "char " << static_cast<long>(c.ch);
}

TEST(KeyMap, RefusedFormsAreOneKeyEach) {
  EXPECT_EQ(platform::keys::refusedCharacter.text().size(), 1u);
  EXPECT_GE(platform::keys::refusedCharacter.code, 128);
  EXPECT_EQ(platform::keys::unknownExtended.text(), ext(0));
}

struct SequenceCase {
  std::string afterEscape;
  std::string key;
};

TEST(KeyMap, EscapeSequencesBecomePcKeys) {
  const std::vector<SequenceCase> cases = {
      {"[A", ext(72)},
      {"OA", ext(72)},
      {"[B", ext(80)},
      {"OB", ext(80)},
      {"[C", ext(77)},
      {"OC", ext(77)},
      {"[D", ext(75)},
      {"OD", ext(75)},
      {"[H", ext(71)},
      {"OH", ext(71)},
      {"[1~", ext(71)},
      {"[7~", ext(71)},
      {"[F", ext(79)},
      {"OF", ext(79)},
      {"[4~", ext(79)},
      {"[8~", ext(79)},
      {"[2~", ext(82)},
      {"[3~", ext(83)},
      {"[5~", ext(73)},
      {"[6~", ext(81)},
      {"[Z", ext(15)},
      {"OP", ext(59)},
      {"OQ", ext(60)},
      {"OR", ext(61)},
      {"OS", ext(62)},
      {"[11~", ext(59)},
      {"[15~", ext(63)},
      {"[17~", ext(64)},
      {"[19~", ext(66)},
      {"[20~", ext(67)},
      {"[21~", ext(68)},
      {"[23~", ext(133)},
      {"[24~", ext(134)},
      {"[[A", ext(59)},
      {"[[E", ext(63)},
      {"OM", "\r"},
      // Modified, Alt and unknown keys are refused, never typed as text.
      {"[1;5A", ext(0)},
      {"[3;2~", ext(0)},
      {"x", ext(0)},
      {"[200~", ext(0)},
      {"[E", ext(0)},
      {"\r", ext(0)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::keyFromEscapeSequence(c.afterEscape), c.key) << "ESC " << c.afterEscape;
}

// Feeds the bytes one at a time and reports where the scanner stopped.
struct Scanned {
  std::size_t consumed;
  EscapeScan result;
};
Scanned scan(std::string_view bytes) {
  std::string sofar;
  for (char b : bytes) {
    sofar += b;
    EscapeScan r = platform::scanEscapeSequence(sofar);
    if (r != EscapeScan::incomplete) return {sofar.size(), r};
  }
  return {sofar.size(), EscapeScan::incomplete};
}

struct ScanCase {
  std::string bytes;  // what followed the ESC, perhaps with more keys after it
  std::size_t consumed;
  EscapeScan result;
};

TEST(KeyMap, EscapeScannerFindsWhereASequenceEnds) {
  const std::vector<ScanCase> cases = {
      {"[Aq", 2, EscapeScan::complete},         {"OPq", 2, EscapeScan::complete},
      {"[1;5Aq", 5, EscapeScan::complete},      {"[15~q", 4, EscapeScan::complete},
      {"[[Aq", 3, EscapeScan::complete},        {"xq", 1, EscapeScan::complete},
      {"\x1b[A", 1, EscapeScan::loneEscape},    {"[", 1, EscapeScan::incomplete},
      {"[1;", 3, EscapeScan::incomplete},       {"O", 1, EscapeScan::incomplete},
      {"[200~", 5, EscapeScan::complete},       {"[\x7f", 2, EscapeScan::complete},
      {"[M **q", 5, EscapeScan::complete},      {"[M\x1b[A", 5, EscapeScan::complete},
      {"[<0;1;2Mq", 8, EscapeScan::complete},   {"]0;t\x07q", 5, EscapeScan::complete},
      {"P1$r\x1b\\q", 6, EscapeScan::complete}, {"_x\x1b[q", 4, EscapeScan::complete},
      {"]0;title", 8, EscapeScan::incomplete},
  };
  for (const auto& c : cases) {
    Scanned s = scan(c.bytes);
    EXPECT_EQ(s.consumed, c.consumed) << "ESC " << c.bytes;
    EXPECT_EQ(s.result, c.result) << "ESC " << c.bytes;
  }
}

TEST(KeyMap, EscapeScannerWaitsForTheEndOfALongSequence) {
  const std::string parameters(2000, '1');
  EXPECT_EQ(scan("[" + parameters).result, EscapeScan::incomplete);
  Scanned s = scan("[" + parameters + "qa");
  EXPECT_EQ(s.result, EscapeScan::complete);
  EXPECT_EQ(s.consumed, parameters.size() + 2);
}

}  // namespace

}  // namespace
