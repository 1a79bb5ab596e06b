#include "icalendar/calendar_text.h"

#include <algorithm>

#include "text/number_format.h"

namespace icalendar {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool startsWithWord(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (upper(text[i]) != word[i]) return false;
  return true;
}

bool containsWord(std::string_view text, std::string_view word) {
  for (std::size_t at = text.find_first_of("Ee"); at != std::string_view::npos;
       at = text.find_first_of("Ee", at + 1))
    if (startsWithWord(text.substr(at), word)) return true;
  return false;
}

// Why the text cannot be a calendar at all.
std::string shapeProblem(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(" \t\r\n"), text.size()));
  if (text.find('\0') != std::string_view::npos) return "it holds binary data";
  if (!startsWithWord(text, "BEGIN:VCALENDAR")) return "it does not begin with BEGIN:VCALENDAR";
  if (!containsWord(text, "END:VCALENDAR"))
    return "it ends before END:VCALENDAR: the file is incomplete";
  return {};
}

std::string count(std::size_t n) { return text::formatNumber(static_cast<long>(n), 0, true); }

// A name from the file, safe to print.
std::string shown(std::string_view name) {
  std::string out;
  for (char c : name.substr(0, 40)) out += c > ' ' && c < 127 ? c : '?';
  return out;
}

// One content line: a physical line and the folded lines that go on it.
struct ContentLine {
  std::string_view whole;  // with its line ends
  std::size_t length = 0;  // in octets, unfolded, without line ends
  std::string head;        // its first octets, unfolded
  int number = 0;          // of its first physical line
};

class ContentLines {
 public:
  explicit ContentLines(std::string_view text) : text_(text) {}

  bool next(ContentLine& out) {
    if (at_ >= text_.size()) return false;
    const std::size_t start = at_;
    out.length = 0;
    out.head.clear();
    out.number = number_ + 1;
    bool first = true;
    do {
      const std::size_t end = std::min(text_.find('\n', at_), text_.size());
      std::string_view content = text_.substr(at_, end - at_);
      if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
      if (!first) content.remove_prefix(1);  // the blank of the fold
      out.length += content.size();
      if (out.head.size() < headLength)
        out.head.append(content.substr(0, headLength - out.head.size()));
      at_ = end + 1;
      ++number_;
      first = false;
    } while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t'));
    out.whole = text_.substr(start, std::min(at_, text_.size()) - start);
    return true;
  }

 private:
  static constexpr std::size_t headLength = 128;
  std::string_view text_;
  std::size_t at_ = 0;
  int number_ = 0;
};

// What libical makes an object of in one line: each parameter, and each
// value of a property it splits into one property per value.
struct LineValues {
  std::size_t parameters = 0, values = 0;
  bool isRdate = false;
};

std::string_view nameOf(std::string_view head) {
  return head.substr(0, std::min(head.find_first_of(";:"), head.size()));
}

bool isNamed(std::string_view name, std::string_view word) {
  return name.size() == word.size() && startsWithWord(name, word);
}

LineValues valuesOf(const ContentLine& line) {
  LineValues v;
  const std::string_view s = line.whole;
  std::size_t colon = 0;
  for (bool quoted = false; colon < s.size() && (quoted || s[colon] != ':'); ++colon) {
    if (s[colon] == '"') quoted = !quoted;
    if (s[colon] == ';' && !quoted) ++v.parameters;
  }
  // The name as libical reads it, folds undone.
  const std::string_view name = nameOf(line.head);
  v.isRdate = isNamed(name, "RDATE");
  if (v.isRdate || isNamed(name, "EXDATE") || isNamed(name, "CATEGORIES") ||
      isNamed(name, "RESOURCES") || isNamed(name, "FREEBUSY"))
    v.values = 1 + static_cast<std::size_t>(std::count(s.begin() + colon, s.end(), ','));
  return v;
}

enum class Word { other, begin, end };

// BEGIN or END, as libical tells them: by the name before any parameter.
Word wordOf(std::string_view head, std::string& component) {
  const std::string_view name = nameOf(head);
  const Word word = isNamed(name, "BEGIN") ? Word::begin
                    : isNamed(name, "END") ? Word::end
                                           : Word::other;
  if (word == Word::other) return word;
  const std::size_t colon = std::min(head.find(':'), head.size());
  component.clear();
  for (char c : head.substr(std::min(colon + 1, head.size()))) component += upper(c);
  return word;
}

