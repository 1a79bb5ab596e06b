#include "dates/occurrences.h"

#include <string>

#include "dates/recurrence.h"
#include "store/record_table.h"

namespace dates {

// Each next occurrence is the one the update of the day after the last
// steps to, so the agenda and the check list can never disagree.
std::vector<std::string> occurrencesBetween(std::string_view record, DateValue first,
                                            DateValue last) {
  std::vector<std::string> found;
  if (!isPeriodic(store::typeCode(record))) {
    // One date, nothing to bring forward: copied only when it falls here.
    const DateValue on = effectiveDateValue(record);
    if (on >= first && on <= last) found.emplace_back(record);
    return found;
  }
  std::string r = broughtForward(record, first);
  for (DateValue on = effectiveDateValue(r); on >= first && on <= last;
       on = effectiveDateValue(r)) {
    found.push_back(r);
    r = broughtForward(r, on + 1);
  }
  return found;
}

}  // namespace dates
