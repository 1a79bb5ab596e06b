#include "screens/reminder_form.h"

#include <optional>
#include <string_view>

#include "dates/calendar.h"
#include "dates/rules.h"
#include "help/help_screen.h"
#include "help/help_text.h"
#include "kit/field_editor.h"
#include "kit/screen_kit.h"
#include "platform/platform.h"
#include "screens/date_warning.h"
#include "screens/record_chooser.h"
#include "store/change.h"
#include "store/data_file.h"
#include "store/record_table.h"
#include "text/cp437.h"
#include "text/number_format.h"

namespace screens {

namespace {

using namespace kit;

constexpr int formTop = 4, formLeft = 11;

using FormFields = std::array<Field, 6>;

// Month, day, year, event, type code, lead days, with texts to fill in.
FormFields emptyFields() {
  return {{{formTop + 5, formLeft + 26, 2, FieldKind::digits, {}},
           {formTop + 5, formLeft + 29, 2, FieldKind::digits, {}},
           {formTop + 5, formLeft + 32, 4, FieldKind::digits, {}},
           {formTop + 7,
            formLeft + 14,
            static_cast<int>(store::maxEventLength),
            FieldKind::freeText,
            {}},
           {formTop + 10, formLeft + 47, 1, FieldKind::typeCode, {}},
           {formTop + 12, formLeft + 36, 3, FieldKind::digits, {}}}};
}

std::string_view titleOf(FormMode mode) {
  return mode == FormMode::adding ? "Add Reminder" : "Edit Reminder";
}
std::string_view helpTopicOf(FormMode mode) {
  return mode == FormMode::adding ? help::topics::adding : help::topics::editing;
}

void drawFormScreen(int recordCount, FormMode mode) {
  drawBaseScreen(recordCount);
  useColours(frameColours);
  const Box box = drawBox({.top = formTop, .innerHeight = 16, .innerWidth = 56});
  useColours(textColours);
  const int labelColumn = box.left + 6;
  writeAt(9, labelColumn, "Date (MM/DD/YYYY):    /  /");
  writeAt(11, labelColumn, "Enter:");
  writeAt(13, labelColumn, "One-time, Daily, Weekly, Bi-weekly, Monthly,");
  writeAt(14, labelColumn, "Quarerly, Semi-annual, or Annual Event:");
  writeAt(16, labelColumn, "Advance Days Notice (0-999):");
  useColours(highlightColours);
  const std::string_view title = titleOf(mode);
  writeAt(6, centredColumn(title), title);
  constexpr auto saveHint = "Press ƒ10 to EXIT and SAVE"_cp;
  writeAt(19, centredColumn(saveHint), saveHint);
  struct CodeLetter {
    int row, column;
    const char* letter;
  };
  for (auto [row, column, letter] : {CodeLetter{13, 17, "O"},
                                     {13, 27, "D"},
                                     {13, 34, "W"},
                                     {13, 42, "B"},
                                     {13, 53, "M"},
                                     {14, 17, "Q"},
                                     {14, 27, "S"},
                                     {14, 43, "A"}})
    writeAt(row, column, letter);
}

// A new reminder is for today, of type O with 30 days' notice.
FormFields filledFields(const std::optional<std::string>& record) {
  FormFields f = emptyFields();
  const std::string date = record ? *record : dates::todayAsStoredDate();
  f[0].text = store::storedMonth(date);
  f[1].text = store::storedDay(date);
  f[2].text = store::storedYear(date);
  f[4].text = "O";
  f[5].text = "30";
  if (record) {
    f[3].text = store::eventText(*record);
    f[4].text = std::string(1, store::typeCode(*record));
    f[5].text = std::to_string(store::leadDays(*record));
  }
  return f;
}

// Runs the editor until F10 brings an accepted date (true) or ESC (false);
// F1 visits help and redraws the form with the texts typed so far.
bool editUntilAccepted(FormFields& fields, int recordCount, FormMode mode) {
  for (;;) {
    switch (editFields(fields)) {
      case EditEnd::escape: return false;
      case EditEnd::help:
        help::showHelp(helpTopicOf(mode));
        drawFormScreen(recordCount, mode);
        break;
      case EditEnd::save:
        if (checkEntryDate(fields[0].text, fields[1].text, fields[2].text,
                           mode == FormMode::adding))
          return true;
        break;
      case EditEnd::enter: break;  // only a single field ends on Enter
    }
  }
}

void showCapacityWarning(int recordCount) {
  drawBaseScreen(recordCount);
  useColours(warningFrameColours);
  drawBox({.top = 6, .innerHeight = 6, .innerWidth = 41});
  useColours(warningTextColours);
  for (int row = 7; row <= 12; ++row) writeAt(row, 20, std::string(41, ' '));
  int row = 9;
  for (std::string_view line :
       {" The reminder data file has reached its ", " capacity!  Unnecessary reminders must ",
        " deleted before additional ones can be ", " added to the file. "})
    writeAt(row++, centredColumn(line) - 1, line);
  useColours(blinking(alertColours));
  constexpr std::string_view problem = " * * *  P R O B L E M  * * * ";
  writeAt(7, centredColumn(problem) - 1, problem);
  playErrorTones();
  showPauseBox(18);
}

FormTexts textsOf(const FormFields& fields) {
  FormTexts texts;
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = fields[i].text;
  return texts;
}

// Puts the built record in the table: a new one at the end, then the date
// order as the form leaves it (an edit is sorted only when its date moved).
void putInTable(store::RecordTable& table, FormMode mode, int index, std::string record) {
  if (mode == FormMode::adding) {
    table.add(std::move(record));
    sortByDate(table);
    return;
  }
  const bool dateMoved = store::storedDate(record) != store::storedDate(table.record(index));
  table[index].record = std::move(record);
  if (dateMoved) sortByDate(table);
}

}  // namespace

void addReminder(store::Reminders& reminders) {
  if (reminders.table.isFull()) return showCapacityWarning(reminders.table.count());
  runReminderForm(reminders, FormMode::adding);
}

void editReminder(store::Reminders& reminders) {
  if (const auto index = chooseRecord(reminders.table, ChooserPurpose::editing))
    runReminderForm(reminders, FormMode::editing, *index);
}

void runReminderForm(store::Reminders& reminders, FormMode mode, int index) {
  const int count = reminders.table.count();
  drawFormScreen(count, mode);
  FormFields fields = filledFields(
      mode == FormMode::adding ? std::nullopt : std::optional(reminders.table.record(index)));
  if (!editUntilAccepted(fields, count, mode)) return;
  const std::string saving = buildRecord(textsOf(fields));
  const bool adding = mode == FormMode::adding;
  const store::ChangeOptions options{
      .cause = adding ? store::SaveCause::formAdd : store::SaveCause::formEdit,
      .held = store::Held::table,
      .saving = saving,
      .progress = drawSlotProgress};
  store::changeReminders(reminders, dates::calendarRules, options, [&](store::Changing& c) {
    putInTable(c.table, mode, index, saving);
    showProgressBox(adding ? "Saving Record . . ." : "Saving Changes . . .");
    return store::Made::change;
  });
  playSuccessTones();
}

std::string buildRecord(FormTexts t) {
  using text::numericValue, text::zeroPadded;
  std::string type = t[4];
  for (char& c : type)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return zeroPadded(numericValue(t[2]), 4) + zeroPadded(numericValue(t[0]), 2) +
         zeroPadded(numericValue(t[1]), 2) + store::storedEvent(t[3]) + type +
         zeroPadded(numericValue(t[5]), 3);
}

}  // namespace screens
