// The printed reminder list.
#pragma once

namespace lists {

// Prints the list that the list mode selects, from the first record.
void printList();

}  // namespace lists
