// One VEVENT as one reminder record, or the reason it cannot be one.
#pragma once

#include <libical/ical.h>

#include <string>
#include <string_view>
#include <vector>

#include "dates/calendar.h"
#include "icalendar/import_limits.h"

namespace icalendar {

struct EventRecord {
  std::string record;  // empty when skipped
  std::string name;    // the event text in UTF-8, safe to show: for reports
  std::string date;    // YYYY-MM-DD of the start, when it has one
  std::string reason;  // why it was skipped
  // What was not kept of an imported event, one line each: a time of day,
  // an alarm that cannot be read.
  std::vector<std::string> notes;
  std::vector<int> alarmLeads;  // as LeadDays::each
};

// summary is the event's SUMMARY as written, its escapes undone (libical
// trims it); today is the local date against which a one-time event counts
// as passed; the work on its rule is spent from budget.
EventRecord recordOfEvent(icalcomponent* event, std::string_view summary, dates::DateValue today,
                          ImportBudget& budget);

struct LeadDays {
  int days = 0;
  std::vector<int> each;            // each VALARM's, in order; -1 for one that gives none
  std::vector<std::string> unread;  // each alarm that cannot be read: "TRIGGER:xyz"
};
// The lead days from the event's earliest display or sound alarm before
// its start: whole days rounded up, at most 999; 0 without one. An alarm
// without a readable ACTION, or a display or sound alarm without a
// readable TRIGGER, counts for nothing and is named.
LeadDays leadDaysOfAlarms(icalcomponent* event);

}  // namespace icalendar
