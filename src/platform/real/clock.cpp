// Today's date from the system clock, in local time.
#include <cstdio>
#include <ctime>

#include "platform/platform.h"

namespace platform {

std::string todayText() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[40];  // room for any int the compiler can imagine
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday,
                local.tm_year + 1900);
  return text;
}

}  // namespace platform
