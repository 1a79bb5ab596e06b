// The help screens: nine topics, moved between by their letters.
#pragma once

#include <string_view>

namespace help {

// Shows the topic whose title equals the text and returns on ESC, leaving
// the screen drawn over for the caller to draw again. The screen title is
// not touched.
void showHelp(std::string_view topic);

// Draws one topic's whole screen: frame, title, its 22 lines, the key line.
void drawHelpTopic(std::string_view topic);

}  // namespace help
