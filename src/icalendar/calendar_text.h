// The shape of an iCalendar text, read line by line before libical sees any
// of it: where each calendar's components begin and end, within the
// limits of an import. libical then reads one component at a time, so a
// calendar of any number of events never stands in memory as one tree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "icalendar/import_limits.h"

namespace icalendar {

// A component directly inside a VCALENDAR, from its BEGIN line to the end
// of its END line.
struct CalendarItem {
  bool isZone = false;  // a VTIMEZONE
  std::string_view text;
  int line = 0;  // of its BEGIN
};

struct CalendarText {
  std::string problem;                               // why it is no calendar; empty when it is one
  std::vector<std::vector<CalendarItem>> calendars;  // each VCALENDAR's items, in order
};

// Throws LimitPassed for a text past the budget's limits (a line too
// long, components nested too deep, too many of them or too long), before
// anything else is done with it.
CalendarText scanCalendarText(std::string_view text, ImportBudget& budget);

// The text as libical is given it: whole, with every physical line longer
// than libical reads in one go folded into shorter ones (libical looks for
// a line's end afresh for each 80 octets it takes, which makes one long
// line cost the square of its length), and every number of a TRIGGER or
// DURATION held within what libical reads without wrapping.
std::string textForLibical(std::string_view text);

}  // namespace icalendar
