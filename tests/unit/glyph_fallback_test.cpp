#include "platform/translation/glyph_fallback.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "text/cp437.h"

namespace {

namespace {

struct GlyphCase {
  std::string_view glyph;  // one cp437 character
  char acs;
  char ascii;
};

// Every glyph the screens draw has a line-drawing stand-in or a plain one.
TEST(GlyphFallback, TheProgramsGlyphsHaveStandIns) {
  const std::vector<GlyphCase> cases = {
      {"═"_cp, 'q', '?'}, {"║"_cp, 'x', '?'}, {"╔"_cp, 'l', '?'}, {"╗"_cp, 'k', '?'},
      {"╚"_cp, 'm', '?'}, {"╝"_cp, 'j', '?'}, {"╠"_cp, 't', '?'}, {"╣"_cp, 'u', '?'},
      {"╡"_cp, 'u', '?'}, {"╞"_cp, 't', '?'}, {"╦"_cp, 'w', '?'}, {"│"_cp, 'x', '?'},
      {"▒"_cp, 'a', '?'}, {"█"_cp, '0', '?'}, {"▌"_cp, '0', '?'}, {"▐"_cp, '0', '?'},
      {"ƒ"_cp, 0, 'f'},   {"A"_cp, 0, 'A'},   {" "_cp, 0, ' '},   {"é"_cp, 0, '?'},
      {"►"_cp, 0, '>'},   {"◄"_cp, 0, '<'},   {"↑"_cp, 0, '^'},   {"↓"_cp, 0, 'v'},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(c.glyph.size(), 1u);
    auto byte = static_cast<unsigned char>(c.glyph[0]);
    EXPECT_EQ(platform::acsLetterFor(byte), c.acs) << text::cp437ToUtf8(c.glyph);
    EXPECT_EQ(platform::asciiFor(byte), c.ascii) << text::cp437ToUtf8(c.glyph);
  }
}

TEST(GlyphFallback, PlainStandInsArePrintableAscii) {
  for (int b = 0; b < 256; ++b) {
    char a = platform::asciiFor(static_cast<unsigned char>(b));
    EXPECT_TRUE(a >= 32 && a < 127) << b;
  }
}

}  // namespace

}  // namespace
