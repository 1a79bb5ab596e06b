#include "text/number_format.h"

#include <cstdlib>

namespace text {

std::string formatNumber(long value, int width, bool grouped) {
  std::string digits = std::to_string(std::labs(value));
  if (grouped)
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, ",");
  if (value < 0) digits.insert(0, "-");
  if (static_cast<int>(digits.size()) < width)
    digits.insert(0, width - static_cast<int>(digits.size()), ' ');
  return digits;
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
