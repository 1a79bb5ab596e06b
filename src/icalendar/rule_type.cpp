#include "icalendar/rule_type.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "dates/calendar.h"
#include "dates/recurrence.h"
#include "dates/reminder_types.h"
#include "icalendar/ical_library.h"
#include "icalendar/ical_time.h"
#include "text/number_format.h"

namespace icalendar {

namespace {

using dates::DateValue;

bool stepsDays(char type) { return dates::reminderTypeOf(type).step == dates::Step::days; }
int periodOf(char type) { return dates::reminderTypeOf(type).period; }

// How far the dates are compared: for month steps long enough for every
// month length and leap year to come round; for day steps a year, in which
// both zones' daylight saving comes round (a time near midnight may fall on
// another local date then).
double windowDays(char type) { return stepsDays(type) ? 400 : 5 * 366; }

// A reminder the program could hold.
struct Candidate {
  char type;
  int storedDay;
  bool fits = true;
};

struct Start {
  DateValue day;
  int year, month;
};

void putDigits(char* at, int width, int value) {
  for (int i = width; i-- > 0; value /= 10) at[i] = static_cast<char>('0' + value % 10);
}

// The program's own k-th date: day steps, or month steps with the clamps
// of the lists applied to the kept day.
DateValue nthDate(const Candidate& c, const Start& s, int k) {
  if (stepsDays(c.type)) return s.day + k * periodOf(c.type);
  const int months = s.year * 12 + s.month - 1 + k * periodOf(c.type);
  char record[] = "YYYYMMDDxT000";
  putDigits(record, 4, months / 12);
  putDigits(record + 4, 2, months % 12 + 1);
  putDigits(record + 6, 2, c.storedDay);
  record[9] = c.type;
  const std::string_view day = dates::effectiveDay({record, sizeof record - 1});
  return dates::dateValueOf(months / 12, months % 12 + 1, text::numericValue(day));
}

bool isMonthEnd(const Start& s) { return dates::monthOf(s.day + 1) != s.month; }

// The one type a rule of this frequency and interval could be: the one of
// as many days or months a step; 0 for none.
char typeOfFrequency(icalrecurrencetype_frequency freq, int interval) {
  const bool days = freq == ICAL_DAILY_RECURRENCE || freq == ICAL_WEEKLY_RECURRENCE;
  if (!days && freq != ICAL_MONTHLY_RECURRENCE && freq != ICAL_YEARLY_RECURRENCE) return 0;
  const int period = interval * (freq == ICAL_WEEKLY_RECURRENCE   ? 7
                                 : freq == ICAL_YEARLY_RECURRENCE ? 12
                                                                  : 1);
  for (const auto& t : dates::reminderTypes)
    if (t.step == (days ? dates::Step::days : dates::Step::months) && t.period == period)
      return t.code;
  return 0;
}

// The reminders the rule could be: its type with the start's day, and with
// every longer day the record could keep when the start is a month end
// (the 31st shows as April's 30th, February 29 as a common year's 28th).
std::vector<Candidate> candidates(char type, const Start& s) {
  const dates::Clamp clamp = dates::reminderTypeOf(type).clamp;
  const int day = dates::dayOf(s.day);
  int longest = day;
  if (clamp == dates::Clamp::monthEnd && isMonthEnd(s)) longest = 31;
  if (clamp == dates::Clamp::february29 && s.month == 2 && day == 28) longest = 29;
  std::vector<Candidate> out;
  for (int d = day; d <= longest; ++d) out.push_back({type, d});
  return out;
}

// Parts of a rule that no reminder type has, checked before its dates are
// worked out.
std::string_view unsupportedPart(const icalrecurrencetype& rule, const icaltimetype& start) {
  if (rule.rscale && *rule.rscale) return "it follows another calendar than the Gregorian";
  if (byCount(rule.by_second) || byCount(rule.by_minute) || byCount(rule.by_hour))
    return "it repeats within a day";
  if (byCount(rule.by_year_day) || byCount(rule.by_week_no))
    return "it repeats on days of the year or weeks of the year";
  const int days = byCount(rule.by_day);
  if (days > 1 || (days == 1 && (rule.freq != ICAL_WEEKLY_RECURRENCE ||
                                 ical().icalrecurrencetype_day_position(rule.by_day[0]) != 0)))
    return "it repeats on weekdays no reminder type follows";
  const int months = byCount(rule.by_month);
  if (months > 1 ||
      (months == 1 && (rule.freq != ICAL_YEARLY_RECURRENCE || rule.by_month[0] != start.month)))
    return "it repeats in months no reminder type follows";
  const int monthDays = byCount(rule.by_month_day);
  if (monthDays > 0 && rule.freq != ICAL_MONTHLY_RECURRENCE && rule.freq != ICAL_YEARLY_RECURRENCE)
    return "it repeats on days of the month no reminder type follows";
  const int positions = byCount(rule.by_set_pos);
  if (positions > 1 ||
      (positions == 1 && (monthDays == 0 || (rule.by_set_pos[0] != 1 && rule.by_set_pos[0] != -1))))
    return "it picks dates by position in a way no reminder type follows";
  return {};
}

constexpr long secondsPerDay = 24 * 60 * 60;
// More than daylight saving time moves a time of day between two zones.
constexpr long largestDrift = 3 * 60 * 60;

// The local dates of the rule's dates, which fall in DTSTART's own
// calendar. A date or a floating time is local already. A time in a zone
// falls on its own date moved by the start's shift, unless it lies so near
// local midnight, or the two zones' offsets drift so far over the window,
// that a change of offset could move it to another date: then each date is
// converted, as libical and the C library convert it.
class LocalDates {
 public:
  LocalDates(const icaltimetype& start, double window, ImportBudget& budget)
      : start_(start),
        budget_(budget),
        own_(dates::dateValueOf(start.year, start.month, start.day)) {
    if (isLocal(start)) return;
    const LocalTime first = localTimeOf(start), last = localTimeOf(onDate(own_ + window));
    shift_ = first.day - own_;
    const long drift = static_cast<long>(last.day - (own_ + window) - shift_) * secondsPerDay +
                       last.seconds - first.seconds;
    converted_ = first.seconds < largestDrift || first.seconds >= secondsPerDay - largestDrift ||
                 std::labs(drift) > largestDrift;
  }

