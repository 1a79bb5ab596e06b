#include "dates/calendar.h"

#include <chrono>
#include <cmath>

#include "platform/platform.h"
#include "store/record_table.h"
#include "text/number_format.h"

namespace dates {

namespace chr = std::chrono;

void fillCalendarTables() {
  weekdayNames = {"", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  monthNames = {"",     "January", "February",  "March",   "April",    "May",     "June",
                "July", "August",  "September", "October", "November", "December"};
  monthLengths = {"29", "31", "28", "31", "30", "31", "30", "31", "31", "30", "31", "30", "31"};
}

void resetCalendarTables() {
  for (auto& s : weekdayNames) s.clear();
  for (auto& s : monthNames) s.clear();
  for (auto& s : monthLengths) s.clear();
}

DateValue dateValueOf(int year, int month, int day) {
  chr::year_month_day ymd{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                          chr::day{static_cast<unsigned>(day)}};
  return static_cast<DateValue>(chr::sys_days{ymd}.time_since_epoch().count());
}

namespace {
chr::year_month_day ymdOf(DateValue value) {
  return chr::year_month_day{chr::sys_days{chr::days{static_cast<long>(std::lround(value))}}};
}
}  // namespace

DateValue dateValueOfText(std::string_view t) {
  return dateValueOf(text::numericValue(t.substr(6, 4)), text::numericValue(t.substr(0, 2)),
                     text::numericValue(t.substr(3, 2)));
}

int dayOf(DateValue v) { return static_cast<int>(static_cast<unsigned>(ymdOf(v).day())); }
int monthOf(DateValue v) { return static_cast<int>(static_cast<unsigned>(ymdOf(v).month())); }
int yearOf(DateValue v) { return static_cast<int>(ymdOf(v).year()); }
int weekdayOf(DateValue v) {
  chr::weekday wd{chr::sys_days{chr::days{static_cast<long>(std::lround(v))}}};
  return static_cast<int>(wd.c_encoding()) + 1;
}

bool isLeapYear(int year) { return year % 4 == 0; }

DateValue todayDateValue() { return dateValueOfText(platform::todayText()); }

DateValue storedDateValue(std::string_view s) {
  return dateValueOf(text::numericValue(store::storedYear(s)),
                     text::numericValue(store::storedMonth(s)),
                     text::numericValue(store::storedDay(s)));
}

int daysFromToday(std::string_view stored) {
  return static_cast<int>(storedDateValue(stored) - todayDateValue());
}

std::string todayAsStoredDate() {
  std::string t = platform::todayText();
  return t.substr(6, 4) + t.substr(0, 2) + t.substr(3, 2);
}

std::string longDateOf(DateValue v) {
  return weekdayNames[weekdayOf(v)] + ", " + monthNames[monthOf(v)] + " " +
         std::to_string(dayOf(v)) + ", " + std::to_string(yearOf(v));
}

std::string longDateOfToday() { return longDateOf(todayDateValue()); }

std::string displayDate(std::string_view s) {
  return std::string(store::storedMonth(s)) + "/" + std::string(store::storedDay(s)) + "/" +
         std::string(store::storedYear(s));
}

}  // namespace dates
