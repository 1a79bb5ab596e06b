// Puts the record table in date order.
#pragma once

#include <functional>

namespace store {

// Called before every comparison, with the record count and the pass's gap.
using SortProgress = std::function<void(int n, int gap)>;

// Shell sort of slots 1 to recordCount on the stored date, slot 0 holding
// the record being moved. Draws nothing; the caller shows the progress.
void sortByDate(const SortProgress& progress = {});

}  // namespace store
