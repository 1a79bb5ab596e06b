#include "sync/sync_command.h"

#include <algorithm>
#include <map>
#include <optional>

#include "dates/calendar.h"
#include "dates/recurrence.h"
#include "interop/calendar_commands.h"
#include "interop/ics_export.h"
#include "interop/merge.h"
#include "platform/platform.h"
#include "store/data_file.h"
#include "store/errors.h"
#include "store/identities.h"
#include "store/sort.h"
#include "sync/sync_plan.h"
#include "sync/sync_state.h"
#include "sync/vdir_items.h"
#include "text/cp437.h"
#include "text/printable.h"

namespace syncing {

namespace {

constexpr std::string_view unchanged = "; nothing was synced";

std::string shown(const std::string& path) { return text::shownName(path); }

std::string resolvedVdir(const std::string& vdir) {
  try {
    return platform::absolutePath(vdir);
  } catch (const platform::FileError& e) {
    throw store::FileFailure("kalendrix: cannot use the directory " + shown(vdir) + ": " +
                             shown(e.what()) + std::string(unchanged));
  }
}

void takeLock(const std::string& dataFile) {
  if (const std::string refusal = store::claimDataFile(dataFile); !refusal.empty())
    throw store::InUse(refusal + std::string(unchanged));
}

// The state this pair's last sync left; none for a first sync, or when it
// is damaged (then the run compares by UID alone and removes nothing).
SyncState lastState(const std::string& path, const std::string& dataFile, const std::string& vdir) {
  SyncState none{dataFile, vdir, {}};
  if (!platform::fileExists(path)) return none;
  std::optional<SyncState> state;
  try {
    state = parseSyncState(platform::readWholeFile(path, interop::largestCalendar));
  } catch (const platform::FileError&) {
  }
  if (state && state->dataFile == dataFile && state->vdir == vdir) return *state;
  platform::writeStandardError("kalendrix: the state of the last sync (" + shown(path) +
                               ") cannot be read; this sync matches by UID and removes nothing\n");
  return none;
}

// The records both sides held at the last sync, as today's start-up update
// leaves them; a passed one keeps its record, marked.
std::vector<SyncedItem> broughtForward(std::vector<SyncedItem> items) {
  std::vector<std::string> records;
  for (const auto& i : items) records.push_back(i.record);
  const auto now = dates::broughtForwardEach(records);
  for (std::size_t i = 0; i < items.size(); ++i) {
    items[i].passed = now[i].empty();
    if (!now[i].empty()) items[i].record = now[i];
  }
  return items;
}

void bringForward(VdirSide& side) {
  std::vector<std::string> records;
  for (const auto& r : side.reminders) records.push_back(r.record);
  const auto now = dates::broughtForwardEach(records);
  for (std::size_t i = 0; i < now.size(); ++i) side.reminders[i].record = now[i];
}

std::vector<SideReminder> localSide(const store::RecordTable& table) {
  std::vector<SideReminder> out;
  for (const auto& r : table) out.push_back({r.uid, r.record, {}, {}});
  return out;
}

std::string eventOf(const std::string& record) {
  return text::cp437TextToUtf8(store::storedEvent(store::eventText(record)));
}

class Sync {
 public:
  Sync(store::Reminders& reminders, const std::string& vdir, bool force)
      : reminders_(reminders), vdir_(vdir), force_(force) {}

  SyncOutcome run() {
    const std::string vdirPath = resolvedVdir(vdir_);
    takeLock(reminders_.path);
    loadReminders();
    const std::string dataPath = platform::absoluteName(reminders_.path);
    statePath_ = fileStep([&] { return syncStatePath(dataPath, vdirPath); }, "its state");
    last_ = lastState(statePath_, dataPath, vdirPath);
    platform::removeStaleTemporaryFilesIn(vdir_);
    read_ = fileStep([&] { return readVdir(vdir_, last_.items, today_); }, "the directory");
    bringForward(read_.side);
    plan_ = planSync(localSide(reminders_.table), broughtForward(last_.items), read_.side);
    refuseWhatIsTooMuch();
    writeVdir();
    saveDataFile();
    saveState(dataPath, vdirPath);
    report();
    if (read_.pastLimits) return SyncOutcome::itemPastLimits;
    return skipped() == 0 ? SyncOutcome::inStep : SyncOutcome::itemsLeftAlone;
  }

