// The three-way comparison of a sync: the data file's reminders and the
// vdir's reminder items, each side against the state the last sync left,
// matched by UID. Pure: it says what to change on either side and what the
// state becomes, and reads or writes nothing. The decision for one UID is
// a table of cases (sync_plan.cpp): what this side holds, what the vdir
// holds, what the last sync left.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace syncing {

// A reminder as the last sync left it on both sides.
struct SyncedItem {
  std::string uid;
  std::string href;           // its file's name in the vdir
  platform::FileStamp stamp;  // that file's version then
  std::string record;         // the data file's record then, brought forward to today
  bool passed = false;        // an X reminder whose day is past, which start-up removes
};

// A reminder as one side holds it now; for the vdir, with its file.
struct SideReminder {
  std::string uid;
  std::string record;  // brought forward to today; a vdir item's is empty when it has passed
  std::string href;
  platform::FileStamp stamp;
  // The vdir's only: a one-time item whose day is past (its record kept),
  // which this side takes in only where it knows the UID already.
  bool past = false;
};

struct VdirSide {
  std::vector<SideReminder> reminders;  // every item that is a reminder
  // Files left alone this run (no reminder, unreadable), and the UIDs they
  // hold: whatever the last sync knew of them stays as it was, and no file
  // is written for those UIDs.
  std::set<std::string> held;
  std::set<std::string> heldUids;
};

enum class Change { add, replace, remove };

struct LocalStep {
  Change change;
  std::string uid;
  std::string record;     // what the reminder becomes (add, replace)
  std::string formerUid;  // replace: a reminder that takes the vdir's UID had this one
  bool tidying = false;   // remove: of a passed reminder
};

struct VdirStep {
  Change change;
  std::string uid;
  std::string record;            // what the file is to say (add, replace)
  std::string href;              // the file (replace, remove); add: the name it had, if any
  platform::FileStamp expected;  // replace, remove: the version that must still be there
  bool tidying = false;          // remove: of a passed reminder
};

struct SideCounts {
  int added = 0, changed = 0, removed = 0;
  bool any() const { return added + changed + removed > 0; }
};

// A reminder both sides changed, each otherwise: the vdir's version keeps
// the UID, and this side's stays beside it as a reminder of its own
// (copyUid), written to the vdir too; where the table has no room for it,
// copyUid is empty and this side's version is only in the history.
struct Conflict {
  std::string uid, there, here;  // the records
  std::string copyUid;
};

struct SyncPlan {
  std::vector<LocalStep> local;
  std::vector<VdirStep> vdir;
  // The state once every step is done, but for the files that the vdir's
  // add and replace steps write: each of those is noted once written.
  std::vector<SyncedItem> state;
  // Past one-time items new to this side, not taken in: noted, so that
  // they are read and told of once.
  std::vector<SyncedItem> past;
  std::vector<Conflict> conflicts;
  std::vector<std::string> duplicates;  // files left alone: another one holds their UID
  SideCounts intoFile, intoVdir;
};

// The plan for this side's reminders (a table of capacity), the state the
// last sync left and the vdir as read. newUid gives the identity of each
// reminder a conflict adds. Reminders new on both sides with the same
// record are one reminder, under the vdir's UID, count for count.
SyncPlan planSync(const std::vector<SideReminder>& local, const std::vector<SyncedItem>& last,
                  const VdirSide& vdir, int capacity, const std::function<std::string()>& newUid);

// Which side the plan would empty: more than half of one side's reminders
// (passed ones aside) removed, as an emptied or wrong directory, a server
// that answered with nothing, or a data file emptied would have it.
struct TooMany {
  bool here = false;  // from the data file (they are gone from the vdir); else from the vdir
  int removed = 0, of = 0;
};
std::optional<TooMany> tooManyRemovals(const SyncPlan& plan, int localCount, int vdirCount);

}  // namespace syncing
