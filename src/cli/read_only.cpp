#include "cli/read_only.h"

#include "dates/recurrence.h"
#include "store/data_file.h"

namespace cli {

void loadRemindersReadOnly() {
  store::loadExistingRecords();
  dates::runStartupUpdate();
}

}  // namespace cli
