// The record table: the only copy of the reminders in memory. Slots 1 to
// recordCount hold records in date order; slot 0 is working space.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace store {

inline constexpr int maxRecords = 1000;
inline constexpr std::string_view deletionMark = "DELETE";
inline constexpr const char* defaultDataFileName = "reminder.dat";
// The data file's path, chosen at start-up (--file, KALENDRIX_FILE).
inline std::string dataFileName = defaultDataFileName;

inline std::array<std::string, maxRecords + 1> records;
inline int recordCount = 0;
inline int recordCapacity = 0;  // set to maxRecords before the menu runs

void resetRecordTable();

// Where the stored date and its parts sit in a packed record.
struct RecordSpan {
  std::size_t at, length;
};
inline constexpr RecordSpan dateSpan{0, 8}, yearSpan{0, 4}, monthSpan{4, 2}, daySpan{6, 2};

// Fields of a packed record, read by position. The date's parts also read
// a bare stored date (YYYYMMDD).
std::string_view storedDate(std::string_view record);    // characters 1-8
std::string_view storedYear(std::string_view record);    // 1-4
std::string_view storedMonth(std::string_view record);   // 5-6
std::string_view storedDay(std::string_view record);     // 7-8
std::string_view eventText(std::string_view record);     // 9 to L-4
char typeCode(std::string_view record);                  // L-3
std::string_view leadDaysText(std::string_view record);  // last three
int leadDays(std::string_view record);

}  // namespace store
