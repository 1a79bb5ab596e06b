// Puts the record table in date order, with its progress box.
#pragma once

namespace store {

void sortByDate();

}  // namespace store
