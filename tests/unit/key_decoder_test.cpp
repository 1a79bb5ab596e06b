#include "platform/translation/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

namespace {

using platform::KeyDecoder;
using platform::MouseReport;

namespace keys = platform::keys;
const std::string unknown = keys::unknownExtended, esc = keys::escape, up = keys::up, f1 = keys::f1;

// One thing that happens to the decoder, at a time in milliseconds.
struct Step {
  enum Kind { text, key, mouse, quiet } kind;
  std::string value;  // the characters of a text step, or the key
  KeyDecoder::Millis at;
};
Step text(std::string s, KeyDecoder::Millis at = 0) { return {Step::text, std::move(s), at}; }
Step key(std::string k, KeyDecoder::Millis at = 0) { return {Step::key, std::move(k), at}; }
Step mouse(KeyDecoder::Millis at = 0) { return {Step::mouse, {}, at}; }
Step quiet(KeyDecoder::Millis at) { return {Step::quiet, {}, at}; }

std::vector<std::string> decode(MouseReport form, const std::vector<Step>& steps) {
  KeyDecoder d(form);
  std::vector<std::string> keys;
  for (const auto& s : steps) {
    switch (s.kind) {
      case Step::text:
        for (char c : s.value) d.character(static_cast<unsigned char>(c), s.at);
        break;
      case Step::key: d.key(s.value, s.at); break;
      case Step::mouse: d.mouse(s.at); break;
      case Step::quiet: d.quiet(s.at); break;
    }
    while (d.hasKey()) keys.push_back(d.takeKey());
  }
  return keys;
}

struct DecodeCase {
  const char* name;
  MouseReport form;
  std::vector<Step> steps;
  std::vector<std::string> keys;
};

TEST(KeyDecoder, EventsBecomeKeys) {
  const auto x10 = MouseReport::x10, sgr = MouseReport::sgr;
  const std::string longCsi = "\x1b[" + [] {
    std::string s;
    for (int i = 0; i < 999; ++i) s += "1;";
    return s;
  }() + "x";
  const std::vector<DecodeCase> cases = {
      {"plain keys", x10, {text("a\x7f\r\n\b"), key(f1)}, {"a", "\b", "\r", "\r", "\b", f1}},
      {"a lone ESC once the delay is past", x10, {text("\x1b"), quiet(0)}, {esc}},
      {"two ESCs", x10, {text("\x1b\x1b"), quiet(0)}, {esc, esc}},
      {"a sequence at once", x10, {text("\x1b[A")}, {up}},
      {"a sequence that stops",
       x10,
       {text("\x1b["), quiet(9), quiet(10), text("A", 30)},
       {unknown, "A"}},
      {"Alt and a letter", x10, {text("\x1bx")}, {unknown}},
      {"ESC before a key curses knows", x10, {text("\x1b"), key(up)}, {unknown}},
      {"2,000 bytes of one sequence", x10, {text(longCsi), text("a")}, {unknown, "a"}},
      {"X10 mouse report after kmous", x10, {mouse(), text(" **a")}, {"a"}},
      {"X10 mouse report without kmous", sgr, {text("\x1b[M **a")}, {unknown, "a"}},
      {"SGR mouse report after kmous", sgr, {mouse(), text("0;10;10Ma")}, {"a"}},
      {"SGR release after kmous", sgr, {mouse(), text("0;10;10ma")}, {"a"}},
      {"SGR mouse report without kmous", x10, {text("\x1b[<0;10;10Ma")}, {unknown, "a"}},
      {"a mouse report cut short", x10, {mouse(), text(" "), quiet(10), text("*", 40)}, {"*"}},
      {"OSC up to BEL",
       x10,
       {text("\x1b]11;rgb:0/0/0\x07"
             "a")},
       {unknown, "a"}},
      {"DCS up to ESC \\", x10, {text("\x1bP1$r0m\x1b\\a")}, {unknown, "a"}},
      {"Alt-P stands alone after a pause",
       x10,
       {text("\x1bP"), quiet(10), text("a", 50)},
       {unknown, "a"}},
  };
  for (const auto& c : cases) EXPECT_EQ(decode(c.form, c.steps), c.keys) << c.name;
}

TEST(KeyDecoder, PatienceIsTheTimeLeftForTheNextByte) {
  KeyDecoder d(MouseReport::x10);
  EXPECT_EQ(d.patience(0), -1);
  d.character(0x1b, 100);
  EXPECT_EQ(d.patience(100), 0);
  d.character('[', 101);
  EXPECT_EQ(d.patience(105), 6);
  EXPECT_EQ(d.patience(200), 0);
  d.character('A', 106);
  EXPECT_EQ(d.patience(106), -1);
  d.mouse(300);
  EXPECT_EQ(d.patience(302), 8);
}

TEST(KeyDecoder, TypeAheadKeepsTheFirstFifteenKeys) {
  platform::TypeAhead typeAhead;
  for (int i = 0; i < 40; ++i) typeAhead.offer(std::to_string(i));
  for (int i = 0; i < 15; ++i) EXPECT_EQ(typeAhead.take(), std::to_string(i));
  EXPECT_TRUE(typeAhead.empty());
}

}  // namespace

}  // namespace
