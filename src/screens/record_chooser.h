// The record chooser and the delete command.
#pragma once

namespace screens {

// The slot the form fills or the delete command removes.
inline int selectedRecord = 0;

// True when a record was chosen; its number is then in selectedRecord.
bool chooseRecord();
void deleteReminder();

}  // namespace screens
