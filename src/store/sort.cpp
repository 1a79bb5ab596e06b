#include "store/sort.h"

#include "store/record_table.h"

namespace store {

namespace {

// The keys are the stored dates, compared on their code values.
bool isEarlier(const std::string& a, const std::string& b) { return storedDate(a) < storedDate(b); }

// Straight insertion along the chain through slot i + gap, reporting before
// every comparison. Records move rather than copy; slot 0 keeps the held
// record at the end.
void insertHeld(int i, int gap, const SortProgress& progress) {
  records[0] = records[i + gap];
  int j = i;
  for (; j >= 1; j -= gap) {
    if (progress) progress(recordCount, gap);
    if (!isEarlier(records[0], records[j])) break;
    records[j + gap] = std::move(records[j]);
  }
  records[j + gap] = records[0];
}

}  // namespace

void sortByDate(const SortProgress& progress) {
  const int n = recordCount;
  for (int gap = n; gap > 1;) {
    gap = (gap + 1) / 2;  // G / 2 rounded up
    for (int p = 1; p <= gap; ++p)
      for (int i = p; i <= n - gap; i += gap) insertHeld(i, gap, progress);
  }
}

}  // namespace store
