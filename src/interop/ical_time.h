// libical times as the program's local dates.
#pragma once

#include <libical/ical.h>

#include <ctime>

#include "dates/calendar.h"

namespace interop {

// Seconds since the epoch: a date is its local midnight, a floating time
// is local time, a zoned or UTC time is converted by libical.
std::time_t secondsOf(const icaltimetype& t);
// The local date on which the time falls; a date is itself.
dates::DateValue localDateOf(const icaltimetype& t);

// YYYY-MM-DD, for reports.
std::string isoDate(dates::DateValue day);

}  // namespace interop
