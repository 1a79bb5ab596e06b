// A date as a person types it on the command line: the ISO form, the
// form's MM/DD/YYYY, or a word seen from today.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dates/calendar.h"

namespace cli {

// The fields as typed, not yet held against the calendar: the date check
// does that, in the form's words.
struct TypedDate {
  int year = 0, month = 0, day = 0;
};

// YYYY-MM-DD; MM/DD/YYYY with one or two digits for the month and the
// day and up to four for the year, as the form's fields take them;
// "today", "tomorrow", "+N" (N days on) or a weekday's name or its first
// three letters (the next such day, never today), in any case. Nothing for
// any other text.
std::optional<TypedDate> typedDate(std::string_view text, dates::DateValue today);

// The forms typedDate takes, for a refusal.
inline constexpr std::string_view dateForms =
    "YYYY-MM-DD, MM/DD/YYYY, today, tomorrow, +N (days from today) or a weekday (the next one)";

// YYYY-MM-DD of the fields, each padded with zeros as a stored date is.
std::string isoText(const TypedDate& date);

}  // namespace cli
