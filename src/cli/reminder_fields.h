// The values a reminder's fields take from the command line (--add,
// --edit), checked as the reminder form checks them and stored as the form
// stores them; a refusal names the value.
#pragma once

#include <string>
#include <string_view>

#include "cli/typed_date.h"
#include "dates/calendar.h"

namespace cli {

// The field as a record stores it, or what is wrong (then stored is empty).
struct FieldValue {
  std::string stored;
  std::string problem;
};

// One of O X D W B M Q S A in either case: the upper-case letter.
FieldValue typeValue(std::string_view given);
// 0 to 999: three digits.
FieldValue leadValue(std::string_view given);
// UTF-8 text, each character stored as its code page 437 byte, trimmed as
// the form trims it; 1 to 40 characters, none a control character or a
// double quote.
FieldValue eventValue(std::string_view given);
// A date of typedDate's forms as a stored date (YYYYMMDD), through the
// form's date check: when notPast, a date before today is refused as the
// add form refuses it.
FieldValue dateValue(std::string_view given, dates::DateValue today, bool notPast);

// A value from outside in quotes, safe to show.
std::string quoted(std::string_view value);

}  // namespace cli
