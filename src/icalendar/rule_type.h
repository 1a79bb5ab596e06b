// Which reminder type, if any, repeats exactly as an iCalendar RRULE does.
#pragma once

#include <libical/ical.h>

#include <string>

#include "icalendar/import_limits.h"

namespace icalendar {

struct RuleType {
  char type = 0;       // D W B M Q S A; 0 when none fits
  int storedDay = 0;   // the day field the record keeps (31 for "last day")
  std::string reason;  // why none fits, when type is 0
};

// The rule is not guessed at: only a type whose dates, from start on, are
// the rule's own dates (compared as local dates over five years) is taken.
// start is DTSTART as libical read it. The rule's dates are worked out
// here, not by libical's iterator: only rules of FREQ, INTERVAL,
// BYMONTHDAY, BYMONTH and BYSETPOS (and a weekly BYDAY of one weekday) can
// fit a type, and those take a few steps each. The steps are spent from
// budget, which throws LimitPassed when it runs out.
RuleType typeOfRule(const icalrecurrencetype& rule, const icaltimetype& start,
                    ImportBudget& budget);

// How many values a BY part of a rule holds.
template <int N>
int byCount(const short (&values)[N]) {
  int n = 0;
  while (n < N && values[n] != ICAL_RECURRENCE_ARRAY_MAX) ++n;
  return n;
}

// The rule as text for a report: printable ASCII, at most 80 characters.
std::string ruleText(const icalrecurrencetype& rule);

}  // namespace icalendar
