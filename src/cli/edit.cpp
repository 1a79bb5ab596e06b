#include "cli/edit.h"

#include <vector>

#include "cli/listings.h"
#include "cli/reminder_fields.h"
#include "cli/typed_date.h"
#include "dates/recurrence.h"
#include "text/printable.h"

namespace cli {

namespace {

std::optional<std::string> valueOf(const std::optional<std::string>& given,
                                   FieldValue (*check)(std::string_view), std::string& problem) {
  if (!given) return std::nullopt;
  FieldValue v = check(*given);
  if (problem.empty()) problem = v.problem;
  return v.stored;
}

std::string isoOf(std::string_view storedDate) {
  return std::string(storedDate.substr(0, 4)) + "-" + std::string(storedDate.substr(4, 2)) + "-" +
         std::string(storedDate.substr(6, 2));
}

// A line of --list with the uid after it, indented under the message.
std::string candidateLine(const store::Reminder& r, dates::DateValue today) {
  std::string line = listLines({entryOf(r.record, today)});
  line.pop_back();
  return "\n  " + line + "\t" + text::shownName(r.uid);
}

std::string listed(const store::RecordTable& table, const std::vector<int>& found,
                   dates::DateValue today) {
  std::string lines;
  for (const int i : found) lines += candidateLine(table[i], today);
  return lines;
}

// An event given without its date is the likeliest slip: its reminders are
// the candidates then.
std::vector<int> withEvent(const store::RecordTable& table, std::string_view typed) {
  std::vector<int> found;
  const FieldValue event = eventValue(typed);
  if (!event.problem.empty()) return found;
  for (int i = 0; i < table.count(); ++i)
    if (store::eventText(table.record(i)) == event.stored) found.push_back(i);
  return found;
}

FoundReminder byUid(const store::RecordTable& table, std::string_view uid, dates::DateValue today) {
  std::vector<int> same, begun;
  for (int i = 0; i < table.count(); ++i) {
    if (table[i].uid == uid) same.push_back(i);
    if (!uid.empty() && table[i].uid.starts_with(uid)) begun.push_back(i);
  }
  if (same.size() == 1) return {same.front(), {}, {}};
  const std::string none = "no reminder has the uid " + quoted(uid);
  if (!begun.empty())
    return {-1, none, "; those whose uid begins so:" + listed(table, begun, today)};
  if (const auto named = withEvent(table, uid); !named.empty())
    return {-1, none,
            "; those with that event, named by uid or by date and event:" +
                listed(table, named, today)};
  return {-1, none + " (--list --json gives each one's, or name it by its date and event)", {}};
}

FoundReminder byDateAndEvent(const store::RecordTable& table, const ReminderName& name,
                             dates::DateValue today) {
  const auto date = typedDate(name.uidOrDate, today);
  if (!date)
    return {-1,
            "REMINDER is a uid, or a date and event; the date must be " + std::string(dateForms) +
                ", not " + quoted(name.uidOrDate),
            {}};
  const FieldValue event = eventValue(*name.event);
  const std::string iso = isoText(*date), named = iso + " " + quoted(*name.event);
  std::vector<int> both, either;
  for (int i = 0; i < table.count(); ++i) {
    const std::string_view record = table.record(i);
    const bool onDate =
        isoOf(dates::effectiveDate(record)) == iso || isoOf(store::storedDate(record)) == iso;
    const bool sameEvent = event.problem.empty() && store::eventText(record) == event.stored;
    if (onDate && sameEvent) both.push_back(i);
    if (onDate != sameEvent) either.push_back(i);
  }
  if (both.size() == 1) return {both.front(), {}, {}};
  if (!both.empty())
    return {-1, std::to_string(both.size()) + " reminders are " + named,
            "; name one by its uid:" + listed(table, both, today)};
  if (either.empty())
    return {-1, "no reminder is " + named + ", and none falls on that date or has that event", {}};
  return {-1, "no reminder is " + named,
          "; those on that date or with that event:" + listed(table, either, today)};
}

}  // namespace

EditValues checkEdit(const EditRequest& request, dates::DateValue today) {
  EditValues v;
  if (request.date) {
    FieldValue date = dateValue(*request.date, today, false);
    v.problem = date.problem;
    v.date = date.stored;
  }
  v.type = valueOf(request.type, typeValue, v.problem);
  v.lead = valueOf(request.leadDays, leadValue, v.problem);
  v.event = valueOf(request.event, eventValue, v.problem);
  return v;
}

std::string editedRecord(std::string_view record, const EditValues& v, dates::DateValue today) {
  const std::string edited = v.date.value_or(std::string(store::storedDate(record))) +
                             v.event.value_or(std::string(store::eventText(record))) +
                             v.type.value_or(std::string(1, store::typeCode(record))) +
                             v.lead.value_or(std::string(store::leadDaysText(record)));
  return dates::broughtForward(edited, today);
}

FoundReminder findReminder(const store::RecordTable& table, const ReminderName& name,
                           dates::DateValue today) {
  return name.event ? byDateAndEvent(table, name, today) : byUid(table, name.uidOrDate, today);
}

}  // namespace cli
