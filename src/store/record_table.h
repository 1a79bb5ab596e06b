// The record table: the only copy of the reminders in memory, in date
// order, each record with its identity. Made by the run (shell, or a
// command for scripts) with its capacity fixed; changed only by the
// start-up update, the form, the delete command and the commands that
// write (import, add).
#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/number_format.h"

namespace store {

inline constexpr int maxRecords = 1000;
inline constexpr std::size_t maxEventLength = 40;
inline constexpr std::string_view unspecifiedEvent = "* Unspecified Event *";
inline constexpr const char* defaultDataFileName = "reminder.dat";
// The type codes a record may hold, one for each row of the reminder-type
// table (dates/reminder_types.h), which says what each means; the blank is
// the type field emptied.
inline constexpr std::string_view typeCodes = "OXDWBMQSA ";

struct Reminder {
  std::string record;  // the packed record, as the data file holds it
  std::string uid;     // its identity for calendars; empty until it has one
};

class RecordTable {
 public:
  explicit RecordTable(int capacity = maxRecords) : capacity_(capacity) {}

  int count() const { return static_cast<int>(entries_.size()); }
  int capacity() const { return capacity_; }
  bool isFull() const { return count() >= capacity_; }
  bool empty() const { return entries_.empty(); }

  // Entries from 0 to count() - 1; a record's number on the screens is one
  // more than its index.
  Reminder& operator[](int i) { return entries_[static_cast<std::size_t>(i)]; }
  const Reminder& operator[](int i) const { return entries_[static_cast<std::size_t>(i)]; }
  const std::string& record(int i) const { return (*this)[i].record; }

  // Throws std::length_error when the table is full: callers ask isFull first.
  void add(Reminder reminder) {
    if (isFull()) throw std::length_error("the record table is full");
    entries_.push_back(std::move(reminder));
  }
  void add(std::string record) { add(Reminder{std::move(record), {}}); }
  void removeAt(int i) { entries_.erase(entries_.begin() + i); }
  // Keeps the first n entries.
  void truncate(int n) { entries_.resize(static_cast<std::size_t>(n)); }
  void clear() { entries_.clear(); }
  void reserve(int n) { entries_.reserve(static_cast<std::size_t>(n)); }

  std::span<const Reminder> entries() const { return entries_; }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  // Views of the records, for what reads records alone (the lists).
  std::vector<std::string_view> recordViews() const {
    std::vector<std::string_view> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.record);
    return out;
  }

  std::vector<std::string> recordTexts() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.record);
    return out;
  }

 private:
  int capacity_;
  std::vector<Reminder> entries_;
};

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
// leadDays for a record whose last three are not all digits.
int leadDaysOfOtherText(std::string_view record);
// Every record's are read at every start, and three digits, what a valid
// record holds, go straight through.
inline int leadDays(std::string_view record) {
  if (const std::size_t n = record.size(); n >= 3) {
    const unsigned a = record[n - 3] - '0', b = record[n - 2] - '0', c = record[n - 1] - '0';
    if (a <= 9 && b <= 9 && c <= 9) return static_cast<int>(a * 100 + b * 10 + c);
  }
  return leadDaysOfOtherText(record);
}

}  // namespace store
