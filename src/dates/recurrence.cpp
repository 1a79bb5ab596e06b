#include "dates/recurrence.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "dates/calendar.h"
#include "dates/reminder_types.h"
#include "store/record_table.h"
#include "text/cp437.h"
#include "text/number_format.h"
#include "text/printable.h"

namespace dates {

namespace {

int yearField(std::string_view r) { return text::numericValue(store::storedYear(r)); }
int monthField(std::string_view r) { return text::numericValue(store::storedMonth(r)); }

Clamp clampOf(std::string_view record) { return reminderTypeOfRecord(record).clamp; }

// The month-length text the clamps put in place of the day field; none
// when the stored day stands.
std::optional<std::string_view> clampedDay(std::string_view record, int year, int month) {
  const Clamp clamp = clampOf(record);
  if (clamp == Clamp::none) return std::nullopt;
  const std::string_view day = store::storedDay(record);
  if (clamp == Clamp::monthEnd && day > std::string_view(monthLengths[month]))
    return month == 2 && isLeapYear(year) ? monthLengths[0] : monthLengths[month];
  if (clamp == Clamp::february29 && month == 2 && day == "29" && !isLeapYear(year))
    return monthLengths[2];
  return std::nullopt;
}

}  // namespace

DateValue clampedDateValue(std::string_view record) {
  const DateFields d = storedDateFields(record);
  const auto clamped = clampedDay(record, d.year, d.month);
  return dateValueOf(d.year, d.month, clamped ? text::numericValue(*clamped) : d.day);
}

std::string_view effectiveDay(std::string_view record) {
  const DateFields d = storedDateFields(record);
  return clampedDay(record, d.year, d.month).value_or(store::storedDay(record));
}

std::string effectiveRecord(std::string_view record) {
  std::string r(record);
  r.replace(store::daySpan.at, store::daySpan.length, effectiveDay(record));
  return r;
}

std::string effectiveDate(std::string_view record) {
  std::string date(record.substr(0, 6));
  date += effectiveDay(record);
  return date;
}

std::string describedReminder(std::string_view record) {
  const std::string day = effectiveDate(record);
  return "\"" + text::shownName(text::cp437TextToUtf8(store::eventText(record))) + "\" (" +
         day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6, 2) + ")";
}

void appendOccursText(std::string& out, int days) {
  switch (days) {
    case -1: out += "   Yesterday"; return;
    case 0: out += "       Today"; return;
    case 1: out += "    Tomorrow"; return;
    default: break;
  }
  text::appendNumber(out, days, 7, true);
  out += " days";
}

std::string occursText(int days) {
  std::string text;
  appendOccursText(text, days);
  return text;
}

// ---- the start-up update ------------------------------------------------------

namespace {

struct Today {
  DateValue value;
  std::string stored;  // YYYYMMDD
  int months;          // year * 12 + month - 1
};

Today todayOf(DateValue value) {
  return {value, storedDateOf(value), yearOf(value) * 12 + monthOf(value) - 1};
}

bool isBefore(std::string_view record, const Today& today) {
  return effectiveDateValue(record) < today.value;
}

// Writes value zero-padded into the span, in the record itself.
void putDigits(std::string& record, store::RecordSpan span, int value) {
  for (std::size_t i = span.length; i-- > 0; value /= 10)
    record[span.at + i] = static_cast<char>('0' + value % 10);
}

void putYearMonth(std::string& record, int months) {
  putDigits(record, store::yearSpan, months / 12);
  putDigits(record, store::monthSpan, months % 12 + 1);
}

// To the first date on or after today a whole number of periods on: for
// steps of one day, today.
void stepDays(std::string& record, int period, const Today& today) {
  if (period == 1) {
    record.replace(store::dateSpan.at, store::dateSpan.length, today.stored);
    return;
  }
  const DateValue stored = storedDateValue(record);
  const long behind = static_cast<long>(today.value - stored);
  const DateValue next = stored + static_cast<double>((behind + period - 1) / period * period);
  putDigits(record, store::yearSpan, yearOf(next));
  putDigits(record, store::monthSpan, monthOf(next));
  putDigits(record, store::daySpan, dayOf(next));
}

// Whole periods of months to reach today's month, then one more when the
// effective day in that month is still before today. The day is kept.
void stepMonths(std::string& record, int period, const Today& today) {
  const int from = yearField(record) * 12 + monthField(record) - 1;
  const int steps = (today.months - from + period - 1) / period;
  putYearMonth(record, from + steps * period);
  if (isBefore(record, today)) putYearMonth(record, from + (steps + 1) * period);
}

// A record of a periodic type whose date has passed.
bool isPassedPeriodic(std::string_view record, const Today& today) {
  return isPeriodic(store::typeCode(record)) && isBefore(record, today);
}

// Moves a passed periodic record to its next occurrence (a daily one to
// today, its first step on).
void bringForward(std::string& record, const Today& today) {
  const ReminderType& type = reminderTypeOfRecord(record);
  if (type.step == Step::days)
    stepDays(record, type.period, today);
  else
    stepMonths(record, type.period, today);
}

bool isPassedAutoDelete(std::string_view record, const Today& today) {
  return reminderTypeOfRecord(record).removedOncePassed && isBefore(record, today);
}

int storedDateNumber(std::string_view record) {
  return text::numericValue(store::storedDate(record));
}

std::string_view recordOf(const store::Reminder& r) { return r.record; }
std::string_view recordOf(std::string_view record) { return record; }

// A stable sort on the stored dates, compared as numbers (the same order as
// comparing the eight digits as text).
template <typename Records>
void sortByStoredDate(Records& records) {
  std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
    return storedDateNumber(recordOf(a)) < storedDateNumber(recordOf(b));
  });
}

