#include "icalendar/item_edit.h"

#include <algorithm>
#include <vector>

#include "dates/calendar.h"
#include "dates/recurrence.h"
#include "icalendar/content_line.h"
#include "icalendar/event_text.h"
#include "icalendar/ics_export.h"
#include "icalendar/ics_import.h"
#include "store/record_table.h"

namespace icalendar {

namespace {

using dates::DateValue;

// SEQUENCE is an INTEGER, at most 2^31 - 1.
constexpr long long maxSequence = 2147483647;

// A day before any date a record can hold: no one-time event has passed.
constexpr std::string_view beforeEveryDate = "19000101";

struct Imported {
  std::string record;  // as the item gives it, not brought forward
  std::vector<int> alarmLeads;
};

std::optional<Imported> importedAlone(std::string_view text) {
  const ImportResult r = importCalendar(text, beforeEveryDate);
  if (!r.isCalendar || r.records.size() != 1) return std::nullopt;
  return Imported{r.records.front(), r.alarmLeads.front()};
}

bool sameReminder(std::string_view a, std::string_view b) {
  return comparableRecord(a) == comparableRecord(b);
}

std::string withType(std::string_view record, char type) {
  std::string r(record);
  r[r.size() - 4] = type;
  return r;
}

// What to change, decided from the records alone.
struct Change {
  bool summary = false, lead = false;
  bool type = false;      // RRULE and X-KALENDRIX-TYPE, as for typeBasis
  std::string typeBasis;  // the record of DTSTART's date and the new type
  double days = 0;        // DTSTART and DTEND move by these
};

double daysBetween(std::string_view from, std::string_view to) {
  return dates::effectiveDateValue(to) - dates::effectiveDateValue(from);
}

// The least change: a series keeps its first date where its rule, of the
// new type, still gives the record's date first on or after today.
Change leastChange(const Imported& was, std::string_view record, DateValue today) {
  const std::string now = dates::broughtForward(was.record, today);
  Change c;
  c.summary = comparableEvent(store::eventText(now)) != comparableEvent(store::eventText(record));
  c.lead = store::leadDays(now) != store::leadDays(record);
  c.type = store::typeCode(now) != store::typeCode(record);
  if (!c.type && store::storedDate(now) == store::storedDate(record)) return c;
  const std::string kept = withType(was.record, store::typeCode(record));
  if (store::storedDate(dates::broughtForward(kept, today)) == store::storedDate(record)) {
    c.typeBasis = kept;
    return c;
  }
  c.typeBasis = record;
  c.days = daysBetween(was.record, record);
  return c;
}

// The same, with DTSTART on the record's date and its rule written afresh:
// for a date the rule kept no longer gives.
Change startAnew(const Imported& was, std::string_view record, DateValue today) {
  Change c = leastChange(was, record, today);
  c.type = true;
  c.typeBasis = record;
  c.days = daysBetween(was.record, record);
  return c;
}

bool isDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A DATE or DATE-TIME value on a date that many days later.
std::optional<std::string> movedValue(const std::string& value, double days) {
  if (value.size() < 8 || !isDigits(std::string_view(value).substr(0, 8))) return std::nullopt;
  return dates::storedDateOf(dates::storedDateValue(value) + days) + value.substr(8);
}

// The item's content lines and the edits to them, applied in one pass.
class ItemText {
 public:
  explicit ItemText(std::string_view text) : text_(text), lines_(contentLinesOf(text)) {
    if (const std::size_t first = text.find('\n');
        first != std::string_view::npos && (first == 0 || text[first - 1] != '\r'))
      lineEnd_ = "\n";
  }

  // Finds the one VEVENT; false when there is none or more.
  bool findEvent() {
    int events = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const ContentLine& l = lines_[i];
      if (l.depth != 1 || l.value != "VEVENT") continue;
      if (l.name == "BEGIN") eventBegin_ = i, ++events;
      if (l.name == "END") eventEnd_ = i;
    }
    if (events != 1 || eventEnd_ <= eventBegin_) return false;
    propsEnd_ = eventEnd_;
    for (std::size_t i = eventBegin_ + 1; i < eventEnd_; ++i) {
      if (lines_[i].depth != 2 || lines_[i].name != "BEGIN") continue;
      propsEnd_ = std::min(propsEnd_, i);
      if (lines_[i].value == "VALARM") alarms_.push_back(i);
    }
    return true;
  }

  std::optional<std::string> with(const Change& c, const Imported& was, std::string_view record) {
    edits_.clear();
    if (c.summary) summary(record);
    if (c.days != 0 && !(move("DTSTART", c.days) && move("DTEND", c.days))) return std::nullopt;
    if (c.type) type(c.typeBasis);
    if (c.lead && !lead(was.alarmLeads, record)) return std::nullopt;
    return applied();
  }

  std::string sequenceRaised() {
    edits_.clear();
    const auto found = own("SEQUENCE");
    long long n = 0;
    if (!found.empty()) {
      const std::string& value = lines_[found.front()].value;
      if (!value.empty() && value.size() <= 10 && isDigits(value)) n = std::stoll(value);
    }
    set("SEQUENCE", std::to_string(n < maxSequence ? n + 1 : n));
    return applied();
  }

 private:
  struct Edit {
    std::size_t at, size;
    std::string text;
  };

