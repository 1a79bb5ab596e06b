#include "cli/commands.h"

#include <string>

#include "cli/current_reminders.h"
#include "cli/listings.h"
#include "cli/printing.h"
#include "dates/recurrence.h"
#include "dates/rules.h"
#include "platform/platform.h"
#include "store/change.h"
#include "store/data_file.h"
#include "text/printable.h"

namespace cli {

namespace {

void print(const std::string& text) { printForCaller(text); }

// Only JSON carries the identities, so only then is their file read.
store::Identities identitiesFor(bool json) {
  return json ? store::Identities::onFile : store::Identities::none;
}

}  // namespace

void runList(store::Reminders& reminders, bool json) {
  loadCurrentRemindersForScript(reminders, identitiesFor(json));
  const auto entries = listEntries(reminders.table.entries(), dates::todayDateValue());
  print(json ? jsonText(entries) : listLines(entries));
}

// The records as on file: each occurrence is worked out from the record
// itself, and a day's ties fall in the file's order, as that day's check
// list has them.
bool runAgenda(store::Reminders& reminders, std::optional<int> days, bool json) {
  noteMissingDataFile(reminders.path);
  store::loadExistingRecords(reminders, identitiesFor(json));
  const auto entries = agendaEntries(reminders.table.entries(), dates::todayDateValue(),
                                     days.value_or(defaultAgendaDays));
  print(json ? jsonText(entries) : whenLines(entries));
  return !entries.empty();
}

void runAdd(store::Reminders& reminders, const AddRequest& request) {
  const dates::DateValue today = dates::todayDateValue();
  const AddVerdict verdict = checkAdd(request, today);
  if (!verdict.problem.empty())
    throw BadValue("kalendrix: --add: " + verdict.problem + "; nothing was added");
  const store::ChangeOptions options{
      .cause = store::SaveCause::add, .refused = "; nothing was added", .saving = verdict.record};
  store::changeReminders(reminders, dates::calendarRules, options, [&](store::Changing& c) {
    if (c.table.isFull())
      throw TableFull("kalendrix: " + text::shownName(reminders.path) + " holds " +
                      std::to_string(c.table.capacity()) +
                      " reminders, as many as it can; delete one first; nothing was added");
    // As the add form does: the new record after the last, then the sort.
    c.table.add(verdict.record);
    return store::Made::change;
  });
  try {
    platform::writeStandardOutput(listLines({entryOf(verdict.record, today)}));
  } catch (const platform::FileError&) {
    // The reminder is saved all the same; only the report is lost.
  }
}

}  // namespace cli