Today todayNow() {
  const std::string stored = todayAsStoredDate();
  return {todayDateValue(), stored, yearField(stored) * 12 + monthField(stored) - 1};
}

void keepFirst(store::RecordTable& table, std::ptrdiff_t n) { table.truncate(static_cast<int>(n)); }
void keepFirst(std::vector<std::string_view>& records, std::ptrdiff_t n) {
  records.resize(static_cast<std::size_t>(n));
}

// The update on a table or on views: passed X records dropped, passed
// periodic ones brought forward by step, in place (a record moves only to
// close the gap a removed one left), then the date order restored. Every
// record's at every start, so in one pass, which also sees whether the
// dates are in order (the usual case: then nothing is sorted). Whether
// anything changed.
template <typename Records, typename BringForward>
bool updateInPlace(Records& records, BringForward step) {
  const Today today = todayNow();
  bool changed = false, inOrder = true;
  int before = 0;
  auto kept = records.begin();
  for (auto it = records.begin(); it != records.end(); ++it) {
    const std::string_view record = recordOf(*it);
    const ReminderType& type = reminderTypeOfRecord(record);
    if ((type.removedOncePassed || type.step != Step::none) && isBefore(record, today)) {
      changed = true;
      if (type.removedOncePassed) continue;
      step(*it, today);
    }
    if (kept != it) *kept = std::move(*it);
    const int date = storedDateNumber(recordOf(*kept));
    inOrder = inOrder && date >= before;
    before = date;
    ++kept;
  }
  keepFirst(records, kept - records.begin());
  if (!inOrder) sortByStoredDate(records);
  return !inOrder || changed;
}

}  // namespace

std::string broughtForward(std::string_view record, DateValue day) {
  std::string r(record);
  // The day's texts are made only for a record that moves.
  if (isPeriodic(store::typeCode(r)) && effectiveDateValue(r) < day) bringForward(r, todayOf(day));
  return r;
}

std::vector<std::string> broughtForwardEach(const std::vector<std::string>& records) {
  const Today today = todayNow();
  std::vector<std::string> out;
  out.reserve(records.size());
  for (const auto& record : records) {
    std::string& r = out.emplace_back();
    if (isPassedAutoDelete(record, today)) continue;
    r = record;
    if (isPassedPeriodic(r, today)) bringForward(r, today);
  }
  return out;
}

bool runStartupUpdate(store::RecordTable& table) {
  return updateInPlace(
      table, [](store::Reminder& r, const Today& today) { bringForward(r.record, today); });
}

void runStartupUpdate(std::vector<std::string_view>& records,
                      std::forward_list<std::string>& broughtForward) {
  updateInPlace(records, [&broughtForward](std::string_view& record, const Today& today) {
    std::string& moved = broughtForward.emplace_front(record);
    bringForward(moved, today);
    record = moved;
  });
}

}  // namespace dates
