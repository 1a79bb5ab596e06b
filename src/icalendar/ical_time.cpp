#include "icalendar/ical_time.h"

#include <cstdio>

#include "icalendar/ical_library.h"

namespace icalendar {

bool isLocal(const icaltimetype& t) { return t.is_date || t.zone == nullptr; }

std::time_t secondsOf(const icaltimetype& t) {
  if (!isLocal(t)) return ical().icaltime_as_timet_with_zone(t, t.zone);
  std::tm fields{};
  fields.tm_year = t.year - 1900;
  fields.tm_mon = t.month - 1;
  fields.tm_mday = t.day;
  if (!t.is_date) {
    fields.tm_hour = t.hour;
    fields.tm_min = t.minute;
    fields.tm_sec = t.second;
  }
  fields.tm_isdst = -1;
  return std::mktime(&fields);
}

LocalTime localTimeOf(const icaltimetype& t) {
  const long wallSeconds = t.is_date ? 0 : t.hour * 3600L + t.minute * 60L + t.second;
  if (isLocal(t)) return {dates::dateValueOf(t.year, t.month, t.day), wallSeconds};
  const std::time_t seconds = secondsOf(t);
  const std::tm* local = std::localtime(&seconds);
  if (!local) return {dates::dateValueOf(t.year, t.month, t.day), wallSeconds};
  return {dates::dateValueOf(local->tm_year + 1900, local->tm_mon + 1, local->tm_mday),
          local->tm_hour * 3600L + local->tm_min * 60L + local->tm_sec};
}

std::string isoDate(dates::DateValue day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", dates::yearOf(day), dates::monthOf(day),
                dates::dayOf(day));
  return text;
}

}  // namespace icalendar
