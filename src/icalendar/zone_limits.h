// The time zones a calendar defines, held to what libical can expand in
// bounded time and memory. libical works out every change of offset from
// a STANDARD or DAYLIGHT part's DTSTART (Outlook writes 1601) up to 2037,
// the first time an event's time is converted; a rule of minutes would
// never finish.
#pragma once

#include <libical/ical.h>

#include "icalendar/import_limits.h"

namespace icalendar {

// Checks each VTIMEZONE of calendar before any time is converted in it:
// every rule yearly, of parts time zones use, and falling at all; their
// changes counted against the budget. Throws LimitPassed.
void checkZones(icalcomponent* calendar, ImportBudget& budget);

}  // namespace icalendar
