#include "lists/show_list.h"

#include <string_view>

#include "dates/calendar.h"
#include "dates/recurrence.h"
#include "help/help_screen.h"
#include "lists/print_list.h"
#include "platform/platform.h"
#include "screens/file_empty_message.h"
#include "screens/screen_kit.h"
#include "store/record_table.h"
#include "text/cp437.h"
#include "text/number_format.h"

namespace lists {

namespace {

using namespace screens;
namespace keys = platform::keys;

constexpr int firstRecordRow = 4;
constexpr int lastRecordRow = 21;

void drawListScreen() {
  useColours(listFrameColours);
  boxTopRow = 1;
  boxInnerHeight = 23;
  boxInnerWidth = 76;
  drawBox();
  std::string divider(1, "╠"_cp[0]);
  divider += std::string(76, "═"_cp[0]) + "╣"_cp[0];
  writeAt(3, 2, divider);
  writeAt(22, 2, divider);
  useColours(highlightColours);
  writeAt(2, 4, "   Date        Occurs                    Event                   Type Days");
  constexpr std::string_view printHint = "Press ƒ1 for Help or ƒ9 to Send List to Printer"_cp;
  constexpr std::string_view leaveHint = "Hit RETRUN to Continue or ESCape to Quit";
  writeAt(23, centredColumn(printHint), printHint);
  writeAt(24, centredColumn(leaveHint), leaveHint);
  useColours(textColours);
}

void blankRecordRows() {
  useColours(textColours);
  for (int row = firstRecordRow; row <= lastRecordRow; ++row) writeAt(row, 3, std::string(76, ' '));
}

// The row is built from the record's values at the moment it is written.
void writeRecordRow(int row, std::string_view record) {
  const std::string shown = dates::effectiveRecord(record);
  useColours(textColours);
  writeAt(row, 4, dates::displayDate(shown));
  useColours(highlightColours);
  writeAt(row, 15, dates::occursText(dates::daysUntil(record)));
  useColours(textColours);
  writeAt(row, 29, store::eventText(shown));
  writeAt(row, 71, std::string(1, store::typeCode(shown)));
  writeAt(row, 75, text::formatNumber(store::leadDays(shown), 3, false));
}

void showNoRemindersBox() {
  constexpr std::string_view message = "* * *   No Reminders Are Due   * * *";
  useColours(statusColours);
  boxTopRow = 11;
  boxInnerHeight = 1;
  boxInnerWidth = static_cast<int>(message.size()) + 6;
  drawBox();
  useColours({statusColours.foreground + 16, statusColours.background});
  writeAt(12, centredColumn(message), message);
}

// Clears the redraw request and says whether there was one.
bool takeRedrawRequest() {
  const bool wanted = redrawRequest;
  redrawRequest = false;
  return wanted;
}

// One drawing of the list from the page start to the final pause. Returns
// true when help covered the screen and the pass must start again.
bool runPass() {
  drawListScreen();
  listRow = 3;
  const int endOfPass = store::recordCount;
  for (recordIndex = pageStart; recordIndex <= endOfPass; ++recordIndex) {
    const std::string& record = store::records[recordIndex];
    if (!dates::isTaken(record, listMode)) continue;
    if (listRow == lastRecordRow) {
      pagePause();
      if (takeRedrawRequest()) return true;
      pageStart = recordIndex;
      if (quitRequest) return false;
      listRow = 3;
      blankRecordRows();
    }
    writeRecordRow(++listRow, record);
    ++rowsShown;
  }
  if (rowsShown == 0) showNoRemindersBox();
  pagePause();
  return takeRedrawRequest();
}

}  // namespace

void resetListState() {
  pageStart = 1;
  recordIndex = 0;
  listRow = 3;
  rowsShown = 0;
  quitRequest = redrawRequest = false;
}

void showList() {
  quitRequest = redrawRequest = false;
  pageStart = 1;
  screenTitle = listMode == "ALL" ? "VIEWING REMINDERS" : "CHECKING REMINDERS";
  if (store::recordCount == 0) {
    showFileEmptyMessage(screenTitle.starts_with('V') ? "VIEW" : "CHECK");
    return;
  }
  rowsShown = 0;
  while (runPass()) {
  }
}

void pagePause() {
  for (;;) {
    waitForKey();
    keyCode = currentKey.empty() ? 0 : static_cast<unsigned char>(currentKey[0]);
    if (keyCode == keys::extendedLead && currentKey.size() > 1)
      keyCode = static_cast<unsigned char>(currentKey[1]);
    if (isCurrentKey(keys::escape)) {
      quitRequest = true;
      return;
    }
    if (isCurrentKey(keys::enter)) {
      if (recordIndex > store::recordCount) quitRequest = true;
      return;
    }
    if (isCurrentKey(keys::f1)) {
      redrawRequest = true;
      help::showHelp(screenTitle);
      return;
    }
    if (isCurrentKey(keys::f9)) {
      printList();
      continue;
    }
    playRefusalBeep();
  }
}

}  // namespace lists
