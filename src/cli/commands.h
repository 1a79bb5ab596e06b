// --list, --agenda and --add around the run's reminders: where these
// commands load them, or change them (store/change.h); what they print and
// store is worked out from record texts and today (cli/listings.h,
// cli/add.h).
#pragma once

#include <optional>
#include <stdexcept>

#include "cli/add.h"
#include "cli/edit.h"
#include "store/reminders.h"

namespace cli {

// A value --add cannot take; what(): the report, naming it.
struct BadValue : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// The data file holds as many reminders as it can; nothing was added.
struct TableFull : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the reminders as --due does and prints every one (json: as one
// JSON array).
void runList(store::Reminders& reminders, bool json);

// Reads the reminders as on file and prints every day from today to today
// + days (7 when not given) that one falls on; whether there was one.
bool runAgenda(store::Reminders& reminders, std::optional<int> days, bool json);

// Checks the reminder (BadValue), then under the data file's lock
// (store::InUse) adds it to the reminders, brought forward as start-up
// does, sorts them as the add form does and saves once; prints the stored
// reminder as --list does (json: as --list --json, with its new uid).
// TableFull when there is no room.
void runAdd(store::Reminders& reminders, const AddRequest& request, bool json = false);

// Checks the values (BadValue), then under the lock finds the reminder
// REMINDER names in the reminders as on file, brought forward (BadValue,
// naming the candidates, when it names none or several), changes it
// keeping its identity, sorts and saves once; prints it as --add does.
void runEdit(store::Reminders& reminders, const EditRequest& request, bool json = false);
// The same for deleting it; prints the reminder deleted.
void runDelete(store::Reminders& reminders, const ReminderName& name, bool json = false);

}  // namespace cli