  DateValue ownStart() const { return own_; }
  bool converted() const { return converted_; }

  DateValue of(DateValue own) const {
    if (!converted_) return own + shift_;
    budget_.spendRuleWork(10);
    return localDateOf(onDate(own));
  }

 private:
  icaltimetype onDate(DateValue day) const {
    icaltimetype t = start_;
    t.year = dates::yearOf(day);
    t.month = dates::monthOf(day);
    t.day = dates::dayOf(day);
    return t;
  }

  const icaltimetype start_;
  ImportBudget& budget_;
  const DateValue own_;
  double shift_ = 0;
  bool converted_ = false;
};

int daysInMonth(int year, int month) {
  const int next = year * 12 + month;  // the month after, counted from year 0
  return static_cast<int>(dates::dateValueOf(next / 12, next % 12 + 1, 1) -
                          dates::dateValueOf(year, month, 1));
}

// The rule's dates in DTSTART's calendar, in order, from the start on, as
// RFC 5545 and libical give them: day steps, or in each month of the
// rule's steps its BYMONTHDAY days (DTSTART's day without) that the month
// has, narrowed to the first or last by BYSETPOS. A yearly rule keeps
// DTSTART's month, as libical does when BYMONTH is left out.
class RuleDates {
 public:
  RuleDates(const icalrecurrencetype& rule, const icaltimetype& start, DateValue horizon)
      : rule_(rule),
        start_(dates::dateValueOf(start.year, start.month, start.day)),
        firstMonth_(start.year * 12 + start.month - 1),
        startDay_(start.day),
        horizon_(horizon) {}

  // The next date; false once none is left before the horizon.
  bool next(DateValue& out) {
    if (rule_.freq == ICAL_DAILY_RECURRENCE || rule_.freq == ICAL_WEEKLY_RECURRENCE) {
      const int step = rule_.interval * (rule_.freq == ICAL_WEEKLY_RECURRENCE ? 7 : 1);
      out = start_ + static_cast<double>(step) * taken_++;
      return out <= horizon_;
    }
    for (;;) {
      while (days_ == 0)
        if (!fillPeriod()) return false;
      const int day = std::countr_zero(days_) + 1;
      days_ &= days_ - 1;
      out = dates::dateValueOf(year_, month_, day);
      if (out >= start_) return true;
    }
  }

