#include "dates/recurrence.h"

#include <algorithm>
#include <cstdio>

#include "dates/calendar.h"
#include "store/record_table.h"
#include "text/number_format.h"

namespace dates {

namespace {

int digitsValue(std::string_view s) {
  int v = 0;
  for (char c : s)
    if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
  return v;
}
int yearField(std::string_view r) { return digitsValue(r.substr(0, 4)); }
int monthField(std::string_view r) { return digitsValue(r.substr(4, 2)); }

bool isMonthly(char type) { return type == 'M' || type == 'Q' || type == 'S'; }

}  // namespace

std::string effectiveRecord(std::string_view record) {
  std::string r(record);
  const char type = store::typeCode(record);
  const int year = yearField(record), month = monthField(record);
  const std::string_view day = record.substr(6, 2);
  if (isMonthly(type) && day > std::string_view(monthLengths[month]))
    r.replace(6, 2, month == 2 && isLeapYear(year) ? monthLengths[0] : monthLengths[month]);
  else if (type == 'A' && month == 2 && day == "29" && !isLeapYear(year))
    r.replace(6, 2, monthLengths[2]);
  return r;
}

int daysUntil(std::string_view record) { return daysFromToday(effectiveRecord(record)); }

bool isTaken(std::string_view record, std::string_view listMode) {
  return listMode != "CHECK" || daysUntil(record) <= store::leadDays(record);
}

std::string occursText(int days) {
  switch (days) {
    case -1: return "   Yesterday";
    case 0: return "       Today";
    case 1: return "    Tomorrow";
    default: return text::formatNumber(days, 7, true) + " days";
  }
}

// ---- the start-up update ------------------------------------------------------

namespace {

struct Today {
  DateValue value;
  std::string stored;  // YYYYMMDD
  int months;          // year * 12 + month - 1
};

bool isBefore(std::string_view record, const Today& today) {
  return storedDateValue(effectiveRecord(record)) < today.value;
}

std::string withDate(std::string_view record, int year, int month, int day) {
  char date[16];
  std::snprintf(date, sizeof date, "%04d%02d%02d", year, month, day);
  return std::string(date) + std::string(record.substr(8));
}

// The first date on or after today a whole number of periods on.
std::string stepDays(std::string_view record, int period, const Today& today) {
  const DateValue stored = storedDateValue(record);
  const long behind = static_cast<long>(today.value - stored);
  const DateValue next = stored + static_cast<double>((behind + period - 1) / period * period);
  return withDate(record, yearOf(next), monthOf(next), dayOf(next));
}

// Whole periods of months to reach today's month, then one more when the
// effective day in that month is still before today. The day is kept.
std::string stepMonths(std::string_view record, int period, const Today& today) {
  const int from = yearField(record) * 12 + monthField(record) - 1;
  const int day = digitsValue(record.substr(6, 2));
  auto after = [&](int steps) {
    const int m = from + steps * period;
    return withDate(record, m / 12, m % 12 + 1, day);
  };
  const int steps = (today.months - from + period - 1) / period;
  std::string next = after(steps);
  return isBefore(next, today) ? after(steps + 1) : next;
}

// Moves a passed D, W, B, M, Q, S or A record to its next occurrence.
bool bringForward(std::string& record, const Today& today) {
  const char type = store::typeCode(record);
  if (std::string_view("DWBMQSA").find(type) == std::string_view::npos) return false;
  if (!isBefore(record, today)) return false;
  switch (type) {
    case 'D': record = today.stored + record.substr(8); break;
    case 'W': record = stepDays(record, 7, today); break;
    case 'B': record = stepDays(record, 14, today); break;
    case 'M': record = stepMonths(record, 1, today); break;
    case 'Q': record = stepMonths(record, 3, today); break;
    case 'S': record = stepMonths(record, 6, today); break;
    default: record = stepMonths(record, 12, today); break;
  }
  return true;
}

bool isPassedAutoDelete(std::string_view record, const Today& today) {
  return store::typeCode(record) == 'X' && isBefore(record, today);
}

bool restoreDateOrder() {
  auto first = store::records.begin() + 1, last = first + store::recordCount;
  auto byDate = [](const std::string& a, const std::string& b) {
    return store::storedDate(a) < store::storedDate(b);
  };
  if (std::is_sorted(first, last, byDate)) return false;
  std::stable_sort(first, last, byDate);
  return true;
}

}  // namespace

bool runStartupUpdate() {
  const std::string stored = todayAsStoredDate();
  const Today today{todayDateValue(), stored, yearField(stored) * 12 + monthField(stored) - 1};
  bool changed = false;
  int kept = 0;
  for (int i = 1; i <= store::recordCount; ++i) {
    std::string record = std::move(store::records[i]);
    if (isPassedAutoDelete(record, today)) {
      changed = true;
      continue;
    }
    changed |= bringForward(record, today);
    store::records[++kept] = std::move(record);
  }
  store::recordCount = kept;
  changed |= restoreDateOrder();
  return changed;
}

}  // namespace dates
