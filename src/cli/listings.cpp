#include "cli/listings.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <tuple>
#include <utility>

#include "dates/occurrences.h"
#include "dates/recurrence.h"
#include "store/record_table.h"
#include "text/cp437.h"

namespace cli {

std::string occursWords(int days) {
  const std::string padded = dates::occursText(days);
  return padded.substr(padded.find_first_not_of(' '));
}

void fillEntry(ReminderEntry& e, std::string_view record, int daysUntil) {
  e.date.assign(store::storedYear(record));
  e.date += '-';
  e.date += store::storedMonth(record);
  e.date += '-';
  e.date += dates::effectiveDay(record);
  e.daysUntil = daysUntil;
  e.occurs = occursWords(daysUntil);
  e.event.clear();
  text::appendCp437TextAsUtf8(e.event, store::eventText(record));
  e.type = store::typeCode(record);
  e.leadDays = store::leadDays(record);
}

ReminderEntry entryOf(std::string_view record, dates::DateValue today) {
  ReminderEntry e;
  fillEntry(e, record, static_cast<int>(dates::effectiveDateValue(record) - today));
  return e;
}

namespace {

// For what has records alone: each without an identity.
std::vector<store::Reminder> withoutIdentities(std::span<const std::string> records) {
  std::vector<store::Reminder> reminders;
  reminders.reserve(records.size());
  for (const auto& r : records) reminders.push_back({r, {}});
  return reminders;
}

ReminderEntry entryWithUid(const store::Reminder& reminder, std::string_view record,
                           dates::DateValue today) {
  ReminderEntry e = cli::entryOf(record, today);
  e.uid = reminder.uid;
  return e;
}

}  // namespace

std::vector<ReminderEntry> listEntries(std::span<const store::Reminder> reminders,
                                       dates::DateValue today) {
  std::vector<ReminderEntry> entries;
  entries.reserve(reminders.size());
  for (const auto& r : reminders) entries.push_back(entryWithUid(r, r.record, today));
  return entries;
}

std::vector<ReminderEntry> listEntries(std::span<const std::string> records,
                                       dates::DateValue today) {
  return listEntries(withoutIdentities(records), today);
}

// A day's reminders in the order the check list of that day has them: by
// the stored date the start-up update of the day gives them, then as given.
std::vector<ReminderEntry> agendaEntries(std::span<const store::Reminder> reminders,
                                         dates::DateValue today, int days) {
  std::vector<std::pair<std::string, ReminderEntry>> found;  // (stored date, entry)
  for (const auto& r : reminders)
    for (const auto& occurrence : dates::occurrencesBetween(r.record, today, today + days))
      found.emplace_back(store::storedDate(occurrence), entryWithUid(r, occurrence, today));
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return std::tie(a.second.daysUntil, a.first) < std::tie(b.second.daysUntil, b.first);
  });
  std::vector<ReminderEntry> entries;
  entries.reserve(found.size());
  for (auto& f : found) entries.push_back(std::move(f.second));
  return entries;
}

std::vector<ReminderEntry> agendaEntries(std::span<const std::string> records,
                                         dates::DateValue today, int days) {
  return agendaEntries(withoutIdentities(records), today, days);
}

std::string listLines(const std::vector<ReminderEntry>& entries) {
  std::string text;
  for (const auto& e : entries)
    text += e.date + '\t' + e.type + '\t' + std::to_string(e.leadDays) + '\t' + e.event + '\n';
  return text;
}

void appendWhenLine(std::string& text, const ReminderEntry& e) {
  text.append(e.date).append(1, '\t').append(e.occurs).append(1, '\t').append(e.event);
  text += '\n';
}

std::string whenLines(const std::vector<ReminderEntry>& entries) {
  std::string text;
  for (const auto& e : entries) appendWhenLine(text, e);
  return text;
}

std::string jsonText(const std::vector<ReminderEntry>& entries) {
  if (entries.empty()) return "[]\n";
  std::string text = "[\n";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ReminderEntry& e = entries[i];
    nlohmann::ordered_json object;
    object["date"] = e.date;
    object["days_until"] = e.daysUntil;
    object["occurs"] = e.occurs;
    object["event"] = e.event;
    object["type"] = std::string(1, e.type);
    object["lead_days"] = e.leadDays;
    object["uid"] = e.uid.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(e.uid);
    // A UID from a calendar may hold bytes that are no UTF-8: those are
    // shown replaced rather than end the output.
    text +=
        (i ? ",\n" : "") + object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  return text + "\n]\n";
}

}  // namespace cli
