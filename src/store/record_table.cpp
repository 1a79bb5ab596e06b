#include "store/record_table.h"

#include "text/number_format.h"

namespace store {

void resetRecordTable() {
  for (auto& r : records) r.clear();
  recordCount = 0;
  recordCapacity = 0;
  dataFileName = defaultDataFileName;
}

std::string_view storedDate(std::string_view record) { return record.substr(0, 8); }

std::string_view eventText(std::string_view record) {
  return record.size() >= 12 ? record.substr(8, record.size() - 12) : std::string_view{};
}

char typeCode(std::string_view record) {
  return record.size() >= 4 ? record[record.size() - 4] : ' ';
}

int leadDays(std::string_view record) {
  return text::numericValue(record.substr(record.size() >= 3 ? record.size() - 3 : 0));
}

}  // namespace store
