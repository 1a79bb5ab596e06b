// How much an import reads and how much work it does at most. A calendar
// past a limit is refused whole, before libical is handed what it could
// not bear (a deep nesting it frees by recursion, a time zone it would
// expand minute by minute).
#pragma once

#include <cstddef>
#include <stdexcept>

namespace icalendar {

struct ImportLimits {
  std::size_t longestLine = 8 << 20;  // octets of one content line, unfolded
  int deepestNesting = 10;            // components inside one another
  std::size_t mostComponents = 200'000;
  std::size_t mostLinesPerItem = 10'000;  // content lines of one event, alarms included
  // What libical makes an object of: each parameter of a line, and each
  // value of a property it splits at its commas (RDATE, EXDATE,
  // CATEGORIES, RESOURCES, FREEBUSY).
  std::size_t mostParametersPerLine = 100;
  std::size_t mostValuesPerLine = 2'000;
  std::size_t mostValuesPerItem = 20'000;  // values and parameters of one event, alarms included
  std::size_t mostValues = 1'000'000;      // of them all
  int mostZoneRules = 1'000;               // STANDARD and DAYLIGHT parts of time zones
  long mostZoneChanges = 100'000;          // the changes of offset they give up to 2037
  long mostRuleWork = 10'000'000;          // steps of checking the events' rules
};

// Thrown where a limit is passed; what() says which, in plain words.
struct LimitPassed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What one run has spent against the limits. The line, nesting and
// per-event limits hold for each calendar text; the counts add up over
// every text read with the same budget (the files of a directory).
class ImportBudget {
 public:
  explicit ImportBudget(const ImportLimits& limits = {}) : limits_(limits) {}
  const ImportLimits& limits() const { return limits_; }

  void spendComponents(std::size_t n);
  void spendValues(std::size_t n);
  void spendZoneRules(int n);
  void spendZoneChanges(long n);
  void spendRuleWork(long steps);

 private:
  ImportLimits limits_;
  std::size_t components_ = 0, values_ = 0;
  int zoneRules_ = 0;
  long zoneChanges_ = 0, ruleWork_ = 0;
};

}  // namespace icalendar
