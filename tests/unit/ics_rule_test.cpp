// The importer works out a rule's dates itself; here libical's own
// iterator expands the same rules, and a type is right only when its dates
// are libical's, date for date, over the importer's window.
#include <gtest/gtest.h>
#include <libical/ical.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "dates/recurrence.h"
#include "icalendar/ical_time.h"
#include "icalendar/ics_import.h"
#include "platform/platform.h"
#include "test_support.h"
#include "text/number_format.h"
#include "zone_test.h"

namespace {

using dates::DateValue;

template <class F>
F* libical(const char* name) {
  return reinterpret_cast<F*>(platform::libraryFunction("libical.so.3", name));
}

// The functions of libical the reference uses, under their own names.
#define KALENDRIX_LIBICAL(name) decltype(&::name) name = libical<decltype(::name)>(#name);
struct Libical {
  KALENDRIX_LIBICAL(icalrecurrencetype_from_string)
  KALENDRIX_LIBICAL(icaltime_from_string)
  KALENDRIX_LIBICAL(icaltimezone_get_builtin_timezone)
  KALENDRIX_LIBICAL(icaltimezone_get_utc_timezone)
  KALENDRIX_LIBICAL(icalrecur_iterator_new)
  KALENDRIX_LIBICAL(icalrecur_iterator_next)
  KALENDRIX_LIBICAL(icalrecur_iterator_free)
  KALENDRIX_LIBICAL(icaltime_is_null_time)
};
#undef KALENDRIX_LIBICAL

bool stepsDays(char type) { return type == 'D' || type == 'W' || type == 'B'; }

// The types whose step is the rule's: a rule of another step is none of
// them, even where its dates happen to be (every six months on the 31st
// falls once a year).
std::string typesOfStep(const std::string& rule) {
  const auto interval = rule.find("INTERVAL=");
  const int n = interval == std::string::npos ? 1 : std::atoi(rule.c_str() + interval + 9);
  const auto has = [&](const char* freq) { return rule.rfind(freq, 0) == 0; };
  const int days = has("FREQ=DAILY") ? n : has("FREQ=WEEKLY") ? 7 * n : 0;
  const int months = has("FREQ=MONTHLY") ? n : has("FREQ=YEARLY") ? 12 * n : 0;
  if (days) return days == 1 ? "D" : days == 7 ? "W" : days == 14 ? "B" : "";
  return months == 1 ? "M" : months == 3 ? "Q" : months == 6 ? "S" : months == 12 ? "A" : "";
}

// The local dates libical gives the rule, up to the first past the window.
std::vector<DateValue> libicalDates(const Libical& l, const std::string& rule, icaltimetype start,
                                    double window) {
  icalrecur_iterator* it =
      l.icalrecur_iterator_new(l.icalrecurrencetype_from_string(rule.c_str()), start);
  std::vector<DateValue> out;
  const DateValue first = icalendar::localDateOf(start);
  for (icaltimetype t = l.icalrecur_iterator_next(it);
       !l.icaltime_is_null_time(t) && out.size() < 500; t = l.icalrecur_iterator_next(it)) {
    out.push_back(icalendar::localDateOf(t));
    if (out.back() > first + window) break;
  }
  l.icalrecur_iterator_free(it);
  return out;
}

// The k-th date of a reminder of that type and stored day from the local
// start, as the lists show it.
DateValue reminderDate(char type, int storedDay, DateValue start, int k) {
  static const std::string periods = "DWBMQSA";
  static const int steps[] = {1, 7, 14, 1, 3, 6, 12};
  const int period = steps[periods.find(type)];
  if (stepsDays(type)) return start + k * period;
  const int months = dates::yearOf(start) * 12 + dates::monthOf(start) - 1 + k * period;
  char record[32];
  std::snprintf(record, sizeof record, "%04d%02d%02dx%c000", months / 12, months % 12 + 1,
                storedDay, type);
  return dates::storedDateValue(dates::effectiveRecord(record));
}

// Whether a reminder's dates are exactly libical's within the window.
bool sameDates(char type, int storedDay, const std::vector<DateValue>& theirs, DateValue start) {
  const double window = stepsDays(type) ? 400 : 5 * 366;
  if (theirs.empty() || theirs.back() <= start + window) return false;  // the rule ends
  if (theirs[0] != start) return false;
  for (std::size_t k = 0; k + 1 < theirs.size(); ++k)
    if (reminderDate(type, storedDay, start, static_cast<int>(k)) != theirs[k]) return false;
  return true;
}

class IcsRules : public ZoneTest {};

struct StartForm {
  const char* localZone;  // TZ
  const char* zone;       // TZID of DTSTART; "" for a date, "floating", or "UTC"
  const char* time;       // the time of day, "" for a date
};

const char* weekdayCode(DateValue day) {
  static const char* codes[] = {"", "SU", "MO", "TU", "WE", "TH", "FR", "SA"};
  return codes[dates::weekdayOf(day)];
}

std::vector<std::string> rulesFor(int month, int day, DateValue start) {
  const std::string m = std::to_string(month), d = std::to_string(day), wd = weekdayCode(start);
  return {
      "FREQ=DAILY",
      "FREQ=DAILY;INTERVAL=7",
      "FREQ=DAILY;INTERVAL=14",
      "FREQ=DAILY;INTERVAL=2",
      "FREQ=WEEKLY",
      "FREQ=WEEKLY;INTERVAL=2",
      "FREQ=WEEKLY;INTERVAL=3",
      "FREQ=WEEKLY;BYDAY=" + wd,
      "FREQ=WEEKLY;BYDAY=MO",
      "FREQ=WEEKLY;INTERVAL=2;BYDAY=" + wd + ";WKST=SU",
      "FREQ=MONTHLY",
      "FREQ=MONTHLY;INTERVAL=2",
      "FREQ=MONTHLY;INTERVAL=3",
      "FREQ=MONTHLY;INTERVAL=6",
      "FREQ=MONTHLY;INTERVAL=12",
      "FREQ=MONTHLY;BYMONTHDAY=-1",
      "FREQ=MONTHLY;BYMONTHDAY=-2",
      "FREQ=MONTHLY;BYMONTHDAY=" + d,
      "FREQ=MONTHLY;BYMONTHDAY=" + d + ";BYSETPOS=1",
      "FREQ=MONTHLY;BYMONTHDAY=1,2,3;BYSETPOS=1",
      "FREQ=MONTHLY;BYMONTHDAY=10,20",
      "FREQ=MONTHLY;BYMONTHDAY=28,29;BYSETPOS=-1",
      "FREQ=MONTHLY;BYMONTHDAY=28,29,30;BYSETPOS=-1",
      "FREQ=MONTHLY;BYMONTHDAY=28,29,30,31;BYSETPOS=-1",
      "FREQ=MONTHLY;INTERVAL=3;BYMONTHDAY=-1",
      "FREQ=MONTHLY;INTERVAL=6;BYMONTHDAY=28,29,30;BYSETPOS=-1",
      "FREQ=MONTHLY;INTERVAL=12;BYMONTHDAY=-1",
      "FREQ=MONTHLY;BYMONTHDAY=29",
      "FREQ=MONTHLY;BYMONTHDAY=30",
      "FREQ=MONTHLY;BYMONTHDAY=31",
      "FREQ=YEARLY",
      "FREQ=YEARLY;BYMONTH=" + m,
      "FREQ=YEARLY;BYMONTHDAY=" + d,
      "FREQ=YEARLY;BYMONTHDAY=-1",
      "FREQ=YEARLY;BYMONTH=" + m + ";BYMONTHDAY=-1",
      "FREQ=YEARLY;BYMONTH=" + m + ";BYMONTHDAY=28,29;BYSETPOS=-1",
      "FREQ=YEARLY;BYMONTH=" + m + ";BYMONTHDAY=30",
  };
}

std::string startText(const StartForm& f, const std::string& date) {
  if (*f.time == 0) return ";VALUE=DATE:" + date;
  const std::string zone = f.zone;
  if (zone == "floating") return ":" + date + "T" + f.time;
  if (zone == "UTC") return ":" + date + "T" + f.time + "Z";
  return ";TZID=" + zone + ":" + date + "T" + f.time;
}

icaltimetype startTime(const Libical& l, const StartForm& f, const std::string& date) {
  std::string text = date;
  if (*f.time) text += std::string("T") + f.time;
  icaltimetype t = l.icaltime_from_string(text.c_str());
  const std::string zone = f.zone;
  if (zone == "UTC") t.zone = l.icaltimezone_get_utc_timezone();
  if (*f.time && zone != "floating" && zone != "UTC")
    t.zone = l.icaltimezone_get_builtin_timezone(f.zone);
  return t;
}

TEST_F(IcsRules, EveryTypeTakenHasLibicalsDatesAndNoneIsMissed) {
  const Libical l;
  const StartForm forms[] = {
      {"UTC", "", ""},
      {"Europe/Berlin", "floating", "23:30:00"},
      {"UTC", "UTC", "12:00:00"},
      {"Europe/Berlin", "UTC", "23:30:00"},
      // Six hours apart in winter, five while only the United States keep
      // summer time: an evening falls on Berlin's next date, or not.
      {"Europe/Berlin", "America/New_York", "18:30:00"},
      {"Europe/Berlin", "America/New_York", "12:00:00"},
      {"America/Los_Angeles", "Australia/Sydney", "09:00:00"},
      {"UTC", "Pacific/Auckland", "08:00:00"},
  };
  const std::vector<std::string> starts = {"20240128", "20240129", "20240131", "20240229",
                                           "20250228", "20250310", "20250430", "20250831",
                                           "20251130", "20251231"};
  int taken = 0, refused = 0;
  for (const auto& f : forms) {
    setZone(f.localZone);
    for (const auto& date : starts) {
      const icaltimetype start = startTime(l, f, date);
      const DateValue local = icalendar::localDateOf(start);
      const DateValue own = dates::dateValueOf(start.year, start.month, start.day);
      for (const auto& rule : rulesFor(start.month, start.day, own)) {
        SCOPED_TRACE(std::string(f.localZone) + " " + startText(f, date) + " " + rule);
        const auto r = icalendar::importCalendar(
            "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:u\r\nDTSTART" + startText(f, date) +
                "\r\nSUMMARY:e\r\nRRULE:" + rule + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
            "19990101");
        ASSERT_TRUE(r.isCalendar) << r.problem;
        const auto dayStep = libicalDates(l, rule, start, 400);
        const auto monthStep = libicalDates(l, rule, start, 5 * 366);
        if (!r.records.empty()) {
          ++taken;
          const std::string& record = r.records[0];
          const char type = store::typeCode(record);
          EXPECT_TRUE(sameDates(type, text::numericValue(store::storedDay(record)),
                                stepsDays(type) ? dayStep : monthStep, local))
              << record;
          continue;
        }
        ++refused;
        for (char type : typesOfStep(rule))
          for (int day = dates::dayOf(local); day <= (stepsDays(type) ? dates::dayOf(local) : 31);
               ++day)
            EXPECT_FALSE(sameDates(type, day, stepsDays(type) ? dayStep : monthStep, local))
                << type << day << " fits, but was refused: " << r.skipped.at(0);
      }
    }
  }
  EXPECT_GT(taken, 150);  // the table is no empty test
  EXPECT_GT(refused, 1500);
}

}  // namespace
