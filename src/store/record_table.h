// The record table: the only copy of the reminders in memory. Slots 1 to
// recordCount hold records in date order; slot 0 is working space.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "text/number_format.h"

namespace store {

inline constexpr int maxRecords = 1000;
inline constexpr std::string_view deletionMark = "DELETE";
inline constexpr std::size_t maxEventLength = 40;
inline constexpr std::string_view unspecifiedEvent = "* Unspecified Event *";
inline constexpr const char* defaultDataFileName = "reminder.dat";
// The data file's path, chosen at start-up (--file, KALENDRIX_FILE).
inline std::string dataFileName = defaultDataFileName;

// Never destroyed: the program ends once it is done with the table, and
// freeing every record on the way out would only cost time.
inline auto& records = *new std::array<std::string, maxRecords + 1>;
inline int recordCount = 0;
inline int recordCapacity = 0;  // set to maxRecords before the menu runs

void resetRecordTable();

// Where the stored date and its parts sit in a packed record.
struct RecordSpan {
  std::size_t at, length;
};
inline constexpr RecordSpan dateSpan{0, 8}, yearSpan{0, 4}, monthSpan{4, 2}, daySpan{6, 2};

// The event as a record holds it: blanks trimmed from both ends, and
// "* Unspecified Event *" when nothing is left.
std::string storedEvent(std::string_view typed);

// Fields of a packed record, read by position. The date's parts also read
// a bare stored date (YYYYMMDD). Inline: every record's fields are read at
// every start.
inline std::string_view fieldAt(std::string_view record, RecordSpan span) {
  return record.substr(span.at, span.length);
}
inline std::string_view storedDate(std::string_view r) { return fieldAt(r, dateSpan); }    // 1-8
inline std::string_view storedYear(std::string_view r) { return fieldAt(r, yearSpan); }    // 1-4
inline std::string_view storedMonth(std::string_view r) { return fieldAt(r, monthSpan); }  // 5-6
inline std::string_view storedDay(std::string_view r) { return fieldAt(r, daySpan); }      // 7-8
// Characters 9 to L-4.
inline std::string_view eventText(std::string_view record) {
  return record.size() >= 12 ? record.substr(8, record.size() - 12) : std::string_view{};
}
// Character L-3.
inline char typeCode(std::string_view record) {
  return record.size() >= 4 ? record[record.size() - 4] : ' ';
}
// The last three.
inline std::string_view leadDaysText(std::string_view record) {
  return record.substr(record.size() >= 3 ? record.size() - 3 : 0);
}
inline int leadDays(std::string_view record) { return text::numericValue(leadDaysText(record)); }

}  // namespace store
