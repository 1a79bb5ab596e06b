// Which reminder type, if any, repeats exactly as an iCalendar RRULE does.
#pragma once

#include <libical/ical.h>

#include <string>

namespace interop {

struct RuleType {
  char type = 0;       // D W B M Q S A; 0 when none fits
  int storedDay = 0;   // the day field the record keeps (31 for "last day")
  std::string reason;  // why none fits, when type is 0
};

// The rule is not guessed at: only a type whose dates, from start on, are
// the rule's own dates (compared as local dates over five years) is taken.
// start is DTSTART as libical read it.
RuleType typeOfRule(const icalrecurrencetype& rule, const icaltimetype& start);

}  // namespace interop
