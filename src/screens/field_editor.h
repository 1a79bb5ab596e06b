// The field editor: the only way text is entered, one to six fixed-width
// fields on the screen, each accepting only the characters of its kind.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace screens {

inline constexpr int freeTextField = 0;
inline constexpr int digitsField = 1;
inline constexpr int typeCodeField = 3;

// The field table; entries 1 to fieldCount are the fields.
inline int fieldCount = 0;
inline std::array<int, 7> fieldRows{}, fieldColumns{}, fieldWidths{}, fieldKinds{};
inline std::array<std::string, 7> fieldTexts, savedFieldTexts;

// The editor's own state, set up afresh by every call of editFields and
// meaningless after it returns. cursorColumn is a screen column.
inline int currentField = 1;
inline int cursorColumn = 0;
inline bool insertMode = false;
// Keys read since the call started or since the last move on to the next
// field; the first accepted character of a fresh field replaces it whole.
inline int keystrokeCount = 0;

// Returns on ESC, F1, F10, or Enter with a single field; the ending key is
// left in currentKey and keyCode. The cursor stays visible.
void editFields();
void saveFieldTexts();
void restoreFieldTexts();
void resetFieldTable();

}  // namespace screens
