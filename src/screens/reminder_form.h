// The add and edit commands and their reminder form.
#pragma once

namespace screens {

void addReminder();
void editReminder();
void runReminderForm();
void buildRecord();

}  // namespace screens
