#include "interop/merge.h"

#include <algorithm>
#include <map>

#include "dates/recurrence.h"
#include "store/record_table.h"
#include "store/sort.h"

namespace interop {

namespace {

std::vector<std::string> tableRecords() {
  return {store::records.begin() + 1, store::records.begin() + 1 + store::recordCount};
}

void setTable(const std::vector<std::string>& records) {
  store::recordCount = static_cast<int>(records.size());
  std::copy(records.begin(), records.end(), store::records.begin() + 1);
}

// The start-up update works on the record table, so it is lent to each
// batch of imported records (a calendar may hold more than the table can).
std::vector<std::string> broughtForward(const std::vector<std::string>& imported) {
  const std::vector<std::string> own = tableRecords();
  std::vector<std::string> out;
  for (std::size_t at = 0; at < imported.size(); at += store::maxRecords) {
    const auto end = imported.begin() + std::min(imported.size(), at + store::maxRecords);
    setTable({imported.begin() + at, end});
    dates::runStartupUpdate();
    const auto batch = tableRecords();
    out.insert(out.end(), batch.begin(), batch.end());
  }
  setTable(own);
  return out;
}

}  // namespace

NewRecords newRecords(const std::vector<std::string>& imported) {
  std::map<std::string, int> held;
  for (int i = 1; i <= store::recordCount; ++i) ++held[store::records[i]];
  NewRecords out;
  for (auto& r : broughtForward(imported)) {
    if (auto it = held.find(r); it != held.end() && it->second > 0) {
      --it->second;
      ++out.alreadyThere;
    } else {
      out.records.push_back(std::move(r));
    }
  }
  return out;
}

void addRecords(const std::vector<std::string>& records) {
  for (const auto& r : records) store::records[++store::recordCount] = r;
  dates::runStartupUpdate();  // nothing left to bring forward: it restores date order
  store::sortByDate();        // as the add command leaves the table
}

}  // namespace interop
