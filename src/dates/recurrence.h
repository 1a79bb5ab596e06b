// Recurrence and lead time: effective dates, days until, the due test,
// the Occurs texts and the start-up update.
#pragma once

namespace dates {

void runStartupUpdate();

}  // namespace dates
