// An iCalendar text as reminder records, with a report of every event that
// could not be kept exactly. Nothing is guessed at: such an event is left out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "icalendar/import_limits.h"

namespace icalendar {

struct ImportResult {
  bool isCalendar = false;
  bool beyondLimits = false;         // refused for a limit of the budget, not for its form
  std::string problem;               // why the text is no calendar, when it is not
  std::vector<std::string> records;  // in the calendar's order
  std::vector<std::string> uids;     // each record's UID in the calendar; empty when none
  std::vector<std::string> skipped;  // one line each: "EVENT" (YYYY-MM-DD): why
  // What was not kept of imported events, one line each: imported "EVENT"
  // (YYYY-MM-DD) without its time of day (09:00), or with the lead days
  // of its other alarms when one cannot be read.
  std::vector<std::string> notes;
  // Each record's VALARMs in order: the lead days each gives, -1 for one
  // that gives none (no display or sound alarm, or one that cannot be read).
  std::vector<std::vector<int>> alarmLeads;
};

// today (YYYYMMDD) decides which one-time events have passed. Nothing is
// given to libical before the text has proved within the budget's limits,
// and libical reads one component at a time, so that reading a directory
// of calendars one file at a time with one budget keeps the whole within
// them too. Loads libical at its first use; throws platform::LibraryError
// when it cannot.
ImportResult importCalendar(std::string_view text, std::string_view today, ImportBudget& budget);
// The same within a budget of its own.
ImportResult importCalendar(std::string_view text, std::string_view today);

}  // namespace icalendar
