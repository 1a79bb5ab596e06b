#include "cli/reminder_fields.h"

#include <cstdio>

#include "dates/date_check.h"
#include "dates/reminder_types.h"
#include "store/record_table.h"
#include "text/cp437.h"
#include "text/number_format.h"
#include "text/printable.h"

namespace cli {

namespace {

FieldValue refused(std::string problem) { return {{}, std::move(problem)}; }

bool isDigits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string codePointText(char32_t cp) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(cp));
  return text;
}

// Why the character of those bytes cannot be stored; empty when it can.
std::string characterProblem(char32_t cp, std::string_view bytes) {
  if (cp == 0xFFFD && bytes != "\xEF\xBF\xBD") return "it is no UTF-8";
  if (cp == '"') return "a record holds no double quote";
  if (cp < 32 || cp == 127 || (cp >= 0x80 && cp < 0xA0)) return "it is a control character";
  if (cp < 127 || text::cp437ByteOf(cp) != 0) return {};
  return "code page 437, the data file's, has no such character";
}

std::string characterShown(char32_t cp, std::string_view bytes) {
  const std::string shown = text::shownName(bytes);
  return shown == bytes ? "'" + shown + "', " + codePointText(cp) : shown;
}

}  // namespace

std::string quoted(std::string_view value) { return "'" + text::shownName(value) + "'"; }

FieldValue typeValue(std::string_view given) {
  char c = given.size() == 1 ? given[0] : ' ';
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (dates::isTypeLetter(c)) return {std::string(1, c), {}};
  std::string letters;
  for (const auto& t : dates::reminderTypes)
    if (dates::isTypeLetter(t.code)) letters += std::string(letters.empty() ? "" : " ") + t.code;
  return refused("--type takes one of " + letters + ", not " + quoted(given));
}

FieldValue leadValue(std::string_view given) {
  if (!isDigits(given) || given.size() > 3)
    return refused("--lead takes a whole number of days from 0 to 999, not " + quoted(given));
  return {text::zeroPadded(text::numericValue(given), 3), {}};
}

FieldValue eventValue(std::string_view given) {
  std::string cp437;
  for (std::size_t i = 0, n = 1; i < given.size(); ++n) {
    const std::size_t at = i;
    const char32_t cp = text::nextCodePoint(given, i);
    const std::string_view bytes = given.substr(at, i - at);
    if (const std::string why = characterProblem(cp, bytes); !why.empty())
      return refused("the event's character " + std::to_string(n) + " (" +
                     characterShown(cp, bytes) + ") cannot be stored: " + why);
    cp437 += cp < 0x80 ? static_cast<char>(cp) : static_cast<char>(text::cp437ByteOf(cp));
  }
  if (cp437.find_first_not_of(' ') == std::string::npos) return refused("the event is empty");
  std::string stored = store::storedEvent(cp437);
  if (stored.size() > store::maxEventLength)
    return refused("the event has " + std::to_string(stored.size()) + " characters; " +
                   std::to_string(store::maxEventLength) + " fit");
  return {std::move(stored), {}};
}

FieldValue dateValue(std::string_view given, dates::DateValue today, bool notPast) {
  const auto date = typedDate(given, today);
  if (!date)
    return refused("the date must be " + std::string(dateForms) + ", not " + quoted(given));
  const auto verdict = dates::checkEntryDate(date->month, date->day, date->year, notPast,
                                             dates::storedDateOf(today));
  const std::string iso = isoText(*date);
  if (verdict != dates::DateVerdict::accepted)
    return refused("the date " + (iso == given ? iso : quoted(given) + " (" + iso + ")") +
                   " is refused: " + std::string(dates::verdictWords(verdict)));
  return {iso.substr(0, 4) + iso.substr(5, 2) + iso.substr(8, 2), {}};
}

}  // namespace cli
