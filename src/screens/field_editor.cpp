#include "screens/field_editor.h"

#include "screens/screen_kit.h"

namespace screens {

// Not built yet: ends at once as if ESC were pressed.
void editFields() {
  currentKey = "\x1b";
  keyCode = 27;
}
void saveFieldTexts() {
  for (int i = 1; i <= fieldCount; ++i) savedFieldTexts[i] = fieldTexts[i];
}
void restoreFieldTexts() {
  for (int i = 1; i <= fieldCount; ++i) fieldTexts[i] = savedFieldTexts[i];
}
void resetFieldTable() {
  fieldCount = 0;
  fieldRows = fieldColumns = fieldWidths = fieldKinds = {};
  for (auto& t : fieldTexts) t.clear();
  for (auto& t : savedFieldTexts) t.clear();
}

}  // namespace screens
