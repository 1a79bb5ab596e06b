// The reminders as text for scripts and status bars: every reminder
// (--list) or every day one falls on (--agenda), built from record texts
// and today alone; one line per entry, tab-separated, UTF-8.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "dates/calendar.h"
#include "store/record_table.h"

namespace cli {

// One line of --due, --list or --agenda, and one object of their --json.
struct ReminderEntry {
  std::string date;    // the effective date (for --agenda, the day it falls on), YYYY-MM-DD
  std::string occurs;  // "Today", "Tomorrow", "Yesterday", "12 days", "-3 days"
  std::string event;   // UTF-8
  int daysUntil = 0;   // from today to that date
  char type = ' ';     // the type code, a blank for a blank type
  int leadDays = 0;
  std::string uid = {};  // its identity; empty when it has none on file yet
};

inline constexpr int defaultAgendaDays = 7;

// The list's twelve-character Occurs text without its alignment.
std::string occursWords(int daysUntil);

// The entry of a record that many days away, on its effective date (the
// stored one, its day clamped as the lists clamp it). Made in place: the
// entry's texts keep their room.
void fillEntry(ReminderEntry& entry, std::string_view record, int daysUntil);
// The same as seen from today.
ReminderEntry entryOf(std::string_view record, dates::DateValue today);

// Every record, in the order given, on its effective date.
std::vector<ReminderEntry> listEntries(std::span<const store::Reminder> reminders,
                                       dates::DateValue today);
std::vector<ReminderEntry> listEntries(std::span<const std::string> records,
                                       dates::DateValue today);
// Every day from today to today + days on which a record falls, in date
// order; those of one day as the check list of that day orders them when
// the records are given as on file: by the stored date the start-up update
// of that day gives them, then in the order given.
std::vector<ReminderEntry> agendaEntries(std::span<const store::Reminder> reminders,
                                         dates::DateValue today, int days);
std::vector<ReminderEntry> agendaEntries(std::span<const std::string> records,
                                         dates::DateValue today, int days);
std::vector<ReminderEntry> agendaEntries(std::span<const std::string_view> records,
                                         dates::DateValue today, int days);

// "DATE\tTYPE\tLEAD\tEVENT\n" per entry: the lines of --list.
std::string listLines(const std::vector<ReminderEntry>& entries);
// The same line straight from a record, onto the end of text; and the
// lines of records in the order given, in one text with room for all.
void appendListLine(std::string& text, std::string_view record);
std::string listLines(std::span<const std::string_view> records);
// "DATE\tOCCURS\tEVENT\n" per entry: the lines of --due and --agenda.
std::string whenLines(const std::vector<ReminderEntry>& entries);
// One of them onto the end of text, in the room it already has.
void appendWhenLine(std::string& text, const ReminderEntry& entry);

// One JSON array of one object per entry, one object a line: date,
// days_until, occurs, event, type, lead_days and uid (null for an entry
// without one).
std::string jsonText(const std::vector<ReminderEntry>& entries);

}  // namespace cli
