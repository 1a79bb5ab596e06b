#include "interop/content_line.h"

namespace interop {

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

std::vector<ContentLine> contentLinesOf(std::string_view text) {
  std::vector<ContentLine> lines;
  int depth = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t next = lineEnd(text, at);
    std::string unfolded(withoutLineEnd(text.substr(at, next - at)));
    while (next < text.size() && (text[next] == ' ' || text[next] == '\t')) {
      const std::size_t after = lineEnd(text, next);
      unfolded += withoutLineEnd(text.substr(next + 1, after - next - 1));
      next = after;
    }
    ContentLine line = parsed(at, next - at, unfolded);
    if (line.name == "END") --depth;
    line.depth = depth;
    if (line.name == "BEGIN") ++depth;
    lines.push_back(std::move(line));
    at = next;
  }
  return lines;
}

}  // namespace interop
