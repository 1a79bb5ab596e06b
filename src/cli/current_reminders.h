// The reminders as they stand today, read without writing anything: no
// data file created, no lock taken, the start-up update applied in memory
// only. For the outputs that scripts run, which must work beside an open
// menu, and for the full-screen check list when its run has no lock.
#pragma once

#include <forward_list>
#include <span>
#include <string>
#include <string_view>

#include "dates/recurrence.h"
#include "store/data_file.h"
#include "store/reminders.h"

namespace cli {

// A missing data file is an empty table; a damaged or unreadable one
// throws store::DamagedFile or store::FileFailure. With identities, each
// reminder comes with its own, as the next save keeps it: the one on
// file, or else the one its record makes (dates/record_identity.h).
void loadCurrentReminders(store::Reminders& reminders, bool identities = false);

// The same for the commands for scripts and timers, which also name a
// missing data file in one line on standard error: a timer that finds
// nothing due then says why in its journal.
void loadCurrentRemindersForScript(store::Reminders& reminders, bool identities = false);
// The same as records alone, for the outputs that need no more (the check
// list's text, the due list): views of the data file's bytes, in the
// table's order, of which only those the update brings forward are copies.
class CurrentRecords {
 public:
  explicit CurrentRecords(const std::string& dataFile) : file_(dataFile) {
    dates::runStartupUpdate(file_.records, broughtForward_);
  }

  std::span<const std::string_view> records() const { return file_.records; }
  bool missing() const { return file_.missing; }

 private:
  store::FileRecords file_;
  std::forward_list<std::string> broughtForward_;
};

// Only that line, when the data file is missing.
void noteMissingDataFile(const std::string& dataFile);
// The same line, for records whose read found no file.
void tellMissingDataFile(const std::string& dataFile);

// The file's reminders as they stand, not brought forward, each with its
// identity as loadCurrentReminders gives it when asked.
void loadRecordsAsOnFile(store::Reminders& reminders, bool identities);

}  // namespace cli
