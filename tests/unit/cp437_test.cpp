#include "text/cp437.h"

#include <gtest/gtest.h>

#include <array>

namespace {

namespace {

constexpr std::array<char32_t, 256> pythonCp437 =
#include "cp437_python.inc"
    ;

// Bytes 0-31 and 127 are control characters to the codec; the table gives
// the glyphs a PC shows for them instead.
bool controlByte(int b) { return b < 32 || b == 127; }

TEST(Cp437, TheTableAgreesWithPythonsCodecOnEveryByteButTheControlGlyphs) {
  for (int b = 0; b < 256; ++b) {
    if (controlByte(b))
      EXPECT_EQ(pythonCp437[b], static_cast<char32_t>(b)) << b;
    else
      EXPECT_EQ(text::cp437ToUnicode[b], pythonCp437[b]) << "byte " << b;
  }
}

}  // namespace

}  // namespace
