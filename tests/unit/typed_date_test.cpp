#include "cli/typed_date.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct DateCase {
  const char* today;  // YYYY-MM-DD
  const char* typed;
  const char* named;  // YYYY-MM-DD as typed, or "" for a text that names none
};

dates::DateValue dayOf(const std::string& iso) {
  return dates::dateValueOf(std::stoi(iso.substr(0, 4)), std::stoi(iso.substr(5, 2)),
                            std::stoi(iso.substr(8, 2)));
}

// Each form across month and year ends and 29 February, in leap and common
// years; the weekdays from each day of a week, never that day itself.
TEST(TypedDate, EachFormNamesItsDayFromToday) {
  const DateCase cases[] = {
      {"2024-02-28", "tomorrow", "2024-02-29"},  // a Wednesday
      {"2024-02-28", "+1", "2024-02-29"},
      {"2024-02-28", "+2", "2024-03-01"},
      {"2024-02-28", "Thursday", "2024-02-29"},
      {"2024-02-28", "wed", "2024-03-06"},
      {"2024-02-28", "WEDNESDAY", "2024-03-06"},
      {"2024-02-28", "TODAY", "2024-02-28"},
      {"2024-02-28", "+0", "2024-02-28"},
      {"2024-02-29", "tomorrow", "2024-03-01"},
      {"2024-02-29", "+365", "2025-02-28"},
      {"2024-02-29", "+366", "2025-03-01"},
      {"2023-02-28", "tomorrow", "2023-03-01"},  // a Tuesday
      {"2023-02-28", "wednesday", "2023-03-01"},
      {"2023-02-28", "tue", "2023-03-07"},
      {"2024-01-31", "+29", "2024-02-29"},
      {"2024-01-31", "+30", "2024-03-01"},
      {"2024-04-30", "tomorrow", "2024-05-01"},
      {"2024-12-31", "tomorrow", "2025-01-01"},  // a Tuesday
      {"2024-12-31", "Sun", "2025-01-05"},
      {"2024-12-31", "mon", "2025-01-06"},
      {"2024-12-31", "tuesday", "2025-01-07"},
      {"2024-12-31", "+0366", "2026-01-01"},
      {"2024-12-29", "saturday", "2025-01-04"},  // a Sunday: every weekday after it
      {"2024-12-29", "friday", "2025-01-03"},
      {"2024-12-29", "thu", "2025-01-02"},
      {"2024-12-29", "sunday", "2025-01-05"},
      {"2075-12-31", "tomorrow", "2076-01-01"},
      {"2024-02-28", "+1000000000", "4762-01-24"},  // as far as any count goes
      {"2024-02-28", "2024-02-30", "2024-02-30"},   // as typed: the date check judges it
      {"2024-02-28", "1999-13-00", "1999-13-00"},
      {"2024-02-28", "02/29/2024", "2024-02-29"},
      {"2024-02-28", "2/9/2024", "2024-02-09"},
      {"2024-02-28", "12/31/1", "0001-12-31"},
      {"2024-02-28", "00/00/0000", "0000-00-00"},
      {"2024-02-28", "", ""},
      {"2024-02-28", "yesterday", ""},
      {"2024-02-28", "tomorow", ""},
      {"2024-02-28", " today", ""},
      {"2024-02-28", "today ", ""},
      {"2024-02-28", "+", ""},
      {"2024-02-28", "+-1", ""},
      {"2024-02-28", "-1", ""},
      {"2024-02-28", "+1d", ""},
      {"2024-02-28", "+ 1", ""},
      {"2024-02-28", "fr", ""},
      {"2024-02-28", "frid", ""},
      {"2024-02-28", "2024-2-29", ""},
      {"2024-02-28", "20240229", ""},
      {"2024-02-28", "2024-02-29T00", ""},
      {"2024-02-28", "02/29", ""},
      {"2024-02-28", "02-29-2024", ""},
      {"2024-02-28", "123/1/2024", ""},
      {"2024-02-28", "1/2/20245", ""},
      {"2024-02-28", "1/2/3/4", ""},
      {"2024-02-28", "//", ""},
      {"2024-02-28", "\xEF\xBC\x91/1/2024", ""},  // a full-width digit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.today) + ": '" + c.typed + "'");
    const auto date = cli::typedDate(c.typed, dayOf(c.today));
    EXPECT_EQ(date ? cli::isoText(*date) : "", c.named);
  }
}

}  // namespace
