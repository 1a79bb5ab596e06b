// Today's date from the system clock, in local time.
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

}  // namespace platform
