// Puts the record table in date order, with its progress box.
#pragma once

namespace store {

// Shell sort of slots 1 to recordCount on the stored date, slot 0 holding
// the record being moved. Hides the cursor and leaves the "Sorting Data"
// box with its last bar on the screen.
void sortByDate();

}  // namespace store
