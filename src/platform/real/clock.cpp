// Today's date from the system clock, in local time.
#include <cstdio>
#include <ctime>

#include "platform/platform.h"

namespace platform {

// Lists ask for today once per record: the local time is worked out again
// only when the second has changed, which still sees midnight pass.
std::string todayText() {
  static std::time_t shownSecond = -1;
  static char text[40];  // room for any int the compiler can imagine
  const std::time_t now = std::time(nullptr);
  if (now != shownSecond) {
    std::tm local{};
    localtime_r(&now, &local);
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900);
    shownSecond = now;
  }
  return text;
}

}  // namespace platform
