#include "kit/field_editor.h"

#include <array>
#include <optional>
#include <string_view>

#include "dates/reminder_types.h"
#include "kit/screen_kit.h"
#include "platform/platform.h"

namespace kit {

namespace {

namespace keys = platform::keys;

bool accepts(FieldKind kind, char c) {
  switch (kind) {
    case FieldKind::freeText: return c != '"';
    case FieldKind::digits: return c == ' ' || (c >= '0' && c <= '9');
    case FieldKind::typeCode: return dates::isTypeLetter(c);
  }
  return true;
}

class Editor {
 public:
  explicit Editor(std::span<Field> fields) : fields_(fields) {}

  EditEnd run() {
    start();
    for (;;)
      if (const auto end = take(readOneKey())) return *end;
  }

 private:
  Field& field() { return fields_[current_]; }
  std::string& text() { return field().text; }
  int firstColumn() { return field().column; }
  int lastColumn() { return field().column + field().width - 1; }
  std::size_t position() { return static_cast<std::size_t>(cursorColumn_ - firstColumn()); }
  int fieldCount() const { return static_cast<int>(fields_.size()); }

  void writeField(const Field& f) {
    useColours(statusColours);
    writeAt(f.row, f.column, f.text);
  }

  void start() {
    keystrokeCount_ = 0;
    platform::hideCursor();
    insertMode_ = false;
    for (Field& f : fields_) {
      f.text.resize(static_cast<std::size_t>(f.width), ' ');
      writeField(f);
    }
    current_ = 0;
    cursorColumn_ = firstColumn();
  }

  platform::Key readOneKey() {
    useColours(statusColours);
    platform::showCursor(
        field().row, cursorColumn_,
        insertMode_ ? platform::CursorShape::block : platform::CursorShape::underline);
    const platform::Key key = platform::readKey();
    ++keystrokeCount_;
    return key;
  }

  std::optional<EditEnd> take(platform::Key key) {
    if (!key.extended && key.code == keys::escape.code) return EditEnd::escape;
    if (!key.extended && key.code == keys::enter.code && fieldCount() == 1) return EditEnd::enter;
    if (key.isPrintable()) return typeCharacter(static_cast<char>(key.code));
    for (const auto& [code, action] : editingKeys)
      if (code == key.code) return perform(action);
    playFieldBeep();
    return std::nullopt;
  }

  std::optional<EditEnd> perform(EditAction action) {
    switch (action) {
      case EditAction::help: return EditEnd::help;
      case EditAction::save: return EditEnd::save;
      case EditAction::right: return right();
      case EditAction::left: return left();
      case EditAction::end: return goToEnd();
      case EditAction::home: return goToHome();
      case EditAction::nextField: return nextField();
      case EditAction::previousField: return previousField();
      case EditAction::deleteAtCursor: return deleteAtCursor();
      case EditAction::backspace: return backspace();
      case EditAction::clearField: return clearField();
      case EditAction::toggleInsert: return toggleInsert();
    }
    return std::nullopt;
  }

  // Right on a last column goes on to the next field, Left on a first
  // column back to the one before.
  std::optional<EditEnd> right() {
    if (cursorColumn_ < lastColumn()) {
      ++cursorColumn_;
      return std::nullopt;
    }
    return nextField();
  }
  std::optional<EditEnd> left() {
    if (cursorColumn_ > firstColumn()) {
      --cursorColumn_;
      return std::nullopt;
    }
    return previousField();
  }

  std::optional<EditEnd> goToEnd() {
    const auto last = text().find_last_not_of(' ');
    const bool pastField = last == std::string::npos || last + 1 >= text().size();
    cursorColumn_ = pastField ? lastColumn() : firstColumn() + static_cast<int>(last) + 1;
    return std::nullopt;
  }

  std::optional<EditEnd> goToHome() {
    const auto first = text().find_first_not_of(' ');
    cursorColumn_ = firstColumn() + (first == std::string::npos ? 0 : static_cast<int>(first));
    return std::nullopt;
  }

  void goToField(int field) {
    current_ = field;
    cursorColumn_ = firstColumn();
  }
  std::optional<EditEnd> nextField() {
    keystrokeCount_ = 0;
    goToField(current_ == fieldCount() - 1 ? 0 : current_ + 1);
    return std::nullopt;
  }
  std::optional<EditEnd> previousField() {
    goToField(current_ == 0 ? fieldCount() - 1 : current_ - 1);
    return std::nullopt;
  }

  std::optional<EditEnd> deleteAtCursor() {
    text().erase(position(), 1);
    text() += ' ';
    writeField(field());
    return std::nullopt;
  }

  // Backspace removes the character before the cursor; on a first column
  // it is refused.
  std::optional<EditEnd> backspace() {
    if (cursorColumn_ == firstColumn()) {
      playFieldBeep();
      return std::nullopt;
    }
    --cursorColumn_;
    return deleteAtCursor();
  }

  std::optional<EditEnd> clearField() {
    text().assign(text().size(), ' ');
    cursorColumn_ = firstColumn();
    writeField(field());
    return std::nullopt;
  }

  std::optional<EditEnd> toggleInsert() {
    insertMode_ = !insertMode_;
    return std::nullopt;
  }

  // The first accepted character of a fresh field replaces it whole.
  std::optional<EditEnd> typeCharacter(char c) {
    if (!accepts(field().kind, c)) {
      playFieldBeep();
      return std::nullopt;
    }
    const int width = field().width;
    if (keystrokeCount_ == 1 && width > 1) {
      text() = c + std::string(static_cast<std::size_t>(width - 1), ' ');
      writeField(field());
      cursorColumn_ = firstColumn() + 1;
      keystrokeCount_ = 2;
      return std::nullopt;
    }
    if (insertMode_) {
      text().insert(position(), 1, c);
      text().resize(static_cast<std::size_t>(width));
      writeField(field());
    } else {
      text()[position()] = c;
      useColours(statusColours);
      writeAt(field().row, cursorColumn_, std::string(1, c));
    }
    return right();  // on to the next cell
  }

  std::span<Field> fields_;
  int current_ = 0;
  int cursorColumn_ = 0;  // a screen column
  bool insertMode_ = false;
  // Keys read since the call started or since the last move on to the next
  // field.
  int keystrokeCount_ = 0;
};

}  // namespace

const std::array<EditingKey, 15> editingKeys = {{
    {keys::f1.code, EditAction::help},
    {keys::f10.code, EditAction::save},
    {keys::right.code, EditAction::right},
    {keys::left.code, EditAction::left},
    {keys::end.code, EditAction::end},
    {keys::home.code, EditAction::home},
    {keys::down.code, EditAction::nextField},
    {keys::tab.code, EditAction::nextField},
    {keys::enter.code, EditAction::nextField},
    {keys::up.code, EditAction::previousField},
    {keys::shiftTab.code, EditAction::previousField},
    {keys::del.code, EditAction::deleteAtCursor},
    {keys::backspace.code, EditAction::backspace},
    {keys::ctrlD.code, EditAction::clearField},
    {keys::insert.code, EditAction::toggleInsert},
}};

EditEnd editFields(std::span<Field> fields) { return Editor(fields).run(); }

}  // namespace kit
