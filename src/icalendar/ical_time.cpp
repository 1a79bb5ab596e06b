/*
 * Turns libical times into seconds since the epoch and into a local day with its time of day. A
 * zoned time reaches its local day through secondsOf and then the platform's clock.
 */
#include "icalendar/ical_time.h"

#include <cstdio>

#include "icalendar/ical_library.h"
#include "platform/platform.h"

namespace icalendar {

bool isLocal(const icaltimetype& t) { return t.is_date || t.zone == nullptr; }

long long secondsOf(const icaltimetype& t) {
  if (!isLocal(t)) return ical().icaltime_as_timet_with_zone(t, t.zone);
  platform::LocalDateTime local{t.year, t.month, t.day};
  if (!t.is_date) {
    local.hour = t.hour;
    local.minute = t.minute;
    local.second = t.second;
  }
  return platform::secondsOfLocalTime(local);
}

LocalTime localTimeOf(const icaltimetype& t) {
  // As written in the event: 09:30:15 gives 9 * 3600 + 30 * 60 + 15 = 34215.
  const long wallSeconds = t.is_date ? 0 : t.hour * 3600L + t.minute * 60L + t.second;
  if (isLocal(t)) return {dates::dateValueOf(t.year, t.month, t.day), wallSeconds};
  const auto local = platform::localTimeAt(secondsOf(t));
  // When the platform has no local time for that instant, the day and time stand as written in
  // their own zone.
  if (!local) return {dates::dateValueOf(t.year, t.month, t.day), wallSeconds};
  return {dates::dateValueOf(local->year, local->month, local->day),
          local->hour * 3600L + local->minute * 60L + local->second};
}

std::string isoDate(dates::DateValue day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", dates::yearOf(day), dates::monthOf(day),
                dates::dayOf(day));
  return text;
}

}  // namespace icalendar
