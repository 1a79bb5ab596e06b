#include "icalendar/calendar_commands.h"

#include <vector>

#include "dates/calendar.h"
#include "dates/record_identity.h"
#include "dates/recurrence.h"
#include "dates/rules.h"
#include "icalendar/ics_export.h"
#include "icalendar/ics_import.h"
#include "icalendar/merge.h"
#include "platform/platform.h"
#include "store/change.h"
#include "store/data_file.h"
#include "store/errors.h"
#include "store/record_table.h"
#include "text/printable.h"

namespace icalendar {

namespace {

std::string shownName(const std::string& path) {
  return path == "-" ? "standard input" : text::shownName(path);
}

void writeCalendar(const std::string& path, const std::string& text) {
  try {
    if (path.empty() || path == "-")
      platform::writeStandardOutput(text);
    else
      platform::writeUserOutput(path, text);
  } catch (const platform::FileError& e) {
    throw store::FileFailure("kalendrix: cannot write the calendar to " +
                             (path.empty() ? "standard output" : text::shownName(path)) + ": " +
                             text::shownName(e.what()));
  }
}

ImportResult readCalendar(const std::string& path) {
  std::string text;
  try {
    text = platform::readUserInput(path, largestCalendar);
  } catch (const platform::FileError& e) {
    throw store::FileFailure("kalendrix: cannot read " + shownName(path) + ": " +
                             text::shownName(e.what()));
  }
  ImportResult result;
  try {
    const std::string today = dates::todayAsStoredDate();
    platform::withQuietStandardError([&] { result = importCalendar(text, today); });
  } catch (const platform::LibraryError& e) {
    throw store::FileFailure(std::string("kalendrix: cannot import: ") + text::shownName(e.what()));
  }
  if (result.beyondLimits)
    throw CalendarTooLarge("kalendrix: " + shownName(path) + " is more than an import takes: " +
                           result.problem + "; nothing was imported");
  if (!result.isCalendar)
    throw NotICalendar("kalendrix: " + shownName(path) +
                       " is not an iCalendar file: " + result.problem + "; nothing was imported");
  return result;
}

void reportEvents(const ImportResult& result) {
  std::string lines;
  for (const auto& n : result.notes) lines += "kalendrix: " + n + "\n";
  for (const auto& s : result.skipped) lines += "kalendrix: skipped " + s + "\n";
  platform::writeStandardError(lines);
}

void checkRoom(const store::Reminders& reminders, std::size_t adding, const ImportResult& result) {
  const store::RecordTable& table = reminders.table;
  const std::size_t total = static_cast<std::size_t>(table.count()) + adding;
  if (total <= static_cast<std::size_t>(table.capacity())) return;
  reportEvents(result);
  throw NoRoom("kalendrix: importing would make " + std::to_string(total) +
               " reminders, more than " + std::to_string(table.capacity()) + "; " +
               text::shownName(reminders.path) + " has room for " +
               std::to_string(table.capacity() - table.count()) + " more; nothing was imported");
}

std::string summary(const std::string& dataFile, const NewRecords& added, std::size_t skipped) {
  return "kalendrix: " + std::to_string(added.records.size()) + " imported into " +
         text::shownName(dataFile) + ", " + std::to_string(added.alreadyThere) +
         " already there, " + std::to_string(skipped) + " skipped\n";
}

}  // namespace

void runExport(store::Reminders& reminders, const std::string& path) {
  // In memory only: an export writes no reminders. Those without an
  // identity on file get theirs as the next save's load gives them.
  store::loadExistingRecords(reminders, store::Identities::all, dates::giveIdentities);
  dates::runStartupUpdate(reminders.table);
  writeCalendar(path, exportCalendar(reminders.table.entries(), dates::todayAsStoredDate()));
}

// The lock is taken once the calendar has been read and judged, so that a
// long or hostile calendar never keeps others from the reminders.
bool runImport(store::Reminders& reminders, const std::string& path) {
  const ImportResult result = readCalendar(path);
  NewRecords added;
  const store::ChangeOptions options{.cause = store::SaveCause::importIcs,
                                     .refused = "; nothing was imported"};
  store::changeReminders(reminders, dates::calendarRules, options, [&](store::Changing& c) {
    added = newRecords(c.table, result.records, result.uids);
    checkRoom(reminders, added.records.size(), result);
    addRecords(c.table, added);
    return added.records.empty() ? store::Made::noChange : store::Made::change;
  });
  reportEvents(result);
  try {
    platform::writeStandardOutput(summary(reminders.path, added, result.skipped.size()));
  } catch (const platform::FileError&) {
  }  // the reminders are saved: the summary is only news
  return result.skipped.empty();
}

}  // namespace icalendar
