// A reminder changed here, written back into the calendar item it came
// from by changing only what changed, so that what another calendar keeps
// in the item (a description, a place, its other alarms, categories, its
// own properties, a time of day and its zone) stays as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace icalendar {

// item is the item's text as read (one VCALENDAR holding one VEVENT that
// imports as one reminder); record the reminder's new record and today
// (YYYYMMDD) the day both are brought forward to. The result is item with
// only these content lines changed, each folded at 75 octets with the
// item's own line end:
// - SUMMARY, when the event text differs from the one item gives (never
//   when the record's is only that text's stand-in form, "?" for an emoji
//   or "Cafe" for "Café"); an alarm's DESCRIPTION that was the summary
//   goes with it;
// - the date of DTSTART, its time of day, zone and parameters kept, and
//   DTEND moved by the same days, when the date differs; a series keeps
//   its own first date wherever its rule still gives the record's date
//   first on or after today;
// - RRULE and X-KALENDRIX-TYPE, when the type differs (or the rule no
//   longer gives the new date);
// - the TRIGGER of the alarm that gave the lead days (and of any other
//   alarm that would give more), when they differ; an alarm is added
//   where none gave any.
// Every other byte stays. The text imports as record again (compared as
// comparableRecord compares). nullopt when item is not such an item or no
// change in place gives record back: the caller writes the reminder's own
// export then. item itself when nothing differs.
std::optional<std::string> editedItem(std::string_view item, std::string_view record,
                                      std::string_view today);

// item with the SEQUENCE of its one VEVENT one higher (1 where it has none
// or none that can be read; as it was at the largest), as iCalendar has
// it for a changed event; item itself when it holds no one VEVENT.
std::string withSequenceRaised(std::string_view item);

}  // namespace icalendar
