#include "icalendar/event_text.h"

#include <algorithm>
#include <array>
#include <utility>

#include "store/record_table.h"
#include "text/cp437.h"

namespace icalendar {

namespace {

// Stand-ins for U+00A0 to U+00FF; "?" where none reads right. Texts in
// place, not addresses, which the loader would relocate at every start.
constexpr char latin1[96][4] = {
    " ", "!",  "c", "?", "?", "Y", "|",  "S", "?", "(C)", "a", "<<", "?",   "",    "(R)", "-",
    "?", "+-", "2", "3", "'", "u", "?",  "*", ",", "1",   "o", ">>", "1/4", "1/2", "3/4", "?",
    "A", "A",  "A", "A", "A", "A", "AE", "C", "E", "E",   "E", "E",  "I",   "I",   "I",   "I",
    "D", "N",  "O", "O", "O", "O", "O",  "x", "O", "U",   "U", "U",  "U",   "Y",   "TH",  "ss",
    "a", "a",  "a", "a", "a", "a", "ae", "c", "e", "e",   "e", "e",  "i",   "i",   "i",   "i",
    "d", "n",  "o", "o", "o", "o", "o",  "/", "o", "u",   "u", "u",  "u",   "y",   "th",  "y",
};

// Latin Extended-A, U+0100 to U+017F: mostly one base letter each.
constexpr std::string_view extendedA =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi"  // U+0100-U+0131
    "\x01\x02JjKkkLlLlLlLlLlNnNnNn\x03NnOoOoOo\x04\x05RrRrRrSsSsSsSsTtTtTt"
    "UuUuUuUuUuUuWwYyYZzZzZzs";
// The few of them that need more than one letter.
std::string_view extendedAWide(char code) {
  switch (code) {
    case '\x01': return "IJ";
    case '\x02': return "ij";
    case '\x03': return "'n";
    case '\x04': return "OE";
    default: return "oe";
  }
}

std::string_view punctuation(char32_t cp) {
  if (cp >= 0x2010 && cp <= 0x2015) return "-";
  if (cp >= 0x2018 && cp <= 0x201F) return "'";  // single and double quotation marks
  if ((cp >= 0x2000 && cp <= 0x200A) || cp == 0x202F || cp == 0x205F || cp == 0x3000) return " ";
  switch (cp) {
    case 0x2022: return "*";
    case 0x2026: return "...";
    case 0x2039: return "<";
    case 0x203A: return ">";
    case 0x2044: return "/";
    case 0x20AC: return "EUR";
    case 0x2122: return "TM";
    case 0x2212: return "-";
    default: return "?";
  }
}

// Characters that stand for nothing: joiners, the byte-order mark and the
// combining accents that follow a base letter already written.
bool isInvisible(char32_t cp) {
  return (cp >= 0x200B && cp <= 0x200D) || cp == 0x2060 || cp == 0xFEFF ||
         (cp >= 0x0300 && cp <= 0x036F);
}

std::string standIn(char32_t cp) {
  if (cp == '"') return "'";
  if (cp >= 32 && cp < 127) return std::string(1, static_cast<char>(cp));
  if (cp == '\t' || cp == '\n' || cp == '\r' || cp == '\v' || cp == '\f') return " ";
  if (isInvisible(cp)) return "";
  if (cp >= 0xA0 && cp <= 0xFF) return latin1[cp - 0xA0];
  if (cp >= 0x100 && cp <= 0x17F) {
    const char c = extendedA[cp - 0x100];
    return c < ' ' ? std::string(extendedAWide(c)) : std::string(1, c);
  }
  return std::string(punctuation(cp));
}

std::string storedCharacter(char32_t cp) {
  if (cp < 0x80) return standIn(cp);
  if (const unsigned char b = text::cp437ByteOf(cp)) return std::string(1, static_cast<char>(b));
  return standIn(cp);
}

std::string_view trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string eventFromSummary(std::string_view utf8) {
  std::string event;
  // Enough for 40 characters after the leading blanks; the rest is cut anyway.
  std::size_t i = 0, lead = 0;  // the leading blanks so far
  while (i < utf8.size() && event.size() - lead <= store::maxEventLength) {
    const std::size_t before = event.size();
    event += storedCharacter(text::nextCodePoint(utf8, i));
    if (lead == before) lead = std::min(event.find_first_not_of(' ', before), event.size());
  }
  // A text that fits stays as it is, blanks at its ends included, so that
  // an export comes back byte for byte.
  if (i == utf8.size() && event.size() <= store::maxEventLength && !trimmed(event).empty())
    return event;
  return store::storedEvent(trimmed(event).substr(0, store::maxEventLength));
}

std::string comparableEvent(std::string_view event) {
  std::string plain;
  for (const char c : event) {
    const auto b = static_cast<unsigned char>(c);
    plain += b < 0x80 ? std::string(1, c) : standIn(text::cp437ToUnicode[b]);
  }
  return store::storedEvent(trimmed(plain).substr(0, store::maxEventLength));
}

std::string comparableRecord(std::string_view record) {
  return std::string(store::storedDate(record)) + comparableEvent(store::eventText(record)) +
         std::string(record.substr(record.size() - 4));
}

}  // namespace icalendar
