// The three-way comparison of a sync: the data file's reminders and the
// vdir's reminder items, each side against the state the last sync left,
// matched by UID. Pure: it says what to change on either side and what the
// state becomes, and reads or writes nothing.
#pragma once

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
};

struct VdirSide {
  std::vector<SideReminder> reminders;  // every item that is a reminder
  // Files left alone this run (no reminder, unreadable), and the UIDs of
  // those that have one: whatever the last sync knew of them stays as it
  // was, and no other file is written for their UIDs.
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

struct SyncPlan {
  std::vector<LocalStep> local;
  std::vector<VdirStep> vdir;
  // The state once every step is done, but for the files that the vdir's
  // add and replace steps write: each of those is noted once written.
  std::vector<SyncedItem> state;
  std::vector<std::string> changedOnBoth;  // UIDs whose vdir version replaced a local change
  std::vector<std::string> duplicates;     // files left alone: another one holds their UID
  SideCounts intoFile, intoVdir;
};

// The rule where both sides changed a reminder since the last sync: the
// vdir's (the server's) version wins; where one side changed it and the
// other removed it, the change wins. Reminders new on both sides with the
// same record are one reminder, under the vdir's UID.
SyncPlan planSync(const std::vector<SideReminder>& local, const std::vector<SyncedItem>& last,
                  const VdirSide& vdir);

// Why the plan removes too much, or empty: more than half of one side's
// reminders (passed ones aside), as an emptied or wrong directory, or a
// server that answered with nothing, would have it.
std::string tooManyRemovals(const SyncPlan& plan, int localCount, int vdirCount);

}  // namespace syncing