class Scan {
 public:
  Scan(std::string_view text, ImportBudget& budget) : text_(text), budget_(budget) {}

  CalendarText run() {
    ContentLines lines(text_);
    ContentLine line;
    while (out_.problem.empty() && lines.next(line)) take(line);
    if (out_.problem.empty() && !open_.empty())
      damaged(line.number, "the file ends inside " + shown(open_.back()));
    return std::move(out_);
  }

 private:
  const ImportLimits& limits() const { return budget_.limits(); }

  void take(const ContentLine& line) {
    if (line.length > limits().longestLine)
      throw LimitPassed("line " + count(line.number) + " is longer than " +
                        count(limits().longestLine) + " octets");
    if (open_.size() >= 2 && ++itemLines_ > limits().mostLinesPerItem)
      throw LimitPassed("the component on line " + count(item_.line) + " has more than " +
                        count(limits().mostLinesPerItem) + " lines");
    if (open_.size() >= 2) countValues(line);
    std::string name;
    switch (wordOf(line.head, name)) {
      case Word::begin: begin(line, std::move(name)); break;
      case Word::end: end(line, name); break;
      case Word::other: break;
    }
  }

  // Before libical makes each an object: a time zone's extra dates are
  // changes of its offset too.
  void countValues(const ContentLine& line) {
    const LineValues v = valuesOf(line);
    if (v.parameters > limits().mostParametersPerLine)
      throw LimitPassed("line " + count(line.number) + " has more than " +
                        count(limits().mostParametersPerLine) + " parameters");
    if (v.values > limits().mostValuesPerLine)
      throw LimitPassed("line " + count(line.number) + " has more than " +
                        count(limits().mostValuesPerLine) + " values");
    itemValues_ += v.parameters + v.values;
    if (itemValues_ > limits().mostValuesPerItem)
      throw LimitPassed("the component on line " + count(item_.line) + " has more than " +
                        count(limits().mostValuesPerItem) + " values and parameters");
    budget_.spendValues(v.parameters + v.values);
    if (item_.isZone && v.isRdate) budget_.spendZoneChanges(static_cast<long>(v.values));
  }

  void begin(const ContentLine& line, std::string name) {
    budget_.spendComponents(1);
    if (static_cast<int>(open_.size()) >= limits().deepestNesting)
      throw LimitPassed("its components are nested more than " + count(limits().deepestNesting) +
                        " deep (line " + count(line.number) + ")");
    if ((name == "STANDARD" || name == "DAYLIGHT") && !open_.empty() && open_.back() == "VTIMEZONE")
      budget_.spendZoneRules(1);
    if (open_.empty() && name == "VCALENDAR") out_.calendars.emplace_back();
    if (open_.size() == 1) {
      item_ = {name == "VTIMEZONE", {}, line.number};
      itemStart_ = offsetOf(line);
      itemLines_ = 1;
      itemValues_ = 0;
    }
    open_.push_back(std::move(name));
  }

  void end(const ContentLine& line, const std::string& name) {
    if (open_.empty()) return damaged(line.number, "END:" + shown(name) + " without its BEGIN");
    if (open_.back() != name)
      return damaged(line.number, "END:" + shown(name) + " inside " + shown(open_.back()));
    open_.pop_back();
    if (open_.size() == 1 && inCalendar()) {
      item_.text = text_.substr(itemStart_, offsetOf(line) + line.whole.size() - itemStart_);
      out_.calendars.back().push_back(item_);
    }
  }

  bool inCalendar() const { return !open_.empty() && open_.front() == "VCALENDAR"; }
  std::size_t offsetOf(const ContentLine& line) const {
    return static_cast<std::size_t>(line.whole.data() - text_.data());
  }
  void damaged(int lineNumber, const std::string& what) {
    out_.problem = "it is damaged or incomplete (line " + count(lineNumber) + ": " + what + ")";
  }

