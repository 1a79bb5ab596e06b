// Today's date as the clock gives it, worked out again only when the clock's
// second has moved on: the lists ask for it once per record, and a date that
// changes is still seen at once. Both platforms keep one, so the unit tests
// run the memo the program runs.
#pragma once

#include <string>

#include "platform/platform.h"

namespace platform {

struct Today {
  std::string text;  // MM-DD-YYYY
  long days = 0;     // since 1970-01-01
};

// The date's text and day count; only its year, month and day are read.
Today todayOf(const LocalDateTime& date);

// Holds no string, so that the clock's state is made before the program
// starts, with nothing to guard or destroy: asking for today's day count
// once per record then costs the clock's read and one comparison.
class TodayMemo {
 public:
  // Today at the clock's second: readDate() gives the local date, and is
  // asked only when the second differs from the last call's.
  template <class ReadDate>
  long daysAt(long long second, ReadDate readDate) {
    if (!holds(second)) renew(second, readDate());
    return days_;
  }
  template <class ReadDate>
  std::string textAt(long long second, ReadDate readDate) {
    if (!holds(second)) renew(second, readDate());
    return std::string(text_, textLength_);
  }

 private:
  bool holds(long long second) const { return known_ && second == second_; }
  void renew(long long second, const LocalDateTime& date);

  bool known_ = false;
  long long second_ = 0;
  long days_ = 0;
  char text_[40] = {};  // room for any year's text
  unsigned char textLength_ = 0;
};

}  // namespace platform
