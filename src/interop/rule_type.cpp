#include "interop/rule_type.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "dates/calendar.h"
#include "dates/recurrence.h"
#include "interop/ical_library.h"
#include "interop/ical_time.h"

namespace interop {

namespace {

// How far the dates are compared: for month steps long enough for every
// month length and leap year to come round; for day steps a year, in which
// both zones' daylight saving comes round (a time near midnight may fall on
// another local date then).
double windowDays(char type) { return type == 'D' || type == 'W' || type == 'B' ? 400 : 5 * 366; }

int count(const short* values, int size) {
  int n = 0;
  while (n < size && values[n] != ICAL_RECURRENCE_ARRAY_MAX) ++n;
  return n;
}
#define KALENDRIX_BY_COUNT(array) count(array, static_cast<int>(sizeof array / sizeof array[0]))

// A reminder the program could hold.
struct Candidate {
  char type;
  int storedDay;
  bool fits = true;
};

int periodOf(char type) {
  switch (type) {
    case 'D': return 1;
    case 'W': return 7;
    case 'B': return 14;
    case 'M': return 1;
    case 'Q': return 3;
    case 'S': return 6;
    default: return 12;
  }
}

struct Start {
  dates::DateValue day;
  int year, month;
};

// The program's own k-th date: day steps, or month steps with the clamps
// of the lists applied to the kept day.
dates::DateValue nthDate(const Candidate& c, const Start& s, int k) {
  if (c.type == 'D' || c.type == 'W' || c.type == 'B') return s.day + k * periodOf(c.type);
  const int months = s.year * 12 + s.month - 1 + k * periodOf(c.type);
  char record[32];
  std::snprintf(record, sizeof record, "%04d%02d%02dx%c000", months / 12, months % 12 + 1,
                c.storedDay, c.type);
  return dates::storedDateValue(dates::effectiveRecord(record));
}

bool isMonthEnd(const Start& s) { return dates::monthOf(s.day + 1) != s.month; }

// The one type a rule of this frequency and interval could be; 0 for none.
char typeOfFrequency(icalrecurrencetype_frequency freq, int interval) {
  struct Entry {
    icalrecurrencetype_frequency freq;
    int interval;
    char type;
  };
  static constexpr Entry table[] = {
      {ICAL_DAILY_RECURRENCE, 1, 'D'},    {ICAL_DAILY_RECURRENCE, 7, 'W'},
      {ICAL_DAILY_RECURRENCE, 14, 'B'},   {ICAL_WEEKLY_RECURRENCE, 1, 'W'},
      {ICAL_WEEKLY_RECURRENCE, 2, 'B'},   {ICAL_MONTHLY_RECURRENCE, 1, 'M'},
      {ICAL_MONTHLY_RECURRENCE, 3, 'Q'},  {ICAL_MONTHLY_RECURRENCE, 6, 'S'},
      {ICAL_MONTHLY_RECURRENCE, 12, 'A'}, {ICAL_YEARLY_RECURRENCE, 1, 'A'},
  };
  for (const auto& e : table)
    if (e.freq == freq && e.interval == interval) return e.type;
  return 0;
}

// The reminders the rule could be: its type with the start's day, and with
// every longer day the record could keep when the start is a month end
// (the 31st shows as April's 30th, February 29 as a common year's 28th).
std::vector<Candidate> candidates(const icalrecurrencetype& rule, const Start& s) {
  const char type = typeOfFrequency(rule.freq, rule.interval);
  if (type == 0) return {};
  const int day = dates::dayOf(s.day);
  int longest = day;
  if ((type == 'M' || type == 'Q' || type == 'S') && isMonthEnd(s)) longest = 31;
  if (type == 'A' && s.month == 2 && day == 28) longest = 29;
  std::vector<Candidate> out;
  for (int d = day; d <= longest; ++d) out.push_back({type, d});
  return out;
}

std::string ruleText(const icalrecurrencetype& rule) {
  const char* text = ical().icalrecurrencetype_as_string(const_cast<icalrecurrencetype*>(&rule));
  std::string out;
  for (const char* c = text ? text : ""; *c && out.size() < 80; ++c)
    out += (*c > ' ' && *c < 127) ? *c : '?';
  return out;
}

// Parts of a rule that no reminder type has, checked before the rule is
// expanded, so that a rule that never falls can never make libical search.
std::string_view unsupportedPart(const icalrecurrencetype& rule, const icaltimetype& start) {
  if (rule.rscale && *rule.rscale) return "it follows another calendar than the Gregorian";
  if (KALENDRIX_BY_COUNT(rule.by_second) || KALENDRIX_BY_COUNT(rule.by_minute) ||
      KALENDRIX_BY_COUNT(rule.by_hour))
    return "it repeats within a day";
  if (KALENDRIX_BY_COUNT(rule.by_year_day) || KALENDRIX_BY_COUNT(rule.by_week_no))
    return "it repeats on days of the year or weeks of the year";
  const int days = KALENDRIX_BY_COUNT(rule.by_day);
  if (days > 1 || (days == 1 && (rule.freq != ICAL_WEEKLY_RECURRENCE ||
                                 ical().icalrecurrencetype_day_position(rule.by_day[0]) != 0)))
    return "it repeats on weekdays no reminder type follows";
  const int months = KALENDRIX_BY_COUNT(rule.by_month);
  if (months > 1 ||
      (months == 1 && (rule.freq != ICAL_YEARLY_RECURRENCE || rule.by_month[0] != start.month)))
    return "it repeats in months no reminder type follows";
  const int monthDays = KALENDRIX_BY_COUNT(rule.by_month_day);
  if (monthDays > 0 && rule.freq != ICAL_MONTHLY_RECURRENCE && rule.freq != ICAL_YEARLY_RECURRENCE)
    return "it repeats on days of the month no reminder type follows";
  const int positions = KALENDRIX_BY_COUNT(rule.by_set_pos);
  if (positions > 1 ||
      (positions == 1 && (monthDays == 0 || (rule.by_set_pos[0] != 1 && rule.by_set_pos[0] != -1))))
    return "it picks dates by position in a way no reminder type follows";
  return {};
}

// Compares the rule's dates in the window with every candidate's; the
// first instance must be the start itself.
void compareDates(const icalrecurrencetype& rule, const icaltimetype& start, const Start& s,
                  std::vector<Candidate>& all) {
  if (all.empty()) return;
  icalrecur_iterator* it = ical().icalrecur_iterator_new(rule, start);
  if (!it) {
    for (auto& c : all) c.fits = false;
    return;
  }
  bool coveredWindow = false;
  int k = 0;
  for (icaltimetype t = ical().icalrecur_iterator_next(it); !ical().icaltime_is_null_time(t);
       t = ical().icalrecur_iterator_next(it), ++k) {
    const dates::DateValue day = localDateOf(t);
    if (day > s.day + windowDays(all.front().type)) {
      coveredWindow = true;
      break;
    }
    bool any = false;
    for (auto& c : all) {
      c.fits = c.fits && nthDate(c, s, k) == day;
      any |= c.fits;
    }
    if (!any) break;
  }
  ical().icalrecur_iterator_free(it);
  if (!coveredWindow)  // the rule's dates ran out: it ends
    for (auto& c : all) c.fits = false;
}

}  // namespace

RuleType typeOfRule(const icalrecurrencetype& rule, const icaltimetype& start) {
  if (auto part = unsupportedPart(rule, start); !part.empty())
    return {0, 0, std::string(part) + " (" + ruleText(rule) + ")"};
  const dates::DateValue day = localDateOf(start);
  const Start s{day, dates::yearOf(day), dates::monthOf(day)};
  std::vector<Candidate> all = candidates(rule, s);
  compareDates(rule, start, s, all);
  for (const auto& c : all)
    if (c.fits) return {c.type, c.storedDay, ""};
  return {0, 0, "no reminder type repeats exactly as its rule does (" + ruleText(rule) + ")"};
}

}  // namespace interop