  std::vector<std::size_t> own(std::string_view name) const {
    std::vector<std::size_t> out;
    for (std::size_t i = eventBegin_ + 1; i < eventEnd_; ++i)
      if (lines_[i].depth == 2 && lines_[i].name == name) out.push_back(i);
    return out;
  }

  // The line of that name in the alarm that begins at line alarm.
  std::optional<std::size_t> inAlarm(std::size_t alarm, std::string_view name) const {
    for (std::size_t i = alarm + 1; i < eventEnd_ && lines_[i].depth > 2; ++i)
      if (lines_[i].depth == 3 && lines_[i].name == name) return i;
    return std::nullopt;
  }

  std::string line(std::string_view content) const { return foldedLine(content, lineEnd_); }
  void replace(std::size_t i, std::string_view content) {
    edits_.push_back({lines_[i].at, lines_[i].size, line(content)});
  }
  void remove(std::size_t i) { edits_.push_back({lines_[i].at, lines_[i].size, {}}); }
  void insertBefore(std::size_t i, std::string text) {
    edits_.push_back({lines_[i].at, 0, std::move(text)});
  }

  // The first line of that name becomes name:value (or goes, for an empty
  // value); any other goes.
  void set(std::string_view name, const std::string& value) {
    const auto found = own(name);
    const std::string content = std::string(name) + ":" + value;
    if (found.empty() && !value.empty()) insertBefore(propsEnd_, line(content));
    for (std::size_t k = 0; k < found.size(); ++k)
      if (k == 0 && !value.empty())
        replace(found[k], content);
      else
        remove(found[k]);
  }

  void summary(std::string_view record) {
    const std::string value = summaryOf(record);
    const auto found = own("SUMMARY");
    if (found.empty()) return insertBefore(propsEnd_, line("SUMMARY:" + value));
    const ContentLine& was = lines_[found.front()];
    replace(found.front(), was.head + ":" + value);
    for (const std::size_t a : alarms_)
      if (const auto d = inAlarm(a, "DESCRIPTION"); d && lines_[*d].value == was.value)
        replace(*d, lines_[*d].head + ":" + value);
  }

  bool move(std::string_view name, double days) {
    for (const std::size_t i : own(name)) {
      const auto value = movedValue(lines_[i].value, days);
      if (!value) return false;
      replace(i, lines_[i].head + ":" + *value);
    }
    return true;
  }

  void type(const std::string& basis) {
    set("RRULE", recurrenceRule(basis));
    set("X-KALENDRIX-TYPE", typeMark(store::typeCode(basis)));
  }

  // The alarm that gave the lead days, and any that would give more than
  // the new ones, remind that many days ahead; where none gave any, one is
  // added.
  bool lead(const std::vector<int>& leads, std::string_view record) {
    if (leads.size() != alarms_.size()) return false;
    const int days = store::leadDays(record);
    const auto most = std::max_element(leads.begin(), leads.end());
    const bool gave = most != leads.end() && *most > 0;
    for (std::size_t k = 0; k < leads.size(); ++k) {
      if (!(gave && leads.begin() + k == most) && leads[k] <= days) continue;
      const auto trigger = inAlarm(alarms_[k], "TRIGGER");
      if (!trigger) return false;
      replace(*trigger, "TRIGGER:" + alarmTrigger(days));
    }
    if (!gave && days > 0)
      insertBefore(eventEnd_, line("BEGIN:VALARM") + line("ACTION:DISPLAY") +
                                  line("DESCRIPTION:" + summaryOf(record)) +
                                  line("TRIGGER:" + alarmTrigger(days)) + line("END:VALARM"));
    return true;
  }

  std::string applied() {
    std::stable_sort(edits_.begin(), edits_.end(),
                     [](const Edit& a, const Edit& b) { return a.at < b.at; });
    std::string out;
    std::size_t at = 0;
    for (const Edit& e : edits_) {
      out.append(text_.substr(at, e.at - at)).append(e.text);
      at = e.at + e.size;
    }
    return out.append(text_.substr(at));
  }

  std::string_view text_;
  std::vector<ContentLine> lines_;
  std::string lineEnd_ = "\r\n";
  std::size_t eventBegin_ = 0, eventEnd_ = 0, propsEnd_ = 0;
  std::vector<std::size_t> alarms_;  // their BEGIN lines
  std::vector<Edit> edits_;
};

}  // namespace

std::optional<std::string> editedItem(std::string_view item, std::string_view record,
                                      std::string_view today) {
  const auto was = importedAlone(item);
  ItemText text(item);
  if (!was || !text.findEvent()) return std::nullopt;
  const DateValue day = dates::storedDateValue(today);
  if (sameReminder(dates::broughtForward(was->record, day), record)) return std::string(item);
  for (const Change& c : {leastChange(*was, record, day), startAnew(*was, record, day)}) {
    auto edited = text.with(c, *was, record);
    if (!edited) continue;
    const auto again = importedAlone(*edited);
    if (again && sameReminder(dates::broughtForward(again->record, day), record)) return edited;
  }
  return std::nullopt;
}

std::string withSequenceRaised(std::string_view item) {
  ItemText text(item);
  return text.findEvent() ? text.sequenceRaised() : std::string(item);
}

}  // namespace icalendar
