// Loading and saving a full table, and drawing the main menu into the grid.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/atomic_file.h"
#include "platform/memory/memory_platform.h"
#include "shell/main_menu.h"
#include "store/data_file.h"
#include "store/record_table.h"
#include "store/reminders.h"

namespace {

// A full table of reminders, saved.
store::Reminders setUp() {
  platform::mem::reset();
  store::Reminders reminders;
  for (int i = 0; i < store::maxRecords; ++i)
    reminders.table.add("1997" + std::string(i % 12 < 9 ? "0" : "") + std::to_string(i % 12 + 1) +
                        "15" + "Reminder number " + std::to_string(i) + ", with some text" +
                        "M030");
  store::saveRecords(reminders, store::SaveCause::formEdit);
  return reminders;
}

void BM_LoadThousandRecords(benchmark::State& state) {
  store::Reminders reminders = setUp();
  for (auto _ : state) {
    store::loadRecords(reminders);
    benchmark::DoNotOptimize(reminders.table.count());
  }
}
BENCHMARK(BM_LoadThousandRecords);

void BM_FormatThousandRecords(benchmark::State& state) {
  store::Reminders reminders = setUp();
  for (auto _ : state) store::saveRecords(reminders, store::SaveCause::formEdit);
}
BENCHMARK(BM_FormatThousandRecords);

// The real atomic replace on disk, with and without the fsyncs.
void BM_AtomicSaveThousandRecords(benchmark::State& state) {
  const store::Reminders reminders = setUp();
  std::vector<std::string_view> all;
  for (const auto& r : reminders.table) all.push_back(r.record);
  const std::string bytes = store::formatDataFile(all);
  const auto dir = std::filesystem::temp_directory_path() / "kalendrix-bench";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "reminder.dat").string();
  const bool sync = state.range(0) != 0;
  for (auto _ : state) {
    if (sync) {
      platform::replaceFileAtomically(path, bytes);
    } else {  // the same temporary-and-rename, without waiting for the disk
      std::ofstream(path + ".tmp", std::ios::binary) << bytes;
      std::filesystem::rename(path + ".tmp", path);
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AtomicSaveThousandRecords)->Arg(1)->Arg(0)->ArgName("fsync");

void BM_DrawMainMenu(benchmark::State& state) {
  const store::Reminders reminders = setUp();
  for (auto _ : state) {
    shell::drawMainMenu(reminders.table.count());
    benchmark::DoNotOptimize(platform::mem::state().grid.cells[0]);
  }
}
BENCHMARK(BM_DrawMainMenu);

}  // namespace
