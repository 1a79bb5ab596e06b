// Today's date from the system clock, in local time.
#include "platform/clock/clock.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/platform.h"

namespace platform {

namespace {

// value in width digits, zeros in front.
char* putDigits(char* at, int value, int width) {
  for (int i = width; i-- > 0; value /= 10) at[i] = static_cast<char>('0' + value % 10);
  return at + width;
}

// MM-DD-YYYY by hand: printf's machinery would add pages of libc to every
// start for it. A year no clock shows (before 0, after 9999) keeps printf.
void formatDate(char* text, std::size_t room, const std::tm& local) {
  const int year = local.tm_year + 1900;
  if (year < 0 || year > 9999) {
    std::snprintf(text, room, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday, year);
    return;
  }
  char* at = putDigits(text, local.tm_mon + 1, 2);
  *at++ = '-';
  at = putDigits(at, local.tm_mday, 2);
  *at++ = '-';
  *putDigits(at, year, 4) = '\0';
}

}  // namespace

// Lists ask for today once per record: the local time is worked out again
// only when the second has changed, which still sees midnight pass.
std::string todayText() {
  static std::time_t shownSecond = -1;
  static char text[40];  // room for any int the compiler can imagine
  const std::time_t now = std::time(nullptr);
  if (now != shownSecond) {
    std::tm local{};
    localtime_r(&now, &local);
    formatDate(text, sizeof text, local);
    shownSecond = now;
  }
  return text;
}

long long todayStamp() { return std::time(nullptr); }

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
