#include "store/record_table.h"

#include "text/number_format.h"

namespace store {

void resetRecordTable() {
  for (auto& r : records) r.clear();
  recordCount = 0;
  recordCapacity = 0;
  dataFileName = defaultDataFileName;
}

namespace {
std::string_view at(std::string_view record, RecordSpan span) {
  return record.substr(span.at, span.length);
}
}  // namespace

std::string_view storedDate(std::string_view record) { return at(record, dateSpan); }
std::string_view storedYear(std::string_view record) { return at(record, yearSpan); }
std::string_view storedMonth(std::string_view record) { return at(record, monthSpan); }
std::string_view storedDay(std::string_view record) { return at(record, daySpan); }

std::string_view eventText(std::string_view record) {
  return record.size() >= 12 ? record.substr(8, record.size() - 12) : std::string_view{};
}

char typeCode(std::string_view record) {
  return record.size() >= 4 ? record[record.size() - 4] : ' ';
}

std::string_view leadDaysText(std::string_view record) {
  return record.substr(record.size() >= 3 ? record.size() - 3 : 0);
}

int leadDays(std::string_view record) { return text::numericValue(leadDaysText(record)); }

}  // namespace store
