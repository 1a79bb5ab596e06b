#include "sync/sync_command.h"

#include <algorithm>
#include <map>
#include <optional>

#include "dates/calendar.h"
#include "dates/recurrence.h"
#include "dates/rules.h"
#include "icalendar/calendar_commands.h"
#include "icalendar/ics_export.h"
#include "icalendar/item_edit.h"
#include "icalendar/merge.h"
#include "platform/platform.h"
#include "store/change.h"
#include "store/data_file.h"
#include "store/errors.h"
#include "store/identities.h"
#include "store/sort.h"
#include "sync/sync_plan.h"
#include "sync/sync_report.h"
#include "sync/sync_state.h"
#include "sync/vdir_items.h"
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

// The state this pair's last sync left; none for a first sync, or when it
// is damaged (then the run compares by UID alone and removes nothing).
SyncState lastState(const std::string& path, const std::string& dataFile, const std::string& vdir) {
  SyncState none{dataFile, vdir, {}, {}, {}};
  if (!platform::fileExists(path)) return none;
  std::optional<SyncState> state;
  try {
    state = parseSyncState(platform::readWholeFile(path, icalendar::largestCalendar));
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

// A one-time reminder that start-up keeps, on a day already past.
bool isPast(const std::string& record) {
  const dates::ReminderType& type = dates::reminderTypeOfRecord(record);
  return type.step == dates::Step::none && !type.removedOncePassed && dates::daysUntil(record) < 0;
}

void bringForward(VdirSide& side) {
  std::vector<std::string> records;
  for (const auto& r : side.reminders) records.push_back(r.record);
  const auto now = dates::broughtForwardEach(records);
  for (std::size_t i = 0; i < now.size(); ++i) {
    side.reminders[i].record = now[i];
    side.reminders[i].past = !now[i].empty() && isPast(now[i]);
  }
}

std::vector<SideReminder> localSide(const store::RecordTable& table) {
  std::vector<SideReminder> out;
  for (const auto& r : table) out.push_back({r.uid, r.record, {}, {}});
  return out;
}

class Sync {
 public:
  Sync(store::Reminders& reminders, const std::string& vdir, bool force)
      : reminders_(reminders), vdir_(vdir), force_(force), report_(vdir, reminders.path) {}

  // The data file is saved before any file of the vdir is written, so that
  // every identity a file of the vdir names is kept here first. Were the
  // run stopped between the two the other way round, a file would name an
  // identity this side never kept: the next sync would find it new there,
  // beside the copy this side makes under another one (the reminder a
  // conflict keeps, or one of an old data file given its identity now),
  // and hold it twice.
  SyncOutcome run() {
    vdirPath_ = resolvedVdir(vdir_);
    const bool existed = platform::fileExists(reminders_.path);
    const store::ChangeOptions options{.cause = store::SaveCause::sync, .refused = unchanged};
    if (store::changeReminders(reminders_, dates::calendarRules, options,
                               [&](store::Changing& c) { return change(c); }) &&
        !existed)
      report_.madeDataFile();
    writeVdir();
    saveState();
    return report();
  }

 private:
  // Under the lock, the table loaded and brought forward: the plan, and
  // its steps here. Identities the load gave are kept, since the vdir and
  // the state will name them; a plan of nothing to do here saves nothing,
  // whatever the update did in memory.
  store::Made change(store::Changing& c) {
    dataPath_ = platform::absoluteName(reminders_.path);
    statePath_ = fileStep([&] { return syncStatePath(dataPath_, vdirPath_); }, "its state");
    platform::removeStaleTemporaryFiles(statePath_);
    last_ = lastState(statePath_, dataPath_, vdirPath_);
    platform::removeStaleTemporaryFilesIn(vdir_);
    read_ = fileStep([&] { return readVdir(vdir_, last_); }, "the directory");
    bringForward(read_.side);
    holdUnwritableUids(c.table);
    lastForward_ = broughtForward(last_.items);
    plan_ =
        planSync(localSide(c.table), lastForward_, read_.side, c.table.capacity(), store::freshUid);
    refuseWhatIsTooMuch(c.table);
    if (plan_.local.empty())
      return c.newIdentities ? store::Made::noChangeButIdentities : store::Made::noSave;
    for (const auto& step : plan_.local) apply(c.table, step);
    return store::Made::change;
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

  // A reminder whose UID no file can hold as it is stays here unsynced,
  // rather than reach the vdir as another UID.
  void holdUnwritableUids(const store::RecordTable& table) {
    for (const auto& r : table)
      if (!isWritableUid(r.uid)) {
        read_.side.heldUids.insert(r.uid);
        report_.unwritable(r.record);
      }
  }

  void refuseWhatIsTooMuch(const store::RecordTable& table) {
    const int after = table.count() + plan_.intoFile.added - plan_.intoFile.removed;
    if (after > table.capacity())
      throw SyncRefused("kalendrix: the sync would make " + std::to_string(after) +
                        " reminders, more than " + std::to_string(table.capacity()) +
                        std::string(unchanged));
    if (force_) return;
    const auto tooMany =
        tooManyRemovals(plan_, table.count(), static_cast<int>(read_.side.reminders.size()));
    if (!tooMany) return;
    const std::string file = shown(reminders_.path), vdir = shown(vdir_);
    const std::string removed =
        std::to_string(tooMany->removed) + " of the " + std::to_string(tooMany->of) + " reminders ";
    throw SyncRefused(
        "kalendrix: the sync with " + vdir + " stopped: it would delete " + removed +
        (tooMany->here
             ? "of " + file + ", which are gone from " + vdir + " (an emptied or wrong directory?)"
             : "in " + vdir + ", which are gone from " + file + " (an emptied file?)") +
        std::string(unchanged) + "; --force makes it so");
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

  std::string itemText(const std::string& uid, const std::string& record) const {
    const store::Reminder reminder{record, uid};
    return icalendar::exportCalendar(std::span<const store::Reminder>(&reminder, 1), today_);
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
    const std::string text = replacement(step);
    if (text.empty()) {  // the item says it already
      notDone(step);
      return written(step, step.href, step.expected);
    }
    if (auto stamp = platform::replaceFileIn(vdir_, step.href, text, step.expected))
      written(step, step.href, *stamp);
    else
      changedMeanwhile(step);
  }

  // The item's own text with only what changed changed, so that what
  // another calendar keeps in it (a time of day, a description, a place,
  // its other alarms) stays on every device; the reminder's own export
  // where the item is none that can be changed so. Empty when the item
  // needs no change. A version written since the plan read it is refused
  // by the replace, which looks at the file itself.
  //
  // Its SEQUENCE goes up too. vdirsyncer knows each side's item by the
  // digest of its content and, once it has copied a version across, keeps
  // the digest of the one it overwrote: a change back to that version (an
  // --undo of the phone's change, or the phone's own edit back) would then
  // look like no change and never reach the other side.
  std::string replacement(const VdirStep& step) const {
    platform::FileVersion item;
    try {
      item = platform::readFileIn(vdir_, step.href, icalendar::largestCalendar);
    } catch (const platform::FileError&) {
      return itemText(step.uid, step.record);  // the replace says what became of it
    }
    const auto edited = icalendar::editedItem(item.bytes, step.record, today_);
    if (!edited) return itemText(step.uid, step.record);
    return *edited == item.bytes ? std::string() : icalendar::withSequenceRaised(*edited);
  }

  void create(const VdirStep& step) {
    const std::string text = itemText(step.uid, step.record);
    for (const std::string& name :
         {step.href.empty() ? itemFileName(step.uid) : step.href, otherItemFileName(step.uid)})
      if (auto stamp = platform::createFileIn(vdir_, name, text))
        return written(step, name, *stamp);
    report_.namesTaken(itemFileName(step.uid), step.record);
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
    report_.changedMeanwhile(step.href);
    notDone(step);
    for (const auto& s : last_.items)
      if (s.uid == step.uid) plan_.state.push_back(s);
  }

  // In UID order, so that the same state is the same text; not written
  // when it says what the last one said, but for the days its records
  // were brought forward by.
  void saveState() {
    SyncState now{dataPath_, vdirPath_, plan_.state, plan_.past, report_.leftAlone(read_, plan_)};
    SyncState before = last_;
    before.items = lastForward_;
    const std::string text = formatSyncState(sorted(now));
    if (text == formatSyncState(sorted(before)) && platform::fileExists(statePath_)) return;
    try {
      platform::replaceWholeFile(statePath_, text);
    } catch (const platform::FileError& e) {
      throw store::FileFailure("kalendrix: cannot write the state of the sync, " +
                               shown(statePath_) + ": " + shown(e.what()) +
                               "; both sides are in step, and the next sync finds them so");
    }
  }

  static SyncState sorted(SyncState state) {
    const auto byUid = [](const SyncedItem& a, const SyncedItem& b) { return a.uid < b.uid; };
    std::sort(state.items.begin(), state.items.end(), byUid);
    std::sort(state.past.begin(), state.past.end(), byUid);
    std::sort(state.leftAlone.begin(), state.leftAlone.end(),
              [](const LeftAlone& a, const LeftAlone& b) { return a.href < b.href; });
    return state;
  }

  SyncOutcome report() { return report_.finish(read_, plan_, last_); }

  store::Reminders& reminders_;
  const std::string& vdir_;
  bool force_;
  SyncReport report_;
  std::string today_ = dates::todayAsStoredDate();
  std::string vdirPath_, dataPath_, statePath_;
  SyncState last_;
  std::vector<SyncedItem> lastForward_;  // last_'s items brought forward to today
  VdirRead read_;
  SyncPlan plan_;
};

}  // namespace

SyncOutcome runSync(store::Reminders& reminders, const std::string& vdir, bool force) {
  return Sync(reminders, vdir, force).run();
}

}  // namespace syncing
