// Right-aligned number pictures such as "#,###" and "###,###".
#pragma once

#include <string>

namespace text {

// value right-aligned in width places, with a comma between thousands and
// hundreds when grouped; a minus sign sits right before the first digit.
std::string formatNumber(long value, int width, bool grouped);

}  // namespace text
