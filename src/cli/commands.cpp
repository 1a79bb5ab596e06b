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

}  // namespace

// Only JSON, which names each one's identity, needs the table; the lines
// come straight from the records as the file holds them.
void runList(store::Reminders& reminders, bool json) {
  if (!json) {
    noteMissingDataFile(reminders.path);
    print(listLines(CurrentRecords(reminders.path).records()));
    return;
  }
  loadCurrentRemindersForScript(reminders, store::Identities::onFile);
  print(jsonText(listEntries(reminders.table.entries(), dates::todayDateValue())));
}

// The records as on file: each occurrence is worked out from the record
// itself, and a day's ties fall in the file's order, as that day's check
// list has them.
bool runAgenda(store::Reminders& reminders, std::optional<int> days, bool json) {
  noteMissingDataFile(reminders.path);
  const int span = days.value_or(defaultAgendaDays);
  if (!json) {
    // Views of the file's bytes: no table, no record copied but what falls due.
    const store::FileRecords file(reminders.path);
    const auto entries = agendaEntries(file.records, dates::todayDateValue(), span);
    print(whenLines(entries));
    return !entries.empty();
  }
  store::loadExistingRecords(reminders, store::Identities::onFile);
  const auto entries = agendaEntries(reminders.table.entries(), dates::todayDateValue(), span);
  print(jsonText(entries));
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
