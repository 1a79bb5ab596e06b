// iCalendar content lines (RFC 5545 3.1) as the export writes them and as
// an item's own text is read to be changed in place.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace icalendar {

// The line with its line end, folded: a line longer than 75 octets goes on
// in continuation lines of at most 75 that start with a blank; a UTF-8
// sequence is never split.
std::string foldedLine(std::string_view line, std::string_view end = "\r\n");

// A TEXT value: the backslash, semicolon and comma escaped (RFC 5545 3.3.11).
std::string escapedText(std::string_view utf8);

// One content line of a text, its folds undone.
struct ContentLine {
  std::size_t at = 0, size = 0;  // its physical lines in the text, line ends included
  std::string name;              // upper case: the property's, or BEGIN or END
  std::string head;              // the name and parameters as written, up to the value's colon
  std::string value;             // after that colon; for BEGIN and END the component, upper case
  int depth = 0;                 // components open around it: 1 for a VCALENDAR's own lines
};

// The content lines one by one: each line's name and depth, and the line
// unfolded only when it is asked for.
class ContentLineReader {
 public:
  explicit ContentLineReader(std::string_view text);
  bool next();                                   // false at the end
  bool named(std::string_view upperName) const;  // the name, in any case
  int depth() const { return lineDepth_; }
  ContentLine line() const;

 private:
  std::string_view text_;
  std::size_t at_ = 0, next_ = 0;
  int depth_ = 0, lineDepth_ = 0;
  std::string_view name_;
  std::string foldedName_;  // a name cut by a fold, unfolded
};

std::vector<ContentLine> contentLinesOf(std::string_view text);

// The value of the first line of that name (upper case) that belongs to
// the component itself, whose text begins with its BEGIN line: none of its
// subcomponents' lines.
std::optional<std::string> ownValue(std::string_view component, std::string_view name);

// A TEXT value as written, its escapes undone (RFC 5545 3.3.11): unlike
// libical's reading, blanks at its ends stay.
std::string unescapedText(std::string_view value);

}  // namespace icalendar
