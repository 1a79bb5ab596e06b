#include "screens/record_chooser.h"

#include <array>
#include <string>
#include <string_view>

#include "dates/calendar.h"
#include "dates/rules.h"
#include "help/help_screen.h"
#include "help/help_text.h"
#include "kit/field_editor.h"
#include "kit/screen_kit.h"
#include "platform/platform.h"
#include "screens/file_empty_message.h"
#include "store/change.h"
#include "store/data_file.h"
#include "store/record_table.h"
#include "text/cp437.h"
#include "text/number_format.h"

namespace screens {

namespace {

using namespace kit;

constexpr int pageLength = 18;
constexpr auto numberPrompt = "Enter Record Number and Press ƒ10:"_cp;
constexpr auto keysPrompt = "Hit ƒ1 for Help, RETRUN to Continue, or ESCape to Quit"_cp;

Field numberField() {
  return {23, static_cast<int>(40 + numberPrompt.size() / 2.0), 4, FieldKind::digits, {}};
}

void drawChooserScreen() {
  useColours(listFrameColours);
  drawBox({.top = 1, .innerHeight = 23, .innerWidth = 76});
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

// Shows up to 18 records from the one at index first; gives the index of
// the first record not shown.
int showPage(const store::RecordTable& table, int first) {
  useColours(textColours);
  for (int row = 4; row <= 21; ++row) writeAt(row, 3, std::string(76, ' '));
  int j = first;
  for (; j < table.count() && j < first + pageLength; ++j) {
    const std::string& r = table.record(j);
    const int row = 4 + (j - first);
    useColours(highlightColours);
    writeAt(row, 4, text::formatNumber(j + 1, 5, true));
    useColours(textColours);
    writeAt(row, 13, dates::displayDate(r) + "    " + std::string(store::eventText(r)));
    writeAt(row, 71, std::string(1, store::typeCode(r)));
    writeAt(row, 75, text::formatNumber(store::leadDays(r), 3, false));
  }
  return j;
}

}  // namespace

std::optional<int> chooseRecord(const store::RecordTable& table, ChooserPurpose purpose) {
  const bool deleting = purpose == ChooserPurpose::deleting;
  if (table.empty()) {
    showFileEmptyMessage(deleting ? "DELETE" : "EDIT");
    return std::nullopt;
  }
  int pageStart = 0;
  std::array<Field, 1> number{numberField()};
  drawChooserScreen();
  int nextPage = showPage(table, pageStart);
  for (;;) {
    switch (editFields(number)) {
      case EditEnd::escape: return std::nullopt;
      case EditEnd::enter:
        if (nextPage >= table.count()) return std::nullopt;
        pageStart = nextPage;
        nextPage = showPage(table, pageStart);
        break;
      case EditEnd::help:
        help::showHelp(deleting ? help::topics::deleting : help::topics::editing);
        drawChooserScreen();
        nextPage = showPage(table, pageStart);
        break;
      case EditEnd::save:
        if (const int n = text::numericValue(number[0].text); n >= 1 && n <= table.count())
          return n - 1;
        playRefusalBeep();
        break;
    }
  }
}

void deleteReminder(store::Reminders& reminders) {
  const auto index = chooseRecord(reminders.table, ChooserPurpose::deleting);
  if (!index) return;
  showProgressBox("Updating File . . .");
  const std::string deleting = reminders.table.record(*index);
  const store::ChangeOptions options{.cause = store::SaveCause::formDelete,
                                     .held = store::Held::table,
                                     .deleting = deleting,
                                     .progress = drawSlotProgress};
  store::changeReminders(reminders, dates::calendarRules, options, [&](store::Changing& c) {
    c.table.removeAt(*index);
    return store::Made::change;
  });
  // Read back, as the file now holds it.
  showProgressBox("Updating File . . .");
  store::loadRecords(reminders, drawSlotProgress);
  playSuccessTones();
}

}  // namespace screens
