/*
 * Turns one libical event into the text of a reminder record, or into the reason it is skipped.
 * The event passes a chain of checks (status, properties libical dropped, start date, exceptions,
 * recurrence rule), and the first that fails ends the work with its reason. What passes gets a
 * type from its rule or its export mark and a lead from its alarms, and these are joined with date
 * and event text into the record. Losses that do not prevent the import, such as a time of day or
 * an unreadable alarm, become notes.
 */
#include "icalendar/ical_event.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "dates/reminder_types.h"
#include "icalendar/event_text.h"
#include "icalendar/ical_library.h"
#include "icalendar/ical_time.h"
#include "icalendar/rule_type.h"
#include "text/cp437.h"

namespace icalendar {

namespace {

constexpr long secondsPerDay = 24 * 60 * 60;
// The skip reason in recordOfEvent spells these years out, so the two must change together.
constexpr int firstYear = 1901, lastYear = 2075;

bool has(icalcomponent* c, icalproperty_kind kind) {
  return ical().icalcomponent_count_properties(c, kind) > 0;
}

// The type an export marked on an event without a rule (O, X or blank);
// dates::unknownType for an event from elsewhere.
const dates::ReminderType& markedType(icalcomponent* event) {
  // An event can carry several X- properties, and a mark that names no known type does not end the
  // search.
  for (icalproperty* p = ical().icalcomponent_get_first_property(event, ICAL_X_PROPERTY); p;
       p = ical().icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
    const char* name = ical().icalproperty_get_x_name(p);
    if (!name || std::string_view(name) != "X-KALENDRIX-TYPE") continue;
    const char* value = ical().icalproperty_get_value_as_string(p);
    if (const auto& type = dates::reminderTypeOfMark(value ? value : ""); type.code != 0)
      return type;
  }
  return dates::unknownType;
}

// What an event from elsewhere without a rule becomes: a one-time reminder
// that stays until deleted.
constexpr char unmarkedType = 'O';

std::string_view exceptionReason(icalcomponent* event) {
  // typeOfEvent reads just the first RRULE, so an event with more than one has to be turned away
  // here.
  if (ical().icalcomponent_count_properties(event, ICAL_RRULE_PROPERTY) > 1)
    return "it has more than one recurrence rule";
  if (has(event, ICAL_EXDATE_PROPERTY) || has(event, ICAL_EXRULE_PROPERTY))
    return "it has exceptions (EXDATE or EXRULE)";
  if (has(event, ICAL_RDATE_PROPERTY)) return "it has dates besides its rule (RDATE)";
  return {};
}

// The type and the day field to keep, or why the rule cannot be kept.
RuleType typeOfEvent(icalcomponent* event, const icaltimetype& start, dates::DateValue day,
                     dates::DateValue today, ImportBudget& budget) {
  icalproperty* rrule = ical().icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
  if (!rrule) {
    // The program's own passed reminders stay in its lists until deleted;
    // a passed X is gone at the next start anyway.
    const dates::ReminderType& marked = markedType(event);
    // Code 0 is the unknown type, so a passed event from elsewhere does not stay.
    const bool stays = marked.code != 0 && !marked.removedOncePassed;
    // Type 0 tells recordOfEvent to skip the event and report the reason given with it.
    if (day < today && !stays) return {0, 0, "it happened once and has passed"};
    return {marked.code != 0 ? marked.code : unmarkedType, dates::dayOf(day), ""};
  }
  const icalrecurrencetype rule = ical().icalproperty_get_rrule(rrule);
  // A record has fields for date, text, type and lead but none for an end, so a rule that stops
  // after a count or on a date is refused.
  if (rule.count > 0) return {0, 0, "its rule ends after " + std::to_string(rule.count) + " times"};
  if (!ical().icaltime_is_null_time(rule.until)) return {0, 0, "its rule ends on a date (UNTIL)"};
  return typeOfRule(rule, start, budget);
}

std::string recordText(dates::DateValue day, const RuleType& t, const std::string& event,
                       int lead) {
  // The layout is date, event text, type letter and three lead digits: 5 March 2024, "Dentist",
  // type O and lead 7 give "20240305DentistO007". The day comes from the rule's type, not from the
  // date. The tail must stay four characters long, because comparableRecord cuts it off by that
  // length.
  char head[16], tail[8];
  std::snprintf(head, sizeof head, "%04d%02d%02d", dates::yearOf(day), dates::monthOf(day),
                t.storedDay);
  std::snprintf(tail, sizeof tail, "%c%03d", t.type, lead);
  return head + event + tail;
}

// In 64 bits: libical's own sum overflows an int past 3,550 weeks.
long long durationSeconds(const icaldurationtype& d) {
  // The LL factors widen each product before it can overflow. One week and two days are 9 days, or
  // 777,600 seconds.
  const long long seconds =
      ((d.weeks * 7LL + d.days) * 24 + d.hours) * 3600LL + d.minutes * 60LL + d.seconds;
  return d.is_neg ? -seconds : seconds;
}

// Seconds from the start to the trigger: negative before the start.
long long triggerOffset(icalcomponent* event, icalproperty* trigger) {
  const icaltriggertype t = ical().icalproperty_get_trigger(trigger);
  const icaltimetype start = ical().icalcomponent_get_dtstart(event);
  // A trigger given as a point in time needs no duration; its distance from the start is the
  // offset.
  if (!ical().icaltime_is_null_time(t.time)) return secondsOf(t.time) - secondsOf(start);
  long long offset = durationSeconds(t.duration);
  icalparameter* related = ical().icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
  // An offset from the end is moved to the start by adding the event's length. For an event from
  // 09:00 to 12:00, one hour before the end is -3,600 + 10,800 = 7,200 seconds, after the start,
  // and so gives lead 0. A timed event without an end adds nothing.
  if (related && ical().icalparameter_get_related(related) == ICAL_RELATED_END) {
    const icaltimetype end = ical().icalcomponent_get_dtend(event);
    if (!ical().icaltime_is_null_time(end))
      offset += secondsOf(end) - secondsOf(start);
    else if (start.is_date)
      offset += secondsPerDay;  // an all-day event without an end lasts its day
  }
  return offset;
}

bool reminds(icalproperty* action) {
  // Alarms with another action, such as EMAIL, add no lead and are not reported as unread.
  const icalproperty_action a = ical().icalproperty_get_action(action);
  return a == ICAL_ACTION_DISPLAY || a == ICAL_ACTION_AUDIO;
}

std::string printable(std::string_view text) {
  std::string out;
  // Works octet by octet, so a two-octet UTF-8 letter shows as two question marks.
  for (char c : text.substr(0, 40)) out += c >= ' ' && c < 127 ? c : '?';
  return out;
}

// What libical could not read of the property name in the alarm: "NAME:value"
// as the file had it, from libical's note in its place, or "no NAME".
std::string unreadable(icalcomponent* alarm, std::string_view name) {
  constexpr std::string_view removed = "Removing entire property: ";
  for (icalproperty* p = ical().icalcomponent_get_first_property(alarm, ICAL_XLICERROR_PROPERTY); p;
       p = ical().icalcomponent_get_next_property(alarm, ICAL_XLICERROR_PROPERTY)) {
    const char* text = ical().icalproperty_get_value_as_string(p);
    const std::string_view error = text ? text : "";
    const auto at = error.find(removed);
    // The first phrase ties the note to the wanted property, and the second marks where the file's
    // own value begins. Both follow libical's wording; a note worded otherwise falls through to
    // "no NAME".
    if (error.find(std::string(name) + " property") != std::string_view::npos &&
        at != std::string_view::npos)
      return std::string(name) + ":" + printable(error.substr(at + removed.size()));
  }
  return "no " + std::string(name);
}

// Whole days rounded up, at most 999; 0 for an alarm at or after the start.
int leadDaysBefore(long long seconds) {
  // Adding a day less one second rounds up: 3,600 seconds give 1 day, 86,400 still 1, and 86,401
  // give 2. Negative values are raised to 0 first. The cap of 999 keeps the lead within the
  // record's three digits.
  const long long days = (std::max(seconds, 0LL) + secondsPerDay - 1) / secondsPerDay;
  return static_cast<int>(std::min(days, 999LL));
}

// What libical could not read of the event's own properties (its alarms'
// are read on their own): a property it dropped, "NAME:value", or a
// parameter; empty when it read them all.
std::string droppedByLibical(icalcomponent* event) {
  constexpr std::string_view removed = " property. Removing entire property: ";
  for (icalproperty* p = ical().icalcomponent_get_first_property(event, ICAL_XLICERROR_PROPERTY); p;
       p = ical().icalcomponent_get_next_property(event, ICAL_XLICERROR_PROPERTY)) {
    icalparameter* kind = ical().icalproperty_get_first_parameter(p, ICAL_XLICERRORTYPE_PARAMETER);
    const icalparameter_xlicerrortype type =
        kind ? ical().icalparameter_get_xlicerrortype(kind) : ICAL_XLICERRORTYPE_NONE;
    const char* text = ical().icalproperty_get_value_as_string(p);
    const std::string_view error = text ? text : "";
    if (const auto at = error.find(removed);
        type == ICAL_XLICERRORTYPE_VALUEPARSEERROR && at != std::string_view::npos) {
      const std::string_view before = error.substr(0, at);
      // The property's name is the last word before the marker. If there is no blank, rfind gives
      // npos, and adding 1 wraps to 0, which takes the whole text.
      const std::string name = printable(before.substr(before.rfind(' ') + 1));
      return "libical cannot read its " + name + " (" + name + ":" +
             printable(error.substr(at + removed.size())) + ")";
    }
    // Other kinds of note do not cause a skip; the search goes on to the next one.
    if (type != ICAL_XLICERRORTYPE_PARAMETERNAMEPARSEERROR &&
        type != ICAL_XLICERRORTYPE_PARAMETERVALUEPARSEERROR)
      continue;
    const std::size_t colon = error.rfind(": ");
    return "libical cannot read a parameter of it (" +
           printable(colon == std::string_view::npos ? error : error.substr(colon + 2)) + ")";
  }
  return {};
}

std::string timeOfDay(long seconds) {
  char text[8];
  // 52,200 seconds give "14:30"; odd seconds are dropped.
  std::snprintf(text, sizeof text, "%02ld:%02ld", seconds / 3600 % 24, seconds / 60 % 60);
  return text;
}

}  // namespace

LeadDays leadDaysOfAlarms(icalcomponent* event) {
  LeadDays out;
  for (icalcomponent* a = ical().icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT); a;
       a = ical().icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
    icalproperty* action = ical().icalcomponent_get_first_property(a, ICAL_ACTION_PROPERTY);
    icalproperty* trigger = ical().icalcomponent_get_first_property(a, ICAL_TRIGGER_PROPERTY);
    // Stays -1 for an alarm that does not remind or cannot be read, so each alarm keeps its place
    // in the list of leads.
    int days = -1;
    if (!action)
      out.unread.push_back(unreadable(a, "ACTION"));
    else if (reminds(action) && !trigger)
      out.unread.push_back(unreadable(a, "TRIGGER"));
    else if (reminds(action))
      days = leadDaysBefore(-triggerOffset(event, trigger));
    out.each.push_back(days);
    // The earliest alarm decides: alarms one day and one week ahead give a lead of 7.
    out.days = std::max(out.days, days);
  }
  return out;
}

