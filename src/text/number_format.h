// Right-aligned number pictures such as "#,###" and "###,###".
#pragma once

#include <string>
#include <string_view>

namespace text {

// value right-aligned in width places, with a comma between thousands and
// hundreds when grouped; a minus sign sits right before the first digit.
std::string formatNumber(long value, int width, bool grouped);

// A value of 0 or more in at least width digits, zeros in front.
std::string zeroPadded(int value, int width);

// The decimal value of the digits of a text, every blank (or other
// non-digit) ignored wherever it stands; a text of blanks is 0.
int numericValue(std::string_view text);

}  // namespace text
