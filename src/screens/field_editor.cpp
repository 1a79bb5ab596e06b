#include "screens/field_editor.h"

#include "platform/platform.h"
#include "screens/screen_kit.h"

namespace screens {

namespace {

namespace keys = platform::keys;

int firstColumn() { return fieldColumns[currentField]; }
int lastColumn() { return fieldColumns[currentField] + fieldWidths[currentField] - 1; }
std::string& text() { return fieldTexts[currentField]; }
std::size_t position() { return static_cast<std::size_t>(cursorColumn - firstColumn()); }

void writeField(int i) {
  useColours(statusColours);
  writeAt(fieldRows[i], fieldColumns[i], fieldTexts[i]);
}

bool accepts(int kind, char c) {
  switch (kind) {
    case freeTextField: return c != '"';
    case digitsField: return c == ' ' || (c >= '0' && c <= '9');
    case typeCodeField:
      return std::string_view("ABDMOQSWXabdmoqswx").find(c) != std::string_view::npos;
    default: return true;
  }
}

void startCall() {
  keystrokeCount = 0;
  platform::hideCursor();
  insertMode = false;
  for (int i = 1; i <= fieldCount; ++i) {
    fieldTexts[i].resize(static_cast<std::size_t>(fieldWidths[i]), ' ');
    writeField(i);
  }
  currentField = 1;
  cursorColumn = firstColumn();
}

void readOneKey() {
  useColours(statusColours);
  platform::showCursor(
      fieldRows[currentField], cursorColumn,
      insertMode ? platform::CursorShape::block : platform::CursorShape::underline);
  currentKey.clear();
  currentKey = platform::readKey();
  keyCode = currentKey.empty() ? 0 : static_cast<unsigned char>(currentKey[0]);
  ++keystrokeCount;
}

void goToEnd() {
  const auto last = text().find_last_not_of(' ');
  const bool pastField = last == std::string::npos || last + 1 >= text().size();
  cursorColumn = pastField ? lastColumn() : firstColumn() + static_cast<int>(last) + 1;
}

void goToHome() {
  const auto first = text().find_first_not_of(' ');
  cursorColumn = firstColumn() + (first == std::string::npos ? 0 : static_cast<int>(first));
}

void goToField(int field) {
  currentField = field;
  cursorColumn = firstColumn();
}

void deleteAtCursor() {
  text().erase(position(), 1);
  text() += ' ';
  writeField(currentField);
}

void clearField() {
  text().assign(text().size(), ' ');
  cursorColumn = firstColumn();
  writeField(currentField);
}

bool testKey();

// Right on a last column acts as Tab and Left on a first column as
// Shift-Tab: the key is tested again, uncounted, with the new code.
bool right() {
  if (cursorColumn < lastColumn()) {
    ++cursorColumn;
    return false;
  }
  keyCode = keys::tab.code;
  return testKey();
}
bool left() {
  if (cursorColumn > firstColumn()) {
    --cursorColumn;
    return false;
  }
  keyCode = keys::shiftTab.code;
  return testKey();
}

void nextField() {
  keystrokeCount = 0;
  goToField(currentField == fieldCount ? 1 : currentField + 1);
}
void previousField() { goToField(currentField == 1 ? fieldCount : currentField - 1); }

int scanCode() { return currentKey.size() > 1 ? static_cast<unsigned char>(currentKey[1]) : 0; }

// The control-key table, in its order. Returns true when the editor ends.
bool controlKey() {
  if (keyCode == keys::extendedLead) keyCode = scanCode();
  if (keyCode == keys::backspace.code && cursorColumn > firstColumn()) {
    --cursorColumn;
    keyCode = keys::del.code;  // so Delete removes the character now under the cursor
  }
  switch (keyCode) {
    case keys::f1.code:
    case keys::f10.code: return true;
    case keys::right.code: return right();
    case keys::left.code: return left();
    case keys::end.code: goToEnd(); break;
    case keys::home.code: goToHome(); break;
    case keys::down.code:
    case keys::tab.code:
    case keys::enter.code: nextField(); break;
    case keys::up.code:
    case keys::shiftTab.code: previousField(); break;
    case keys::del.code: deleteAtCursor(); break;
    case keys::ctrlD.code: clearField(); break;
    case keys::insert.code: insertMode = !insertMode; break;
    default: playFieldBeep(); break;
  }
  return false;
}

bool typeCharacter() {
  const char c = static_cast<char>(keyCode);
  if (!accepts(fieldKinds[currentField], c)) {
    playFieldBeep();
    return false;
  }
  const int width = fieldWidths[currentField];
  if (keystrokeCount == 1 && width > 1) {
    text() = c + std::string(static_cast<std::size_t>(width - 1), ' ');
    writeField(currentField);
    cursorColumn = firstColumn() + 1;
    keystrokeCount = 2;
    return false;
  }
  if (insertMode) {
    text().insert(position(), 1, c);
    text().resize(static_cast<std::size_t>(width));
    writeField(currentField);
  } else {
    text()[position()] = c;
    useColours(statusColours);
    writeAt(fieldRows[currentField], cursorColumn, std::string(1, c));
  }
  keyCode = keys::right.code;  // on to the next cell
  return controlKey();
}

// Returns true when the editor ends.
bool testKey() {
  if (keyCode == keys::escape.code) return true;
  if (keyCode == keys::enter.code && fieldCount == 1) return true;
  if (keyCode >= ' ' && keyCode <= '~') return typeCharacter();
  return controlKey();
}

}  // namespace

void editFields() {
  startCall();
  do readOneKey();
  while (!testKey());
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
  currentField = 1;
  cursorColumn = 0;
  insertMode = false;
  keystrokeCount = 0;
}

}  // namespace screens
