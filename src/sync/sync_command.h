// --sync DIR: the data file and a vdir kept in step both ways, each run
// against the state the last one left (sync/sync_state.h), by the plan
// of sync/sync_plan.h.
#pragma once

#include <stdexcept>
#include <string>

#include "store/reminders.h"

namespace syncing {

// A sync that would remove more than half of one side's reminders, or pass
// the table's capacity: nothing was changed; what(): the report.
struct SyncRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class SyncOutcome {
  inStep,          // every difference applied; items left alone were told of before
  itemsLeftAlone,  // items of the vdir left alone were told of now; the rest is in step
  itemPastLimits,  // one of those passed an import's limits
};

// Under the data file's lock: the data file in one atomic save, then the
// vdir's files, each by a temporary file put in place only over the
// version read, then the state. A run ended at any moment leaves what the
// next one finishes, nothing lost and nothing doubled. Tells of each item
// left alone once (the state remembers it), and of each reminder changed
// on both sides, on standard error, and sums up in one line on standard
// output. Throws the store's errors, and SyncRefused, before it changes
// anything; with force it removes what the guard would refuse.
SyncOutcome runSync(store::Reminders& reminders, const std::string& vdir, bool force);

}  // namespace syncing
