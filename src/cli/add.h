// kalendrix --add: one reminder from the command line, checked as the
// reminder form checks it and built as the form builds it.
#pragma once

#include <optional>
#include <string>

#include "dates/calendar.h"

namespace cli {

struct AddRequest {
  std::string date;                     // as typed: cli/typed_date.h
  std::string event;                    // UTF-8, as given; trimmed as the form trims it
  std::optional<std::string> type;      // --type; the form's O when not given
  std::optional<std::string> leadDays;  // --lead; the form's 30 when not given
};

struct AddVerdict {
  std::string record;   // the record to store, when accepted
  std::string problem;  // what is wrong, naming the value; empty when accepted
};

// The record the form would store for these values, a past date of a
// periodic type brought forward as the start-up update of today brings it
// (a past one-time date is refused in the form's own words); otherwise the
// first value that is wrong, in the order date, type, lead days, event and
// then the date check.
AddVerdict checkAdd(const AddRequest& request, dates::DateValue today);

}  // namespace cli
