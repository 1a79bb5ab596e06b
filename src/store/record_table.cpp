#include "store/record_table.h"

namespace store {

std::string storedEvent(std::string_view typed) {
  const auto first = typed.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::string(unspecifiedEvent);
  return std::string(typed.substr(first, typed.find_last_not_of(' ') - first + 1));
}

int leadDaysOfOtherText(std::string_view record) {
  return text::numericValue(leadDaysText(record));
}

}  // namespace store
