#include "dates/calendar.h"

#include <chrono>

#include "platform/platform.h"
#include "store/record_table.h"
#include "text/number_format.h"

namespace dates {

namespace chr = std::chrono;

namespace {
// The nearest whole day, halves away from zero as lround has it, without
// loading libm for it.
chr::sys_days daysOf(DateValue value) {
  const long truncated = static_cast<long>(value);
  const double rest = value - static_cast<double>(truncated);
  return chr::sys_days{chr::days{truncated + (rest >= 0.5) - (rest <= -0.5)}};
}
chr::year_month_day ymdOf(DateValue value) { return chr::year_month_day{daysOf(value)}; }
}  // namespace

int dayOf(DateValue v) { return static_cast<int>(static_cast<unsigned>(ymdOf(v).day())); }
int monthOf(DateValue v) { return static_cast<int>(static_cast<unsigned>(ymdOf(v).month())); }
int yearOf(DateValue v) { return static_cast<int>(ymdOf(v).year()); }
int weekdayOf(DateValue v) {
  chr::weekday wd{daysOf(v)};
  return static_cast<int>(wd.c_encoding()) + 1;
}

bool isLeapYear(int year) { return year % 4 == 0; }

DateFields fieldsOfDateAmongOthers(std::string_view s) {
  return {text::numericValue(store::storedYear(s)), text::numericValue(store::storedMonth(s)),
          text::numericValue(store::storedDay(s))};
}

DateValue storedDateValue(std::string_view s) {
  const DateFields d = storedDateFields(s);
  return dateValueOf(d.year, d.month, d.day);
}

int daysFromToday(std::string_view stored) {
  return static_cast<int>(storedDateValue(stored) - todayDateValue());
}

std::string todayAsStoredDate() {
  std::string t = platform::todayText();
  return t.substr(6, 4) + t.substr(0, 2) + t.substr(3, 2);
}

std::string storedDateOf(DateValue v) {
  using text::zeroPadded;
  return zeroPadded(yearOf(v), 4) + zeroPadded(monthOf(v), 2) + zeroPadded(dayOf(v), 2);
}

std::string longDateOf(DateValue v) {
  std::string date(weekdayNames[weekdayOf(v)]);
  date.append(", ").append(monthNames[monthOf(v)]).append(" ");
  return date + std::to_string(dayOf(v)) + ", " + std::to_string(yearOf(v));
}

std::string longDateOfToday() { return longDateOf(todayDateValue()); }

std::string displayDate(std::string_view s) {
  std::string date(store::storedMonth(s));
  date.append(1, '/').append(store::storedDay(s)).append(1, '/').append(store::storedYear(s));
  return date;
}

}  // namespace dates
