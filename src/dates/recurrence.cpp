#include "dates/recurrence.h"

namespace dates {

// Not built yet.
void runStartupUpdate() {}

}  // namespace dates
