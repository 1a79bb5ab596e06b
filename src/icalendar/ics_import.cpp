/*
 * Scans a text for its form and limits before libical reads it, one component at a time inside a
 * VCALENDAR that holds just the time zones. Walk keeps a Verdict for each component until all the
 * text's calendars are read, and finish then sorts the verdicts into records and report lines. A
 * passed limit or an unreadable component ends the walk by exception, which importCalendar turns
 * into a refusal without records.
 */
#include "icalendar/ics_import.h"

#include <memory>
#include <set>

#include "icalendar/calendar_text.h"
#include "icalendar/content_line.h"
#include "icalendar/event_text.h"
#include "icalendar/ical_event.h"
#include "icalendar/ical_library.h"
#include "icalendar/zone_limits.h"
#include "text/cp437.h"
#include "text/number_format.h"

namespace icalendar {

namespace {

struct FreeComponent {
  void operator()(icalcomponent* c) const { ical().icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, FreeComponent>;

// Null when libical cannot read the text; calendar() turns that into Damaged.
Component parsed(std::string_view text) {
  return Component(ical().icalparser_parse_string(textForLibical(text).c_str()));
}

// The calendar's time zones, as the VCALENDAR its events are read inside.
Component zonesOf(const std::vector<CalendarItem>& items) {
  // Without any zone this still makes an empty VCALENDAR, so that events have a parent to be read
  // inside.
  std::string text = "BEGIN:VCALENDAR\r\n";
  for (const auto& item : items)
    if (item.isZone) text.append(item.text);
  return parsed(text.append("END:VCALENDAR\r\n"));
}

// A component read inside the calendar of its time zones, for as long as
// it is looked at.
class Inside {
 public:
  Inside(icalcomponent* calendar, Component item) : calendar_(calendar), item_(std::move(item)) {
    ical().icalcomponent_add_component(calendar_, item_.get());
  }
  // Runs before item_ is destroyed, so the component is no longer a child of the calendar when it
  // is freed, and the next item finds only the time zones there.
  ~Inside() { ical().icalcomponent_remove_component(calendar_, item_.get()); }
  Inside(const Inside&) = delete;
  Inside& operator=(const Inside&) = delete;
  icalcomponent* get() const { return item_.get(); }

 private:
  icalcomponent* calendar_;
  Component item_;
};

// A to-do without a date gives: to-do "Pay rent": only events become reminders.
std::string reportLine(std::string_view kind, const std::string& name, const std::string& date,
                       std::string_view why) {
  std::string line = std::string(kind) + "\"" + name + "\"";
  if (!date.empty()) line += " (" + date + ")";
  return line + ": " + std::string(why);
}

std::string_view kindName(icalcomponent_kind kind) {
  switch (kind) {
    case ICAL_VTODO_COMPONENT: return "to-do ";
    case ICAL_VJOURNAL_COMPONENT: return "journal entry ";
    default: return "entry ";
  }
}

// What became of one component, until the whole file is read: a series
// with a changed or moved date is not one rule any more, and the change
// may come after it.
struct Verdict {
  EventRecord event;
  std::string uid;
  bool changesOneDate = false;
  std::string skipped;  // the report of a component that is no event
};

// The calendars of one text share changed_, so a changed date in one also rules out a series with
// the same UID in another. The budget is held by reference and must outlive the walk.
class Walk {
 public:
  Walk(dates::DateValue today, ImportBudget& budget) : today_(today), budget_(budget) {}

  void calendar(const std::vector<CalendarItem>& items) {
    const Component zones = zonesOf(items);
    if (!zones) throw Damaged{items.empty() ? 0 : items.front().line};
    checkZones(zones.get(), budget_);
    for (const auto& item : items) {
      if (item.isZone) continue;  // read by libical for the events
      Component c = parsed(item.text);
      if (!c) throw Damaged{item.line};
      const Inside inside(zones.get(), std::move(c));
      component(inside.get(), item.text);
    }
  }

  // The first test that fits decides. An event that changes one date is tested before changed_, as
  // its own UID is in that set too; an event that already has a reason keeps that one. Call it
  // once, since the verdicts are moved out.
  ImportResult finish() {
    ImportResult result;
    for (auto& v : verdicts_) {
      EventRecord& r = v.event;
      if (!v.skipped.empty())
        result.skipped.push_back(std::move(v.skipped));
      else if (v.changesOneDate)
        result.skipped.push_back(
            reportLine("", r.name, r.date, "it changes one date of a repeating event"));
      else if (r.reason.empty() && changed_.count(v.uid))
        result.skipped.push_back(reportLine(
            "", r.name, r.date, "one of its dates was changed or moved (RECURRENCE-ID)"));
      else if (r.record.empty())
        result.skipped.push_back(reportLine("", r.name, r.date, r.reason));
      else {
        // These three are pushed together, so that one index means the same event in each list.
        result.records.push_back(std::move(r.record));
        result.uids.push_back(std::move(v.uid));
        result.alarmLeads.push_back(std::move(r.alarmLeads));
        for (auto& note : r.notes) result.notes.push_back(std::move(note));
      }
    }
    result.isCalendar = true;
    return result;
  }

  struct Damaged {
    int line;
  };

 private:
  void component(icalcomponent* c, std::string_view text) {
    const icalcomponent_kind kind = ical().icalcomponent_isa(c);
    Verdict v;
    if (kind != ICAL_VEVENT_COMPONENT) {
      const char* summary = ical().icalcomponent_get_summary(c);
      v.skipped = reportLine(kindName(kind),
                             text::cp437TextToUtf8(eventFromSummary(summary ? summary : "")), "",
                             "only events become reminders");
    } else {
      v.event =
          recordOfEvent(c, unescapedText(ownValue(text, "SUMMARY").value_or("")), today_, budget_);
      const char* uid = ical().icalcomponent_get_uid(c);
      v.uid = uid ? uid : "";
      v.changesOneDate = ical().icalcomponent_count_properties(c, ICAL_RECURRENCEID_PROPERTY) > 0;
      // Without a UID the change names no series, so only this event is left out; an empty UID
      // entered here would rule out the others that have none.
      if (v.changesOneDate && uid) changed_.insert(v.uid);
    }
    verdicts_.push_back(std::move(v));
  }

  dates::DateValue today_;
  ImportBudget& budget_;
  std::vector<Verdict> verdicts_;
  std::set<std::string> changed_;
};

// Needs the full YYYYMMDD: "20240229" is cut into 2024, 02 and 29.
dates::DateValue dateOfStored(std::string_view stored) {
  return dates::dateValueOf(text::numericValue(stored.substr(0, 4)),
                            text::numericValue(stored.substr(4, 2)),
                            text::numericValue(stored.substr(6, 2)));
}

ImportResult refused(std::string problem, bool beyondLimits) {
  ImportResult none;
  none.problem = std::move(problem);
  none.beyondLimits = beyondLimits;
  return none;
}

}  // namespace

ImportResult importCalendar(std::string_view text, std::string_view today, ImportBudget& budget) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark
  try {
    const CalendarText shape = scanCalendarText(text, budget);
    if (!shape.problem.empty()) return refused(shape.problem, false);
    Walk walk(dateOfStored(today), budget);
    for (const auto& calendar : shape.calendars) walk.calendar(calendar);
    return walk.finish();
  } catch (const LimitPassed& e) {
    // The records gathered so far go with the walk, but what was spent stays spent in the budget
    // for the next text.
    return refused(e.what(), true);
  } catch (const Walk::Damaged& d) {
    return refused("libical cannot read it as iCalendar: it is damaged or incomplete (line " +
                       std::to_string(d.line) + ")",
                   false);
  }
}

ImportResult importCalendar(std::string_view text, std::string_view today) {
  ImportBudget budget;
  return importCalendar(text, today, budget);
}

}  // namespace icalendar