 private:
  // Identities that were never written are given now and saved with the
  // run, since the vdir and the state will name them.
  void loadReminders() {
    store::loadExistingRecords(reminders_, store::Identities::onFile);
    for (const auto& r : reminders_.table) newIdentities_ = newIdentities_ || r.uid.empty();
    store::completeIdentities(reminders_.table);
    broughtForwardHere_ = dates::runStartupUpdate(reminders_.table);
  }

  template <class F>
  auto fileStep(F work, const std::string& what) -> decltype(work()) {
    try {
      return work();
    } catch (const platform::FileError& e) {
      throw store::FileFailure("kalendrix: cannot read " + what + " for the sync with " +
                               shown(vdir_) + ": " + shown(e.what()) + std::string(unchanged));
    }
  }

  void refuseWhatIsTooMuch() {
    const store::RecordTable& table = reminders_.table;
    const int after = table.count() + plan_.intoFile.added - plan_.intoFile.removed;
    if (after > table.capacity())
      throw SyncRefused("kalendrix: the sync would make " + std::to_string(after) +
                        " reminders, more than " + std::to_string(table.capacity()) +
                        std::string(unchanged));
    if (force_) return;
    const std::string why =
        tooManyRemovals(plan_, table.count(), static_cast<int>(read_.side.reminders.size()));
    if (!why.empty())
      throw SyncRefused("kalendrix: the sync with " + shown(vdir_) + " stopped: " + why +
                        " (an emptied or wrong directory?)" + std::string(unchanged) +
                        "; --force makes it so");
  }

  std::string itemText(const std::string& uid, const std::string& record) const {
    const store::Reminder reminder{record, uid};
    return interop::exportCalendar(std::span<const store::Reminder>(&reminder, 1), today_);
  }

  // Each write lands whole or not at all; a file changed since it was read
  // is left for the next sync, which sees the change.
  void writeVdir() {
    for (const auto& step : plan_.vdir) {
      try {
        writeStep(step);
      } catch (const platform::FileError& e) {
        throw store::FileFailure("kalendrix: cannot write " + shown(vdir_) + "/" +
                                 shown(step.href) + ": " + shown(e.what()) +
                                 "; the next sync takes up what is left");
      }
    }
  }

  void writeStep(const VdirStep& step) {
    if (step.change == Change::add) return create(step);
    if (step.change == Change::remove) {
      if (!platform::removeFileIn(vdir_, step.href, step.expected)) changedMeanwhile(step);
      return;
    }
    if (auto stamp = platform::replaceFileIn(vdir_, step.href, itemText(step.uid, step.record),
                                             step.expected))
      written(step, step.href, *stamp);
    else
      changedMeanwhile(step);
  }

  void create(const VdirStep& step) {
    const std::string text = itemText(step.uid, step.record);
    for (const std::string& name :
         {step.href.empty() ? itemFileName(step.uid) : step.href, otherItemFileName(step.uid)})
      if (auto stamp = platform::createFileIn(vdir_, name, text))
        return written(step, name, *stamp);
    leftAlone_.push_back(shown(itemFileName(step.uid)) + ": the file names for \"" +
                         eventOf(step.record) + "\" are taken");
    notDone(step);
  }

  // The summary counts what was done.
  void notDone(const VdirStep& step) {
    SideCounts& c = plan_.intoVdir;
    --(step.change == Change::add       ? c.added
       : step.change == Change::replace ? c.changed
                                        : c.removed);
  }

  void written(const VdirStep& step, const std::string& name, const platform::FileStamp& stamp) {
    plan_.state.push_back({step.uid, name, stamp, step.record});
  }

