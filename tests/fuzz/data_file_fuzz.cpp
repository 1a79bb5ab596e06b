// Feeds any bytes to the data-file reader as reminder.dat and, when the
// reader accepts them, runs the start-up update on the loaded table, once
// on a fixed today and once on a today drawn from the bytes. Nothing may
// crash or hang, a refused file must end the program with the damaged-file
// status (one longer than any valid file with the file-failure status), and
// the table the update leaves must still be valid records in date order
// that write and read back unchanged.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "dates/calendar.h"
#include "dates/recurrence.h"
#include "platform/exit_status.h"
#include "platform/memory/memory_platform.h"
#include "screens/screen_kit.h"
#include "shell/shared_state.h"
#include "store/data_file.h"
#include "store/record_table.h"

namespace {

namespace mem = platform::mem;
using namespace std::chrono;

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
  std::abort();
}

// MM-DD-YYYY of a day between 1901-01-01 and 2075-12-31, picked by seed.
std::string todayFrom(std::size_t seed) {
  const sys_days first = year{1901} / January / 1, last = year{2075} / December / 31;
  const year_month_day d{first + days(seed % ((last - first).count() + 1))};
  char text[11];
  std::snprintf(text, sizeof text, "%02u-%02u-%04d", unsigned(d.month()), unsigned(d.day()),
                int(d.year()));
  return text;
}

void startFresh(std::string_view fileBytes, const std::string& today) {
  mem::reset();
  shell::resetSharedState();
  screens::initColourScheme();
  dates::fillCalendarTables();
  mem::state().today = today;
  mem::state().files[store::dataFileName] = std::string(fileBytes);
}

// Loads through the program's own path; false when it refused the file.
bool load() {
  try {
    store::loadRecords();
  } catch (const mem::ProgramEnded& e) {
    // Past the longest file the format allows, it is not read at all.
    const bool tooLong = mem::state().files[store::dataFileName].size() > store::maxFileBytes;
    require(e.status == platform::exitStatus(tooLong ? platform::Exit::fileFailure
                                                     : platform::Exit::damagedFile),
            "a refused file ends with status 2, a file too long with 3");
    require(!e.message.empty(), "a refused file is reported");
    return false;
  }
  return true;
}

void checkTable() {
  require(store::recordCount >= 0 && store::recordCount <= store::maxRecords, "count in range");
  std::vector<std::string_view> all;
  for (int i = 1; i <= store::recordCount; ++i) {
    require(store::recordProblem(store::records[i]).empty(), "every record stays valid");
    if (i > 1)
      require(store::storedDate(store::records[i - 1]) <= store::storedDate(store::records[i]),
              "the table stays in date order");
    all.push_back(store::records[i]);
  }
  store::ParsedFile back = store::parseDataFile(store::formatDataFile(all));
  require(back.ok && back.records.size() == all.size(), "the table writes and reads back");
  for (std::size_t i = 0; i < all.size(); ++i)
    require(back.records[i] == all[i], "records read back unchanged");
}

void updateOn(std::string_view bytes, const std::string& today, std::size_t expected) {
  startFresh(bytes, today);
  require(load(), "the loader accepts what the parser accepts");
  require(store::recordCount == static_cast<int>(expected), "every record is loaded");
  dates::runStartupUpdate();
  require(store::recordCount <= static_cast<int>(expected), "the update never adds records");
  checkTable();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const store::ParsedFile parsed = store::parseDataFile(bytes);
  if (!parsed.ok) {
    require(parsed.line >= 1 && !parsed.problem.empty(), "damage names its line and fault");
    startFresh(bytes, "03-01-1997");
    require(!load(), "the loader refuses what the parser refuses");
    return 0;
  }
  require(parsed.records.size() <= static_cast<std::size_t>(store::maxRecords), "at most 1000");
  updateOn(bytes, "03-01-1997", parsed.records.size());
  updateOn(bytes, todayFrom(std::hash<std::string_view>{}(bytes)), parsed.records.size());
  return 0;
}
