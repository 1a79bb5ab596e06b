// kalendrix --edit and --delete: one reminder named on the command line,
// by its identity or by its date and event, changed as the edit form
// changes it, or deleted.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dates/calendar.h"
#include "store/record_table.h"

namespace cli {

// REMINDER: a UID as --json and the vdir give it, or a date
// (cli/typed_date.h) with the exact event of one reminder.
struct ReminderName {
  std::string uidOrDate;
  std::optional<std::string> event;  // given: uidOrDate is a date
};

struct EditRequest {
  ReminderName reminder;
  // What changes, as typed; what is not given stays.
  std::optional<std::string> date, event, type, leadDays;
};

// The fields an edit gives, stored as the edit form stores them (a past
// date is taken); problem names the first value that is wrong, in the
// order date, type, lead days, event.
struct EditValues {
  std::optional<std::string> date, event, type, lead;
  std::string problem;
};
EditValues checkEdit(const EditRequest& request, dates::DateValue today);

// The record with the values given in place of its own, a periodic date
// that has passed brought forward as --add brings it.
std::string editedRecord(std::string_view record, const EditValues& values, dates::DateValue today);

// The reminder of the table that REMINDER names: its index; when it names
// none or several, what is wrong, and the reminders it names or those
// nearest it: the words that bring them in, then one a line, each with its
// uid.
struct FoundReminder {
  int index = -1;
  std::string problem, candidates;
};
FoundReminder findReminder(const store::RecordTable& table, const ReminderName& name,
                           dates::DateValue today);

}  // namespace cli
