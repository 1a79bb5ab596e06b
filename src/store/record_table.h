// The record table: the only copy of the reminders in memory. Slots 1 to
// recordCount hold records in date order; slot 0 is working space.
#pragma once

#include <array>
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

// Fields of a packed record, read by position.
std::string_view storedDate(std::string_view record);  // characters 1-8
std::string_view eventText(std::string_view record);   // 9 to L-4
char typeCode(std::string_view record);                // L-3
int leadDays(std::string_view record);                 // last three

}  // namespace store
