#include "screens/reminder_form.h"

#include <string_view>

#include "dates/calendar.h"
#include "help/help_screen.h"
#include "platform/platform.h"
#include "screens/date_warning.h"
#include "screens/field_editor.h"
#include "screens/record_chooser.h"
#include "screens/screen_kit.h"
#include "store/data_file.h"
#include "store/record_table.h"
#include "text/cp437.h"
#include "text/number_format.h"

namespace screens {

namespace {

constexpr int formTop = 4, formLeft = 11;

struct FieldPlace {
  int row, column, width, kind;
};
// Fields 1-6: month, day, year, event, type code, lead days.
constexpr FieldPlace formFields[7] = {
    {},
    {formTop + 5, formLeft + 26, 2, digitsField},
    {formTop + 5, formLeft + 29, 2, digitsField},
    {formTop + 5, formLeft + 32, 4, digitsField},
    {formTop + 7, formLeft + 14, static_cast<int>(store::maxEventLength), freeTextField},
    {formTop + 10, formLeft + 47, 1, typeCodeField},
    {formTop + 12, formLeft + 36, 3, digitsField}};

void drawFormScreen() {
  drawBaseScreen();
  boxTopRow = formTop;
  boxInnerHeight = 16;
  boxInnerWidth = 56;
  useColours(frameColours);
  drawBox();
  useColours(textColours);
  const int labelColumn = boxLeftColumn + 6;
  writeAt(9, labelColumn, "Date (MM/DD/YYYY):    /  /");
  writeAt(11, labelColumn, "Enter:");
  writeAt(13, labelColumn, "One-time, Daily, Weekly, Bi-weekly, Monthly,");
  writeAt(14, labelColumn, "Quarerly, Semi-annual, or Annual Event:");
  writeAt(16, labelColumn, "Advance Days Notice (0-999):");
  useColours(highlightColours);
  writeAt(6, centredColumn(formTitle), formTitle);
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

void setUpFields(bool adding) {
  fieldCount = 6;
  for (int i = 1; i <= 6; ++i) {
    fieldRows[i] = formFields[i].row;
    fieldColumns[i] = formFields[i].column;
    fieldWidths[i] = formFields[i].width;
    fieldKinds[i] = formFields[i].kind;
  }
  // A new reminder is for today, of type O with 30 days' notice.
  const std::string date = adding ? dates::todayAsStoredDate() : store::records[selectedRecord];
  fieldTexts = {"",
                std::string(store::storedMonth(date)),
                std::string(store::storedDay(date)),
                std::string(store::storedYear(date)),
                "",
                "O",
                "30"};
  if (!adding) {
    const std::string& r = store::records[selectedRecord];
    fieldTexts[4] = store::eventText(r);
    fieldTexts[5] = std::string(1, store::typeCode(r));
    fieldTexts[6] = std::to_string(store::leadDays(r));
  }
  saveFieldTexts();
}

// Runs the editor until F10 brings an accepted date (true) or ESC (false);
// F1 visits help and redraws the form with the texts typed so far.
bool editUntilAccepted() {
  for (;;) {
    editFields();
    if (keyCode == platform::keys::escape.code) return false;
    if (keyCode == platform::keys::f1.code) {
      saveFieldTexts();
      help::showHelp(screenTitle);
      drawFormScreen();
      restoreFieldTexts();
    } else if (keyCode == platform::keys::f10.code && checkEntryDate()) {
      return true;
    }
  }
}

void showCapacityWarning() {
  drawBaseScreen();
  boxTopRow = 6;
  boxInnerHeight = 6;
  boxInnerWidth = 41;
  useColours(warningFrameColours);
  drawBox();
  useColours(warningTextColours);
  for (int row = 7; row <= 12; ++row) writeAt(row, 20, std::string(41, ' '));
  int row = 9;
  for (std::string_view line :
       {" The reminder data file has reached its ", " capacity!  Unnecessary reminders must ",
        " deleted before additional ones can be ", " added to the file. "})
    writeAt(row++, centredColumn(line) - 1, line);
  useColours({alertColours.foreground + 16, alertColours.background});
  constexpr std::string_view problem = " * * *  P R O B L E M  * * * ";
  writeAt(7, centredColumn(problem) - 1, problem);
  playErrorTones();
  boxTopRow = 18;
  showPauseBox();
}

}  // namespace

void addReminder() {
  screenTitle = addingTitle;
  formTitle = "Add Reminder";
  selectedRecord = store::recordCount + 1;
  if (selectedRecord > store::recordCapacity) {
    showCapacityWarning();
    return;
  }
  runReminderForm();
}

void editReminder() {
  screenTitle = editingTitle;
  if (!chooseRecord()) return;
  formTitle = "Edit Reminder";
  runReminderForm();
}

void runReminderForm() {
  const bool adding = screenTitle == addingTitle;
  const std::string dateAtOpening =
      adding ? std::string() : std::string(store::storedDate(store::records[selectedRecord]));
  drawFormScreen();
  setUpFields(adding);
  if (!editUntilAccepted()) return;
  buildRecord();
  const std::string saving = store::records[selectedRecord];  // the sort may move it
  if (adding) {
    ++store::recordCount;
    sortByDate();
  } else if (store::storedDate(store::records[selectedRecord]) != dateAtOpening) {
    sortByDate();
  }
  showProgressBox(adding ? "Saving Record . . ." : "Saving Changes . . .");
  store::saveRecords(drawSlotProgress, saving);
  playSuccessTones();
}

void buildRecord() {
  auto& t = fieldTexts;
  using text::numericValue, text::zeroPadded;
  t[1] = zeroPadded(numericValue(t[1]), 2);
  t[2] = zeroPadded(numericValue(t[2]), 2);
  t[3] = zeroPadded(numericValue(t[3]), 4);
  t[4] = store::storedEvent(t[4]);
  for (char& c : t[5])
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  t[6] = zeroPadded(numericValue(t[6]), 3);
  store::records[selectedRecord] = t[3] + t[1] + t[2] + t[4] + t[5] + t[6];
}

}  // namespace screens
