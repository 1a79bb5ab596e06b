// The vdir's side of a sync: its .ics files as reminders, read within an
// import's limits; a file the last sync left unchanged is taken from its
// state without being read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sync/sync_plan.h"

namespace syncing {

struct VdirRead {
  VdirSide side;  // records not yet brought forward
  // One line per file left alone, "NAME: why", safe to show.
  std::vector<std::string> leftAlone;
  bool pastLimits = false;  // a file was left alone for passing an import's limits
};

// Reads the directory's items; today (YYYYMMDD) as an import takes it.
// Throws platform::FileError when the directory cannot be listed.
VdirRead readVdir(const std::string& vdir, const std::vector<SyncedItem>& last,
                  std::string_view today);

// The name of a new item's file: its UID and ".ics", as the vdir convention
// has it, where the UID makes a safe file name; otherwise one made from the
// UID's digest.
std::string itemFileName(std::string_view uid);
// The other name a new item's file takes when the first is taken.
std::string otherItemFileName(std::string_view uid);

}  // namespace syncing
