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
#include "store/identities.h"
#include "text/printable.h"

namespace cli {

namespace {

void print(const std::string& text) { printForCaller(text); }

constexpr const char *unchanged = "; nothing was changed", *undeleted = "; nothing was deleted";

// The report of a refusal: what is wrong, that nothing changed, then the
// candidates it lists, if any.
BadValue refusal(const char* command, const std::string& problem, const char* nothing,
                 const std::string& candidates = {}) {
  return BadValue("kalendrix: " + std::string(command) + ": " + problem + nothing + candidates);
}

// The reminder a command stored or deleted, as --list prints it.
void printStored(const store::Reminder& reminder, dates::DateValue today, bool json) {
  ReminderEntry entry = entryOf(reminder.record, today);
  entry.uid = reminder.uid;
  try {
    platform::writeStandardOutput(json ? jsonText({entry}) : listLines({entry}));
  } catch (const platform::FileError&) {
    // The change is saved all the same; only the report is lost.
  }
}

using Named = FoundReminder;

// The one locked change of the reminder REMINDER names, found in the
// reminders as on file and brought forward. When it names none or several,
// nothing is written: the candidates are listed by the identities the next
// save keeps, which those without one on file take from their records.
template <class Change>
Named changeNamed(store::Reminders& reminders, const ReminderName& name,
                  const store::ChangeOptions& options, Change change) {
  const dates::DateValue today = dates::todayDateValue();
  Named named;
  store::changeReminders(reminders, dates::calendarRules, options, [&](store::Changing& c) {
    const FoundReminder found = findReminder(c.table, name, today);
    if (found.index >= 0) return change(c, found.index);
    named = found;
    return store::Made::noSave;
  });
  return named;
}

}  // namespace

// Only JSON, which names each one's identity, needs the table; the lines
// come straight from the records as the file holds them.
void runList(store::Reminders& reminders, bool json) {
  if (!json) {
    const CurrentRecords current(reminders.path);
    if (current.missing()) tellMissingDataFile(reminders.path);
    print(listLines(current.records()));
    return;
  }
  loadCurrentRemindersForScript(reminders, true);
  print(jsonText(listEntries(reminders.table.entries(), dates::todayDateValue())));
}

// The records as on file: each occurrence is worked out from the record
// itself, and a day's ties fall in the file's order, as that day's check
// list has them.
bool runAgenda(store::Reminders& reminders, std::optional<int> days, bool json) {
  const int span = days.value_or(defaultAgendaDays);
  if (!json) {
    // Views of the file's bytes: no table, no record copied but what falls due.
    const store::FileRecords file(reminders.path);
    if (file.missing) tellMissingDataFile(reminders.path);
    const auto entries = agendaEntries(file.records, dates::todayDateValue(), span);
    print(whenLines(entries));
    return !entries.empty();
  }
  noteMissingDataFile(reminders.path);
  loadRecordsAsOnFile(reminders, true);
  const auto entries = agendaEntries(reminders.table.entries(), dates::todayDateValue(), span);
  print(jsonText(entries));
  return !entries.empty();
}

void runAdd(store::Reminders& reminders, const AddRequest& request, bool json) {
  const dates::DateValue today = dates::todayDateValue();
  const AddVerdict verdict = checkAdd(request, today);
  if (!verdict.problem.empty())
    throw BadValue("kalendrix: --add: " + verdict.problem + "; nothing was added");
  const store::ChangeOptions options{
      .cause = store::SaveCause::add, .refused = "; nothing was added", .saving = verdict.record};
  const store::Reminder added{verdict.record, store::freshUid()};
  store::changeReminders(reminders, dates::calendarRules, options, [&](store::Changing& c) {
    if (c.table.isFull())
      throw TableFull("kalendrix: " + text::shownName(reminders.path) + " holds " +
                      std::to_string(c.table.capacity()) +
                      " reminders, as many as it can; delete one first; nothing was added");
    // As the add form does: the new record after the last, then the sort.
    c.table.add(added);
    return store::Made::change;
  });
  printStored(added, today, json);
}

void runEdit(store::Reminders& reminders, const EditRequest& request, bool json) {
  const dates::DateValue today = dates::todayDateValue();
  const EditValues values = checkEdit(request, today);
  if (!values.problem.empty()) throw refusal("--edit", values.problem, unchanged);
  store::ChangeOptions options{.cause = store::SaveCause::edit, .refused = unchanged};
  store::Reminder edited;
  const Named named =
      changeNamed(reminders, request.reminder, options, [&](store::Changing& c, int i) {
        store::Reminder& r = c.table[i];
        const bool same = (edited.record = editedRecord(r.record, values, today)) == r.record;
        edited.uid = r.uid;
        r.record = edited.record;
        // The options are read when the save comes, after the change: a save
        // that fails names the reminder as edited.
        options.saving = edited.record;
        return same ? store::Made::noChange : store::Made::change;
      });
  if (!named.problem.empty()) throw refusal("--edit", named.problem, unchanged, named.candidates);
  printStored(edited, today, json);
}

void runDelete(store::Reminders& reminders, const ReminderName& name, bool json) {
  const dates::DateValue today = dates::todayDateValue();
  store::ChangeOptions options{.cause = store::SaveCause::remove, .refused = undeleted};
  store::Reminder deleted;
  const Named named = changeNamed(reminders, name, options, [&](store::Changing& c, int i) {
    deleted = c.table[i];
    options.deleting = deleted.record;  // named as still on file when the save fails
    c.table.removeAt(i);
    return store::Made::change;
  });
  if (!named.problem.empty()) throw refusal("--delete", named.problem, undeleted, named.candidates);
  printStored(deleted, today, json);
}

}  // namespace cli
