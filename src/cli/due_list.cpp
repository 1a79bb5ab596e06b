#include "cli/due_list.h"

#include "cli/read_only.h"
#include "dates/recurrence.h"
#include "platform/exit_status.h"
#include "platform/platform.h"
#include "store/data_file.h"
#include "store/record_table.h"
#include "text/cp437.h"

namespace cli {

namespace {

std::string isoDate(std::string_view stored) {
  return std::string(store::storedYear(stored)) + "-" + std::string(store::storedMonth(stored)) +
         "-" + std::string(store::storedDay(stored));
}

// The list's twelve-character Occurs text without its alignment.
std::string occursWords(int days) {
  const std::string padded = dates::occursText(days);
  return padded.substr(padded.find_first_not_of(' '));
}

bool isDue(const std::string& record, int days, std::optional<int> within) {
  return within ? days <= *within : dates::isTaken(record, "CHECK");
}

}  // namespace

std::vector<DueReminder> dueReminders(std::optional<int> within) {
  std::vector<DueReminder> due;
  for (int i = 1; i <= store::recordCount; ++i) {
    const std::string& record = store::records[i];
    const int days = dates::daysUntil(record);
    if (!isDue(record, days, within)) continue;
    const std::string shown = dates::effectiveRecord(record);
    due.push_back({isoDate(store::storedDate(shown)), occursWords(days),
                   text::cp437TextToUtf8(store::eventText(shown)), days});
  }
  return due;
}

std::string dueLines(const std::vector<DueReminder>& due) {
  std::string text;
  for (const auto& d : due) text += d.date + '\t' + d.occurs + '\t' + d.event + '\n';
  return text;
}

void printDueLines(const std::vector<DueReminder>& due) {
  try {
    platform::writeStandardOutput(dueLines(due));
  } catch (const platform::FileError& e) {
    platform::endProgram(platform::Exit::fileFailure,
                         std::string("kalendrix: cannot write the due list: ") + e.what());
  }
}

void runDueList(std::optional<int> days) {
  loadRemindersReadOnly();
  const auto due = dueReminders(days);
  printDueLines(due);
  platform::endProgram(due.empty() ? platform::Exit::nothingDue : platform::Exit::normal);
}

}  // namespace cli
