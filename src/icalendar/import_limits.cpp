/*
 * Adds each amount to a running total and throws LimitPassed when the total is above its limit.
 * The amount is added before the test and not taken back, so a budget that has passed a limit
 * stays past it for the next text.
 */
#include "icalendar/import_limits.h"

#include <string>

#include "text/number_format.h"

namespace icalendar {

namespace {

// Takes long long so that limits of type size_t, int and long can share it.
std::string count(long long n) { return text::formatNumber(static_cast<long>(n), 0, true); }

}  // namespace

void ImportBudget::spendComponents(std::size_t n) {
  components_ += n;
  if (components_ > limits_.mostComponents)
    throw LimitPassed("it holds more than " + count(limits_.mostComponents) +
                      " components (events, alarms, time zones)");
}

void ImportBudget::spendValues(std::size_t n) {
  values_ += n;
  if (values_ > limits_.mostValues)
    throw LimitPassed("it holds more than " + count(limits_.mostValues) +
                      " values and parameters of properties");
}

void ImportBudget::spendZoneRules(int n) {
  zoneRules_ += n;
  if (zoneRules_ > limits_.mostZoneRules)
    throw LimitPassed("its time zones have more than " + count(limits_.mostZoneRules) +
                      " rules (STANDARD and DAYLIGHT parts)");
}

void ImportBudget::spendZoneChanges(long n) {
  zoneChanges_ += n;
  if (zoneChanges_ > limits_.mostZoneChanges)
    throw LimitPassed("its time zones change their offset more than " +
                      count(limits_.mostZoneChanges) + " times up to 2037");
}

// With the default limit, a total of exactly 10'000'000 steps still passes and one step more
// throws.
void ImportBudget::spendRuleWork(long steps) {
  ruleWork_ += steps;
  if (ruleWork_ > limits_.mostRuleWork)
    throw LimitPassed("checking its repeating events would take more than " +
                      count(limits_.mostRuleWork) + " steps");
}

}  // namespace icalendar
