#include "icalendar/zone_limits.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "icalendar/ical_library.h"
#include "icalendar/rule_type.h"

namespace icalendar {

namespace {

constexpr int lastExpandedYear = 2037;

std::string zoneName(icalcomponent* zone) {
  icalproperty* tzid = ical().icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
  const char* value = tzid ? ical().icalproperty_get_value_as_string(tzid) : nullptr;
  std::string out;
  for (const char* c = value ? value : ""; *c && out.size() < 40; ++c)
    out += (*c >= ' ' && *c < 127) ? *c : '?';
  return out;
}

int longestDay(int month) {
  if (month == 2) return 29;
  return month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31;
}

[[noreturn]] void refuse(const std::string& zone, std::string_view what,
                         const icalrecurrencetype& rule) {
  throw LimitPassed("its time zone \"" + zone + "\" " + std::string(what) + " (" + ruleText(rule) +
                    ")");
}

// Whether every day the rule names falls in every month it names, and
// every weekday it counts in a month is there each time: a rule that
// never falls would make libical search for it.
bool alwaysFalls(const icalrecurrencetype& rule, int startMonth) {
  const int months = byCount(rule.by_month);
  for (int i = 0; i < byCount(rule.by_month_day); ++i)
    for (int m = 0; m < std::max(months, 1); ++m) {
      const int day = std::abs(rule.by_month_day[i]);
      if (day == 0 || day > longestDay(months ? rule.by_month[m] : startMonth)) return false;
    }
  const int deepest = months ? 4 : 52;  // every month has four of each weekday
  for (int i = 0; i < byCount(rule.by_day); ++i)
    if (std::abs(ical().icalrecurrencetype_day_position(rule.by_day[i])) > deepest) return false;
  return true;
}

// The changes a rule gives in one year, at most; refused when it is no
// rule of a time zone.
long changesPerYear(const icalrecurrencetype& rule, int startMonth, const std::string& zone) {
  if (rule.freq == ICAL_NO_RECURRENCE) return 0;
  if (rule.freq != ICAL_YEARLY_RECURRENCE)
    refuse(zone, "changes its offset more often than once a year", rule);
  if ((rule.rscale && *rule.rscale) || byCount(rule.by_second) || byCount(rule.by_minute) ||
      byCount(rule.by_hour) || byCount(rule.by_year_day) || byCount(rule.by_week_no) ||
      byCount(rule.by_set_pos))
    refuse(zone, "has a rule that no time zone follows", rule);
  if (!alwaysFalls(rule, startMonth))
    refuse(zone, "has a rule that does not fall every year", rule);
  const int months = byCount(rule.by_month), monthDays = byCount(rule.by_month_day);
  long days = monthDays;
  for (int i = 0; monthDays == 0 && i < byCount(rule.by_day); ++i)
    days += ical().icalrecurrencetype_day_position(rule.by_day[i]) != 0 ? 1 : months ? 5 : 53;
  return std::max(months, 1) * std::max(days, 1L);
}

void checkZone(icalcomponent* zone, ImportBudget& budget) {
  const std::string name = zoneName(zone);
  for (icalcomponent* part = ical().icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT);
       part; part = ical().icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
    const icalcomponent_kind kind = ical().icalcomponent_isa(part);
    if (kind != ICAL_XSTANDARD_COMPONENT && kind != ICAL_XDAYLIGHT_COMPONENT) continue;
    const icaltimetype start = ical().icalcomponent_get_dtstart(part);
    const long years = std::clamp(lastExpandedYear + 1 - start.year, 1, lastExpandedYear + 1);
    for (icalproperty* p = ical().icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY); p;
         p = ical().icalcomponent_get_next_property(part, ICAL_RRULE_PROPERTY))
      budget.spendZoneChanges(years *
                              changesPerYear(ical().icalproperty_get_rrule(p), start.month, name));
    budget.spendZoneChanges(1);  // its DTSTART; its RDATE values were counted by the scan
  }
}

}  // namespace

void checkZones(icalcomponent* calendar, ImportBudget& budget) {
  for (icalcomponent* zone =
           ical().icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT);
       zone; zone = ical().icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT))
    checkZone(zone, budget);
}

}  // namespace icalendar
