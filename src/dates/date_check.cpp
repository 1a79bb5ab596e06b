#include "dates/date_check.h"

#include <string>

#include "dates/calendar.h"
#include "screens/field_editor.h"
#include "screens/screen_kit.h"
#include "text/cp437.h"
#include "text/number_format.h"

namespace dates {

namespace {

constexpr std::string_view invalidMonth = " ***  Invalid Month  *** ";
constexpr std::string_view invalidDay = " ***  Invalid Day of Month  *** ";
constexpr std::string_view invalidLeapDay = " ***  Invalid Leap Year  *** ";
constexpr std::string_view yearOutOfRange =
    " ***  Year Out of Range  (Valid Dates = 1901-2075)  *** ";
constexpr std::string_view alreadyPast = " ***  Date Has Already Past  *** ";

// Puts back the base screen's fill pattern and frame line under the box.
void clearWarningArea() {
  screens::useColours(screens::backgroundColours);
  const std::string fill(74, screens::fillCharacter);
  screens::writeAt(22, 4, fill);
  screens::writeAt(23, 4, fill);
  screens::writeAt(24, 4, std::string(74, "═"_cp[0]));
}

std::string zeroPadded(int value, std::size_t digits) {
  std::string s = std::to_string(value);
  if (s.size() < digits) s.insert(0, digits - s.size(), '0');
  return s;
}

// The reason the date is refused, or empty when it passes every test.
std::string_view refusal(int m, int d, int y) {
  if (m < 1 || m > 12) return invalidMonth;
  if (d < 1 || d > 31) return invalidDay;
  if ((m == 4 || m == 6 || m == 9 || m == 11) && d > 30) return invalidDay;
  if (m == 2 && d > (isLeapYear(y) ? 29 : 28)) return invalidLeapDay;
  if (y < 1901 || y > 2075) return yearOutOfRange;
  const bool adding = screens::screenTitle == "ADDING REMINDERS";
  if (adding && zeroPadded(y, 4) + zeroPadded(m, 2) + zeroPadded(d, 2) < todayAsStoredDate())
    return alreadyPast;
  return {};
}

}  // namespace

bool checkEntryDate() {
  clearWarningArea();
  using screens::fieldTexts, text::numericValue;
  const std::string_view reason = refusal(numericValue(fieldTexts[1]), numericValue(fieldTexts[2]),
                                          numericValue(fieldTexts[3]));
  if (reason.empty()) return true;
  showDateWarning(reason);
  return false;
}

void showDateWarning(std::string_view text) {
  const int n = static_cast<int>(text.size());
  screens::boxTopRow = 22;
  screens::boxInnerHeight = 1;
  screens::boxInnerWidth = n + 2;
  screens::useColours(screens::warningFrameColours);
  screens::drawBox();
  screens::useColours(screens::warningTextColours);
  screens::writeAt(23, screens::boxLeftColumn + 3, text);
  screens::playWarningTone();
}

}  // namespace dates
