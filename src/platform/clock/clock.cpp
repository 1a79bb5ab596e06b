// The system clock, in local time: today, the time of day, the zone.
#include "platform/clock/clock.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/platform.h"
#include "platform/translation/today.h"

namespace platform {

namespace clock {

// What the clock keeps for the run: today, until its second moves on. Made
// before the program starts (it holds no string), so no first use is guarded.
struct State {
  TodayMemo today;
};

State& state() {
  static State clock;
  return clock;
}

}  // namespace clock

namespace {

LocalDateTime fieldsOf(const std::tm& local) {
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

// The local date at now.
LocalDateTime dateAt(std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  return fieldsOf(local);
}

}  // namespace

// Lists ask for today once per record: the local time is worked out again
// only when the second has changed, which still sees midnight pass.
std::string todayText() {
  const std::time_t now = std::time(nullptr);
  return clock::state().today.textAt(now, [now] { return dateAt(now); });
}

long todayDays() {
  const std::time_t now = std::time(nullptr);
  return clock::state().today.daysAt(now, [now] { return dateAt(now); });
}

long long secondsNow() { return std::time(nullptr); }

std::string localTimeText(long long seconds) {
  const std::time_t at = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&at, &local);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
  return text;
}

}  // namespace platform

namespace platform::clock {

int millisecondsToNewDay() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm midnight{};
  localtime_r(&now.tv_sec, &midnight);
  ++midnight.tm_mday;  // mktime carries it into the next month or year
  midnight.tm_hour = midnight.tm_min = midnight.tm_sec = 0;
  midnight.tm_isdst = -1;  // as the zone has it on that day
  const std::time_t next = std::mktime(&midnight);
  const long long ms = (static_cast<long long>(next) - now.tv_sec) * 1000 - now.tv_nsec / 1'000'000;
  return static_cast<int>(std::clamp<long long>(ms, 1, 25LL * 3600 * 1000));
}

}  // namespace platform::clock
