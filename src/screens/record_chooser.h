// The record chooser, shared by the edit and delete commands, and the
// delete command itself.
#pragma once

namespace screens {

// The slot the form fills or the delete command removes.
inline int selectedRecord = 0;

// Lists the records 18 to a page and asks for a record number. True when one
// from 1 to the record count was chosen; it is then in selectedRecord. With
// no records it shows the empty-file message and returns false.
bool chooseRecord();
void deleteReminder();

}  // namespace screens
