#include "dates/record_identity.h"

#include <cstdint>
#include <cstdio>
#include <set>

#include "dates/calendar.h"
#include "dates/recurrence.h"
#include "dates/reminder_types.h"

namespace dates {

namespace {

std::uint64_t fnv1a(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

// Where in its cycle a periodic record falls; the update keeps it. The
// date counted is the clamped day, and a day the month lacks (only a
// hand-made file has one) carried into the next month.
// A daily one is in no place, a yearly one on its month and day, a
// one-time one on its whole date.
std::string cyclePlace(std::string_view record) {
  const ReminderType& type = reminderTypeOfRecord(record);
  const int period = type.period;
  if (type.step == Step::days) {
    const long days = static_cast<long>(storedDateValue(effectiveRecord(record)));
    // Days before 1970 are negative.
    return period == 1 ? "" : std::to_string((days % period + period) % period);
  }
  if (type.step == Step::none) return std::string(store::storedDate(record));
  if (period == 12) return std::string(record.substr(4, 4));
  const DateFields stored = storedDateFields(record);
  const std::string day = std::to_string(stored.day);
  return period == 1 ? day : std::to_string(stored.month % period) + "/" + day;
}

}  // namespace

std::string uidStem(std::string_view record) {
  const std::string key = std::string(store::eventText(record)) + '\n' + store::typeCode(record) +
                          std::string(record.substr(record.size() - 3)) + '\n' + cyclePlace(record);
  char text[20];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(fnv1a(key)));
  return text;
}

std::vector<std::string> identitiesOf(std::span<const store::Reminder> entries) {
  std::set<std::string_view> held, given;
  for (const auto& e : entries)
    if (!e.uid.empty()) held.insert(e.uid);
  std::set<std::string> made;
  std::vector<std::string> out;
  out.reserve(entries.size());
  for (const auto& e : entries) {
    if (!e.uid.empty() && given.insert(e.uid).second) {
      out.push_back(e.uid);
      continue;
    }
    const std::string stem = uidStem(e.record);
    for (int n = 1;; ++n)
      if (std::string uid = stem + "-" + std::to_string(n) + "@kalendrix";
          !held.count(uid) && made.insert(uid).second) {
        out.push_back(std::move(uid));
        break;
      }
  }
  return out;
}

void giveIdentities(store::RecordTable& table) {
  std::vector<std::string> uids = identitiesOf(table.entries());
  for (int i = 0; i < table.count(); ++i)
    table[i].uid = std::move(uids[static_cast<std::size_t>(i)]);
}

}  // namespace dates
