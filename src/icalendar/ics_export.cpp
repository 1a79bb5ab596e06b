#include "icalendar/ics_export.h"

#include "dates/calendar.h"
#include "dates/record_identity.h"
#include "dates/recurrence.h"
#include "dates/reminder_types.h"
#include "icalendar/content_line.h"
#include "store/record_table.h"
#include "text/cp437.h"

namespace icalendar {

namespace {

// The date the program counts to: the clamped day, and a day the month
// lacks (only a hand-made file has one) carried into the next month.
dates::DateValue effectiveDate(std::string_view record) {
  return dates::storedDateValue(dates::effectiveRecord(record));
}

// The 31st is every month's last day, which every reader knows; the 29th
// and the 30th need BYSETPOS: "BYMONTHDAY=28,29,30;BYSETPOS=-1" is the
// last of those days the month has, so the 30th, or February's last day.
std::string monthEnd(int day) {
  if (day >= 31) return ";BYMONTHDAY=-1";
  std::string rule = ";BYMONTHDAY=28";
  for (int d = 29; d <= day; ++d) rule += "," + std::to_string(d);
  return rule + ";BYSETPOS=-1";
}

struct EventLines {
  std::string out;
  void add(std::string_view name, std::string_view value) {
    out += foldedLine(std::string(name) + ":" + std::string(value));
  }
};

void addEvent(EventLines& e, std::string_view record, const std::string& uid,
              std::string_view stamp) {
  const dates::DateValue start = effectiveDate(record);
  const std::string summary = summaryOf(record);
  e.add("BEGIN", "VEVENT");
  e.add("UID", uid);
  e.add("DTSTAMP", stamp);
  e.add("DTSTART;VALUE=DATE", dates::storedDateOf(start));
  e.add("DTEND;VALUE=DATE", dates::storedDateOf(start + 1));
  e.add("SUMMARY", summary);
  if (auto rule = recurrenceRule(record); !rule.empty()) e.add("RRULE", rule);
  if (auto mark = typeMark(store::typeCode(record)); !mark.empty()) e.add("X-KALENDRIX-TYPE", mark);
  e.add("TRANSP", "TRANSPARENT");  // a reminder never makes anyone busy
  e.add("BEGIN", "VALARM");
  e.add("ACTION", "DISPLAY");
  e.add("DESCRIPTION", summary);
  e.add("TRIGGER", alarmTrigger(store::leadDays(record)));
  e.add("END", "VALARM");
  e.add("END", "VEVENT");
}

}  // namespace

std::string summaryOf(std::string_view record) {
  return escapedText(text::cp437TextToUtf8(store::eventText(record)));
}

std::string alarmTrigger(int leadDays) {
  return leadDays == 0 ? "PT0S" : "-P" + std::to_string(leadDays) + "D";
}

std::string typeMark(char type) { return std::string(dates::reminderTypeOf(type).mark); }

// The type's rule, and the day of the month where the month may lack it:
// the month's last day, or 29 February.
std::string recurrenceRule(std::string_view record) {
  const dates::ReminderType& type = dates::reminderTypeOfRecord(record);
  std::string rule(type.rule);
  if (const int day = dates::storedDateFields(record).day;
      type.clamp == dates::Clamp::monthEnd && day > 28)
    rule += monthEnd(day);
  if (type.clamp == dates::Clamp::february29 && record.substr(4, 4) == "0229")
    rule += ";BYMONTH=2;BYMONTHDAY=-1";
  return rule;
}

namespace {

// A UID is TEXT: escaped as the summary is, a line end as "\n", a TAB as
// it is (a content line may hold one); no other control character may
// stand in a content line.
std::string escapedUid(std::string_view uid) {
  std::string out;
  for (const char c : escapedText(uid)) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\t' || (static_cast<unsigned char>(c) >= 32 && c != 127))
      out += c;
  }
  return out;
}

}  // namespace

std::string exportCalendar(const std::vector<std::string>& records, std::string_view today) {
  std::vector<store::Reminder> reminders;
  reminders.reserve(records.size());
  for (const auto& r : records) reminders.push_back({r, {}});
  return exportCalendar(reminders, today);
}

std::string exportCalendar(std::span<const store::Reminder> reminders, std::string_view today) {
  EventLines e;
  e.add("BEGIN", "VCALENDAR");
  e.add("VERSION", "2.0");
  e.add("PRODID", "-//KALENDRIX//KALENDRIX//EN");
  e.add("CALSCALE", "GREGORIAN");
  e.add("X-WR-CALNAME", "KALENDRIX");
  const std::string stamp = std::string(today) + "T000000Z";
  // One without an identity gets the one its record makes, as the first
  // save gives it; the same reminder twice gets two.
  const std::vector<std::string> uids = dates::identitiesOf(reminders);
  for (std::size_t i = 0; i < reminders.size(); ++i)
    addEvent(e, reminders[i].record, escapedUid(uids[i]), stamp);
  e.add("END", "VCALENDAR");
  return e.out;
}

}  // namespace icalendar
