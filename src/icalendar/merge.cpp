#include "icalendar/merge.h"

#include <algorithm>
#include <map>
#include <set>

#include "dates/recurrence.h"
#include "icalendar/event_text.h"
#include "store/identities.h"
#include "store/record_table.h"
#include "store/sort.h"

namespace icalendar {

NewRecords newRecords(const store::RecordTable& table, const std::vector<std::string>& imported,
                      const std::vector<std::string>& uids) {
  std::map<std::string, int> held;
  for (const auto& r : table) ++held[comparableRecord(r.record)];
  NewRecords out;
  std::vector<std::string> now = dates::broughtForwardEach(imported);
  for (std::size_t i = 0; i < now.size(); ++i) {
    std::string& r = now[i];
    if (r.empty()) continue;  // passed, and removed as start-up removes it
    const std::string uid = i < uids.size() ? uids[i] : "";
    if (auto it = held.find(comparableRecord(r)); it != held.end() && it->second > 0) {
      --it->second;
      ++out.alreadyThere;
    } else {
      out.records.push_back(std::move(r));
      out.uids.push_back(uid);
    }
  }
  return out;
}

// A UID from the calendar stays with its reminder, unless it is too long
// or another reminder has it already: that one gets a new one at the save.
void addRecords(store::RecordTable& table, const NewRecords& added) {
  std::set<std::string> held;
  for (const auto& r : table) held.insert(r.uid);
  for (std::size_t i = 0; i < added.records.size(); ++i) {
    std::string uid = i < added.uids.size() ? added.uids[i] : "";
    if (!store::isKeepableUid(uid) || !held.insert(uid).second) uid.clear();
    table.add(store::Reminder{added.records[i], std::move(uid)});
  }
  dates::runStartupUpdate(table);  // nothing left to bring forward: it restores date order
  store::sortByDate(table);        // as the add command leaves the table
}

}  // namespace icalendar
