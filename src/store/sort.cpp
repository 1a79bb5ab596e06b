#include "store/sort.h"

#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "screens/screen_kit.h"
#include "store/record_table.h"

namespace store {

namespace {

// The keys are the first eight characters, compared on their code values;
// every record in the table is longer than its date.
bool isEarlier(const std::string& a, const std::string& b) {
  return std::memcmp(a.data(), b.data(), 8) < 0;
}

// part / n * 20 in single precision, as the program computes.
float twentieths(int part, int n) {
  return static_cast<float>(part) / static_cast<float>(n) * 20.0f;
}

// The bar for one gap: round(|N - 2G| / N * 20) filled cells, then
// round(2G / N * 20) empty ones; drawProgressBar keeps it inside the box
// when 2G exceeds N in the first pass over an odd count.
struct Bar {
  int filled, empty;
};
Bar barFor(int n, int gap) {
  return {screens::roundHalfEven(twentieths(std::abs(n - 2 * gap), n)),
          screens::roundHalfEven(twentieths(2 * gap, n))};
}

// Straight insertion along the chain through slot i + gap; the bar is drawn
// before every comparison. Records move rather than copy; slot 0 keeps the
// held record at the end.
void insertHeld(int i, int gap, Bar bar) {
  records[0] = records[i + gap];
  int j = i;
  for (; j >= 1; j -= gap) {
    screens::drawProgressBar(bar.filled, bar.empty);
    if (!isEarlier(records[0], records[j])) break;
    records[j + gap] = std::move(records[j]);
  }
  records[j + gap] = records[0];
}

}  // namespace

void sortByDate() {
  platform::hideCursor();
  screens::showProgressBox("Sorting Data . . .");
  const int n = recordCount;
  for (int gap = n; gap > 1;) {
    gap = (gap + 1) / 2;  // G / 2 rounded up
    const Bar bar = barFor(n, gap);
    for (int p = 1; p <= gap; ++p)
      for (int i = p; i <= n - gap; i += gap) insertHeld(i, gap, bar);
  }
}

}  // namespace store
