// The reminder types, one row each: what a record's type code means to
// every part that reads it (recurrence and the start-up update, the check
// of a record, the form's field, the identities, the iCalendar codec).
#pragma once

#include <array>
#include <string_view>

#include "store/record_table.h"

namespace dates {

// How the start-up update brings a passed reminder forward.
enum class Step { none, days, months };
// Which day the lists show where the month is too short for the stored one.
enum class Clamp {
  none,
  monthEnd,    // the month's last day
  february29,  // 28 February in a common year, the only day moved
};

struct ReminderType {
  char code;               // as a record holds it; a blank is the type field emptied
  std::string_view name;   // as help and the form name it
  Step step;               // forward in whole steps of
  int period;              // this many days or months
  Clamp clamp;             //
  bool removedOncePassed;  // by the start-up update, once its date has passed
  // Its iCalendar form: the RRULE of its dates (a month-end day or 29
  // February adds to it) or, for a type no rule carries, the value of
  // X-KALENDRIX-TYPE.
  std::string_view rule, mark;
};

inline constexpr std::array<ReminderType, 10> reminderTypes{{
    {'O', "One-Time (Do NOT Delete)", Step::none, 0, Clamp::none, false, "", "O"},
    {'X', "One-Time (Auto Delete)", Step::none, 0, Clamp::none, true, "", "X"},
    {'D', "Daily", Step::days, 1, Clamp::none, false, "FREQ=DAILY", ""},
    {'W', "Weekly", Step::days, 7, Clamp::none, false, "FREQ=WEEKLY", ""},
    {'B', "Bi-weekly", Step::days, 14, Clamp::none, false, "FREQ=WEEKLY;INTERVAL=2", ""},
    {'M', "Monthly", Step::months, 1, Clamp::monthEnd, false, "FREQ=MONTHLY", ""},
    {'Q', "Quarterly", Step::months, 3, Clamp::monthEnd, false, "FREQ=MONTHLY;INTERVAL=3", ""},
    {'S', "Semi-annual", Step::months, 6, Clamp::monthEnd, false, "FREQ=MONTHLY;INTERVAL=6", ""},
    {'A', "Annual", Step::months, 12, Clamp::february29, false, "FREQ=YEARLY", ""},
    {' ', "no type (the field left blank)", Step::none, 0, Clamp::none, false, "", "BLANK"},
}};

// The store checks a record's code against its own list of them, as it
// lies below the calendar: the same codes, in the same order.
constexpr bool sameCodesAsTheStore() {
  if (reminderTypes.size() != store::typeCodes.size()) return false;
  for (std::size_t i = 0; i < reminderTypes.size(); ++i)
    if (reminderTypes[i].code != store::typeCodes[i]) return false;
  return true;
}
static_assert(sameCodesAsTheStore());

// What a code no record may hold is taken as: a one-time reminder that
// stays, without a rule or a mark.
inline constexpr ReminderType unknownType{0, "", Step::none, 0, Clamp::none, false, "", ""};

namespace detail {
// Each byte's row, past the last for a code of no type: every record's
// type is looked up at every start. Numbers, not addresses, so that the
// table is not one the loader must relocate at each start.
inline constexpr auto rowOfCode = [] {
  std::array<unsigned char, 256> rows{};
  rows.fill(static_cast<unsigned char>(reminderTypes.size()));
  for (std::size_t i = 0; i < reminderTypes.size(); ++i)
    rows[static_cast<unsigned char>(reminderTypes[i].code)] = static_cast<unsigned char>(i);
  return rows;
}();
}  // namespace detail

constexpr const ReminderType& reminderTypeOf(char code) {
  const std::size_t row = detail::rowOfCode[static_cast<unsigned char>(code)];
  return row < reminderTypes.size() ? reminderTypes[row] : unknownType;
}
inline const ReminderType& reminderTypeOfRecord(std::string_view record) {
  return reminderTypeOf(store::typeCode(record));
}

// Whether the type code recurs.
constexpr bool isPeriodic(char code) { return reminderTypeOf(code).step != Step::none; }

// A letter the type field takes, in either case: a type's code.
constexpr bool isTypeLetter(char c) {
  const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  return upper != ' ' && reminderTypeOf(upper).code != 0;
}

// The row whose X-KALENDRIX-TYPE is mark; unknownType for none.
const ReminderType& reminderTypeOfMark(std::string_view mark);

}  // namespace dates
