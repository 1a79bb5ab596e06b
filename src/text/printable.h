// Text from outside the program (the environment, a file) on its way to a
// terminal: only printable ASCII passes, so no byte of it can move the
// cursor, recolour the screen or retitle the window.
#pragma once

#include <string>
#include <string_view>

namespace text {

// The bytes with every one outside printable ASCII (32-126) shown as '?'.
std::string printableAscii(std::string_view bytes);

}  // namespace text
