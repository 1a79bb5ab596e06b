// The record chooser and the delete command.
#pragma once

namespace screens {

// The slot the form fills or the delete command removes.
inline int selectedRecord = 0;

void deleteReminder();

}  // namespace screens
