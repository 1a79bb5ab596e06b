// Calendar vocabulary and day counting: weekday and month names, month
// lengths as text, today's date, and the text forms of a date.
#pragma once

#include <array>
#include <chrono>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "store/record_table.h"
#include "text/number_format.h"

namespace dates {

inline constexpr std::array<std::string_view, 8> weekdayNames = {  // 1 = Sunday .. 7
    "", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
inline constexpr std::array<std::string_view, 13> monthNames = {  // 1 .. 12
    "",     "January", "February",  "March",   "April",    "May",     "June",
    "July", "August",  "September", "October", "November", "December"};
inline constexpr std::array<std::string_view, 13> monthLengths = {  // "29" at 0 (leap February)
    "29", "31", "28", "31", "30", "31", "30", "31", "31", "30", "31", "30", "31"};

// A serial day number; only differences and components are used.
using DateValue = double;

// The date facility. Inline, as storedDateFields: every record's date is
// worked out at every start.
inline DateValue dateValueOf(int year, int month, int day) {
  namespace chr = std::chrono;
  const chr::year_month_day ymd{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                                chr::day{static_cast<unsigned>(day)}};
  return static_cast<DateValue>(chr::sys_days{ymd}.time_since_epoch().count());
}
int dayOf(DateValue value);
int monthOf(DateValue value);
int yearOf(DateValue value);
int weekdayOf(DateValue value);  // 1 = Sunday, 7 = Saturday

bool isLeapYear(int year);  // divisible by 4; no century rule
// Today as the platform's clock has it now. Asked once per record by the
// lists, so inline: the clock keeps it while its second stays the same.
inline DateValue todayDateValue() { return static_cast<DateValue>(platform::todayDays()); }
DateValue storedDateValue(std::string_view stored);  // YYYYMMDD...
struct DateFields {
  int year, month, day;
};
// storedDateFields for a date with something other than a digit in it.
DateFields fieldsOfDateAmongOthers(std::string_view stored);
// The numbers of a stored date's fields, each read as text::numericValue
// reads it; eight digits, what every record holds, go straight through.
inline DateFields storedDateFields(std::string_view s) {
  if (const auto p = text::digitPairs(store::storedDate(s)); p[0] >= 0)
    return {p[0] * 100 + p[1], p[2], p[3]};
  return fieldsOfDateAmongOthers(s);
}
int daysFromToday(std::string_view stored);
std::string todayAsStoredDate();            // YYYYMMDD
std::string storedDateOf(DateValue value);  // YYYYMMDD
std::string longDateOf(DateValue value);    // Wednesday, March 5, 1997
std::string longDateOfToday();
std::string displayDate(std::string_view stored);  // MM/DD/YYYY

}  // namespace dates
