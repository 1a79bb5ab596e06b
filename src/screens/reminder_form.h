// The add and edit commands and the reminder form they share.
#pragma once

#include <string>
#include <string_view>

namespace screens {

// The screen titles of the form, by which it knows whether it adds or edits.
inline constexpr std::string_view addingTitle = "ADDING REMINDERS";
inline constexpr std::string_view editingTitle = "EDITING REMINDERS";

// "Add Reminder" or "Edit Reminder", set by the command before the form runs.
inline std::string formTitle;

void addReminder();
void editReminder();
// Works on a new reminder when screenTitle is addingTitle, otherwise
// on the record in selectedRecord; returns once it is saved, or on ESC.
void runReminderForm();
// Normalises the six field texts and packs them into selectedRecord's slot.
void buildRecord();

}  // namespace screens
