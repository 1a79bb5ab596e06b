#include "cli/due_list.h"

#include "cli/current_reminders.h"
#include "cli/printing.h"
#include "dates/recurrence.h"
#include "platform/platform.h"
#include "store/errors.h"
#include "store/record_table.h"

namespace cli {

namespace {

bool isDue(std::string_view record, int days, std::optional<int> within) {
  return within ? days <= *within : dates::isDueIn(days, record);
}

// Each due reminder in table order, made one at a time in the same place,
// so that its texts keep their room from one to the next.
template <typename Take>
void forEachDue(std::span<const std::string_view> records, std::optional<int> within, Take take) {
  DueReminder due;
  for (const std::string_view record : records) {
    const int days = dates::daysUntil(record);
    if (!isDue(record, days, within)) continue;
    fillEntry(due, record, days);
    take(due);
  }
}

void writeDueText(const std::string& text) { printForCaller(text, "write the due list"); }

}  // namespace

std::vector<DueReminder> dueReminders(std::span<const std::string_view> records,
                                      std::optional<int> within) {
  std::vector<DueReminder> due;
  forEachDue(records, within, [&due](const DueReminder& d) { due.push_back(d); });
  return due;
}

std::vector<DueReminder> dueReminders(const store::RecordTable& table, std::optional<int> within) {
  std::vector<DueReminder> due;
  for (const store::Reminder& r : table) {
    const int days = dates::daysUntil(r.record);
    if (!isDue(r.record, days, within)) continue;
    fillEntry(due.emplace_back(), r.record, days);
    due.back().uid = r.uid;
  }
  return due;
}

void printDueLines(const std::vector<DueReminder>& due) { writeDueText(whenLines(due)); }

// The lines go straight into one text with room for every record; only
// JSON, which names each one's identity, needs the table.
bool runDueList(store::Reminders& reminders, std::optional<int> days, bool json) {
  if (json) {
    loadCurrentRemindersForScript(reminders, true);
    const auto due = dueReminders(reminders.table, days);
    writeDueText(jsonText(due));
    return !due.empty();
  }
  const CurrentRecords current(reminders.path);
  if (current.missing()) tellMissingDataFile(reminders.path);
  std::string text;
  text.reserve(current.records().size() * 96);
  forEachDue(current.records(), days, [&text](const DueReminder& d) { appendWhenLine(text, d); });
  writeDueText(text);
  return !text.empty();
}

}  // namespace cli
