// The reminder form's date check on the screen: the date fields handed to
// the check, and a refusal shown as a red warning box on rows 22-24.
#pragma once

namespace screens {

// Clears the warning area, then true when fields 1-3 hold an accepted date
// (a past one is refused while the screen title is addingTitle); on
// a refusal the warning box stays and the warning tone has sounded.
bool checkEntryDate();

}  // namespace screens
