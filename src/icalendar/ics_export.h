// The record table as an iCalendar (RFC 5545) calendar, one all-day VEVENT
// per reminder. The mapping, both ways, is in docs/sync.md ("The mapping").
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/record_table.h"

namespace icalendar {

// The calendar text of these records (as the start-up update leaves them),
// with CRLF line ends and lines folded at 75 octets. today (YYYYMMDD) gives
// DTSTAMP, midnight UTC of that day, so an export is the same all day long.
// Each event's UID is its reminder's identity; one without (a data file
// whose identities were never written) gets the one its record makes
// (dates/record_identity.h), the one the first save keeps.
std::string exportCalendar(std::span<const store::Reminder> reminders, std::string_view today);
// The same for records without identities.
std::string exportCalendar(const std::vector<std::string>& records, std::string_view today);

// The RRULE value that gives the record's own dates; empty for O, X and a
// blank type.
std::string recurrenceRule(std::string_view record);

// The SUMMARY value of the record's event: UTF-8, escaped as TEXT.
std::string summaryOf(std::string_view record);

// The TRIGGER value of an alarm that many days before the start.
std::string alarmTrigger(int leadDays);

// The X-KALENDRIX-TYPE value of a type that no rule carries (O, X,
// blank), so that an import gives it back as it was and takes back the
// program's own one-time reminders once passed (while one from elsewhere
// is skipped then); empty for the others.
std::string typeMark(char type);

}  // namespace icalendar
