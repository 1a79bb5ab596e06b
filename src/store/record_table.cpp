#include "store/record_table.h"

namespace store {

void resetRecordTable() {
  for (auto& r : records) r.clear();
  recordCount = 0;
  recordCapacity = 0;
  dataFileName = defaultDataFileName;
}

}  // namespace store
