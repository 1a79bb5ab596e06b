// What a sync leaves for the next one: for each reminder both sides held,
// its UID, its file in the vdir with that file's stamp, and its record.
// One file per data file and vdir, in the user's state directory:
//
//   KALENDRIX sync state 1
//   file /home/ann/reminder.dat
//   vdir /home/ann/.calendars/reminders
//   item UID FILE SIZE MODIFIED INODE RECORD
//
// a line per item, each field with "%", blanks, control characters and
// bytes above 126 written as %XX.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sync/sync_plan.h"

namespace syncing {

struct SyncState {
  std::string dataFile, vdir;  // both resolved
  std::vector<SyncedItem> items;
};

std::string formatSyncState(const SyncState& state);
// The state the text holds; nullopt when it is none (damaged, or of another
// version).
std::optional<SyncState> parseSyncState(std::string_view text);

// Where the state of this pair is kept, the state directory made private.
// Throws platform::FileError.
std::string syncStatePath(const std::string& dataFile, const std::string& vdir);

}  // namespace syncing
