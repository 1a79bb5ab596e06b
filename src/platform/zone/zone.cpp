// The system's time-zone rules (TZ, or the zone the system is set to):
// local dates and times and the moments they name. Both implementations
// answer through them, so the tests choose the zone with TZ.
#include <ctime>

#include "platform/platform.h"

namespace platform {

long long secondsOfLocalTime(const LocalDateTime& local) {
  std::tm fields{};
  fields.tm_year = local.year - 1900;
  fields.tm_mon = local.month - 1;
  fields.tm_mday = local.day;
  fields.tm_hour = local.hour;
  fields.tm_min = local.minute;
  fields.tm_sec = local.second;
  fields.tm_isdst = -1;  // as the zone has it on that day
  return std::mktime(&fields);
}

std::optional<LocalDateTime> localTimeAt(long long seconds) {
  const std::time_t at = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (!localtime_r(&at, &local)) return std::nullopt;
  return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace platform
