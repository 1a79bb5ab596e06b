#include "platform/translation/today.h"

#include <chrono>
#include <cstdio>

namespace platform {

namespace {

// value in width digits, zeros in front.
char* putDigits(char* at, int value, int width) {
  for (int i = width; i-- > 0; value /= 10) at[i] = static_cast<char>('0' + value % 10);
  return at + width;
}

// MM-DD-YYYY by hand: printf's machinery would add pages of libc to every
// start for it. A year no clock shows (before 0, after 9999) keeps printf.
std::string dateText(const LocalDateTime& date) {
  char text[40];  // room for any int the compiler can imagine
  if (date.year < 0 || date.year > 9999) {
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month, date.day, date.year);
    return text;
  }
  char* at = putDigits(text, date.month, 2);
  *at++ = '-';
  at = putDigits(at, date.day, 2);
  *at++ = '-';
  *putDigits(at, date.year, 4) = '\0';
  return text;
}

long dayCount(const LocalDateTime& date) {
  namespace chr = std::chrono;
  const chr::year_month_day ymd{chr::year{date.year}, chr::month{static_cast<unsigned>(date.month)},
                                chr::day{static_cast<unsigned>(date.day)}};
  return static_cast<long>(chr::sys_days{ymd}.time_since_epoch().count());
}

}  // namespace

Today todayOf(const LocalDateTime& date) { return {dateText(date), dayCount(date)}; }

void TodayMemo::renew(long long second, const LocalDateTime& date) {
  const Today today = todayOf(date);
  days_ = today.days;
  textLength_ = static_cast<unsigned char>(today.text.copy(text_, sizeof text_));
  second_ = second;
  known_ = true;
}

}  // namespace platform
