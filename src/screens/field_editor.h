// The field editor: the only way text is entered, one to six fixed-width
// fields on the screen, each accepting only the characters of its kind.
#pragma once

#include <array>
#include <string>

namespace screens {

inline constexpr int freeTextField = 0;
inline constexpr int digitsField = 1;
inline constexpr int typeCodeField = 3;

// The field table; entries 1 to fieldCount are the fields.
inline int fieldCount = 0;
inline std::array<int, 7> fieldRows{}, fieldColumns{}, fieldWidths{}, fieldKinds{};
inline std::array<std::string, 7> fieldTexts, savedFieldTexts;

// Returns on ESC, F1, F10, or Enter with a single field; the ending key is
// left in currentKey and keyCode. The cursor stays visible.
void editFields();
void saveFieldTexts();
void restoreFieldTexts();
void resetFieldTable();

}  // namespace screens
