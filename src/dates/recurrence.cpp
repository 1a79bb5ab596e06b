#include "dates/recurrence.h"

namespace dates {

// Not built yet.
std::string effectiveRecord(std::string_view record) { return std::string(record); }
int daysUntil(std::string_view) { return 0; }
bool isTaken(std::string_view, std::string_view) { return true; }
std::string occursText(int) { return "       Today"; }
bool runStartupUpdate() { return false; }

}  // namespace dates
