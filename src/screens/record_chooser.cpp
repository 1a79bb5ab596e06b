#include "screens/record_chooser.h"

#include <string>
#include <string_view>

#include "dates/calendar.h"
#include "help/help_screen.h"
#include "platform/platform.h"
#include "screens/field_editor.h"
#include "screens/file_empty_message.h"
#include "screens/screen_kit.h"
#include "store/data_file.h"
#include "store/record_table.h"
#include "text/cp437.h"
#include "text/number_format.h"

namespace screens {

namespace {

constexpr int pageLength = 18;
constexpr auto numberPrompt = "Enter Record Number and Press ƒ10:"_cp;
constexpr auto keysPrompt = "Hit ƒ1 for Help, RETRUN to Continue, or ESCape to Quit"_cp;

void setUpNumberField() {
  fieldCount = 1;
  fieldRows[1] = 23;
  fieldColumns[1] = static_cast<int>(40 + numberPrompt.size() / 2.0);
  fieldWidths[1] = 4;
  fieldKinds[1] = digitsField;
  fieldTexts[1].clear();
}

void drawChooserScreen() {
  boxTopRow = 1;
  boxInnerHeight = 23;
  boxInnerWidth = 76;
  useColours(listFrameColours);
  drawBox();
  std::string divider(1, "╠"_cp[0]);
  divider.append(76, "═"_cp[0]);
  divider += "╣"_cp;
  writeAt(3, 2, divider);
  writeAt(22, 2, divider);
  useColours(highlightColours);
  writeAt(2, 4, "Record      Date                        Event                    Type Days");
  writeAt(23, static_cast<int>(40 - numberPrompt.size() / 2.0) - 2, numberPrompt);
  writeAt(24, centredColumn(keysPrompt), keysPrompt);
}

// Shows up to 18 records from pageStart; gives the number of the first
// record not shown.
int showPage(int pageStart) {
  useColours(textColours);
  for (int row = 4; row <= 21; ++row) writeAt(row, 3, std::string(76, ' '));
  int j = pageStart;
  for (; j <= store::recordCount && j < pageStart + pageLength; ++j) {
    const std::string& r = store::records[j];
    const int row = 4 + (j - pageStart);
    useColours(highlightColours);
    writeAt(row, 4, text::formatNumber(j, 5, true));
    useColours(textColours);
    writeAt(row, 13, dates::displayDate(r) + "    " + std::string(store::eventText(r)));
    writeAt(row, 71, std::string(1, store::typeCode(r)));
    writeAt(row, 75, text::formatNumber(store::leadDays(r), 3, false));
  }
  return j;
}

}  // namespace

bool chooseRecord() {
  if (store::recordCount == 0) {
    showFileEmptyMessage(screenTitle.starts_with('D') ? "DELETE" : "EDIT");
    return false;
  }
  int pageStart = 1;
  setUpNumberField();
  drawChooserScreen();
  int nextPage = showPage(pageStart);
  for (;;) {
    editFields();
    namespace keys = platform::keys;
    switch (keyCode) {
      case keys::escape.code: return false;
      case keys::enter.code:
        if (nextPage > store::recordCount) return false;
        pageStart = nextPage;
        nextPage = showPage(pageStart);
        break;
      case keys::f1.code:
        saveFieldTexts();
        help::showHelp(screenTitle);
        drawChooserScreen();
        restoreFieldTexts();
        nextPage = showPage(pageStart);
        break;
      case keys::f10.code:
        if (const int n = text::numericValue(fieldTexts[1]); n >= 1 && n <= store::recordCount) {
          selectedRecord = n;
          return true;
        }
        playRefusalBeep();
        break;
      default: break;
    }
  }
}

void deleteReminder() {
  screenTitle = "DELETING REMINDERS";
  if (!chooseRecord()) return;
  const std::string deleted = store::records[selectedRecord];
  store::records[selectedRecord] = store::deletionMark;
  showProgressBox("Updating File . . .");
  store::rewriteWithoutMarked(drawSlotProgress, deleted);
  showProgressBox("Updating File . . .");
  store::loadRecords(drawSlotProgress);
  playSuccessTones();
}

}  // namespace screens
