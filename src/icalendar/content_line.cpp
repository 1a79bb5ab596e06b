/*
 * Cuts iCalendar text into content lines, and folds or escapes text for writing. The reader takes
 * one content line at a time with its continuation lines and tracks nesting from BEGIN and END; it
 * builds an unfolded copy on request, or when a fold cuts the name. The whole-text list and the
 * single-value lookup are loops over it. It holds views into the caller's text, which must outlive
 * it.
 */
#include "icalendar/content_line.h"

namespace icalendar {

namespace {

std::string upperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The colon that ends the parameters: the first outside a quoted
// parameter value.
std::size_t valueColon(std::string_view line) {
  // In X;P="a:b":c the colon inside the quotes is passed over and index 9 is returned. Without a
  // colon to find, the result is the line's length, which parsed() turns into an empty value.
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) return i;
  }
  return line.size();
}

std::size_t lineEnd(std::string_view text, std::size_t at) {
  const std::size_t end = text.find('\n', at);
  return end == std::string_view::npos ? text.size() : end + 1;
}

std::string_view withoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

ContentLine parsed(std::size_t at, std::size_t size, const std::string& unfolded) {
  ContentLine line;
  line.at = at;
  line.size = size;
  const std::size_t colon = valueColon(unfolded);
  line.head = unfolded.substr(0, colon);
  line.value = unfolded.substr(std::min(colon + 1, unfolded.size()));
  line.name = upperCase(line.head.substr(0, line.head.find(';')));
  if (line.name == "BEGIN" || line.name == "END") line.value = upperCase(line.value);
  return line;
}

}  // namespace

std::string foldedLine(std::string_view line, std::string_view end) {
  std::string out;
  // A line of 160 ASCII octets comes out in pieces of 75, 74 and 11; the line end is not counted.
  std::size_t room = 75;
  while (line.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out.append(line.substr(0, cut)).append(end).append(" ");
    line.remove_prefix(cut);
    room = 74;  // the blank takes one octet
  }
  return out.append(line).append(end);
}

std::string escapedText(std::string_view utf8) {
  std::string out;
  for (char c : utf8) {
    if (c == '\\' || c == ';' || c == ',') out += '\\';
    out += c;
  }
  return out;
}

ContentLineReader::ContentLineReader(std::string_view text) : text_(text) {}

bool ContentLineReader::next() {
  at_ = next_;
  if (at_ >= text_.size()) return false;
  const std::size_t first = lineEnd(text_, at_);
  next_ = first;
  while (next_ < text_.size() && (text_[next_] == ' ' || text_[next_] == '\t'))
    next_ = lineEnd(text_, next_);
  // Only a name that a fold cuts needs the line unfolded.
  const std::string_view head = text_.substr(at_, first - at_);
  std::size_t nameEnd = 0;
  while (nameEnd < head.size() && head[nameEnd] != ';' && head[nameEnd] != ':') ++nameEnd;
  if (nameEnd < head.size() || next_ == first) {
    name_ = withoutLineEnd(head.substr(0, nameEnd));
  } else {
    // Kept in a member because name_ is a view and line() returns a temporary. That temporary
    // still carries the previous line's depth, so just its name is used.
    foldedName_ = line().name;
    name_ = foldedName_;
  }
  // END lowers the depth before it is recorded and BEGIN raises it afterwards, so both get the
  // depth around their component: 0 for the outermost one.
  if (named("END")) --depth_;
  lineDepth_ = depth_;
  if (named("BEGIN")) ++depth_;
  return true;
}

bool ContentLineReader::named(std::string_view upperName) const {
  if (name_.size() != upperName.size()) return false;
  for (std::size_t i = 0; i < name_.size(); ++i) {
    const char c = name_[i];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != upperName[i]) return false;
  }
  return true;
}

ContentLine ContentLineReader::line() const {
  std::size_t end = lineEnd(text_, at_);
  std::string unfolded(withoutLineEnd(text_.substr(at_, end - at_)));
  for (; end < next_; end = lineEnd(text_, end)) {
    const std::size_t after = lineEnd(text_, end);
    // Drops the one blank that marks the fold; further blanks belong to the value.
    unfolded += withoutLineEnd(text_.substr(end + 1, after - end - 1));
  }
  ContentLine out = parsed(at_, next_ - at_, unfolded);
  out.depth = lineDepth_;
  return out;
}

std::vector<ContentLine> contentLinesOf(std::string_view text) {
  std::vector<ContentLine> lines;
  for (ContentLineReader reader(text); reader.next();) lines.push_back(reader.line());
  return lines;
}

std::optional<std::string> ownValue(std::string_view component, std::string_view name) {
  // A property with nothing after its colon gives an empty string, not nullopt.
  for (ContentLineReader reader(component); reader.next();)
    if (reader.depth() == 1 && reader.named(name)) return reader.line().value;
  return std::nullopt;
}

std::string unescapedText(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      // Taking both characters at once keeps an escaped backslash followed by n from becoming a
      // line break.
      const char c = value[++i];
      out += c == 'n' || c == 'N' ? '\n' : c;
    } else {
      out += value[i];
    }
  }
  return out;
}

}  // namespace icalendar
