// Stepping through the data file's history: --undo, --redo, --history.
#pragma once

#include <optional>
#include <string>

#include "store/change.h"
#include "store/reminders.h"

namespace store {

struct Step {
  int count = 0;       // the reminders on file now
  std::string change;  // the change stepped over, in words
  // That change's version and what made it, and the version brought back,
  // with their identities; no cause when the step stood for no change.
  std::optional<SaveCause> cause;
  VersionLines stepped, broughtBack;
};

// Each takes the lock (claimDataFileToRestore) and saves through
// changeReminders (store/change.h); InUse when another run holds it. The
// rules give identities to a file found changed outside the program.
//
// Puts back the version before
// the newest change the user made (passing over start-up updates, which
// the next start makes again), or, when the data file is damaged or gone,
// the newest version kept. FileFailure when the history keeps none.
Step undoChange(Reminders& reminders, const CalendarRules& rules);
// Brings back what the newest --undo not yet redone took
// away. FileFailure when there is none, or a change came after it.
Step redoChange(Reminders& reminders, const CalendarRules& rules);
// The history, newest first, one line per version; reads and writes
// nothing else. Empty when there is none yet.
std::string historyText(Reminders& reminders);

}  // namespace store