  std::string_view text_;
  ImportBudget& budget_;
  CalendarText out_;
  std::vector<std::string> open_;  // the names of the components open, outermost first
  CalendarItem item_;
  std::size_t itemStart_ = 0, itemLines_ = 0, itemValues_ = 0;
};

// Longer physical lines are folded for libical, which looks for a line's
// end afresh for each 80 octets it takes: one long line would cost the
// square of its length.
constexpr std::size_t longestForLibical = 1000;

std::size_t physicalLineEnd(std::string_view text, std::size_t at) {
  return std::min(text.find('\n', at), text.size() - 1) + 1;
}

void appendForLibical(std::string& out, std::string_view line) {
  const std::size_t ends = line.size() - std::min(line.find_last_not_of("\r\n") + 1, line.size());
  while (line.size() - ends > longestForLibical) {
    out.append(line.substr(0, longestForLibical)).append("\r\n ");
    line.remove_prefix(longestForLibical);
  }
  out.append(line);
}

// A content line without its folds and line end.
std::string unfolded(std::string_view line) {
  std::string out;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t end = physicalLineEnd(line, at);
    std::string_view part = line.substr(at, end - at);
    if (at > 0) part.remove_prefix(1);  // the blank of the fold
    while (!part.empty() && (part.back() == '\n' || part.back() == '\r')) part.remove_suffix(1);
    out.append(part);
    at = end;
  }
  return out;
}

bool isFold(std::string_view text, std::size_t at) {
  return at < text.size() && (text[at] == ' ' || text[at] == '\t');
}

// TRIGGER and DURATION, by the name their unfolded start gives; text runs
// from the start of a content line on. Most lines differ in their first
// octets; only a name that a fold cuts needs its lines unfolded.
bool isDurationLine(std::string_view text) {
  for (const std::string_view word : {std::string_view("TRIGGER"), std::string_view("DURATION")}) {
    std::size_t i = 0;
    while (i < word.size() && i < text.size() && upper(text[i]) == word[i]) ++i;
    if (i == word.size() && i < text.size() && (text[i] == ';' || text[i] == ':')) return true;
    if (i == 0 || i >= text.size() || (text[i] != '\r' && text[i] != '\n')) continue;
    std::size_t end = physicalLineEnd(text, 0);
    while (end < 64 && isFold(text, end)) end = physicalLineEnd(text, end);
    if (end > physicalLineEnd(text, 0) && isNamed(nameOf(unfolded(text.substr(0, end))), word))
      return true;
  }
  return false;
}

// libical reads each number of a duration into an int, so that 2^32 days
// would be none, and reads a long run of digits as 0: a run of more than
// nine digits is written without its leading zeros, and a number of more
// than nine becomes 999,999,999, past the 999 days a lead holds in any unit.
std::string clampedNumbers(std::string_view line) {
  std::string out;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t digits = std::min(line.find_first_of("0123456789", at), line.size());
    out.append(line.substr(at, digits - at));
    const std::size_t end = std::min(line.find_first_not_of("0123456789", digits), line.size());
    const std::size_t significant = std::min(line.find_first_not_of('0', digits), end);
    if (end - digits <= 9)
      out.append(line.substr(digits, end - digits));
    else
      out.append(end - significant > 9 ? "999999999"
                 : significant == end  ? "0"
                                       : line.substr(significant, end - significant));
    at = end;
  }
  return out;
}

}  // namespace

CalendarText scanCalendarText(std::string_view text, ImportBudget& budget) {
  CalendarText out;
  out.problem = shapeProblem(text);
  if (!out.problem.empty()) return out;
  return Scan(text, budget).run();
}

std::string textForLibical(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / longestForLibical * 3 + 1);
  for (std::size_t at = 0; at < text.size();) {
    std::size_t next = physicalLineEnd(text, at);
    if (!isFold(text, at) && isDurationLine(text.substr(at))) {
      while (isFold(text, next)) next = physicalLineEnd(text, next);
      appendForLibical(out, clampedNumbers(unfolded(text.substr(at, next - at))) + "\r\n");
    } else {
      appendForLibical(out, text.substr(at, next - at));
    }
    at = next;
  }
  return out;
}

}  // namespace icalendar