  // The last sync's knowledge of it stays, so the next one sees both changes.
  void changedMeanwhile(const VdirStep& step) {
    leftAlone_.push_back(shown(step.href) + ": it changed while the sync ran");
    notDone(step);
    for (const auto& s : last_.items)
      if (s.uid == step.uid) plan_.state.push_back(s);
  }

  void saveDataFile() {
    if (plan_.local.empty() && !broughtForwardHere_ && !newIdentities_) return;
    store::RecordTable& table = reminders_.table;
    for (const auto& step : plan_.local) apply(table, step);
    dates::runStartupUpdate(table);  // the date order, and what has passed
    store::sortByDate(table);
    store::saveRecords(reminders_, store::SaveCause::sync);
  }

  static void apply(store::RecordTable& table, const LocalStep& step) {
    if (step.change == Change::add) return table.add(store::Reminder{step.record, step.uid});
    const std::string& uid = step.formerUid.empty() ? step.uid : step.formerUid;
    for (int i = 0; i < table.count(); ++i) {
      if (table[i].uid != uid) continue;
      if (step.change == Change::remove) return table.removeAt(i);
      table[i] = store::Reminder{step.record, step.uid};
      return;
    }
  }

  // In UID order, so that the same state is the same text.
  void saveState(const std::string& dataPath, const std::string& vdirPath) {
    const auto byUid = [](const SyncedItem& a, const SyncedItem& b) { return a.uid < b.uid; };
    std::sort(plan_.state.begin(), plan_.state.end(), byUid);
    std::sort(last_.items.begin(), last_.items.end(), byUid);
    const std::string text = formatSyncState({dataPath, vdirPath, plan_.state});
    if (text == formatSyncState(last_) && platform::fileExists(statePath_)) return;
    try {
      platform::replaceWholeFile(statePath_, text);
    } catch (const platform::FileError& e) {
      throw store::FileFailure("kalendrix: cannot write the state of the sync, " +
                               shown(statePath_) + ": " + shown(e.what()) +
                               "; both sides are in step, and the next sync finds them so");
    }
  }

  std::size_t skipped() const {
    return read_.leftAlone.size() + leftAlone_.size() + plan_.duplicates.size();
  }

  void report() {
    std::string lines;
    const std::string in = "kalendrix: left alone " + shown(vdir_) + "/";
    for (const auto& l : read_.leftAlone) lines += in + l + "\n";
    for (const auto& d : plan_.duplicates) lines += in + shown(d) + ": another file has its UID\n";
    for (const auto& l : leftAlone_) lines += in + l + "\n";
    for (const auto& uid : plan_.changedOnBoth)
      for (const auto& s : plan_.state)
        if (s.uid == uid)
          lines += "kalendrix: \"" + eventOf(s.record) +
                   "\" was changed on both sides; the version in " + shown(vdir_) +
                   " is kept, and --undo brings back the one it replaced\n";
    platform::writeStandardError(lines);
    try {
      platform::writeStandardOutput(summary());
    } catch (const platform::FileError&) {
    }  // both sides are in step: the summary is only news
  }

  std::string summary() const {
    const auto counts = [](const SideCounts& c) {
      return std::to_string(c.added) + " added, " + std::to_string(c.changed) + " changed, " +
             std::to_string(c.removed) + " deleted";
    };
    return "kalendrix: synced " + shown(reminders_.path) + " with " + shown(vdir_) + ": " +
           shown(reminders_.path) + " " + counts(plan_.intoFile) + "; " + shown(vdir_) + " " +
           counts(plan_.intoVdir) + "; " + std::to_string(skipped()) + " skipped\n";
  }

  store::Reminders& reminders_;
  const std::string& vdir_;
  bool force_;
  std::string today_ = dates::todayAsStoredDate();
  bool broughtForwardHere_ = false, newIdentities_ = false;
  std::string statePath_;
  SyncState last_;
  VdirRead read_;
  SyncPlan plan_;
  std::vector<std::string> leftAlone_;  // found while writing
};

}  // namespace

SyncOutcome runSync(store::Reminders& reminders, const std::string& vdir, bool force) {
  return Sync(reminders, vdir, force).run();
}

}  // namespace syncing
