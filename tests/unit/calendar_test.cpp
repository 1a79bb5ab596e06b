#include "dates/calendar.h"

#include "test_support.h"

namespace {

class CalendarTest : public ProgramTest {};

// Day number of a civil date by the textbook Julian Day Number formula,
// independent of <chrono>.
static long julianDayNumber(int y, int m, int d) {
  long a = (14 - m) / 12, yy = y + 4800 - a, mm = m + 12 * a - 3;
  return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

TEST_F(CalendarTest, EveryDayFrom1901To2075AgreesWithAnIndependentFormula) {
  const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const long origin = julianDayNumber(1901, 1, 1);
  const dates::DateValue originValue = dates::dateValueOf(1901, 1, 1);
  long days = 0;
  for (int y = 1901; y <= 2075; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= lengths[m - 1] + (m == 2 && y % 4 == 0); ++d) {
        const dates::DateValue v = dates::dateValueOf(y, m, d);
        const long jdn = julianDayNumber(y, m, d);
        ASSERT_EQ(v - originValue, static_cast<double>(jdn - origin)) << y << "-" << m << "-" << d;
        ASSERT_EQ(dates::weekdayOf(v), static_cast<int>((jdn + 1) % 7) + 1);
        ASSERT_EQ(dates::dayOf(v), d);
        ASSERT_EQ(dates::monthOf(v), m);
        ASSERT_EQ(dates::yearOf(v), y);
        ++days;
      }
  EXPECT_EQ(days, julianDayNumber(2075, 12, 31) - origin + 1);
}

TEST_F(CalendarTest, TablesHoldNamesAndMonthLengthTexts) {
  EXPECT_EQ(dates::weekdayNames[1], "Sunday");
  EXPECT_EQ(dates::weekdayNames[7], "Saturday");
  EXPECT_EQ(dates::monthNames[12], "December");
  EXPECT_EQ(dates::monthLengths[0], "29");
  EXPECT_EQ(dates::monthLengths[2], "28");
  EXPECT_EQ(dates::monthLengths[11], "30");
}

TEST_F(CalendarTest, LeapYearHasNoCenturyRule) {
  for (int y : {2000, 2072, 1904, 1996}) EXPECT_TRUE(dates::isLeapYear(y)) << y;
  for (int y : {1901, 2075, 1999}) EXPECT_FALSE(dates::isLeapYear(y)) << y;
  EXPECT_TRUE(dates::isLeapYear(1900));
}

struct TodayCase {
  const char* today;
  const char* longDate;
  const char* stored;
};

TEST_F(CalendarTest, TodayTextForms) {
  const TodayCase cases[] = {
      {"03-05-1997", "Wednesday, March 5, 1997", "19970305"},
      {"01-01-2000", "Saturday, January 1, 2000", "20000101"},
      {"09-10-1997", "Wednesday, September 10, 1997", "19970910"},
      {"03-06-1998", "Friday, March 6, 1998", "19980306"},
      {"12-31-2075", "Tuesday, December 31, 2075", "20751231"},
  };
  for (const auto& c : cases) {
    mem::state().today = c.today;
    EXPECT_EQ(dates::longDateOfToday(), c.longDate);
    EXPECT_EQ(dates::todayAsStoredDate(), c.stored);
  }
}

// The lists ask for today once per record: the platform's clock works it
// out once for the second it is in, and again once the second moves on.
TEST_F(CalendarTest, TodayIsWorkedOutAgainOnlyWhenTheClockMovesOn) {
  mem::state().today = "03-01-1997";
  const dates::DateValue first = dates::todayDateValue();
  EXPECT_EQ(first, dates::dateValueOf(1997, 3, 1));
  for (int record = 0; record < 3; ++record) EXPECT_EQ(dates::todayDateValue(), first);
  EXPECT_EQ(mem::state().todayReads, 1);
  mem::state().timeOfDay += 1;  // the next second of the same day
  EXPECT_EQ(dates::todayDateValue(), first);
  EXPECT_EQ(mem::state().todayReads, 2);
  mem::state().today = "03-02-1997";  // midnight has passed
  EXPECT_EQ(dates::todayDateValue(), first + 1);
  EXPECT_EQ(dates::todayDateValue(), first + 1);
  EXPECT_EQ(mem::state().todayReads, 3);
}

TEST_F(CalendarTest, StoredDatesDisplayAndCount) {
  EXPECT_EQ(dates::displayDate("19970305"), "03/05/1997");
  EXPECT_EQ(dates::displayDate("20000101Pay taxesA005"), "01/01/2000");
  mem::state().today = "03-01-1997";
  EXPECT_EQ(dates::daysFromToday("19970315"), 14);
  EXPECT_EQ(dates::daysFromToday("19970228"), -1);
  EXPECT_EQ(dates::daysFromToday("19970301"), 0);
  EXPECT_EQ(dates::daysFromToday("19980301"), 365);
}

}  // namespace
