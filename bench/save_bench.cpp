// One --add's work in the store, on the in-memory platform (no disk): the
// lock, the load with the history's identities, the change, the sort and
// the save that adds to a full history, for 900 reminders.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "dates/rules.h"
#include "platform/memory/memory_platform.h"
#include "store/change.h"
#include "store/reminders.h"

namespace {

void add(int n) {
  store::Reminders reminders;
  char record[64];
  std::snprintf(record, sizeof record, "2073%02d%02dAdded %dO000", n / 28 % 12 + 1, n % 28 + 1, n);
  const std::string added = record;
  store::changeReminders(reminders, dates::calendarRules, {.cause = store::SaveCause::add},
                         [&](store::Changing& c) {
                           c.table.add(added);
                           return store::Made::change;
                         });
}

// 900 reminders, each on a day of its own, and the history of 25 adds.
std::map<std::string, std::string> fullHistory() {
  platform::mem::reset();
  platform::mem::state().today = "01-01-2026";
  std::string bytes = "900\r\n";
  for (int i = 0; i < 900; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "\"%04d%02d%02dReminder number %d, with some textO030\"\r\n",
                  2070 + i / 336, i / 28 % 12 + 1, i % 28 + 1, i);
    bytes += line;
  }
  platform::mem::state().files["reminder.dat"] = bytes;
  for (int n = 0; n < 25; ++n) add(n);
  return platform::mem::state().files;
}

void BM_AddToFullHistory(benchmark::State& state) {
  const auto files = fullHistory();
  for (auto _ : state) {
    state.PauseTiming();
    platform::mem::state().files = files;
    state.ResumeTiming();
    add(100);
  }
}
BENCHMARK(BM_AddToFullHistory)->Unit(benchmark::kMicrosecond);

}  // namespace
