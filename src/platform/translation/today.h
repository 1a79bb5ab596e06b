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

class TodayMemo {
 public:
  // Today at the clock's second: readDate() gives the local date, and is
  // asked only when the second differs from the last call's.
  template <class ReadDate>
  const Today& at(long long second, ReadDate readDate) {
    if (!known_ || second != second_) {
      today_ = todayOf(readDate());
      second_ = second;
      known_ = true;
    }
    return today_;
  }

 private:
  bool known_ = false;
  long long second_ = 0;
  Today today_;
};

}  // namespace platform
