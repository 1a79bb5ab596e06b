// The numeric value of a field text: its digits in order, every blank
// ignored wherever it stands; a text with no digit is 0.
#pragma once

#include <string_view>

namespace text {

int fieldValue(std::string_view fieldText);

}  // namespace text
