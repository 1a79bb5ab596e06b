// The vdir's side of a sync: its .ics files as reminders, read within an
// import's limits. A file the last sync left unchanged (the same stamp) is
// taken from its state without being read, the files left alone with the
// rest, and a file read once is read once in a run, however many names
// (hard links) it has.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "sync/sync_plan.h"
#include "sync/sync_state.h"

namespace syncing {

struct VdirRead {
  VdirSide side;  // records not yet brought forward
  // The files left alone for what they hold, in name order, each line
  // safe to show.
  std::vector<LeftAlone> leftAlone;
  // What the files read now do not keep as reminders (a time of day, an
  // alarm that cannot be read), by file: for the sync that takes one in.
  std::map<std::string, std::vector<std::string>> notes;
};

// Reads the directory's items. Throws platform::FileError when it cannot
// be listed.
VdirRead readVdir(const std::string& vdir, const SyncState& last);

// The UIDs the text's components give, as libical reads them (unfolded,
// TEXT escapes undone), found without libical: for a file it cannot or
// may not read.
std::vector<std::string> uidsOfText(std::string_view text);

// Whether a new file can hold the UID exactly, as libical reads it back:
// a line end is written as an escape, a TAB as it is, no other control
// character has a form, and a blank or TAB at either end is dropped.
bool isWritableUid(std::string_view uid);

// The name of a new item's file: its UID and ".ics", as the vdir convention
// has it, where the UID makes a safe file name; otherwise one made from the
// UID's digest.
std::string itemFileName(std::string_view uid);
// The other name a new item's file takes when the first is taken.
std::string otherItemFileName(std::string_view uid);

}  // namespace syncing
