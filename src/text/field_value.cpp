#include "text/field_value.h"

namespace text {

int fieldValue(std::string_view fieldText) {
  int value = 0;
  for (char c : fieldText)
    if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
  return value;
}

}  // namespace text
