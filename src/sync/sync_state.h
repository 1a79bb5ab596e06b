// What a sync leaves for the next one: for each reminder both sides held,
// its UID, its file in the vdir with that file's stamp, and its record;
// each past one-time item not taken in, the same way; and each file left
// alone, with its stamp, the line that told of it and the UIDs it holds.
// One file per data file and vdir, in the user's state directory:
//
//   KALENDRIX sync state 2
//   file /home/ann/reminder.dat
//   vdir /home/ann/.calendars/reminders
//   item UID FILE SIZE MODIFIED INODE RECORD
//   past UID FILE SIZE MODIFIED INODE RECORD
//   left FILE SIZE MODIFIED INODE KIND WHY UID...
//
// a line per item, each field with "%", blanks, control characters and
// bytes above 126 written as %XX. A state of version 1 (items only) is
// read too.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sync/sync_plan.h"

namespace syncing {

// A file of the vdir left alone, and told of once.
struct LeftAlone {
  enum class Kind {
    text,    // for what it holds: not read again while it is unchanged
    limits,  // the same, for passing an import's limits
    twin,    // another file has its UID: read again at every sync
  };
  std::string href;
  platform::FileStamp stamp;
  Kind kind = Kind::text;
  std::string why;                // the line that told of it, safe to show
  std::vector<std::string> uids;  // those it holds, which no other file may take
};

struct SyncState {
  std::string dataFile, vdir;  // both resolved
  std::vector<SyncedItem> items;
  std::vector<SyncedItem> past;
  std::vector<LeftAlone> leftAlone;
};

std::string formatSyncState(const SyncState& state);
// The state the text holds; nullopt when it is none (damaged, or of another
// version).
std::optional<SyncState> parseSyncState(std::string_view text);

// Where the state of this pair is kept, the state directory made private.
// Throws platform::FileError.
std::string syncStatePath(const std::string& dataFile, const std::string& vdir);

}  // namespace syncing
