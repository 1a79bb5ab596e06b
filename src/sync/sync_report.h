// What a sync says: on standard error each file of the vdir it left alone,
// told once (on the run that first meets it or a new version of it) and
// counted afterwards, each reminder it could not carry across, each
// reminder changed on both sides; on standard output one summary line.
#pragma once

#include <string>
#include <vector>

#include "sync/sync_command.h"
#include "sync/sync_plan.h"
#include "sync/sync_state.h"
#include "sync/vdir_items.h"

namespace syncing {

class SyncReport {
 public:
  SyncReport(const std::string& vdir, const std::string& dataFile);

  // What happened on the way, told every time.
  void unwritable(const std::string& record);
  void namesTaken(const std::string& name, const std::string& record);
  void changedMeanwhile(const std::string& href);
  void madeDataFile();

  // The files left alone, as the state keeps them for the next sync.
  std::vector<LeftAlone> leftAlone(const VdirRead& read, const SyncPlan& plan) const;

  // Writes it all out; the outcome: items left alone that were told of
  // now make it other than in step, those told of before do not.
  SyncOutcome finish(const VdirRead& read, const SyncPlan& plan, const SyncState& last);

 private:
  std::string tellLeftAlone(const VdirRead& read, const SyncPlan& plan, const SyncState& last);
  std::string tellConflicts(const SyncPlan& plan) const;
  std::string tellNotes(const VdirRead& read, const SyncPlan& plan) const;
  std::string summary(const SyncPlan& plan, std::size_t skipped) const;

  std::string vdir_, dataFile_;  // as shown
  std::string lines_;            // told every time
  std::size_t transient_ = 0;    // files left alone on the way
  bool toldNow_ = false, pastLimitsNow_ = false;
};

}  // namespace syncing
