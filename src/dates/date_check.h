// The date check of the reminder form: fields 1-3 against the calendar and,
// when adding, against today.
#pragma once

#include <string_view>

namespace dates {

// Clears the warning area, then true when the date is accepted; on a
// refusal the warning box stays on rows 22-24.
bool checkEntryDate();
void showDateWarning(std::string_view text);

}  // namespace dates
