// The due reminders as text for scripts, status bars and mail: one line per
// reminder, tab-separated, UTF-8, or one JSON array.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/listings.h"
#include "store/record_table.h"
#include "store/reminders.h"

namespace cli {

using DueReminder = ReminderEntry;

// From the record table, in its order. Without days, those the check list
// takes (each reminder's own lead days); with it, those due within that
// many days, passed ones included as the check list has them.
std::vector<DueReminder> dueReminders(std::span<const std::string_view> records,
                                      std::optional<int> days);
// The same with each one's identity.
std::vector<DueReminder> dueReminders(const store::RecordTable& table, std::optional<int> days);

// Writes the due lines to standard output; a failed write throws
// store::FileFailure.
void printDueLines(const std::vector<DueReminder>& due);

// Reads the data file without writing anything and prints the due lines
// (json: as one JSON array, with the identities on file); whether any
// reminder is due.
bool runDueList(store::Reminders& reminders, std::optional<int> days, bool json = false);

}  // namespace cli
