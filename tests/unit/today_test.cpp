#include "platform/translation/today.h"

#include <gtest/gtest.h>

namespace {

using platform::LocalDateTime;

struct DateCase {
  LocalDateTime date;
  const char* text;
  long days;
};

// The text the status line shows and the day count the lists compare, for
// the same local date; a year no clock shows keeps all its digits.
TEST(TodayTest, TextAndDayCountOfTheLocalDate) {
  const DateCase cases[] = {
      {{1970, 1, 1}, "01-01-1970", 0},       {{1997, 3, 1, 23, 59, 59}, "03-01-1997", 9921},
      {{2000, 2, 29}, "02-29-2000", 11016},  {{1969, 12, 31}, "12-31-1969", -1},
      {{2075, 12, 31}, "12-31-2075", 38715}, {{10000, 1, 1}, "01-01-10000", 2932897},
  };
  for (const auto& c : cases) {
    const platform::Today today = platform::todayOf(c.date);
    EXPECT_EQ(today.text, c.text);
    EXPECT_EQ(today.days, c.days) << c.text;
  }
}

TEST(TodayTest, MemoReadsTheDateOncePerSecondOfTheClock) {
  platform::TodayMemo memo;
  int reads = 0;
  LocalDateTime date{1997, 3, 1};
  auto readDate = [&] {
    ++reads;
    return date;
  };
  EXPECT_EQ(memo.textAt(100, readDate), "03-01-1997");
  EXPECT_EQ(memo.daysAt(100, readDate), 9921);
  EXPECT_EQ(reads, 1);
  date = {1997, 3, 2};
  EXPECT_EQ(memo.textAt(100, readDate), "03-01-1997");  // the same second: kept
  EXPECT_EQ(memo.textAt(101, readDate), "03-02-1997");
  EXPECT_EQ(memo.daysAt(101, readDate), 9922);
  EXPECT_EQ(reads, 2);
  // A new memo knows no date yet, whatever the second; a year no clock
  // shows keeps all its digits in the memo's text too.
  platform::TodayMemo fresh;
  date = {10000, 1, 1};
  EXPECT_EQ(fresh.daysAt(0, readDate), 2932897);
  EXPECT_EQ(fresh.textAt(0, readDate), "01-01-10000");
  EXPECT_EQ(reads, 3);
}

}  // namespace
