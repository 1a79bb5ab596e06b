// Recurrence and lead time: effective dates, days until, the due test,
// the Occurs texts and the start-up update.
#pragma once

#include <forward_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dates/calendar.h"
#include "dates/reminder_types.h"
#include "store/record_table.h"

namespace dates {

// The record with its day clamped where its month is shorter (M, Q, S) or
// February 29 falls in a common year (A); the copy the lists show.
std::string effectiveRecord(std::string_view record);
// Only its stored date (YYYYMMDD): the same clamped day, without copying the
// whole record.
std::string effectiveDate(std::string_view record);
// "EVENT" (YYYY-MM-DD) of its effective date, as a message names the
// reminder, safe to show.
std::string describedReminder(std::string_view record);
// Only its day field: the stored one, or the month-length text of a clamp.
std::string_view effectiveDay(std::string_view record);
// effectiveDateValue for a type whose day may be clamped.
DateValue clampedDateValue(std::string_view record);
// The effective date as a date value. Inline, as daysUntil: every record's
// is worked out at every start, and most types are never clamped.
inline DateValue effectiveDateValue(std::string_view record) {
  if (reminderTypeOfRecord(record).clamp != Clamp::none) return clampedDateValue(record);
  const DateFields d = storedDateFields(record);
  return dateValueOf(d.year, d.month, d.day);
}
// Days from today to the effective date: negative when passed, 0 today.
inline int daysUntil(std::string_view record) {
  return static_cast<int>(effectiveDateValue(record) - todayDateValue());
}
// Whether a record that many days away is due: within its lead days.
// Inline: asked of every record a list looks at.
inline bool isDueIn(int daysUntil, std::string_view record) {
  return daysUntil <= store::leadDays(record);
}
// Exactly twelve characters: "   Yesterday", "       Today", "    Tomorrow"
// or the count in the picture "###,### days".
std::string occursText(int daysUntil);
// The same onto the end of out.
void appendOccursText(std::string& out, int daysUntil);

// The record as the start-up update on that day leaves it: a periodic one
// on its first date on or after the day, any other unchanged (a passed X
// record, which the update removes, included).
std::string broughtForward(std::string_view record, DateValue day);

// Each record as the start-up update of today leaves it, in the same
// order; empty where the update removes it (a passed X reminder).
std::vector<std::string> broughtForwardEach(const std::vector<std::string>& records);

// Brings periodic records forward, removes passed X records, restores date
// order (equal dates keep their table order); every record keeps its
// identity. Draws nothing. Returns whether anything changed.
bool runStartupUpdate(store::RecordTable& table);

// The same on views of records, for the outputs that only read: the views
// are dropped and ordered as the table's entries would be, and a record
// brought forward is written into broughtForward, where it never moves,
// and its view points there.
void runStartupUpdate(std::vector<std::string_view>& records,
                      std::forward_list<std::string>& broughtForward);

}  // namespace dates
