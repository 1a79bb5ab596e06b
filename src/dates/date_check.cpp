#include "dates/date_check.h"

namespace dates {

// Not built yet.
bool checkEntryDate() { return true; }
void showDateWarning(std::string_view) {}

}  // namespace dates
