// The one way the reminders change on file: under the data file's lock,
// the file loaded and brought forward to today, the caller's change, the
// date order, then one save with its cause and the reminders' identities.
// The form, delete, --add, --import-ics, --undo, --redo and the start-up
// update all change the reminders through it.
#pragma once

#include <functional>
#include <string_view>

#include "store/data_file.h"
#include "store/history.h"
#include "store/reminders.h"

namespace store {

// The calendar's rules that a change follows, which the store cannot see
// (they live in dates/, above it) and so is handed: how the reminders are
// brought forward to today (and whether that changed them), and the
// identity a reminder without one on file gets from its record.
struct CalendarRules {
  bool (*bringForward)(RecordTable& table) = nullptr;
  GiveIdentities giveIdentities = nullptr;
};

// What the run holds of the data file when the change begins.
enum class Held {
  nothing,  // a command for scripts: the change takes the lock, loads and brings forward
  lock,     // the lock, which the caller took (the menu's start): it loads and brings forward
  table,    // the lock and the table as on file, brought forward when the run began (the
            // menu's commands): the change works on the table as it stands and leaves it in
            // the order it chooses (the form sorts as its screens show)
};

// What a change is handed, and what a restore tells of the version it
// brings back.
struct Changing {
  RecordTable& table;                // as on file, brought forward, each reminder with its identity
  const History& history;            // the versions before, newest first, as the save extends them
  bool broughtForward;               // the update moved or removed some
  bool newIdentities;                // some had none on file and were given one
  bool fileSound;                    // false: damaged or missing (only a restore takes such a file)
  int restores = 0;                  // --undo, --redo: the number of the version brought back
  std::string_view exactBytes = {};  // and, for an earlier kalendrix's .prev, its bytes
};

// What the change made of the table.
enum class Made {
  change,                 // a change: saved for its cause, after the update when that did something
  noChange,               // none: the update is saved, as a start-up update, when it did something
  noChangeButIdentities,  // the same, and so are identities the load gave
  noSave,                 // none, and nothing is written, whatever the update did in memory
};

struct ChangeOptions {
  SaveCause cause = SaveCause::formEdit;
  Held held = Held::nothing;
  // Ends the refusal when another run holds the lock ("; nothing was added").
  std::string_view refused = {};
  // --undo and --redo: the lock needs something to put back, a damaged or
  // missing file is taken as it is, and a version comes back whole: never
  // brought forward, sorted or given identities.
  bool restore = false;
  // The reminder a failed save names: the one being saved, or the one
  // being deleted, still on file.
  std::string_view saving = {}, deleting = {};
  // Called after the save for each slot it went through: every reminder,
  // and the slot a deletion emptied.
  Progress progress = {};
};

using Change = std::function<Made(Changing& changing)>;

// Whether anything was written. InUse when another run holds the lock
// (nothing read), DamagedFile and FileFailure as the load and save name
// them; whatever the change throws leaves the file as it was.
bool changeReminders(Reminders& reminders, const CalendarRules& rules, const ChangeOptions& options,
                     const Change& change);

}  // namespace store
