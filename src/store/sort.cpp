#include "store/sort.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "store/record_table.h"

namespace store {

namespace {

// The stored date as one number that orders as its characters do, with
// the entry's place: the sort moves these, and the entries once at the end.
struct Key {
  std::uint64_t date;
  int index;
};

Key keyOf(const Reminder& r, int index) {
  const std::string_view date = storedDate(r.record);
  std::uint64_t packed = 0;
  for (std::size_t i = 0; i < 8; ++i)
    packed = packed << 8 | (i < date.size() ? static_cast<unsigned char>(date[i]) : 0u);
  return {packed, index};
}

// Straight insertion along the chain through i + gap (numbers from 1, as
// the passes count them), reporting before every comparison.
void insertHeld(std::vector<Key>& t, int i, int gap, const SortProgress& progress) {
  const int n = static_cast<int>(t.size());
  const auto at = [&t](int k) -> Key& { return t[static_cast<std::size_t>(k)]; };
  const Key held = at(i + gap - 1);
  int j = i;
  for (; j >= 1; j -= gap) {
    if (progress) progress(n, gap);
    if (held.date >= at(j - 1).date) break;
    at(j + gap - 1) = at(j - 1);
  }
  at(j + gap - 1) = held;
}

}  // namespace

void sortByDate(RecordTable& table, const SortProgress& progress) {
  const int n = table.count();
  std::vector<Key> keys;
  keys.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) keys.push_back(keyOf(table[i], i));
  for (int gap = n; gap > 1;) {
    gap = (gap + 1) / 2;  // G / 2 rounded up
    for (int p = 1; p <= gap; ++p)
      for (int i = p; i <= n - gap; i += gap) insertHeld(keys, i, gap, progress);
  }
  std::vector<Reminder> sorted;
  sorted.reserve(keys.size());
  for (const Key& k : keys) sorted.push_back(std::move(table[k.index]));
  for (int i = 0; i < n; ++i) table[i] = std::move(sorted[static_cast<std::size_t>(i)]);
}

}  // namespace store
