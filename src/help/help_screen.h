// The help screens: nine topics, moved between by their letters.
#pragma once

#include <string_view>

namespace help {

// Shows the topic whose title equals the text; returns on ESC.
void showHelp(std::string_view topic);

}  // namespace help
