// The add and edit commands and the reminder form they share.
#pragma once

#include <string>

namespace screens {

// "Add Reminder" or "Edit Reminder", set by the command before the form runs.
inline std::string formTitle;

void addReminder();
void editReminder();
// Works on a new reminder when screenTitle is "ADDING REMINDERS", otherwise
// on the record in selectedRecord; returns once it is saved, or on ESC.
void runReminderForm();
// Normalises the six field texts and packs them into selectedRecord's slot.
void buildRecord();

}  // namespace screens