EventRecord recordOfEvent(icalcomponent* event, std::string_view summary, dates::DateValue today,
                          ImportBudget& budget) {
  // Name and, where readable, date are filled in before the checks that follow them, so that a
  // skipped event can still be named in the report.
  const std::string eventText = eventFromSummary(summary);
  EventRecord out;
  out.name = text::cp437TextToUtf8(eventText);
  auto skip = [&out](std::string_view why) {
    out.reason = why;
    return out;
  };
  if (ical().icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED)
    return skip("it is cancelled");
  const bool hasStart = has(event, ICAL_DTSTART_PROPERTY);
  const icaltimetype start = ical().icalcomponent_get_dtstart(event);
  const bool readable = hasStart && !ical().icaltime_is_null_time(start);
  const dates::DateValue day = readable ? localDateOf(start) : 0;
  if (readable) out.date = isoDate(day);
  // Comes before the checks of the start, so that a DTSTART libical dropped is reported with its
  // value and not as missing.
  if (auto why = droppedByLibical(event); !why.empty()) return skip(why);
  if (!hasStart) return skip("it has no start date");
  if (!readable) return skip("its start date cannot be read");
  if (dates::yearOf(day) < firstYear || dates::yearOf(day) > lastYear)
    return skip("its date is outside the years 1901 to 2075");
  if (auto why = exceptionReason(event); !why.empty()) return skip(why);
  const RuleType type = typeOfEvent(event, start, day, today, budget);
  if (type.type == 0) return skip(type.reason);
  const LeadDays lead = leadDaysOfAlarms(event);
  out.record = recordText(day, type, eventText, lead.days);
  out.alarmLeads = lead.each;
  const std::string imported = "imported \"" + out.name + "\" (" + out.date + ")";
  // The record holds no time of day, so the event is imported and the lost time is noted.
  if (!start.is_date)
    out.notes.push_back(imported + " without its time of day (" +
                        timeOfDay(localTimeOf(start).seconds) + ")");
  // The lead named here comes from the alarms that could be read.
  for (const auto& what : lead.unread)
    out.notes.push_back(imported + " with lead days " + std::to_string(lead.days) +
                        ": an alarm of it cannot be read (" + what + ")");
  return out;
}

}  // namespace icalendar
