// libical times as the program's local dates.
#pragma once

#include <libical/ical.h>

#include "dates/calendar.h"

namespace icalendar {

// A date, or a time without a zone: taken as the local one.
bool isLocal(const icaltimetype& t);
// Seconds since the epoch: a date is its local midnight, a floating time
// is local time (the platform's clock knows the zone), a zoned or UTC time
// is converted by libical.
long long secondsOf(const icaltimetype& t);
struct LocalTime {
  dates::DateValue day;
  long seconds;  // since local midnight; 0 for a date
};
// The local date and time of day at which the time falls; a date is itself.
LocalTime localTimeOf(const icaltimetype& t);
inline dates::DateValue localDateOf(const icaltimetype& t) { return localTimeOf(t).day; }

// YYYY-MM-DD, for reports.
std::string isoDate(dates::DateValue day);

}  // namespace icalendar