 private:
  // The days of the next month of the rule's steps, one bit each.
  bool fillPeriod() {
    const int step = rule_.freq == ICAL_YEARLY_RECURRENCE ? 12 : rule_.interval;
    const int months = firstMonth_ + step * period_++;
    year_ = months / 12, month_ = months % 12 + 1;
    if (dates::dateValueOf(year_, month_, 1) > horizon_) return false;
    const int length = daysInMonth(year_, month_);
    std::uint32_t days = 0;
    const int listed = byCount(rule_.by_month_day);
    for (int i = 0; i < listed; ++i) {
      const int v = rule_.by_month_day[i];
      const int day = v > 0 ? v : length + 1 + v;
      if (v != 0 && day >= 1 && day <= length) days |= 1u << (day - 1);
    }
    if (listed == 0 && startDay_ <= length) days = 1u << (startDay_ - 1);
    if (byCount(rule_.by_set_pos) == 1 && days != 0)
      days = rule_.by_set_pos[0] > 0 ? days & (~days + 1) : 1u << (31 - std::countl_zero(days));
    days_ = days;
    return true;
  }

  const icalrecurrencetype& rule_;
  const DateValue start_;
  const int firstMonth_, startDay_;
  const DateValue horizon_;
  long taken_ = 0;
  int period_ = 0, year_ = 0, month_ = 0;
  std::uint32_t days_ = 0;
};

// Compares the rule's dates in the window with every candidate's, k-th
// with k-th; the first must be the start itself. A rule whose dates end
// before the window does fits none.
void compareDates(RuleDates& rule, const LocalDates& local, const Start& s,
                  std::vector<Candidate>& all, ImportBudget& budget) {
  const double window = windowDays(all.front().type);
  bool coveredWindow = false;
  DateValue own;
  for (int k = 0; rule.next(own); ++k) {
    budget.spendRuleWork(1);
    const DateValue day = local.of(own);
    if (day > s.day + window) {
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
  if (!coveredWindow)
    for (auto& c : all) c.fits = false;
}

// A weekly rule on one weekday: DTSTART's own, or dates no type has.
bool isOnStartWeekday(const icalrecurrencetype& rule, const icaltimetype& start) {
  if (byCount(rule.by_day) == 0) return true;
  const int weekday = ical().icalrecurrencetype_day_day_of_week(rule.by_day[0]);
  return weekday == dates::weekdayOf(dates::dateValueOf(start.year, start.month, start.day));
}

RuleType noType(const icalrecurrencetype& rule) {
  return {0, 0, "no reminder type repeats exactly as its rule does (" + ruleText(rule) + ")"};
}

}  // namespace

std::string ruleText(const icalrecurrencetype& rule) {
  const char* text = ical().icalrecurrencetype_as_string(const_cast<icalrecurrencetype*>(&rule));
  std::string out;
  for (const char* c = text ? text : ""; *c && out.size() < 80; ++c)
    out += (*c > ' ' && *c < 127) ? *c : '?';
  return out;
}

RuleType typeOfRule(const icalrecurrencetype& rule, const icaltimetype& start,
                    ImportBudget& budget) {
  if (auto part = unsupportedPart(rule, start); !part.empty())
    return {0, 0, std::string(part) + " (" + ruleText(rule) + ")"};
  const char type = typeOfFrequency(rule.freq, rule.interval);
  if (type == 0 || !isOnStartWeekday(rule, start)) return noType(rule);
  budget.spendRuleWork(1);
  const double window = windowDays(type);
  const LocalDates local(start, window, budget);
  const DateValue day = local.of(local.ownStart());
  const Start s{day, dates::yearOf(day), dates::monthOf(day)};
  // Day steps on the start's own day, moved alike: the dates are the type's.
  if (stepsDays(type) && !local.converted()) return {type, dates::dayOf(day), ""};
  std::vector<Candidate> all = candidates(type, s);
  RuleDates dates(rule, start, local.ownStart() + window + 400);
  compareDates(dates, local, s, all, budget);
  for (const auto& c : all)
    if (c.fits) return {c.type, c.storedDay, ""};
  return noType(rule);
}

}  // namespace icalendar
