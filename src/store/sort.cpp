#include "store/sort.h"

namespace store {

// Not built yet.
void sortByDate() {}

}  // namespace store
