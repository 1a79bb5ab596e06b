#include "dates/reminder_types.h"

namespace dates {

const ReminderType& reminderTypeOfMark(std::string_view mark) {
  for (const auto& t : reminderTypes)
    if (!mark.empty() && t.mark == mark) return t;
  return unknownType;
}

}  // namespace dates
