#include "store/change.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "store/companions.h"
#include "store/errors.h"
#include "store/sort.h"

namespace store {

namespace {

void lock(const Reminders& reminders, const ChangeOptions& options) {
  const std::string refusal =
      options.restore ? claimDataFileToRestore(reminders.path) : claimDataFile(reminders.path);
  if (!refusal.empty()) throw InUse(refusal + std::string(options.refused));
}

struct Loaded {
  bool sound = true, broughtForward = false, newIdentities = false;
};

// A restore takes a damaged or missing file as it is: what it puts back
// replaces it.
// The history, read once, gives the load its identities.
Loaded load(Reminders& reminders, const CalendarRules& rules, bool restore, History& history) {
  Loaded loaded;
  if (restore) {
    try {
      loadExistingRecords(reminders, Identities::all, rules.giveIdentities, &history);
      loaded.sound = platform::fileExists(reminders.path);
    } catch (const DamagedFile&) {
      loaded.sound = false;
    }
    return loaded;
  }
  loaded.newIdentities =
      loadExistingRecords(reminders, Identities::all, rules.giveIdentities, &history) > 0;
  if (rules.bringForward) loaded.broughtForward = rules.bringForward(reminders.table);
  return loaded;
}

// Whether what the load and the update did is kept as a version of its
// own, before the caller's: the history tells the two apart, and an update
// is never an undo step.
bool keepsUpdate(const Loaded& loaded, const ChangeOptions& options, Made made) {
  if (options.restore || made == Made::noSave) return false;
  return loaded.broughtForward || (loaded.newIdentities && made == Made::noChangeButIdentities);
}

Version versionOf(const RecordTable& table, SaveCause cause, int restores = 0) {
  Version v;
  v.cause = cause;
  v.restores = restores;
  v.lines = linesOf(table.entries());
  return v;
}

}  // namespace

bool changeReminders(Reminders& reminders, const CalendarRules& rules, const ChangeOptions& options,
                     const Change& change) {
  if (options.held == Held::nothing) lock(reminders, options);
  HistoryFile read = readHistoryFile(reminders.path);
  const Loaded loaded = options.held == Held::table
                            ? Loaded{}
                            : load(reminders, rules, options.restore, read.history);
  RecordTable& table = reminders.table;
  std::vector<Version> versions;
  // What the update made, before the change takes the table on.
  if (loaded.broughtForward || loaded.newIdentities)
    versions.push_back(versionOf(table, SaveCause::startupUpdate));
  HistoryFile history = historyOf(reminders, loaded.sound, std::move(read));
  if (options.restore) makeWhole(history.history);
  const int before = table.count();
  Changing changing{table, history.history, loaded.broughtForward, loaded.newIdentities,
                    loaded.sound};
  const Made made = change(changing);
  if (!versions.empty() && !keepsUpdate(loaded, options, made)) versions.clear();
  if (made == Made::change) {
    if (!options.restore && options.held != Held::table) sortByDate(table);
    if (!options.restore) completeIdentities(table);
    versions.push_back(versionOf(table, options.cause, changing.restores));
  }
  if (versions.empty()) return false;
  // Copied: the history the bytes may look into changes as it is saved.
  const std::string bytes =
      changing.exactBytes.empty() ? formatDataFile(table) : std::string(changing.exactBytes);
  saveVersions(reminders, std::move(history), std::move(versions), bytes, options.saving,
               options.deleting);
  if (options.progress) {
    const int slots = std::max(before, table.count());
    for (int i = 1; i <= slots; ++i) options.progress(i, slots);
  }
  return true;
}

}  // namespace store
