#include "cli/listings.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <tuple>
#include <utility>

#include "dates/occurrences.h"
#include "dates/recurrence.h"
#include "store/record_table.h"
#include "text/cp437.h"
#include "text/number_format.h"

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

std::string_view recordOf(const store::Reminder& r) { return r.record; }
std::string_view recordOf(std::string_view r) { return r; }
std::string_view recordOf(const std::string& r) { return r; }
std::string_view noUid(std::string_view) { return {}; }

// For what has records alone: each without an identity.
std::vector<store::Reminder> withoutIdentities(std::span<const std::string> records) {
  std::vector<store::Reminder> reminders;
  reminders.reserve(records.size());
  for (const auto& r : records) reminders.push_back({r, {}});
  return reminders;
}

ReminderEntry entryWithUid(std::string_view uid, std::string_view record, dates::DateValue today) {
  ReminderEntry e = cli::entryOf(record, today);
  e.uid = uid;
  return e;
}

// A day's reminders in the order the check list of that day has them: by
// the stored date the start-up update of the day gives them, then as given.
// uidOf gives each record's identity.
template <class Record, class UidOf>
std::vector<ReminderEntry> agendaOf(std::span<const Record> records, UidOf uidOf,
                                    dates::DateValue today, int days) {
  std::vector<std::pair<std::string, ReminderEntry>> found;  // (stored date, entry)
  for (const Record& r : records) {
    const std::string_view record = recordOf(r);
    for (const auto& occurrence : dates::occurrencesBetween(record, today, today + days))
      found.emplace_back(store::storedDate(occurrence), entryWithUid(uidOf(r), occurrence, today));
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return std::tie(a.second.daysUntil, a.first) < std::tie(b.second.daysUntil, b.first);
  });
  std::vector<ReminderEntry> entries;
  entries.reserve(found.size());
  for (auto& f : found) entries.push_back(std::move(f.second));
  return entries;
}

}  // namespace

std::vector<ReminderEntry> listEntries(std::span<const store::Reminder> reminders,
                                       dates::DateValue today) {
  std::vector<ReminderEntry> entries;
  entries.reserve(reminders.size());
  for (const auto& r : reminders) entries.push_back(entryWithUid(r.uid, r.record, today));
  return entries;
}

std::vector<ReminderEntry> listEntries(std::span<const std::string> records,
                                       dates::DateValue today) {
  return listEntries(withoutIdentities(records), today);
}

std::vector<ReminderEntry> agendaEntries(std::span<const store::Reminder> reminders,
                                         dates::DateValue today, int days) {
  return agendaOf(
      reminders, [](const store::Reminder& r) -> std::string_view { return r.uid; }, today, days);
}

std::vector<ReminderEntry> agendaEntries(std::span<const std::string> records,
                                         dates::DateValue today, int days) {
  return agendaOf(
      records, [](const std::string&) { return std::string_view(); }, today, days);
}

std::vector<ReminderEntry> agendaEntries(std::span<const std::string_view> records,
                                         dates::DateValue today, int days) {
  return agendaOf(records, noUid, today, days);
}

std::string listLines(const std::vector<ReminderEntry>& entries) {
  std::string text;
  for (const auto& e : entries)
    text += e.date + '\t' + e.type + '\t' + std::to_string(e.leadDays) + '\t' + e.event + '\n';
  return text;
}

void appendListLine(std::string& text, std::string_view record) {
  text.append(store::storedYear(record)) += '-';
  text.append(store::storedMonth(record)) += '-';
  text.append(dates::effectiveDay(record)) += '\t';
  text += store::typeCode(record);
  text += '\t';
  // Three digits at most, as a checked record has them, without the zeros
  // in front.
  const int lead = store::leadDays(record);
  if (lead < 0 || lead > 999) {
    text::appendNumber(text, lead, 0, false);
  } else {
    if (lead >= 100) text += static_cast<char>('0' + lead / 100);
    if (lead >= 10) text += static_cast<char>('0' + lead / 10 % 10);
    text += static_cast<char>('0' + lead % 10);
  }
  text += '\t';
  text::appendCp437TextAsUtf8(text, store::eventText(record));
  text += '\n';
}

std::string listLines(std::span<const std::string_view> records) {
  std::string text;
  text.reserve(records.size() * 96);
  for (const std::string_view record : records) appendListLine(text, record);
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
