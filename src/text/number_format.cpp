#include "text/number_format.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace text {

// Written once into room for all of it: lists format a number per line.
std::string formatNumber(long value, int width, bool grouped) {
  char digits[24];
  const int count = static_cast<int>(
      std::to_chars(digits, digits + sizeof digits, std::labs(value)).ptr - digits);
  const int length = count + (grouped ? (count - 1) / 3 : 0) + (value < 0);
  std::string out;
  out.reserve(static_cast<std::size_t>(std::max(width, length)));
  out.append(static_cast<std::size_t>(std::max(width - length, 0)), ' ');
  if (value < 0) out += '-';
  for (int i = 0; i < count; ++i) {
    if (grouped && i > 0 && (count - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string zeroPadded(int value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

int valueOfDigitsAmongOthers(std::string_view text) {
  int value = 0;
  for (char c : text)
    if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
  return value;
}

}  // namespace text
