// The calendar's rules that every change of the reminders follows, handed
// to the store, which lies below the calendar (store/change.h).
#pragma once

#include "dates/record_identity.h"
#include "dates/recurrence.h"
#include "store/change.h"

namespace dates {

inline constexpr store::CalendarRules calendarRules{
    .bringForward = static_cast<bool (*)(store::RecordTable&)>(&runStartupUpdate),
    .giveIdentities = &giveIdentities};

}  // namespace dates
