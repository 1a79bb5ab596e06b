// Right-aligned number pictures such as "#,###" and "###,###".
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace text {

// value right-aligned in width places, with a comma between thousands and
// hundreds when grouped; a minus sign sits right before the first digit.
std::string formatNumber(long value, int width, bool grouped);

// A value of 0 or more in at least width digits, zeros in front.
std::string zeroPadded(int value, int width);

// The value of a text of exactly eight digits, such as a stored date; -1
// for any other text. Every record's date is read at every start, so the
// eight bytes are taken as one word: each byte is a digit when its high
// half is 3 and adding 6 leaves it so, and the digits are then paired into
// twos, fours and the eight by three multiply-adds.
inline int eightDigitValue(std::string_view text) {
  if (text.size() != 8) return -1;
  if constexpr (std::endian::native != std::endian::little) {
    int value = 0;
    for (const char c : text) {
      if (c < '0' || c > '9') return -1;
      value = value * 10 + (c - '0');
    }
    return value;
  }
  constexpr std::uint64_t highHalves = 0xF0F0F0F0F0F0F0F0, threes = 0x3030303030303030;
  std::uint64_t w;
  std::memcpy(&w, text.data(), 8);
  if ((w & highHalves) != threes || ((w + 0x0606060606060606) & highHalves) != threes) return -1;
  w -= threes;  // the first digit in the lowest byte
  w = (w * 10 + (w >> 8)) & 0x00FF00FF00FF00FF;
  w = (w * 100 + (w >> 16)) & 0x0000FFFF0000FFFF;
  w = (w * 10000 + (w >> 32)) & 0xFFFFFFFF;
  return static_cast<int>(w);
}

// numericValue for a text with something other than a digit in it.
int valueOfDigitsAmongOthers(std::string_view text);

// The decimal value of the digits of a text, every blank (or other
// non-digit) ignored wherever it stands; a text of blanks is 0.
inline int numericValue(std::string_view text) {
  // Record fields read at every start are all digits: those go straight
  // through, inlined, and only the rest take the rule's general form.
  if (const int date = eightDigitValue(text); date >= 0) return date;
  int value = 0;
  for (const char c : text) {
    const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
    if (digit > 9) return valueOfDigitsAmongOthers(text);
    value = value * 10 + static_cast<int>(digit);
  }
  return value;
}

}  // namespace text
